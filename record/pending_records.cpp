/*
 * Saves trips and events that could not reach the learning record into separate JSON files beside
 * it, and later merges those files into a RecordStore. KeepPending writes each batch to a new file
 * named with a fresh UUID, so batches never overwrite each other. MergePending reads each such
 * file within a size bound, decodes it, hands the rows to RecordStore::AddAll and then deletes the
 * file. A file that cannot be read or decoded is renamed with an .unreadable suffix, so the name
 * pattern no longer matches it. PendingMerge runs one merge on its own thread and joins it in the
 * destructor.
 */
#include "record/pending_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <iostream>

#include "common/store.h"
#include "record/record_files.h"
#include "record/record_problems.h"

namespace minaton {

namespace {

const QString kPrefix = QStringLiteral("learning-record-pending-");
const QString kSuffix = QStringLiteral(".json");
// Far above a whole trip of events.
constexpr qint64 kMostPendingBytes = 32 * 1024 * 1024;

// Keeps the time's own UTC offset and its milliseconds in the ISO text, so TimeOf reads back the
// same instant.
QString Time(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// An absent or malformed string gives an invalid QDateTime, which Decode rejects.
QDateTime TimeOf(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// A record path with no folder part means the current folder.
QString FolderOf(const QString& record) {
    const QString folder = QFileInfo(record).path();
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// System and Hidden are included so every entry matching the name is listed, even one that is not
// a regular file; ReadWhole then refuses that entry.
QStringList PendingNames(const QDir& folder) {
    return folder.entryList({kPrefix + QLatin1Char('*') + kSuffix},
                            QDir::AllEntries | QDir::System | QDir::Hidden);
}

// pupilId is written only when it is set, and Decode reads an absent one back as empty.
QByteArray Encode(const std::vector<TripStart>& trips, const std::vector<EventRow>& events) {
    QJsonArray tripList;
    for (const TripStart& trip : trips) {
        QJsonObject row{{QStringLiteral("id"), trip.id},
                        {QStringLiteral("pupil"), trip.pupil},
                        {QStringLiteral("computer"), trip.computer},
                        {QStringLiteral("shop"), trip.shop},
                        {QStringLiteral("started"), Time(trip.started)}};
        if (!trip.pupilId.isEmpty()) row.insert(QStringLiteral("pupilId"), trip.pupilId);
        tripList.append(row);
    }
    QJsonArray eventList;
    for (const EventRow& event : events) {
        eventList.append(QJsonObject{{QStringLiteral("id"), event.id},
                                     {QStringLiteral("trip"), event.tripId},
                                     {QStringLiteral("sequence"), event.sequence},
                                     {QStringLiteral("at"), Time(event.at)},
                                     {QStringLiteral("kind"), event.kind},
                                     {QStringLiteral("detail"), event.detail}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("trips"), tripList},
                                     {QStringLiteral("events"), eventList}})
        .toJson(QJsonDocument::Compact);
}

// Fails when the JSON is malformed, the root is not an object, or any trip or event lacks an id or
// a valid time. Rows pushed before the failure stay in the vectors, but MergePending does not
// store them.
bool Decode(const QByteArray& bytes, std::vector<TripStart>* trips, std::vector<EventRow>* events) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject root = document.object();
    for (const QJsonValue& value : root.value(QStringLiteral("trips")).toArray()) {
        const QJsonObject trip = value.toObject();
        trips->push_back({trip.value(QStringLiteral("id")).toString(),
                          trip.value(QStringLiteral("pupil")).toString(),
                          trip.value(QStringLiteral("computer")).toString(),
                          trip.value(QStringLiteral("shop")).toString(),
                          TimeOf(trip.value(QStringLiteral("started"))),
                          trip.value(QStringLiteral("pupilId")).toString()});
        if (trips->back().id.isEmpty() || !trips->back().started.isValid()) return false;
    }
    for (const QJsonValue& value : root.value(QStringLiteral("events")).toArray()) {
        const QJsonObject event = value.toObject();
        events->push_back({event.value(QStringLiteral("id")).toString(),
                           event.value(QStringLiteral("trip")).toString(),
                           event.value(QStringLiteral("sequence")).toInt(),
                           TimeOf(event.value(QStringLiteral("at"))),
                           event.value(QStringLiteral("kind")).toString(),
                           event.value(QStringLiteral("detail")).toObject()});
        if (events->back().id.isEmpty() || !events->back().at.isValid()) return false;
    }
    return true;
}

}  // namespace

bool KeepPending(const QString& record, const std::vector<TripStart>& trips,
                 const std::vector<EventRow>& events) {
    // An empty batch counts as kept without writing a file.
    if (trips.empty() && events.empty()) return true;
    const QString name = kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix;
    const QString path = QDir(FolderOf(record)).filePath(name);
    // With less than kLeastFreeBytes free, nothing is written and the loss is told to stderr.
    if (!RoomFor(path)) {
        std::cerr << "learning record: less than 1 MiB free; " << events.size()
                  << " events not kept" << std::endl;
        return false;
    }
    try {
        ReplaceFile(QFile::encodeName(path).toStdString(), Encode(trips, events).toStdString());
    } catch (const std::exception& failure) {
        std::cerr << "learning record: " << failure.what() << std::endl;
        return false;
    }
    // Each kept batch is noted in the problems file with its row count and file name.
    ReportRecordProblem(QStringLiteral("%1 records waited in %2 for the record")
                            .arg(trips.size() + events.size())
                            .arg(name));
    return true;
}

// Returns how many files went into the store; files are merged in the order entryList lists them.
int MergePending(RecordStore& store, const QString& record) {
    const QDir folder(FolderOf(record));
    int merged = 0;
    const QStringList names = PendingNames(folder);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        QByteArray bytes;
        QString problem;
        std::vector<TripStart> trips;
        std::vector<EventRow> events;
        // A failed read is skipped quietly only when the file is now gone. Any other read problem,
        // and any decode failure, goes on to the rename below.
        if (!ReadWhole(path, kMostPendingBytes, &bytes, &problem)) {
            if (!QFile::exists(path)) continue;  // taken in by another program meanwhile
        } else if (!Decode(bytes, &trips, &events)) {
            problem = path + QStringLiteral(": not a file of waiting records");
        }
        if (!problem.isEmpty()) {
            // Kept for whoever looks into it, out of the way of the next merge.
            QFile::rename(path, path + QStringLiteral(".unreadable"));
            ReportRecordProblem(problem);
            continue;
        }
        // The file is removed only after AddAll returns, so if AddAll throws, the file stays for
        // the next merge.
        store.AddAll(trips, events);
        QFile::remove(path);
        ++merged;
    }
    return merged;
}

// The thread starts during construction. When no pending file is listed, the record is never
// opened, and any exception is reported rather than let out of the thread.
PendingMerge::PendingMerge(const QString& record)
    : merging_([record] {
          try {
              if (PendingNames(QDir(FolderOf(record))).isEmpty()) return;
              RecordStore store(record);
              MergePending(store, record);
          } catch (const std::exception& failure) {
              ReportRecordProblem(QString::fromUtf8(failure.what()));
          }
      }) {}

// Destruction waits for the merge to finish.
PendingMerge::~PendingMerge() { merging_.join(); }

}  // namespace minaton
