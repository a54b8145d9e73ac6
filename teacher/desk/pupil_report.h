// One pupil's learning record of a period on A4 paper: a summary and the weeks as a plot and a
// table first, then, unless only the summary is asked for, every trip told event by event.
#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "record/practice/errand_cards.h"
#include "record/trips/trip_record.h"

namespace minaton {

struct PupilReportInput {
    QString pupil;
    QString school;
    QDate from, to;
    std::vector<TripRecord> trips;  // only that pupil's trips in the period, by start
    bool tripDetails = true;        // each trip after the summary
    QString pupilId;                // in the class list; empty for a pupil known by name only
    std::vector<ErrandCard> cards;  // the teacher's errand cards, of every pupil
};

// Writes the report as a PDF at `pdfPath`, replacing what is there only once it is whole.
// False, with the problem in words, when it cannot be written.
bool WritePupilReport(const QString& pdfPath, const PupilReportInput& input, QString* problem);

}  // namespace minaton
