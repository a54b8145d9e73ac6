#include "teacher/teacher_record.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include "record/record_store.h"
#include "teacher/trip_story.h"

namespace minaton {

namespace {

bool RecordHere() { return QFile::exists(kRecordFile); }

QString Field(QString text) {
    // Quoted always; a quote inside is doubled. A leading =, +, - or @ would be taken for a
    // formula by spreadsheet programs, so a text that starts so gets a leading apostrophe.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front())) {
        text.prepend(QLatin1Char('\''));
    }
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString Time(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString KindName(const QString& kind) {
    static const std::pair<const char*, const char*> names[] = {
        {"budget-set", "予算"},
        {"budget-refused", "予算の入力ちがい"},
        {"category-left", "売り場を出た"},
        {"quantity-refused", "数の入力ちがい"},
        {"over-budget", "予算オーバー"},
        {"payment", "支払い"},
        {"trip-ended", "終わり"},
    };
    for (const auto& [key, name] : names) {
        if (kind == QLatin1String(key)) return QString::fromUtf8(name);
    }
    return kind;
}

}  // namespace

TeacherRecord::TeacherRecord(const ClassSettings& settings) : service_(settings.ReadingServer()) {}

TeacherRecord::~TeacherRecord() = default;

QString TeacherRecord::Where() const {
    return FromServer() ? QStringLiteral("学校のサーバー（%1）").arg(service_)
                        : QStringLiteral("この計算機の記録（%1）").arg(kRecordFile);
}

SchoolServer& TeacherRecord::Server() {
    if (!server_) server_ = std::make_unique<SchoolServer>(service_);
    return *server_;
}

std::vector<TripRecord> TeacherRecord::Load() {
    if (FromServer()) {
        try {
            return GroupTrips(Server().Trips(), Server().Events());
        } catch (const RecordFailure&) {
            server_.reset();  // connected afresh next time
            throw;
        }
    }
    if (!RecordHere()) return {};
    const RecordStore store(kRecordFile);
    return GroupTrips(store.Trips(), store.Events());
}

QString TeacherRecord::Version() {
    if (FromServer()) {
        try {
            return Server().Version();
        } catch (const RecordFailure&) {
            server_.reset();
            throw;
        }
    }
    if (!RecordHere()) return {};
    return RecordStore(kRecordFile).Version();
}

int TeacherRecord::DeletePupil(const QString& pupil) {
    int removed = 0;
    if (FromServer()) {
        try {
            removed = Server().DeletePupil(pupil);
        } catch (const RecordFailure&) {
            server_.reset();
            throw;
        }
    }
    if (RecordHere()) {
        RecordStore store(kRecordFile);
        const int here = store.DeletePupil(pupil);
        if (!FromServer()) removed = here;
    }
    return removed;
}

int TeacherRecord::UnsentHere() const {
    if (!FromServer() || !RecordHere()) return 0;
    try {
        return RecordStore(kRecordFile).UnsentCount();
    } catch (const RecordFailure&) {
        return 0;
    }
}

QByteArray TripsCsv(const std::vector<TripRecord>& trips) {
    QString csv = QStringLiteral(
        "\"記録のid\",\"買い物のid\",\"児童生徒\",\"計算機\",\"売り場\",\"買い物の始まり\","
        "\"状態\",\"順番\",\"時刻\",\"できごと\",\"内容\",\"詳しく\"\r\n");
    for (const TripRecord& trip : trips) {
        const TripSummary summary = Summarize(trip);
        const QString tripFields =
            Field(trip.start.id) + QLatin1Char(',') + Field(trip.start.pupil) + QLatin1Char(',') +
            Field(trip.start.computer) + QLatin1Char(',') + Field(summary.shopName) +
            QLatin1Char(',') + Field(Time(trip.start.started)) + QLatin1Char(',') +
            Field(summary.state);
        if (trip.events.empty()) {
            csv += Field(trip.start.id) + QLatin1Char(',') + tripFields +
                   QStringLiteral(",\"\",\"\",\"\",\"\",\"\"\r\n");
        }
        for (const EventRow& event : trip.events) {
            csv += Field(event.id) + QLatin1Char(',') + tripFields + QLatin1Char(',') +
                   Field(QString::number(event.sequence)) + QLatin1Char(',') +
                   Field(Time(event.at)) + QLatin1Char(',') + Field(KindName(event.kind)) +
                   QLatin1Char(',') + Field(Sentence(event)) + QLatin1Char(',') +
                   Field(QString::fromUtf8(
                       QJsonDocument(event.detail).toJson(QJsonDocument::Compact))) +
                   QStringLiteral("\r\n");
        }
    }
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

bool WriteTripsCsv(const QString& path, const std::vector<TripRecord>& trips, QString* problem) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(TripsCsv(trips)) < 0 || !file.commit()) {
        if (problem != nullptr) *problem = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace minaton
