/*
 * Decides whether a trip start or an event may enter the record, returning a short reason for the
 * first field that fails, or an empty string when all pass. Ids must be canonical UUID text, times
 * must fall in a bounded range, text fields must fit FitsField's limits, and an event's detail
 * must fit kMostDetailBytes at the size the server would store it. Payment and errand-check
 * details get their fields checked too; a payment's outcome and change are checked against the
 * rounded difference of handed and bill.
 */
#include "record/trips/trip_checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

#include "record/bounds/kept_text.h"
#include "record/trips/trip_events.h"

namespace minaton {

namespace {

bool IsProgramName(const QString& name) {
    // Only lowercase letters, digits, underscores and hyphens, 1 to 40 of them: "Shop" and ""
    // fail.
    static const QRegularExpression program(QStringLiteral("^[a-z0-9_-]{1,40}$"));
    return program.match(name).hasMatch();
}

// From 2000 on and not beyond the next two days: the server's clock may be ahead of this one.
bool IsRecordTime(const QDateTime& time) {
    static const QDateTime first(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // The upper bound moves with the clock, so a time too far ahead fails now but passes later.
    return time.isValid() && time >= first && time <= QDateTime::currentDateTimeUtc().addDays(2);
}

// The separators a JSON value's server text adds to its compact form.
qsizetype BlanksOf(const QJsonValue& value) {
    // An object adds one blank per member and one per comma between members, and an array one per
    // comma; {"a":1,"b":[1,2]} gives 2 + 1 + 1 = 4.
    qsizetype blanks = 0;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        blanks += object.size() + std::max<qsizetype>(object.size() - 1, 0);
        for (const QJsonValue& member : object) blanks += BlanksOf(member);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        blanks += std::max<qsizetype>(array.size() - 1, 0);
        for (const QJsonValue& element : array) blanks += BlanksOf(element);
    }
    return blanks;
}

bool IsWholeNumber(const QJsonValue& value, double least, double most) {
    // 3.0 passes and 3.5 fails; a string fails even when it reads as a number.
    return value.isDouble() && value.toDouble() == std::trunc(value.toDouble()) &&
           value.toDouble() >= least && value.toDouble() <= most;
}

// As the register judges it: the money handed less the bill, to the nearest yen, ties to even.
QString WhyPaymentRefused(const QJsonObject& detail) {
    const QJsonValue handed = detail.value(QStringLiteral("handed"));
    const QJsonValue bill = detail.value(QStringLiteral("bill"));
    const QJsonValue change = detail.value(QStringLiteral("change"));
    const QJsonValue outcome = detail.value(QStringLiteral("outcome"));
    if (!handed.isDouble() || !bill.isDouble() || !change.isDouble() || !outcome.isString()) {
        return QStringLiteral("a payment without its numbers");
    }
    // handed may be fractional; bill and change must be whole and within int range, and change may
    // not be negative.
    if (std::abs(handed.toDouble()) > 1e15 || !IsWholeNumber(bill, -2147483647.0, 2147483647.0) ||
        !IsWholeNumber(change, 0, 2147483647.0)) {
        return QStringLiteral("a payment of money out of range");
    }
    // With the default rounding mode, handed 1000.5 and bill 1000 give 0, so only "exact" with
    // change 0 agrees; handed 1500 and bill 1230 give 270, which needs "change" with change 270.
    const double difference = std::nearbyint(handed.toDouble() - bill.toDouble());
    const double given = change.toDouble();
    const QString said = outcome.toString();
    // Each outcome demands its own sign of difference: exact needs 0, change a positive difference
    // paid back in full, not-enough a negative one with no change.
    const bool agrees = (said == trip_events::kExact && difference == 0 && given == 0) ||
                        (said == trip_events::kChange && difference > 0 && given == difference) ||
                        (said == trip_events::kNotEnough && difference < 0 && given == 0);
    return agrees ? QString() : QStringLiteral("a payment whose outcome does not agree");
}

QString WhyErrandLinesRefused(const QJsonValue& lines, qsizetype most) {
    // `most` bounds the list's length: 8 for items and 200 for extras.
    if (!lines.isArray() || lines.toArray().size() > most) return QStringLiteral("errand lines");
    for (const QJsonValue& line : lines.toArray()) {
        const QJsonObject fields = line.toObject();
        if (!line.isObject() ||
            !FitsField(fields.value(QStringLiteral("item")).toString(), 1, 60) ||
            !IsWholeNumber(fields.value(QStringLiteral("wanted")), 0, 1e6) ||
            !IsWholeNumber(fields.value(QStringLiteral("bought")), 0, 1e9)) {
            return QStringLiteral("an errand line");
        }
    }
    return {};
}

QString WhyErrandCheckRefused(const QJsonObject& detail) {
    if (!FitsField(detail.value(QStringLiteral("card")).toString(), 1, 100) ||
        !FitsField(detail.value(QStringLiteral("name")).toString(), 1, 60, true) ||
        !detail.value(QStringLiteral("matched")).isBool()) {
        return QStringLiteral("an errand check without its card");
    }
    QString why = WhyErrandLinesRefused(detail.value(QStringLiteral("items")), 8);
    // Extras are checked only once the items pass, so the reason names the first bad list.
    if (why.isEmpty()) why = WhyErrandLinesRefused(detail.value(QStringLiteral("extras")), 200);
    return why.isEmpty() ? QString() : QStringLiteral("an errand check with a bad ") + why;
}

}  // namespace

bool IsRecordId(const QString& id) {
    // Only the lowercase, hyphenated 36-character form survives the round trip through QUuid;
    // braces or uppercase letters fail.
    return id.size() == 36 && QUuid::fromString(id).toString(QUuid::WithoutBraces) == id;
}

qsizetype ServerDetailBytes(const QJsonObject& detail) {
    // The compact JSON's byte count plus the blanks from BlanksOf gives the detail's size as the
    // server writes it.
    return QJsonDocument(detail).toJson(QJsonDocument::Compact).size() + BlanksOf(detail);
}

QString WhyTripRefused(const TripStart& trip) {
    if (!IsRecordId(trip.id)) return QStringLiteral("a trip's id is no UUID");
    if (!FitsField(trip.pupil, 1, 100)) return QStringLiteral("a trip's pupil");
    // An empty pupil id is allowed, since optional text is stored as NULL.
    if (!trip.pupilId.isEmpty() && !FitsField(trip.pupilId, 1, 100)) {
        return QStringLiteral("a trip's pupil id");
    }
    if (!FitsField(trip.computer, 1, 255)) return QStringLiteral("a trip's computer");
    if (!IsProgramName(trip.shop)) return QStringLiteral("a trip's shop");
    if (!IsRecordTime(trip.started)) return QStringLiteral("a trip's start time");
    return {};
}

QString WhyEventRefused(const EventRow& event) {
    if (!IsRecordId(event.id)) return QStringLiteral("an event's id is no UUID");
    if (!IsRecordId(event.tripId)) return QStringLiteral("an event's trip id is no UUID");
    // Sequences start at 1, so 0 or a negative number fails.
    if (event.sequence < 1 || event.sequence > kLargestEventNumber) {
        return QStringLiteral("an event's number");
    }
    if (!IsRecordTime(event.at)) return QStringLiteral("an event's time");
    // An event of unknown kind is refused before its detail is examined.
    if (trip_events::KindNamed(event.kind) == nullptr)
        return QStringLiteral("an event of no known kind");
    if (ServerDetailBytes(event.detail) > kMostDetailBytes) {
        return QStringLiteral("an event's detail is too large");
    }
    // Only payment and errand-check details are checked field by field; events of other kinds pass
    // once their size fits.
    if (event.kind == trip_events::kPayment) return WhyPaymentRefused(event.detail);
    if (event.kind == trip_events::kErrandChecked) return WhyErrandCheckRefused(event.detail);
    return {};
}

}  // namespace minaton
