// One pupil's learning record of a period on A4 paper: a summary, the weeks as a plot and a
// table, and every trip told event by event.
#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "record/trip_record.h"

namespace minaton {

struct PupilReportInput {
    QString pupil;
    QString school;
    QDate from, to;
    std::vector<TripRecord> trips;  // only that pupil's trips in the period, by start
};

// Writes the report as a PDF at `pdfPath`, replacing what is there only once it is whole.
// False, with the problem in words, when it cannot be written.
bool WritePupilReport(const QString& pdfPath, const PupilReportInput& input, QString* problem);

}  // namespace minaton
