#include "record/tables/list_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace minaton {

namespace {

// Qt binds a null string as NULL.
QString NotNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

QString Compact(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonArray ArrayIn(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).array(); }

QString LinesText(const std::vector<ErrandLine>& lines) {
    QJsonArray array;
    for (const ErrandLine& line : lines) {
        array.append(QJsonObject{{QStringLiteral("item"), line.item},
                                 {QStringLiteral("count"), line.count}});
    }
    return Compact(array);
}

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

}  // namespace

std::vector<ClassPupil> ReadClassPupils(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = RunStatement(database,
                                  QStringLiteral("SELECT id, name, kana, mark, photo, position, "
                                                 "retired FROM class_pupils ORDER BY position, id"),
                                  {}, fail);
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
        RunStatement(
            database,
            QStringLiteral(
                "INSERT INTO class_pupils (id, name, kana, mark, photo, position, retired) "
                "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
                "name = excluded.name, kana = excluded.kana, mark = excluded.mark, "
                "photo = excluded.photo, position = excluded.position, "
                "retired = excluded.retired"),
            {pupil.id, NotNull(pupil.name), NotNull(pupil.kana), pupil.mark,
             pupil.photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                   : QVariant(pupil.photo),
             pupil.position, pupil.retired},
            fail);
    }
}

std::vector<ErrandCard> ReadErrandCards(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = RunStatement(
        database,
        QStringLiteral("SELECT id, name, shop, items, budget, pupils, position, withdrawn "
                       "FROM errand_cards ORDER BY position, id"),
        {}, fail);
    std::vector<ErrandCard> cards;
    while (rows.next()) {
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
        RunStatement(database,
                     QStringLiteral("INSERT INTO errand_cards (id, name, shop, items, budget, "
                                    "pupils, position, withdrawn) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                    "ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
                                    "shop = excluded.shop, items = excluded.items, "
                                    "budget = excluded.budget, pupils = excluded.pupils, "
                                    "position = excluded.position, "
                                    "withdrawn = excluded.withdrawn"),
                     {card.id, card.name, card.shop, LinesText(card.lines),
                      card.budget ? QVariant(*card.budget) : QVariant(QMetaType(QMetaType::Int)),
                      PupilsText(card.pupils), card.position, card.withdrawn},
                     fail);
    }
}

std::vector<RegisterLevel> ReadRegisterLevels(const QSqlDatabase& database, SqlFailure fail) {
    QSqlQuery rows = RunStatement(
        database, QStringLiteral("SELECT pupil_id, offered FROM register_levels ORDER BY pupil_id"),
        {}, fail);
    std::vector<RegisterLevel> levels;
    while (rows.next()) {
        levels.push_back(
            {rows.value(0).toString(), static_cast<std::uint16_t>(rows.value(1).toInt() & 0xffff)});
    }
    return levels;
}

void WriteRegisterLevels(const QSqlDatabase& database, const std::vector<RegisterLevel>& levels,
                         SqlFailure fail) {
    for (const RegisterLevel& level : levels) {
        RunStatement(database,
                     QStringLiteral("INSERT INTO register_levels (pupil_id, offered) VALUES (?, ?) "
                                    "ON CONFLICT (pupil_id) DO UPDATE SET offered = "
                                    "excluded.offered"),
                     {level.pupilId.isNull() ? QStringLiteral("") : level.pupilId,
                      static_cast<int>(level.offered)},
                     fail);
    }
}

}  // namespace minaton
