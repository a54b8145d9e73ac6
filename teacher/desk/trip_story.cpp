/*
 * Turns a recorded trip into what the teacher's lists read: a TripSummary, a timeline with one
 * timed line per event, and payment counts per week. A summary is built either in one go by
 * Summarize, or step by step. In the step-by-step way, StartSummary seeds it, AddToSummary folds
 * in each event in whatever order it arrives, and StateAt judges its state against any given time.
 * TripOwners finds a summary's pupils by class-list id, or by recorded name when the trip has
 * none. WeeklyProgress sorts summaries into weeks that begin on Monday.
 */
#include "teacher/desk/trip_story.h"

#include <algorithm>

#include "record/trips/trip_events.h"
#include "shops/shop_names.h"

namespace minaton {

namespace {

namespace events = trip_events;

QString Key(const char* name) { return QString::fromLatin1(name); }

// A key missing from the detail reads as 0 here and as an empty string in Text.
int Int(const EventRow& event, const char* name) { return event.detail.value(Key(name)).toInt(); }

QString Text(const EventRow& event, const char* name) {
    return event.detail.value(Key(name)).toString();
}

// Only a payment whose "outcome" names a catalogued outcome with its right flag set counts, so an
// unknown outcome name is never right.
bool RightPayment(const EventRow& event) {
    if (event.kind != events::kPayment) return false;
    const events::PaymentOutcome* outcome = events::OutcomeNamed(Text(event, "outcome"));
    return outcome != nullptr && outcome->right;
}

// Trips whose program ended without a word (switched off, killed) stop at their last event.
constexpr qint64 kSilentAfterSeconds = 2 * 60 * 60;

}  // namespace

QString ShopName(const QString& program) { return ShopCaption(program); }

// A trip with an id is matched by id alone, so a pupil sharing its recorded name never claims it.
// A trip without an id is matched by the name it was recorded under.
bool IsTripOf(const TripSummary& trip, const QString& pupilId, const QString& name) {
    return trip.pupilId.isEmpty() ? trip.recordedPupil == name : trip.pupilId == pupilId;
}

// Picks the index that IsTripOf's rule points to. Several pupils can share an id or a name, so
// more than one place may come back. The static empty vector lets a miss also return a reference.
const std::vector<std::size_t>& TripOwners::Of(const TripSummary& trip) const {
    static const std::vector<std::size_t> none;
    const auto& index = trip.pupilId.isEmpty() ? byName_ : byId_;
    const auto found = index.constFind(trip.pupilId.isEmpty() ? trip.recordedPupil : trip.pupilId);
    return found == index.constEnd() ? none : *found;
}

QString Sentence(const EventRow& event) { return events::SentenceOf(event.kind, event.detail); }

// The first line is the start itself. Events follow in the order trip.events holds them, each
// stamped HH:mm:ss with no date.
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

// Both names begin as the recorded one. lastEvent begins at the start so that StateAt measures
// silence from the start when no event has come yet.
TripSummary StartSummary(const TripStart& start) {
    TripSummary summary;
    summary.id = start.id;
    summary.pupil = start.pupil;
    summary.recordedPupil = start.pupil;
    summary.pupilId = start.pupilId;
    summary.computer = start.computer;
    summary.shop = start.shop;
    summary.shopName = ShopName(start.shop);
    summary.started = start.started;
    summary.lastEvent = start.started;
    return summary;
}

// lastEvent keeps the latest time seen, and the paid payment keeps the lowest sequence among right
// payments, so neither depends on arrival order. For example, right payments 7 and then 4 leave
// paidAt at 4. The budget and errand fields take whichever such event is applied last.
void AddToSummary(TripSummary& summary, const EventRow& event) {
    if (event.at > summary.lastEvent) summary.lastEvent = event.at;
    if (event.kind == events::kBudgetSet) summary.budget = Int(event, "budget");
    if (event.kind == events::kPayment) {
        ++summary.paymentTries;
        summary.payments.push_back(event.sequence);
        // The first right payment counts, whichever arrives first.
        if (RightPayment(event) && (!summary.paidWith || event.sequence < summary.paidAt)) {
            summary.paidWith = Text(event, "outcome");
            summary.paidAt = event.sequence;
        }
    }
    if (event.kind == events::kErrandShown || event.kind == events::kErrandChecked) {
        summary.errandCard = Text(event, "card");
        summary.errandName = Text(event, "name");
    }
    // errandMatched stays empty until a check event arrives, and a check without "matched" reads
    // as false.
    if (event.kind == events::kErrandChecked) {
        summary.errandMatched = event.detail.value(Key("matched")).toBool();
    }
    if (event.kind == events::kTripEnded) {
        summary.ended = true;
        summary.complete = event.detail.value(Key("complete")).toBool();
        summary.endedHow = Text(event, "how");
    }
}

// A recorded end wins over silence. Example: lastEvent 10:00 and now 12:00:01 gives 7201 seconds,
// which is over 7200, so the trip counts as cut off. At 12:00:00 exactly it is still 買い物中, as it
// is when now lies before lastEvent.
QString StateAt(const TripSummary& summary, const QDateTime& now) {
    if (summary.complete) return QStringLiteral("終わり");
    if (summary.ended) return QStringLiteral("途中で終わった（%1）").arg(summary.endedHow);
    if (summary.lastEvent.secsTo(now) > kSilentAfterSeconds) {
        return QStringLiteral("途中で終わった（終わりの記録なし）");
    }
    return QStringLiteral("買い物中");
}

TripSummary Summarize(const TripRecord& trip) {
    TripSummary summary = StartSummary(trip.start);
    for (const EventRow& event : trip.events) AddToSummary(summary, event);
    // The state is judged against the clock at the moment of summing; StateAt can judge the
    // summary again later.
    summary.state = StateAt(summary, QDateTime::currentDateTime());
    return summary;
}

// Example: tries at sequences 3, 5 and 8 with the right one at 5 give 2. Without a right payment
// the answer is 0.
int TripSummary::TriesToPay() const {
    if (!paidWith) return 0;
    return static_cast<int>(
        std::count_if(payments.begin(), payments.end(), [this](int at) { return at <= paidAt; }));
}

std::vector<WeekProgress> WeeklyProgress(const std::vector<TripSummary>& trips, QDate from,
                                         QDate to) {
    std::vector<WeekProgress> weeks;
    if (!from.isValid() || !to.isValid() || to < from) return weeks;
    // dayOfWeek runs from 1 (Monday) to 7, so a Wednesday steps back 2 days to its Monday.
    const QDate first = from.addDays(1 - from.dayOfWeek());
    // Weeks run up to the one holding `to`, so every trip that passes the range check below finds
    // its week.
    for (QDate monday = first; monday <= to; monday = monday.addDays(7)) {
        weeks.push_back({.monday = monday});
    }
    for (const TripSummary& trip : trips) {
        const QDate day = trip.started.date();
        if (day < from || day > to) continue;
        // Since from >= first and day <= to, the index is never negative and never past the last
        // week.
        WeekProgress& week = weeks[static_cast<std::size_t>(first.daysTo(day) / 7)];
        ++week.trips;
        // A trip without a right payment counts only as a trip.
        if (!trip.paidWith) continue;
        ++week.payments;
        week.tries += trip.TriesToPay();
        if (*trip.paidWith == events::kExact) ++week.exactPayments;
    }
    return weeks;
}

std::vector<WeekProgress> WeeklyProgress(const std::vector<TripRecord>& trips, QDate from,
                                         QDate to) {
    // The state that Summarize sets plays no part in the weekly counts.
    std::vector<TripSummary> summaries;
    summaries.reserve(trips.size());
    for (const TripRecord& trip : trips) summaries.push_back(Summarize(trip));
    return WeeklyProgress(summaries, from, to);
}

}  // namespace minaton
