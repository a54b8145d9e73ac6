/*
 * Reads and writes the class list, the errand cards, the register levels and the roster note as
 * table rows. Each table's columns are listed once, and that order is used three ways: the SELECT
 * column list, the column indexes the readers use, and the INSERT column list, whose first column
 * is the conflict key. Readers select the whole table in a fixed order. Writers upsert one row at
 * a time and open no transaction of their own. An errand card's lines and pupil ids are kept as
 * compact JSON arrays in text columns. SQL errors go to the caller's `fail`.
 */
#include "record/tables/list_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "record/files/record_failure.h"

namespace minaton {

namespace {

// Qt binds a null string as NULL.
QString NotNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Compact JSON has no spaces or newlines, for example [{"count":2,"item":"x"}].
QString Compact(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty array, so the card read from it has no lines or no
// pupils rather than failing.
QJsonArray ArrayIn(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }

QString LinesText(const std::vector<ErrandLine>& lines) {
    QJsonArray array;
    for (const ErrandLine& line : lines) {
        array.append(QJsonObject{{QStringLiteral("item"), line.item},
                                 {QStringLiteral("count"), line.count}});
    }
    return Compact(array);
}

// A missing "item" reads as an empty string, and a missing "count" reads as 0.
std::vector<ErrandLine> LinesFrom(const QString& text) {
    std::vector<ErrandLine> lines;
    for (const QJsonValue& value : ArrayIn(text)) {
        const QJsonObject line = value.toObject();
        lines.push_back({line.value(QStringLiteral("item")).toString(),
                         line.value(QStringLiteral("count")).toInt()});
    }
    return lines;
}

QString PupilsText(const std::vector<QString>& pupils) {
    QJsonArray array;
    for (const QString& id : pupils) array.append(id);
    return Compact(array);
}

std::vector<QString> PupilsFrom(const QString& text) {
    std::vector<QString> pupils;
    for (const QJsonValue& value : ArrayIn(text)) pupils.push_back(value.toString());
    return pupils;
}

// A table's columns, its key first.
using Columns = std::initializer_list<const char*>;
// The readers below take columns by index in this order, so adding or moving a column means
// changing the matching value(n) calls too.
const Columns kClassPupils = {"id", "name", "kana", "mark", "photo", "position", "retired"};
const Columns kErrandCards = {"id",     "name",   "shop",     "items",
                              "budget", "pupils", "position", "withdrawn"};
const Columns kRegisterLevels = {"pupil_id", "offered"};
const Columns kNotes = {"key", "value"};
const QString kRosterNote = QStringLiteral("school-roster");

// For example, kNotes gives "key, value".
QString Joined(Columns columns) {
    QStringList names;
    for (const char* column : columns) names << QLatin1String(column);
    return names.join(QStringLiteral(", "));
}

// `order` is spliced into the SQL text as it stands, so only constant column names are passed in.
QSqlQuery SelectAll(const QSqlDatabase& database, const char* table, Columns columns,
                    const char* order, SqlFailure fail) {
    return RunStatement(database,
                        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(Joined(columns), QLatin1String(table), QLatin1String(order)),
                        {}, fail);
}

// Adds the row, or replaces the one with its key.
void Upsert(const QSqlDatabase& database, const char* table, Columns columns,
            const QVariantList& values, SqlFailure fail) {
    // Every column except the key is updated from the row that was refused. For kNotes this builds
    // "INSERT INTO notes (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value =
    // excluded.value". Three "?, " chopped by two gives "?, ?, ?".
    QStringList updates;
    for (auto column = columns.begin() + 1; column != columns.end(); ++column) {
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(*column));
    }
    RunStatement(database,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
                     .arg(QLatin1String(table), Joined(columns),
                          QStringLiteral("?, ").repeated(int(columns.size())).chopped(2),
                          QLatin1String(*columns.begin()), updates.join(QStringLiteral(", "))),
                 values, fail);
}

}  // namespace

std::vector<ClassPupil> ReadClassPupils(const QSqlDatabase& database, SqlFailure fail) {
    // Pupils with the same position come out in id order, so the list reads the same every time.
    QSqlQuery rows = SelectAll(database, "class_pupils", kClassPupils, "position, id", fail);
    std::vector<ClassPupil> pupils;
    while (rows.next()) {
        pupils.push_back({rows.value(0).toString(), rows.value(1).toString(),
                          rows.value(2).toString(), rows.value(3).toString(),
                          rows.value(4).toByteArray(), rows.value(5).toInt(),
                          rows.value(6).toBool()});
    }
    return pupils;
}

void WriteClassPupils(const QSqlDatabase& database, const std::vector<ClassPupil>& pupils,
                      SqlFailure fail) {
    for (const ClassPupil& pupil : pupils) {
        // A null name or kana is stored as "" rather than NULL. An empty photo is stored as a NULL
        // of byte-array type.
        Upsert(database, "class_pupils", kClassPupils,
               {pupil.id, NotNull(pupil.name), NotNull(pupil.kana), pupil.mark,
                pupil.photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                      : QVariant(pupil.photo),
                pupil.position, pupil.retired},
               fail);
    }
    // A class, not a school: no computer is handed tiles beyond a class's.
    QSqlQuery onTiles(database);
    // The count covers the whole table after the upserts, so pupils already kept count toward the
    // limit. When the limit is passed, RecordRefused is thrown after the rows are written, and the
    // caller's transaction decides whether they stay.
    if (!onTiles.exec(QStringLiteral("SELECT count(*) FROM class_pupils WHERE NOT retired"))) {
        fail(QStringLiteral("class_pupils"), onTiles.lastError());
    }
    // With no row returned, no limit is checked.
    if (onTiles.next() && onTiles.value(0).toInt() > kMostPupils) {
        throw RecordRefused(WhyTooManyOnTheTiles(onTiles.value(0).toInt()).toStdString());
    }
}

RosterMemory ReadRosterMemory(const QSqlDatabase& database, const char* notes, SqlFailure fail) {
    // The notes table is named by the caller, so the same note is found in either kind of
    // database. With no note, an empty RosterMemory is returned.
    QSqlQuery note = RunStatement(
        database, QStringLiteral("SELECT value FROM %1 WHERE key = ?").arg(QLatin1String(notes)),
        {kRosterNote}, fail);
    return note.next() ? RosterMemoryFrom(note.value(0).toString()) : RosterMemory{};
}

void WriteRosterMemory(const QSqlDatabase& database, const char* notes, const RosterMemory& memory,
                       SqlFailure fail) {
    // The roster is kept under the single key kRosterNote, so each write replaces the last one.
    Upsert(database, notes, kNotes, {kRosterNote, RosterMemoryText(memory)}, fail);
}

std::vector<ErrandCard> ReadErrandCards(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = SelectAll(database, "errand_cards", kErrandCards, "position, id", fail);
    std::vector<ErrandCard> cards;
    while (rows.next()) {
        // Budget (index 4) is set on its own, because a NULL there means the card has no budget at
        // all.
        ErrandCard card{.id = rows.value(0).toString(),
                        .name = rows.value(1).toString(),
                        .shop = rows.value(2).toString(),
                        .lines = LinesFrom(rows.value(3).toString()),
                        .pupils = PupilsFrom(rows.value(5).toString()),
                        .position = rows.value(6).toInt(),
                        .withdrawn = rows.value(7).toBool()};
        if (!rows.value(4).isNull()) card.budget = rows.value(4).toInt();
        cards.push_back(std::move(card));
    }
    return cards;
}

void WriteErrandCards(const QSqlDatabase& database, const std::vector<ErrandCard>& cards,
                      SqlFailure fail) {
    for (const ErrandCard& card : cards) {
        // A card without a budget is written as a NULL of Int type, which reads back as no budget.
        Upsert(database, "errand_cards", kErrandCards,
               {card.id, card.name, card.shop, LinesText(card.lines),
                card.budget ? QVariant(*card.budget) : QVariant(QMetaType(QMetaType::Int)),
                PupilsText(card.pupils), card.position, card.withdrawn},
               fail);
    }
}

std::vector<RegisterLevel> ReadRegisterLevels(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = SelectAll(database, "register_levels", kRegisterLevels, "pupil_id", fail);
    std::vector<RegisterLevel> levels;
    while (rows.next()) {
        // Only the low 16 bits of `offered` are kept. For example, 65537 reads as 1 and -1 reads
        // as 65535.
        levels.push_back(
            {rows.value(0).toString(), static_cast<std::uint16_t>(rows.value(1).toInt() & 0xffff)});
    }
    return levels;
}

void WriteRegisterLevels(const QSqlDatabase& database, const std::vector<RegisterLevel>& levels,
                         SqlFailure fail) {
    for (const RegisterLevel& level : levels) {
        Upsert(database, "register_levels", kRegisterLevels,
               {level.pupilId.isNull() ? QStringLiteral("") : level.pupilId,
                static_cast<int>(level.offered)},
               fail);
    }
}

}  // namespace minaton
