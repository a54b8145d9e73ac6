/*
 * Reads and changes the learning record wherever it is read: the school server when a reading
 * service is set, else this computer's file. Both are opened lazily by the first call and dropped
 * after a RecordFailure, so that the next call connects afresh. Every reading goes through
 * Reading(), and every save goes through Keeping(), which opens a local store first when none is
 * open. Imports read the file and merge it into the present rows, and they check the whole result
 * before anything is saved. Exports turn each trip into quoted CSV lines and write them through
 * ExportFile, whose QSaveFile replaces the target only on a successful commit.
 */
#include "teacher/desk/teacher_record.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/store.h"
#include "record/class_list/class_import.h"
#include "record/class_list/school_roster.h"
#include "record/practice/errand_import.h"
#include "record/store/pending_records.h"
#include "record/store/record_store.h"
#include "record/trips/trip_events.h"
#include "shops/registry.h"
#include "teacher/desk/trip_story.h"
#include "teacher/desk/whole_file.h"

namespace minaton {

namespace {

// Checked before each local reading, so that a computer without the file reads as having no
// record.
bool RecordHere() { return QFile::exists(kRecordFile); }

// Appends `text` as one field, quoted always, a quote inside doubled. A leading =, +, - or @
// (or its full-width form), a TAB or a CR would be taken for a formula by spreadsheet programs,
// so a text that starts so gets a leading apostrophe.
void AddField(QString& line, const QString& text) {
    // Only the first character is tested: "-5" is written as "'-5" inside the quotes, while "a-5"
    // stays as it is. The empty check is there because front() of an empty QString must not be
    // called.
    line += QLatin1Char('"');
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r＝＋－＠").contains(text.front())) {
        line += QLatin1Char('\'');
    }
    // The copy is made only when a quote is present; the text say "hi" becomes the field "say
    // ""hi""".
    if (text.contains(QLatin1Char('"'))) {
        line += QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    } else {
        line += text;
    }
    line += QLatin1Char('"');
}

// The fields joined by commas, as one line.
void AddLine(QString& lines, std::initializer_list<QString> fields) {
    // Commas go only between fields, and every line ends in CRLF, including the last.
    bool first = true;
    for (const QString& field : fields) {
        if (!first) lines += QLatin1Char(',');
        first = false;
        AddField(lines, field);
    }
    lines += QStringLiteral("\r\n");
}

// "2026-03-10 09:01:05", written out by hand: formatting through the locale costs more than
// the rest of an event's line.
QString Time(const QDateTime& time) {
    // An invalid time gives an empty field rather than zeros; the fields are taken from the time
    // as held, with no change of zone.
    if (!time.isValid()) return {};
    const QDate day = time.date();
    const QTime clock = time.time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(),
                  day.day(), clock.hour(), clock.minute(), clock.second());
    return QString::fromLatin1(text);
}

// The twelve headings are in the same order as the twelve fields that CsvLines writes for each
// line; a change to one needs the same change to the other.
QByteArray CsvHead() {
    return QByteArray("\xEF\xBB\xBF") +
           QStringLiteral(
               "\"記録のid\",\"買い物のid\",\"児童生徒\",\"計算機\",\"売り場\","
               "\"買い物の始まり\",\"状態\",\"順番\",\"時刻\",\"できごと\",\"内容\","
               "\"詳しく\"\r\n")
               .toUtf8();
}

QByteArray CsvLines(const TripRecord& trip, const PupilNames& names) {
    const TripSummary summary = Summarize(trip);
    const auto named = names.find(trip.start.pupilId);
    // The pupil's present name comes from the class list by pupilId; when the id is not listed,
    // the name recorded at the trip's start is used.
    const QString& pupil = named != names.end() ? named->second : trip.start.pupil;
    const QString started = Time(trip.start.started);
    QString lines;
    // A trip without events still gets one line, with its own id in both id columns and the event
    // columns left empty.
    if (trip.events.empty()) {
        AddLine(lines, {trip.start.id,
                        trip.start.id,
                        pupil,
                        trip.start.computer,
                        summary.shopName,
                        started,
                        summary.state,
                        {},
                        {},
                        {},
                        {},
                        {}});
    }
    for (const EventRow& event : trip.events) {
        AddLine(
            lines,
            {event.id, trip.start.id, pupil, trip.start.computer, summary.shopName, started,
             summary.state, QString::number(event.sequence), Time(event.at),
             trip_events::NameOf(event.kind), Sentence(event),
             !event.detailText.isEmpty()
                 ? event.detailText
                 : QString::fromUtf8(QJsonDocument(event.detail).toJson(QJsonDocument::Compact))});
    }
    return lines.toUtf8();
}

}  // namespace

// service_ decides where reading goes, and sendsToServer_ only whether a server is set; a computer
// can send to the server while reading its own file, which Where() mentions.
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
    using Result = decltype(read(std::declval<LearningRecord&>()));
    // Result is whatever `read` returns, so lambdas with nothing to give return 0. With no local
    // file, the default Result (empty list, 0, empty string) comes back without opening anything.
    try {
        if (!FromServer()) {
            if (!RecordHere()) return Result{};
            if (!local_) {
                local_ = std::make_unique<RecordStore>(kRecordFile);
                // What a shop could not write as it ended is shown with the rest.
                MergePending(*local_, kRecordFile, [this] { return !ending_; });
            }
        } else if (!server_) {
            server_ = std::make_unique<SchoolServer>(service_);
        }
        // The cast gives both branches of the conditional one type, since the server and the local
        // store are different classes.
        LearningRecord& record = FromServer() ? static_cast<LearningRecord&>(*server_) : *local_;
        return read(record);
    } catch (const RecordFailure&) {
        // Connected afresh at the next reading.
        local_.reset();
        // Both connections are dropped before the failure is rethrown to the caller, so a broken
        // one is never reused.
        server_.reset();
        throw;
    }
}

// Trips handed over at a time: a few hundred kilobytes of a year's record.
constexpr std::size_t kTripsAtATime = 500;

void TeacherRecord::EachTrip(const TripsTaker& take) {
    EachTrip(Reading([](LearningRecord& record) { return record.TripIds(); }), take);
}

void TeacherRecord::EachTrip(const std::vector<QString>& ids, const TripsTaker& take) {
    // Ids go to TripsWithEvents in pages of kTripsAtATime: 1,200 ids are handed over as 500, 500
    // and 200. With no ids, `take` is never called.
    for (std::size_t first = 0; first < ids.size(); first += kTripsAtATime) {
        const std::vector<QString> some(
            ids.begin() + static_cast<std::ptrdiff_t>(first),
            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), first + kTripsAtATime)));
        take(TripsWithEvents(some));
    }
}

void TeacherRecord::ReadSince(ReadMark& mark, const RowSink& sink) {
    Reading([&](LearningRecord& record) {
        record.ReadSince(mark, sink);
        // The 0 only gives Reading() a result type; the rows go to `sink`.
        return 0;
    });
}

std::vector<TripRecord> TeacherRecord::TripsWithEvents(const std::vector<QString>& ids) {
    return Reading([&](LearningRecord& record) { return record.TripsWithEvents(ids); });
}

std::vector<TripRecord> TeacherRecord::TripsSince(const QDateTime& since) {
    return Reading(
        [&](LearningRecord& record) { return record.TripsWithEvents(record.TripIds(since)); });
}

QString TeacherRecord::Version() {
    return Reading([](LearningRecord& record) { return record.Version(); });
}

int TeacherRecord::DeletePupil(const QString& pupil) {
    // The count is of trips removed where the record is read; the local copy deleted next is not
    // counted.
    const int removed = Reading([&](LearningRecord& record) { return record.DeletePupil(pupil); });
    // This computer's copy goes too, so that nothing of the pupil is left here.
    if (FromServer() && RecordHere()) RecordStore(kRecordFile).DeletePupil(pupil);
    return removed;
}

std::vector<ClassPupil> TeacherRecord::ClassPupils() {
    return Reading([](LearningRecord& record) { return record.ClassPupils(); });
}

template <typename Keep>
void TeacherRecord::Keeping(const Keep& keep) {
    // The first list or card kept on a computer starts its record.
    if (!FromServer() && !local_) local_ = std::make_unique<RecordStore>(kRecordFile);
    Reading([&](LearningRecord& record) {
        keep(record);
        return 0;
    });
}

void TeacherRecord::SaveClassPupils(const std::vector<ClassPupil>& pupils) {
    Keeping([&](LearningRecord& record) { record.SaveClassPupils(pupils); });
}

RosterMemory TeacherRecord::Roster() {
    return Reading([](LearningRecord& record) { return record.Roster(); });
}

std::size_t TeacherRecord::ImportClass(const QString& path, const QString& wanted, QString* problem,
                                       QString* taken) {
    // The present list and roster memory are read first: the merge needs them, and the memory is
    // compared afterwards to see whether it changed.
    std::vector<ClassPupil> list = ClassPupils();
    std::vector<ListedPupil> listed;
    std::optional<RosterMemory> roster;
    const RosterMemory before = Roster();
    if (const std::optional<QString> folder = RosterFolderOf(path)) {
        RosterImport read = ReadRoster(*folder, wanted, list, before);
        if (!read.problem.isEmpty()) {
            *problem = read.problem;
            return 0;
        }
        listed = std::move(read.pupils);
        *taken = read.memory.classTitle;
        roster = std::move(read.memory);
    } else {
        // A chosen class makes sense only for a roster, so a teacher's own list with `wanted` set
        // is refused before being read.
        if (!wanted.isEmpty()) {
            *problem = QStringLiteral("学級を選べるのは、学校の名簿（OneRoster）のときだけです");
            return 0;
        }
        ClassFile file = ReadClassFile(path);
        if (!file.problem.isEmpty()) {
            *problem = file.problem;
            return 0;
        }
        listed = std::move(file.pupils);
    }
    // MergeIntoClass gives only the rows added or changed; new pupils get fresh UUIDs without
    // braces as ids.
    const std::vector<ClassPupil> changed = MergeIntoClass(
        list, listed, [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); });
    // As the list would be: refused whole before anything is kept.
    for (const ClassPupil& pupil : changed) {
        const auto kept = std::find_if(list.begin(), list.end(),
                                       [&](const ClassPupil& old) { return old.id == pupil.id; });
        if (kept == list.end()) {
            list.push_back(pupil);
        } else {
            *kept = pupil;
        }
    }
    if (const QString why = WhyListNotKept(list); !why.isEmpty()) {
        *problem = why;
        return 0;
    }
    // When the roster memory changed, the pupils and the memory are saved in one call, even with
    // no pupil changed; otherwise a save happens only if rows changed. Three pupils added and two
    // changed return 5.
    if (roster && *roster != before) {
        Keeping([&](LearningRecord& record) { record.SaveClassPupils(changed, *roster); });
    } else if (!changed.empty()) {
        SaveClassPupils(changed);
    }
    return changed.size();
}

std::vector<ErrandCard> TeacherRecord::ErrandCards() {
    return Reading([](LearningRecord& record) { return record.ErrandCards(); });
}

void TeacherRecord::SaveErrandCards(const std::vector<ErrandCard>& cards) {
    Keeping([&](LearningRecord& record) { record.SaveErrandCards(cards); });
}

std::vector<RegisterLevel> TeacherRecord::RegisterLevels() {
    return Reading([](LearningRecord& record) { return record.RegisterLevels(); });
}

void TeacherRecord::SaveRegisterLevels(const std::vector<RegisterLevel>& levels) {
    Keeping([&](LearningRecord& record) { record.SaveRegisterLevels(levels); });
}

std::size_t TeacherRecord::ImportErrands(const QString& path, QString* problem) {
    // The file is checked against every shop's item names, so a card naming an item no shop sells
    // can be refused.
    const ErrandFile file = ReadErrandFile(path, EveryShopsItems());
    if (!file.problem.isEmpty()) {
        *problem = file.problem;
        return 0;
    }
    const std::vector<ErrandCard> changed = MergeErrandCards(ErrandCards(), file.cards, [] {
        return QUuid::createUuid().toString(QUuid::WithoutBraces);
    });
    // Nothing is written when the file adds or changes no card; the count is then 0 and no problem
    // is set.
    if (!changed.empty()) SaveErrandCards(changed);
    return changed.size();
}

ShopItems EveryShopsItems() {
    ShopItems items;
    for (const ShopEntry& shop : Shops()) {
        // The program name is read as Latin-1 and serves as the key an errand card uses for its
        // shop.
        items[QString::fromLatin1(shop.program)] = shop.configuration().ItemNames();
    }
    return items;
}

int TeacherRecord::UnsentHere() const {
    // The count is 0 when nothing is sent, when there is no local file, or when the store fails to
    // read; a separate store is opened for each call.
    if (!sendsToServer_ || !RecordHere()) return 0;
    try {
        return RecordStore(kRecordFile).UnsentCount();
    } catch (const RecordFailure&) {
        return 0;
    }
}

PupilNames NamesOf(const std::vector<ClassPupil>& list) {
    PupilNames names;
    // emplace keeps the first name when two list rows share an id.
    for (const ClassPupil& pupil : list) names.emplace(pupil.id, pupil.name);
    return names;
}

QByteArray TripsCsv(const std::vector<TripRecord>& trips, const PupilNames& names) {
    // Here the whole CSV is held in memory; TripsCsvFile writes it lot by lot instead.
    QByteArray csv = CsvHead();
    for (const TripRecord& trip : trips) csv += CsvLines(trip, names);
    return csv;
}

ExportFile::ExportFile(const QString& path, const QByteArray& head)
    : file_(std::make_unique<QSaveFile>(path)) {
    // A device, a pipe or a folder there would be replaced by the file.
    if (!IsPlainFileOrAbsent(QFile::encodeName(path).toStdString())) {
        notAFile_ = true;
        return;
    }
    if (file_->open(QIODevice::WriteOnly)) Write(head);
}

ExportFile::~ExportFile() = default;

bool ExportFile::Open() const { return file_->isOpen(); }

void ExportFile::Spoilt() {
    // Only the first failure is kept. errno is read first, before later calls can overwrite it.
    if (!writeError_.isEmpty()) return;
    writeErrno_ = errno;
    writeError_ = file_->errorString();
    // The temporary beside the file is removed at Finish(); what was there stays.
    file_->cancelWriting();
}

void ExportFile::Write(const QByteArray& bytes) {
    // Writes are skipped after the first failure and while the file is not open.
    if (file_->isOpen() && writeError_.isEmpty() && file_->write(bytes) < 0) Spoilt();
}

bool ExportFile::Finish(QString* problem) {
    if (notAFile_) {
        if (problem != nullptr)
            *problem = file_->fileName() + QStringLiteral(": not a regular file");
        return false;
    }
    if (!writeError_.isEmpty()) {
        // After cancelWriting() the commit only discards the temporary; the problem reported is
        // the kept write error, not the commit's result.
        file_->commit();  // takes the temporary away
        if (problem != nullptr)
            *problem = WriteFailure(file_->fileName(), writeErrno_, writeError_);
        return false;
    }
    return CommitWhole(*file_, problem);
}

TripsCsvFile::TripsCsvFile(const QString& path, PupilNames names)
    : file_(path, CsvHead()), names_(std::move(names)) {}

// Waiting here keeps a running lot from outliving file_ and names_, which its thread uses.
TripsCsvFile::~TripsCsvFile() { WaitForLots(); }

bool TripsCsvFile::Writable() const { return file_.Open(); }

void TripsCsvFile::Add(std::vector<TripRecord>&& trips) {
    // One lot at a time is turned into lines and written, beside the reading of the next.
    WaitForLots();
    trips_ += static_cast<int>(trips.size());
    lot_ = std::async(std::launch::async, [this, trips = std::move(trips)] {
        QByteArray lines;
        for (const TripRecord& trip : trips) lines += CsvLines(trip, names_);
        file_.Write(lines);
    });
}

void TripsCsvFile::WaitForLots() {
    // get() also rethrows anything the lot's thread threw.
    if (lot_.valid()) lot_.get();
}

bool TripsCsvFile::Finish(QString* problem) {
    // The last lot must be written before the file is committed.
    WaitForLots();
    return file_.Finish(problem);
}

}  // namespace minaton
