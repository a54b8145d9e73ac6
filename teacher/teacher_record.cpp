/*
 * Reads the class's trips either from this computer's record file or from the school server, and
 * writes trips out as CSV. TeacherRecord opens its local store or server connection lazily inside
 * Reading, keeps it for later calls, and drops both whenever a RecordFailure passes through, so
 * the next call connects afresh. Each public reading method is a lambda run through Reading.
 * TripsCsv flattens trips into one row per event, or a single row for a trip without events, and
 * WriteTripsCsv puts those bytes on disk.
 */
#include "teacher/teacher_record.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>
#include <utility>

#include "record/pending_records.h"
#include "record/record_store.h"
#include "record/trip_events.h"
#include "teacher/trip_story.h"

namespace minaton {

namespace {

bool RecordHere() { return QFile::exists(kRecordFile); }

QString Field(QString text) {
    // Quoted always; a quote inside is doubled. A leading =, +, - or @ (or its full-width
    // form), a TAB or a CR would be taken for a formula by spreadsheet programs, so a text
    // that starts so gets a leading apostrophe.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r＝＋－＠").contains(text.front())) {
        // The apostrophe goes in before quoting. "=SUM(A1)" becomes "'=SUM(A1)" inside quotes, and
        // a"b becomes "a""b".
        text.prepend(QLatin1Char('\''));
    }
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString Time(const QDateTime& time) {
    // An invalid time gives an empty field instead of a formatted text.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

}  // namespace

TeacherRecord::TeacherRecord(const ClassSettings& settings)
    : service_(settings.ReadingServer()), sendsToServer_(!settings.server.isEmpty()) {}

TeacherRecord::~TeacherRecord() = default;

QString TeacherRecord::Where() const {
    if (FromServer()) return QStringLiteral("学校のサーバー（%1）").arg(service_);
    return QStringLiteral("この計算機の記録（%1）").arg(kRecordFile) +
           (sendsToServer_ ? QStringLiteral("。学級みんなの記録は、先生の計算機で見られます。")
                           : QString());
}

template <typename Read>
auto TeacherRecord::Reading(Read read) {
    try {
        if (!FromServer()) {
            using Result = decltype(read(std::declval<RecordStore&>()));
            // With no record file yet, the result is a value-initialized Result (an empty list, an
            // empty string or 0), and no store is created.
            if (!RecordHere()) return Result{};
            if (!local_) {
                // The store is opened once and kept. MergePending therefore runs only when the
                // store is opened, and again only after a failure has reset it.
                local_ = std::make_unique<RecordStore>(kRecordFile);
                // What a shop could not write as it ended is shown with the rest.
                MergePending(*local_, kRecordFile);
            }
            return read(*local_);
        }
        if (!server_) server_ = std::make_unique<SchoolServer>(service_);
        return read(*server_);
    } catch (const RecordFailure&) {
        // Connected afresh at the next reading.
        local_.reset();
        // Both connections are reset whichever one failed. The exception is then rethrown, so
        // callers still see the failure.
        server_.reset();
        throw;
    }
}

std::vector<TripRecord> TeacherRecord::Load() {
    return Reading([](auto& record) { return GroupTrips(record.Trips(), record.Events()); });
}

void TeacherRecord::ReadSince(ReadMark& mark, const RowSink& sink) {
    Reading([&](auto& record) {
        record.ReadSince(mark, sink);
        // Returns a dummy value so that Reading can deduce a result type.
        return 0;
    });
}

std::vector<TripRecord> TeacherRecord::TripsWithEvents(const std::vector<QString>& ids) {
    return Reading([&](auto& record) { return record.TripsWithEvents(ids); });
}

QString TeacherRecord::Version() {
    return Reading([](auto& record) { return record.Version(); });
}

int TeacherRecord::DeletePupil(const QString& pupil) {
    const int removed = Reading([&](auto& record) { return record.DeletePupil(pupil); });
    // This computer's copy goes too, so that nothing of the pupil is left here.
    if (FromServer() && RecordHere()) RecordStore(kRecordFile).DeletePupil(pupil);
    return removed;
}

int TeacherRecord::UnsentHere() const {
    // Without a server, nothing here waits to be sent, so 0 is returned without opening the file.
    if (!sendsToServer_ || !RecordHere()) return 0;
    try {
        return RecordStore(kRecordFile).UnsentCount();
    } catch (const RecordFailure&) {
        // A record that cannot be read counts as nothing unsent, so this never throws.
        return 0;
    }
}

QByteArray TripsCsv(const std::vector<TripRecord>& trips) {
    QString csv = QStringLiteral(
        "\"記録のid\",\"買い物のid\",\"児童生徒\",\"計算機\",\"売り場\",\"買い物の始まり\","
        "\"状態\",\"順番\",\"時刻\",\"できごと\",\"内容\",\"詳しく\"\r\n");
    for (const TripRecord& trip : trips) {
        const TripSummary summary = Summarize(trip);
        // The six trip columns are shared by every row of the trip, from the trip id through its
        // state.
        const QString tripFields =
            Field(trip.start.id) + QLatin1Char(',') + Field(trip.start.pupil) + QLatin1Char(',') +
            Field(trip.start.computer) + QLatin1Char(',') + Field(summary.shopName) +
            QLatin1Char(',') + Field(Time(trip.start.started)) + QLatin1Char(',') +
            Field(summary.state);
        if (trip.events.empty()) {
            // The first column repeats the trip id in place of an event id, and the five event
            // columns are empty quoted fields, keeping all rows at twelve columns like the header.
            csv += Field(trip.start.id) + QLatin1Char(',') + tripFields +
                   QStringLiteral(",\"\",\"\",\"\",\"\",\"\"\r\n");
        }
        for (const EventRow& event : trip.events) {
            const QString detail =
                QString::fromUtf8(QJsonDocument(event.detail).toJson(QJsonDocument::Compact));
            csv += QStringList{Field(event.id),
                               tripFields,
                               Field(QString::number(event.sequence)),
                               Field(Time(event.at)),
                               Field(trip_events::NameOf(event.kind)),
                               Field(Sentence(event)),
                               Field(detail)}
                       .join(QLatin1Char(',')) +
                   QStringLiteral("\r\n");
        }
    }
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

bool WriteTripsCsv(const QString& path, const std::vector<TripRecord>& trips, QString* problem) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit. A failure at any
    // step leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(TripsCsv(trips)) < 0 || !file.commit()) {
        // The problem text is optional, and a null pointer is skipped.
        if (problem != nullptr) *problem = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace minaton
