// What the launcher and the shops read of this computer's record as they start: the pupils on
// the tiles, and a pupil's errand card and register level. Neither ever stops a pupil: a record
// that cannot be read gives the everyday answer and is reported.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/practice/errand_cards.h"
#include "record/store/trip_recorder.h"

namespace minaton {

// The pupils on the tiles of this computer: the class list kept in the record at `record`;
// none when there is no record or it cannot be read.
std::vector<ClassPupil> ClassListHere(const QString& record);
// `pupil` as a trip records them: an id that is not on the tiles of the class list kept in the
// record at `record` (unknown there, or retired) is not recorded as theirs, and is said in the
// problems file; the trip keeps their name, so the teacher still finds it.
PupilOnTrip OnTheClassList(const QString& record, PupilOnTrip pupil);
// From the record at `record`, passing over cards `usable` refuses; the everyday shop (no card,
// every coin and note) when there is no record or it cannot be read.
ShopPractice PracticeIn(const QString& record, const QString& shop, const PupilOnTrip& pupil,
                        const std::function<bool(const ErrandCard&)>& usable);

}  // namespace minaton
