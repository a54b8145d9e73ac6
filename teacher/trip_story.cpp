/*
 * Turns a recorded shopping trip into Japanese text and counts for the teacher. Each event row
 * becomes one sentence, a trip becomes a timeline of timed lines and a summary, and a set of trips
 * becomes counts per week. The small helpers read fields from an event's detail object by key, so
 * a missing key reads as 0 or as an empty string. Sentence alone holds the wording of every event
 * kind. Timeline and Summarize both walk trip.events in stored order, so for Summarize the last
 * event decides lastEvent and how the trip ended.
 */
#include "teacher/trip_story.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

#include "record/trip_events.h"
#include "shops/registry.h"

namespace minaton {

namespace {

namespace events = trip_events;

QString Key(const char* name) { return QString::fromLatin1(name); }

int Int(const EventRow& event, const char* name) { return event.detail.value(Key(name)).toInt(); }

QString Text(const EventRow& event, const char* name) {
    return event.detail.value(Key(name)).toString();
}

// Whole amounts print without a decimal point, so 1500.0 gives "1500", while 12.5 keeps up to 15
// significant digits and gives "12.5"; the 1e15 bound keeps the cast to long long in range.
QString Yen(double amount) {
    if (std::floor(amount) == amount && std::abs(amount) < 1e15) {
        return QString::number(static_cast<long long>(amount));
    }
    return QString::number(amount, 'g', 15);
}

// True only for a non-empty run of digits: "-2", "1.5" and "" all fail, and QChar::isDigit also
// accepts other decimal digits such as full-width ones.
bool IsCount(const QString& typed) {
    if (typed.isEmpty()) return false;
    for (const QChar c : typed) {
        if (!c.isDigit()) return false;
    }
    return true;
}

// "【りんご】 2", or what was typed, quoted, when it was no plain count.
QString Quantities(const QJsonArray& quantities) {
    QStringList chosen;
    for (const QJsonValue& value : quantities) {
        const QJsonObject quantity = value.toObject();
        const QString typed = quantity.value(Key("typed")).toString();
        // An empty entry is an item the pupil left alone; if every entry is empty, the phrase for
        // "nothing chosen" is returned.
        if (typed.isEmpty()) continue;
        chosen << quantity.value(Key("item")).toString() + QLatin1Char(' ') +
                      (IsCount(typed) ? typed
                                      : QStringLiteral("「") + typed + QStringLiteral("」"));
    }
    return chosen.isEmpty() ? QStringLiteral("何も選んでいません")
                            : chosen.join(QStringLiteral("、"));
}

// Each money kind with a typed count becomes, for example, "1000円札 2枚" or "100円玉 3枚": 1000 yen and
// above is named a note, anything below a coin, and text that is not a plain count is quoted.
QString Money(const QJsonArray& counts) {
    QStringList handed;
    for (const QJsonValue& value : counts) {
        const QJsonObject count = value.toObject();
        const QString typed = count.value(Key("typed")).toString();
        if (typed.isEmpty()) continue;
        const int yen = count.value(Key("yen")).toInt();
        const QString piece =
            QString::number(yen) + (yen >= 1000 ? QStringLiteral("円札") : QStringLiteral("円玉"));
        handed << piece + QStringLiteral(" ") +
                      (IsCount(typed) ? typed + QStringLiteral("枚")
                                      : QStringLiteral("「") + typed + QStringLiteral("」"));
    }
    return handed.isEmpty() ? QStringLiteral("お金を出さずに") : handed.join(QStringLiteral("、"));
}

// A payment is right when it was exact or gave change; any other outcome, such as being short, is
// not.
bool RightPayment(const EventRow& event) {
    const QString outcome = Text(event, "outcome");
    return event.kind == events::kPayment &&
           (outcome == events::kExact || outcome == events::kChange);
}

// Trips whose program ended without a word (switched off, killed) stop at their last event.
constexpr qint64 kSilentAfterSeconds = 2 * 60 * 60;

}  // namespace

// A linear search of the shop registry; an unknown program falls back to its own string, so it
// still shows something.
QString ShopName(const QString& program) {
    for (const ShopEntry& shop : Shops()) {
        if (program == QLatin1String(shop.program)) return QString::fromUtf8(shop.menuCaption);
    }
    return program;
}

// An unknown kind falls through to the last line and appears as the kind in brackets, so it is
// shown rather than dropped.
QString Sentence(const EventRow& event) {
    if (event.kind == events::kBudgetSet) {
        return QStringLiteral("予算を %1 円にしました。").arg(Int(event, "budget"));
    }
    if (event.kind == events::kBudgetRefused) {
        return QStringLiteral("予算に「%1」と入れましたが、受け付けられませんでした。")
            .arg(Text(event, "typed"));
    }
    if (event.kind == events::kCategoryLeft) {
        // One pass over every value: a pupil's "%3" stays what it is.
        return QStringLiteral("「%1」の売り場を出ました。%2（小計 %3 円）。")
            .arg(Text(event, "category"),
                 Quantities(event.detail.value(Key("quantities")).toArray()),
                 QString::number(Int(event, "subtotal")));
    }
    if (event.kind == events::kQuantityRefused) {
        // Any reason other than kNegative is worded as a decimal.
        const bool negative = Text(event, "reason") == events::kNegative;
        return QStringLiteral("「%1」で%2の数が受け付けられませんでした。%3。")
            .arg(Text(event, "category"),
                 negative ? QStringLiteral("マイナス") : QStringLiteral("小数"),
                 Quantities(event.detail.value(Key("quantities")).toArray()));
    }
    if (event.kind == events::kOverBudget) {
        return QStringLiteral("レジで予算を超えていました（お会計 %1 円、予算 %2 円）。")
            .arg(QString::number(Int(event, "bill")), QString::number(Int(event, "budget")));
    }
    if (event.kind == events::kPayment) {
        const QString outcome = Text(event, "outcome");
        QString result;
        if (outcome == events::kExact) {
            result = QStringLiteral("ちょうどでした。");
        } else if (outcome == events::kChange) {
            result = QStringLiteral("お釣りは %1 円でした。").arg(Int(event, "change"));
        } else {
            result = QStringLiteral("足りませんでした（お会計 %1 円）。").arg(Int(event, "bill"));
        }
        // The handed amount is read as a double and passes through Yen, so a whole sum shows no
        // ".0".
        return QStringLiteral("%1、合わせて %2 円を出しました。%3")
            .arg(Money(event.detail.value(Key("counts")).toArray()),
                 Yen(event.detail.value(Key("handed")).toDouble()), result);
    }
    if (event.kind == events::kTripEnded) {
        if (event.detail.value(Key("complete")).toBool()) return QStringLiteral("終わりました。");
        return QStringLiteral("途中で終わりました（%1）。").arg(Text(event, "how"));
    }
    return QStringLiteral("（%1）").arg(event.kind);
}

// The first line is the start time and shop name; each event then adds one line, headed by its own
// time as HH:mm:ss with no date.
QStringList Timeline(const TripRecord& trip) {
    QStringList lines;
    lines << trip.start.started.toString(QStringLiteral("HH:mm:ss")) +
                 QStringLiteral(" %1を始めました。").arg(ShopName(trip.start.shop));
    for (const EventRow& event : trip.events) {
        lines << event.at.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" ") +
                     Sentence(event);
    }
    return lines;
}

TripSummary Summarize(const TripRecord& trip) {
    TripSummary summary;
    summary.id = trip.start.id;
    summary.pupil = trip.start.pupil;
    summary.computer = trip.start.computer;
    summary.shop = trip.start.shop;
    summary.shopName = ShopName(trip.start.shop);
    summary.started = trip.start.started;
    // lastEvent starts at the start time, so a trip with no events measures its silence from its
    // start.
    summary.lastEvent = trip.start.started;
    QString how;
    for (const EventRow& event : trip.events) {
        summary.lastEvent = event.at;
        if (event.kind == events::kBudgetSet) summary.budget = Int(event, "budget");
        if (event.kind == events::kPayment) {
            ++summary.paymentTries;
            // paidWith keeps the first right outcome; later payments still raise paymentTries.
            if (RightPayment(event) && !summary.paidWith) summary.paidWith = Text(event, "outcome");
        }
        // If several end events exist, the last one's complete and how win.
        if (event.kind == events::kTripEnded) {
            summary.ended = true;
            summary.complete = event.detail.value(Key("complete")).toBool();
            how = Text(event, "how");
        }
    }
    if (summary.complete) {
        summary.state = QStringLiteral("終わり");
    } else if (summary.ended) {
        summary.state = QStringLiteral("途中で終わった（%1）").arg(how);
    } else if (summary.lastEvent.secsTo(QDateTime::currentDateTime()) > kSilentAfterSeconds) {
        summary.state = QStringLiteral("途中で終わった（終わりの記録なし）");
    } else {
        summary.state = QStringLiteral("買い物中");
    }
    return summary;
}

std::vector<WeekProgress> WeeklyProgress(const std::vector<TripRecord>& trips, QDate from,
                                         QDate to) {
    std::vector<WeekProgress> weeks;
    // Invalid dates or a reversed range give no weeks at all.
    if (!from.isValid() || !to.isValid() || to < from) return weeks;
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Wednesday (3) steps back 2 days to its
    // Monday.
    const QDate first = from.addDays(1 - from.dayOfWeek());
    // One bucket for each week up to and including the week that holds `to`.
    for (QDate monday = first; monday <= to; monday = monday.addDays(7)) {
        weeks.push_back({.monday = monday});
    }
    for (const TripRecord& trip : trips) {
        const QDate day = trip.start.started.date();
        if (day < from || day > to) continue;
        // Trips are kept to [from, to], so the index is within the buckets: a trip nine days after
        // the first Monday goes into bucket 1.
        WeekProgress& week = weeks[static_cast<std::size_t>(first.daysTo(day) / 7)];
        ++week.trips;
        // tries counts this trip's payments up to and including its first right one. A trip that
        // never paid right adds to trips only, leaving payments and tries alone.
        int tries = 0;
        for (const EventRow& event : trip.events) {
            if (event.kind != events::kPayment) continue;
            ++tries;
            if (!RightPayment(event)) continue;
            ++week.payments;
            week.tries += tries;
            if (Text(event, "outcome") == events::kExact) ++week.exactPayments;
            break;
        }
    }
    return weeks;
}

}  // namespace minaton
