#include "record/store/pending_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "common/store.h"
#include "record/files/record_files.h"
#include "record/files/record_problems.h"
#include "record/tables/trip_columns.h"
#include "record/trips/trip_checks.h"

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

// The rows of a pending file, each complete; false when the file is no such file or a row lacks
// a field.
// Asks now and then whether to go on, and stops the merge when told: a program told to end is
// not held by a large file.
class Asking {
public:
    struct Stopped {};
    explicit Asking(const std::function<bool()>& more) : more_(more) {}
    void GoOn() {
        if (more_ && ++rows_ % 256 == 0 && !more_()) throw Stopped{};
    }

private:
    const std::function<bool()>& more_;
    int rows_ = 0;
};

bool Decode(const QByteArray& bytes, std::vector<TripStart>* trips, std::vector<EventRow>* events,
            Asking& asking) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject root = document.object();
    for (const QJsonValue& value : root.value(QStringLiteral("trips")).toArray()) {
        asking.GoOn();
        std::optional<TripStart> trip = RowOf(TripColumns(), value.toObject());
        if (!trip) return false;
        trips->push_back(std::move(*trip));
    }
    for (const QJsonValue& value : root.value(QStringLiteral("events")).toArray()) {
        asking.GoOn();
        std::optional<EventRow> event = RowOf(EventColumns(), value.toObject());
        if (!event) return false;
        events->push_back(std::move(*event));
    }
    return true;
}

// Why the rows of a file cannot be taken in as they are; empty when they can. Every row is held
// to what the server takes, so that none waits unsent for good.
QString WhyRowsRefused(const RecordStore& store, const std::vector<TripStart>& trips,
                       const std::vector<EventRow>& events, Asking& asking) {
    std::set<QString> ids;
    std::set<std::pair<QString, int>> numbers;
    // Each trip an event names: whether the record has it already, asked once a trip.
    std::map<QString, bool> inRecord;
    for (const TripStart& trip : trips) {
        if (QString why = WhyTripRefused(trip); !why.isEmpty()) return why;
        if (!ids.insert(trip.id).second) return QStringLiteral("an id twice");
        inRecord.emplace(trip.id, store.KnowsTrip(trip.id));
    }
    for (const EventRow& event : events) {
        asking.GoOn();
        if (QString why = WhyEventRefused(event); !why.isEmpty()) return why;
        if (!ids.insert(event.id).second) return QStringLiteral("an id twice");
        auto trip = inRecord.find(event.tripId);
        if (trip == inRecord.end()) {
            if (!store.KnowsTrip(event.tripId)) {
                return QStringLiteral("an event of a trip the record does not have");
            }
            trip = inRecord.emplace(event.tripId, true).first;
        }
        // Only a trip the record has may hold the number already.
        if (!numbers.emplace(event.tripId, event.sequence).second ||
            (trip->second && store.NumberTaken(event))) {
            return QStringLiteral("an event's number twice");
        }
    }
    return {};
}

// Kept for whoever looks into it, out of the way of the next merge; said once.
void SetAside(const QString& path, const QString& why) {
    QFile::rename(path, path + QStringLiteral(".unreadable"));
    ReportRecordProblem(QStringLiteral("%1: set aside as .unreadable: %2").arg(path, why));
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

int MergePending(RecordStore& store, const QString& record, const std::function<bool()>& more) {
    const QDir folder(FolderOf(record));
    int merged = 0;
    const QStringList names = PendingNames(folder);
    for (const QString& name : names) {
        if (more && !more()) break;
        const QString path = folder.filePath(name);
        QByteArray bytes;
        QString problem;
        std::vector<TripStart> trips;
        std::vector<EventRow> events;
        Asking asking(more);
        try {
            if (!ReadWhole(path, kMostPendingBytes, &bytes, &problem)) {
                if (!QFile::exists(path)) continue;  // taken in by another program meanwhile
            } else if (!Decode(bytes, &trips, &events, asking)) {
                problem = QStringLiteral("not a file of waiting records");
            } else {
                problem = WhyRowsRefused(store, trips, events, asking);
            }
        } catch (const Asking::Stopped&) {
            break;  // left whole for the next program
        }
        if (!problem.isEmpty()) {
            SetAside(path, problem);
            continue;
        }
        try {
            if (!store.AddAll(trips, events, more)) break;  // left whole for the next program
        } catch (const RecordRefused& refusal) {
            SetAside(path, QString::fromUtf8(refusal.what()));
            continue;
        }
        QFile::remove(path);
        ++merged;
    }
    return merged;
}

PendingMerge::PendingMerge(const QString& record)
    : merging_([this, record] {
          try {
              if (PendingNames(QDir(FolderOf(record))).isEmpty()) return;
              RecordStore store(record);
              MergePending(store, record, [this] { return !stopping_; });
          } catch (const std::exception& failure) {
              ReportRecordProblem(QString::fromUtf8(failure.what()));
          }
      }) {}

PendingMerge::~PendingMerge() {
    stopping_ = true;
    merging_.join();
}

}  // namespace minaton
