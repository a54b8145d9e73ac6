#include "record/store/pending_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <iostream>

#include "common/store.h"
#include "record/files/record_files.h"
#include "record/files/record_problems.h"
#include "record/tables/trip_columns.h"

namespace minaton {

namespace {

const QString kPrefix = QStringLiteral("learning-record-pending-");
const QString kSuffix = QStringLiteral(".json");
// Far above a whole trip of events.
constexpr qint64 kMostPendingBytes = 32 * 1024 * 1024;

QString FolderOf(const QString& record) {
    const QString folder = QFileInfo(record).path();
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

QStringList PendingNames(const QDir& folder) {
    return folder.entryList({kPrefix + QLatin1Char('*') + kSuffix},
                            QDir::AllEntries | QDir::System | QDir::Hidden);
}

QByteArray Encode(const std::vector<TripStart>& trips, const std::vector<EventRow>& events) {
    QJsonArray tripList;
    for (const TripStart& trip : trips) tripList.append(JsonOf(TripColumns(), trip));
    QJsonArray eventList;
    for (const EventRow& event : events) eventList.append(JsonOf(EventColumns(), event));
    return QJsonDocument(QJsonObject{{QStringLiteral("trips"), tripList},
                                     {QStringLiteral("events"), eventList}})
        .toJson(QJsonDocument::Compact);
}

bool Decode(const QByteArray& bytes, std::vector<TripStart>* trips, std::vector<EventRow>* events) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject root = document.object();
    for (const QJsonValue& value : root.value(QStringLiteral("trips")).toArray()) {
        trips->push_back(RowOf(TripColumns(), value.toObject()));
        if (trips->back().id.isEmpty() || !trips->back().started.isValid()) return false;
    }
    for (const QJsonValue& value : root.value(QStringLiteral("events")).toArray()) {
        events->push_back(RowOf(EventColumns(), value.toObject()));
        if (events->back().id.isEmpty() || !events->back().at.isValid()) return false;
    }
    return true;
}

}  // namespace

bool KeepPending(const QString& record, const std::vector<TripStart>& trips,
                 const std::vector<EventRow>& events) {
    if (trips.empty() && events.empty()) return true;
    const QString name = kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix;
    const QString path = QDir(FolderOf(record)).filePath(name);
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
    ReportRecordProblem(QStringLiteral("%1 records waited in %2 for the record")
                            .arg(trips.size() + events.size())
                            .arg(name));
    return true;
}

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
        store.AddAll(trips, events);
        QFile::remove(path);
        ++merged;
    }
    return merged;
}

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

PendingMerge::~PendingMerge() { merging_.join(); }

}  // namespace minaton
