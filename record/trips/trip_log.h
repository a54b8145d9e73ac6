// What the shop's screens tell the learning record, as the pupil goes through the shop.
#pragma once

#include <QJsonObject>
#include <QString>

namespace minaton {

// One thing that happened on a trip: its kind ("payment") and what belongs to it.
struct TripEvent {
    QString kind;
    QJsonObject detail;
};

// Where a shop's screens note what the pupil does. A record that cannot be kept must never
// stop the pupil, so noting never throws and never waits.
class TripLog {
public:
    virtual ~TripLog() = default;
    virtual void Note(const TripEvent& event) = 0;
};

// Keeps nothing: for screens shown without a trip (the screen gallery, benchmarks).
class NoTripLog : public TripLog {
public:
    void Note(const TripEvent&) override {}
};

}  // namespace minaton
