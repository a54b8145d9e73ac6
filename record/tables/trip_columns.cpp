/*
 * Holds one column table per row type and builds from it every SQL fragment, bound value list and
 * JSON form of a trip or event. Each Column pairs a database name, a pending-file key, a type and
 * a getter and setter, so every function walks the same list in the same order. ColumnList's
 * select order is what RowOf(query) reads back by position, and InsertColumns, InsertPlaceholders
 * and InsertValues skip the same columns through InDatabase, so names, marks and values stay
 * aligned. The Dialect decides the server's casts and how times are written. The templates are
 * defined here and instantiated for TripStart and EventRow at the end.
 */
#include "record/tables/trip_columns.h"

#include <QJsonDocument>
#include <QStringList>
#include <array>

namespace minaton {

namespace {

QString Compact(const QJsonObject& object) {
    // The JSON is written on one line with no spaces; InsertValues binds this text for a kJson
    // column.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QDateTime TimeOf(const QVariant& value) {
    // A database may give a time as a QDateTime, which is turned to local time, or as text, which
    // is parsed as ISO 8601 with milliseconds; text that does not parse gives an invalid
    // QDateTime.
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toLocalTime();
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// A time in a pending file, with its offset.
QString FileStamp(const QDateTime& time) {
    // Converting to its own current offset keeps both the instant and the clock reading, and only
    // changes the time's spec to a fixed offset.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// A serverSince of 0 means every version of the server's tables has the column. Only pupil_id asks
// for version 3, so older server tables select it as NULL and leave it out of inserts.
constexpr std::array<Column<TripStart>, 6> kTripColumns = {{
    {"id", "id", ColumnType::kUuid, 0, [](const TripStart& trip) { return QVariant(trip.id); },
     [](TripStart& trip, const QVariant& value) { trip.id = value.toString(); }},
    {"pupil", "pupil", ColumnType::kText, 0,
     [](const TripStart& trip) { return QVariant(trip.pupil); },
     [](TripStart& trip, const QVariant& value) { trip.pupil = value.toString(); }},
    {"computer", "computer", ColumnType::kText, 0,
     [](const TripStart& trip) { return QVariant(trip.computer); },
     [](TripStart& trip, const QVariant& value) { trip.computer = value.toString(); }},
    {"shop", "shop", ColumnType::kText, 0,
     [](const TripStart& trip) { return QVariant(trip.shop); },
     [](TripStart& trip, const QVariant& value) { trip.shop = value.toString(); }},
    {"started_at", "started", ColumnType::kTime, 0,
     [](const TripStart& trip) { return QVariant(trip.started); },
     [](TripStart& trip, const QVariant& value) { trip.started = TimeOf(value); }},
    // The class list's id came with the server's tables of version 3.
    {"pupil_id", "pupilId", ColumnType::kOptionalText, 3,
     [](const TripStart& trip) { return QVariant(trip.pupilId); },
     [](TripStart& trip, const QVariant& value) { trip.pupilId = value.toString(); }},
}};

// trip_id ties each event to its trip; TripsInPages and GroupTrips match events to trips on it.
constexpr std::array<Column<EventRow>, 6> kEventColumns = {{
    {"id", "id", ColumnType::kUuid, 0, [](const EventRow& event) { return QVariant(event.id); },
     [](EventRow& event, const QVariant& value) { event.id = value.toString(); }},
    {"trip_id", "trip", ColumnType::kUuid, 0,
     [](const EventRow& event) { return QVariant(event.tripId); },
     [](EventRow& event, const QVariant& value) { event.tripId = value.toString(); }},
    {"sequence", "sequence", ColumnType::kInteger, 0,
     [](const EventRow& event) { return QVariant(event.sequence); },
     [](EventRow& event, const QVariant& value) { event.sequence = value.toInt(); }},
    {"at", "at", ColumnType::kTime, 0, [](const EventRow& event) { return QVariant(event.at); },
     [](EventRow& event, const QVariant& value) { event.at = TimeOf(value); }},
    {"kind", "kind", ColumnType::kText, 0,
     [](const EventRow& event) { return QVariant(event.kind); },
     [](EventRow& event, const QVariant& value) { event.kind = value.toString(); }},
    {"detail", "detail", ColumnType::kJson, 0,
     [](const EventRow& event) { return QVariant(event.detail); },
     [](EventRow& event, const QVariant& value) {
         // When the detail is already a JSON object, as RowOf(QJsonObject) passes it, there is no
         // text to keep, so detailText stays as the row had it (empty for a fresh row).
         if (value.typeId() == QMetaType::QJsonObject) {
             event.detail = value.toJsonObject();
             return;
         }
         // The text as read is kept: the teacher's exports give it as the record holds it.
         event.detailText = value.toString();
         // Text that is not a JSON object gives an empty detail here, while detailText still holds
         // the text.
         event.detail = QJsonDocument::fromJson(event.detailText.toUtf8()).object();
     }},
}};

template <typename Row>
bool InDatabase(const Column<Row>& column, const Dialect& dialect) {
    // A column is always in this computer's record; on the server it exists only from serverSince
    // on. With serverTables 2, pupil_id (since 3) is left out; with 3 it is kept.
    return !dialect.server || dialect.serverTables >= column.serverSince;
}

}  // namespace

std::span<const Column<TripStart>> TripColumns() { return kTripColumns; }
std::span<const Column<EventRow>> EventColumns() { return kEventColumns; }

template <typename Row>
QString ColumnList(std::span<const Column<Row>> columns, const Dialect& dialect,
                   const QString& alias) {
    QStringList names;
    // With alias "t" each name becomes "t.id", "t.pupil" and so on; an empty alias leaves the
    // names bare.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    for (const Column<Row>& column : columns) {
        const QString name = prefix + QLatin1String(column.name);
        if (!InDatabase(column, dialect)) {
            // A column the server's tables lack is still selected, as a typed NULL, so each column
            // keeps its position for RowOf.
            names << QStringLiteral("NULL::text");
        } else if (dialect.server &&
                   (column.type == ColumnType::kUuid || column.type == ColumnType::kJson)) {
            // On the server, uuid and jsonb columns are read back as text, as this computer's
            // record holds them, so the setters get text from both databases.
            names << name + QStringLiteral("::text");
        } else {
            names << name;
        }
    }
    return names.join(QStringLiteral(", "));
}

template <typename Row>
QString InsertColumns(std::span<const Column<Row>> columns, const Dialect& dialect) {
    QStringList names;
    for (const Column<Row>& column : columns) {
        // Only the columns the database has are named, in list order, matching InsertPlaceholders
        // and InsertValues.
        if (InDatabase(column, dialect)) names << QLatin1String(column.name);
    }
    return names.join(QStringLiteral(", "));
}

template <typename Row>
QString InsertPlaceholders(std::span<const Column<Row>> columns, const Dialect& dialect) {
    QStringList marks;
    for (const Column<Row>& column : columns) {
        if (!InDatabase(column, dialect)) continue;
        QString mark = QStringLiteral("?");
        // The server is sent text for these types, so each placeholder casts it; a trip with
        // server tables of version 3 gives "?::uuid, ?, ?, ?, ?::timestamptz, ?".
        if (dialect.server) {
            if (column.type == ColumnType::kUuid) mark += QStringLiteral("::uuid");
            if (column.type == ColumnType::kTime) mark += QStringLiteral("::timestamptz");
            if (column.type == ColumnType::kJson) mark += QStringLiteral("::jsonb");
        }
        marks << mark;
    }
    return marks.join(QStringLiteral(", "));
}

template <typename Row>
QVariantList InsertValues(std::span<const Column<Row>> columns, const Dialect& dialect,
                          const Row& row) {
    QVariantList values;
    for (const Column<Row>& column : columns) {
        if (!InDatabase(column, dialect)) continue;
        const QVariant value = column.get(row);
        switch (column.type) {
            case ColumnType::kOptionalText:
                // Empty optional text is bound as a string-typed null, so it is stored as NULL.
                values << (value.toString().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                      : value);
                break;
            case ColumnType::kTime:
                // The dialect's stamp writes each time, so a Dialect used for rows with a kTime
                // column must have stamp set.
                values << dialect.stamp(value.toDateTime());
                break;
            case ColumnType::kJson:
                // The detail is bound as compact text, which a server placeholder casts with
                // ::jsonb.
                values << Compact(value.toJsonObject());
                break;
            default:
                values << value;
        }
    }
    return values;
}

template <typename Row>
Row RowOf(std::span<const Column<Row>> columns, const QSqlQuery& query, int first) {
    Row row{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Reading is positional: list column i comes from query column first + i, so with first =
        // 6 the list's first column is read from query column 6.
        columns[i].set(row, query.value(first + int(i)));
    }
    return row;
}

template <typename Row>
QJsonObject JsonOf(std::span<const Column<Row>> columns, const Row& row) {
    QJsonObject object;
    for (const Column<Row>& column : columns) {
        const QVariant value = column.get(row);
        const QString key = QLatin1String(column.key);
        switch (column.type) {
            case ColumnType::kOptionalText:
                // An empty optional text is left out rather than written as "", and the reverse
                // RowOf leaves a missing key empty.
                if (!value.toString().isEmpty()) object.insert(key, value.toString());
                break;
            case ColumnType::kInteger:
                object.insert(key, value.toInt());
                break;
            case ColumnType::kTime:
                // A time is written as ISO text carrying its offset, through FileStamp.
                object.insert(key, FileStamp(value.toDateTime()));
                break;
            case ColumnType::kJson:
                object.insert(key, value.toJsonObject());
                break;
            default:
                // Text, uuid and any other type are written as strings.
                object.insert(key, value.toString());
        }
    }
    return object;
}

template <typename Row>
std::optional<Row> RowOf(std::span<const Column<Row>> columns, const QJsonObject& object) {
    // The row starts value-initialised, so a skipped optional field stays empty.
    Row row{};
    for (const Column<Row>& column : columns) {
        const QJsonValue value = object.value(QLatin1String(column.key));
        // Only optional text may be missing. Any other missing key gives an undefined value, which
        // fails the type check below and rejects the whole row.
        if (column.type == ColumnType::kOptionalText && value.isUndefined()) continue;
        if (column.type == ColumnType::kJson) {
            if (!value.isObject()) return std::nullopt;
            // The object goes in as a QJsonObject QVariant, which the detail setter takes without
            // touching detailText.
            column.set(row, QVariant(value.toObject()));
        } else if (column.type == ColumnType::kInteger) {
            // A whole number the column can hold, not a fraction cut short.
            if (!value.isDouble() || value.toDouble() != double(value.toInt())) return std::nullopt;
            // 3 passes; 3.5 and 5e9 fail, because toInt gives 0 for them and 0 differs from the
            // value.
            column.set(row, value.toInt());
        } else {
            // A time is read as text and parsed by TimeOf; text that does not parse still gives a
            // row, with an invalid time.
            if (!value.isString()) return std::nullopt;
            column.set(row, value.toString());
        }
    }
    return row;
}

// The explicit instantiations keep the templates' bodies in this file; a Row type not listed here
// would fail to link.
#define FOR_ROW(Row)                                                                              \
    template QString ColumnList(std::span<const Column<Row>>, const Dialect&, const QString&);    \
    template QString InsertColumns(std::span<const Column<Row>>, const Dialect&);                 \
    template QString InsertPlaceholders(std::span<const Column<Row>>, const Dialect&);            \
    template QVariantList InsertValues(std::span<const Column<Row>>, const Dialect&, const Row&); \
    template Row RowOf(std::span<const Column<Row>>, const QSqlQuery&, int);                      \
    template QJsonObject JsonOf(std::span<const Column<Row>>, const Row&);                        \
    template std::optional<Row> RowOf(std::span<const Column<Row>>, const QJsonObject&);
FOR_ROW(TripStart)
FOR_ROW(EventRow)
#undef FOR_ROW

}  // namespace minaton
