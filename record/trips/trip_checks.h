// Whether a row of a trip may be kept and sent: the bounds the school server keeps, judged here
// first, so that one bad row (from a damaged file, an old program or a hand) is set aside alone
// and never stops the rows after it.
#pragma once

#include <QString>

#include "record/trips/trip_record.h"

namespace minaton {

// Why the row cannot be kept; empty when it can.
QString WhyTripRefused(const TripStart& trip);
QString WhyEventRefused(const EventRow& event);

// A record's id: a UUID written as the programs write it, lowercase and without braces.
bool IsRecordId(const QString& id);

// The size of `detail` as the server measures it (its JSON text with a blank after each colon
// and comma).
qsizetype ServerDetailBytes(const QJsonObject& detail);

inline constexpr qsizetype kMostDetailBytes = 65536;
inline constexpr int kLargestEventNumber = 100000;

}  // namespace minaton
