/*
 * Serves the teacher's window. It holds the class settings, the shown trips, the class list, the
 * errand cards and the register levels, and runs each record job either at once on a record of its
 * own or on a RecordReader's thread. Change wraps a job so that record failures come back as a
 * DeskOutcome, hands that to `done`, and then rereads what the job touched. ReadAfresh replaces
 * the reader and asks for the class list and the practice data. News from the reader takes
 * class-list names before it reaches the trip list and the signals, and a one-minute timer keeps
 * the trip list's present time up to date.
 */
#include "teacher/desk/teacher_desk.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <exception>

#include "teacher/desk/learning_logs.h"
#include "teacher/desk/own_files.h"
#include "teacher/desk/teacher_record.h"
#include "teacher/desk/teacher_words.h"
#include "teacher/desk/trip_story.h"

namespace minaton {

namespace {

// `work`, with a failure of the record told rather than thrown.
DeskOutcome Guarded(const std::function<DeskOutcome(TeacherRecord&)>& work, TeacherRecord& record) {
    try {
        return work(record);
    } catch (const std::exception& failure) {
        // Only std::exception is caught; its message is kept raw here and worded for the teacher
        // later by Said.
        return {.failure = QString::fromUtf8(failure.what())};
    }
}

}  // namespace

QString DeskOutcome::Said(const QString& done, const QString& refusedStem,
                          const QString& failedStem) const {
    // A failure is told before a refusal, and `done` is returned only when both are empty.
    if (!failure.isEmpty()) return failedStem + ForTeacher(failure);
    if (!refused.isEmpty()) return refusedStem + refused;
    return done;
}

TeacherDesk::TeacherDesk(ClassSettings settings, Clock now, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), now_(std::move(now)) {}

// With record_ set, Run does every job at once on the caller's thread, even after Start has made a
// reader; the other constructor leaves record_ empty, so its jobs go to the reader.
TeacherDesk::TeacherDesk(ClassSettings settings)
    : settings_(std::move(settings)),
      now_([] { return QDateTime::currentDateTime(); }),
      record_(std::make_unique<TeacherRecord>(settings_)) {}

TeacherDesk::~TeacherDesk() = default;

void TeacherDesk::Start() {
    connect(&minute_, &QTimer::timeout, this, &TeacherDesk::Tick);
    // Ticks every 60000 ms; the immediate Tick gives the trip list a present time before the first
    // minute passes.
    minute_.start(60 * 1000);
    Tick();
    ReadAfresh();
}

QString TeacherDesk::Where() const { return reader_ ? reader_->Where() : record_->Where(); }

template <typename Result>
void TeacherDesk::Run(std::function<Result(TeacherRecord&)> work,
                      std::function<void(Result)> done) {
    // With neither a record nor a reader, nothing runs and `done` is never called.
    if (record_) {
        done(work(*record_));
    } else if (reader_) {
        reader_->Ask<Result>(std::move(work), std::move(done));
    }
}

void TeacherDesk::Change(std::function<DeskOutcome(TeacherRecord&)> work, Done done,
                         std::function<void()> reread) {
    Run<DeskOutcome>(
        [work = std::move(work)](TeacherRecord& record) { return Guarded(work, record); },
        [this, done = std::move(done), reread = std::move(reread)](DeskOutcome outcome) {
            done(outcome);
            // The command line reads nothing afterwards.
            if (reread && reader_) reread();
        });
}

void TeacherDesk::Tick() {
    trips_.SetNow(now_());
    emit Ticked();
}

void TeacherDesk::ReadAfresh() {
    // Shown trips and pupils are cleared first, so the new reader's first news fills them from
    // nothing. Replacing reader_ destroys the old reader, which waits for its thread to stop.
    trips_.Apply(true, {});
    pupils_.clear();
    reader_ =
        std::make_unique<RecordReader>(settings_, [this](const RecordNews& news) { Take(news); });
    emit ReadingFrom(reader_->Where());
    ReadClassList();
    ReadPractice();
}

std::vector<TripSummary> TeacherDesk::Renamed(std::vector<TripSummary> trips) const {
    for (TripSummary& trip : trips) {
        const auto named = classNames_.find(trip.pupilId);
        // The class-list name for the pupil id is used; a trip whose id is not in the list keeps
        // the name it was recorded under. Because recordedPupil is never overwritten, renaming
        // again always starts from the recorded name.
        trip.pupil = named != classNames_.end() ? named->second : trip.recordedPupil;
    }
    return trips;
}

void TeacherDesk::Take(const RecordNews& news) {
    const std::vector<TripSummary> trips = Renamed(news.trips);
    trips_.Apply(news.everything, trips);
    // The pupil set is rebuilt when all trips are replaced; otherwise it only grows.
    if (news.everything) pupils_.clear();
    for (const TripSummary& trip : trips) pupils_.insert(trip.pupil);
    if (news.everything || !trips.empty()) emit TripsChanged(news.everything, trips);
    // Problems are emitted for every piece of news, even one with no trips, so the window's
    // problem line follows the reader's.
    emit ProblemsFound(news.problems);
}

void TeacherDesk::ReadClassList() {
    using List = std::optional<std::vector<ClassPupil>>;
    Run<List>(
        [](TeacherRecord& record) -> List {
            try {
                return record.ClassPupils();
            } catch (const std::exception&) {
                return std::nullopt;  // the reader's own looks tell the teacher
            }
        },
        [this](List list) {
            // A failed read (nullopt) leaves the class list and names as they were.
            if (!list) return;
            std::map<QString, QString> names;
            for (const ClassPupil& pupil : *list) names.emplace(pupil.id, pupil.name);
            classList_ = std::move(*list);
            emit ClassListChanged();
            // ClassListChanged fires on every successful read, but shown trips are renamed only
            // when some id-to-name pairing differs.
            if (names == classNames_) return;
            classNames_ = std::move(names);
            // Trips already shown take their pupils' present names.
            Take({.everything = true, .trips = trips_.Trips(), .problems = {}});
        });
}

void TeacherDesk::ReadPractice() {
    using Practice = std::optional<std::pair<std::vector<ErrandCard>, std::vector<RegisterLevel>>>;
    Run<Practice>(
        [](TeacherRecord& record) -> Practice {
            try {
                // Both are read in one job, so they arrive together, or not at all when either
                // read throws.
                return std::pair{record.ErrandCards(), record.RegisterLevels()};
            } catch (const std::exception&) {
                return std::nullopt;  // the reader's own looks tell the teacher
            }
        },
        [this](Practice practice) {
            if (!practice) return;
            cards_ = std::move(practice->first);
            levels_ = std::move(practice->second);
            emit PracticeChanged();
        });
}

void TeacherDesk::TellTrip(const QString& id, std::function<void(const QStringList&)> told) {
    // The trip's events are read off the window's thread.
    Run<std::vector<TripRecord>>(
        [id](TeacherRecord& record) {
            try {
                return record.TripsWithEvents({id});
            } catch (const std::exception&) {
                return std::vector<TripRecord>{};
            }
        },
        [this, told = std::move(told)](std::vector<TripRecord> found) {
            // A failed read or an unknown id ends here without calling `told`.
            if (found.empty()) return;
            const TripSummary summary = Renamed({Summarize(found.front())}).front();
            QStringList lines{QStringLiteral("%1さん、%2、%3（%4）")
                                  .arg(summary.pupil, summary.shopName,
                                       summary.started.toString(QStringLiteral("yyyy年M月d日")),
                                       summary.state)};
            lines += Timeline(found.front());
            told(lines);
        });
}

bool TeacherDesk::OwnFile(const QString& path, const Done& done) const {
    // The data folder is the working one; the programs start each other from theirs.
    DeskOutcome outcome;
    // A non-empty reason means the path is refused: `done` gets that refusal and the export stops;
    // an empty reason lets the caller go on.
    outcome.refused = WhyNotExportTo(path, settings_.files, QDir::currentPath(),
                                     QCoreApplication::applicationDirPath());
    if (outcome.refused.isEmpty()) return false;
    done(outcome);
    return true;
}

void TeacherDesk::ExportCsv(const QString& path, std::optional<std::vector<QString>> ids,
                            Done done) {
    if (OwnFile(path, done)) return;
    // Read and written off the window's thread.
    Change(
        [ids = std::move(ids), path](TeacherRecord& record) {
            TripsCsvFile csv(path, NamesOf(record.ClassPupils()));
            const auto add = [&](std::vector<TripRecord>&& trips) { csv.Add(std::move(trips)); };
            // An unwritable file skips reading the trips; Finish still runs and gives the reason
            // through refused.
            if (csv.Writable()) {
                if (ids) {
                    record.EachTrip(*ids, add);
                } else {
                    record.EachTrip(add);
                }
            }
            DeskOutcome outcome;
            // When Finish fails, count keeps its default and refused carries the reason.
            if (!csv.Finish(&outcome.refused)) return outcome;
            outcome.count = std::size_t(csv.Trips());
            return outcome;
        },
        std::move(done));
}

void TeacherDesk::ExportReport(PupilReportInput input, const QString& path, Done done) {
    if (OwnFile(path, done)) return;
    // The last class-list id whose name equals the pupil's wins; with no match, pupilId stays as
    // it was given.
    for (const auto& [id, name] : classNames_) {
        if (name == input.pupil) input.pupilId = id;
    }
    std::vector<QString> ids;
    for (const TripSummary& trip : trips_.Trips()) {
        // Days are compared in local time and include both ends; ids come only from trips already
        // shown, matched by their present name.
        const QDate day = trip.started.toLocalTime().date();
        if (trip.pupil == input.pupil && day >= input.from && day <= input.to) {
            ids.push_back(trip.id);
        }
    }
    // Read and drawn off the window's thread.
    Change(
        [input = std::move(input), ids, path](TeacherRecord& record) mutable {
            input.trips = record.TripsWithEvents(ids);
            input.cards = record.ErrandCards();
            // Sorted by start time, the order PupilReportInput expects for its trips.
            std::sort(input.trips.begin(), input.trips.end(),
                      [](const TripRecord& a, const TripRecord& b) {
                          return a.start.started < b.start.started;
                      });
            DeskOutcome outcome;
            // A problem reaches `done` only through the text WritePupilReport puts in refused.
            WritePupilReport(path, input, &outcome.refused);
            return outcome;
        },
        std::move(done));
}

void TeacherDesk::ExportLearningLogs(const QString& path, Done done) {
    if (OwnFile(path, done)) return;
    Change(
        [path, homePage = settings_.homePage](TeacherRecord& record) {
            DeskOutcome outcome;
            const int statements = WriteLearningLogs(record, path, homePage, &outcome.refused);
            // A negative statement count leaves count at its default.
            if (statements >= 0) outcome.count = std::size_t(statements);
            return outcome;
        },
        std::move(done));
}

void TeacherDesk::Import(const QString& path,
                         std::size_t (TeacherRecord::*import)(const QString&, QString*), Done done,
                         void (TeacherDesk::*reread)()) {
    Change(
        [path, import](TeacherRecord& record) {
            DeskOutcome outcome;
            // The member pointer picks which import runs; `reread` is a member run on this desk
            // after `done`, when there is a reader.
            outcome.count = (record.*import)(path, &outcome.refused);
            return outcome;
        },
        std::move(done), [this, reread] { (this->*reread)(); });
}

void TeacherDesk::ImportClassList(const QString& path, const QString& rosterClass, Done done) {
    Change(
        [path, rosterClass](TeacherRecord& record) {
            DeskOutcome outcome;
            // The import fills refused and taken through the pointers and returns the count.
            outcome.count = record.ImportClass(path, rosterClass, &outcome.refused, &outcome.taken);
            return outcome;
        },
        std::move(done), [this] { ReadClassList(); });
}

void TeacherDesk::ReadRosterClasses(const QString& path,
                                    std::function<void(const RosterChoice&)> done) {
    Run<RosterChoice>(
        [path](TeacherRecord& record) {
            RosterChoice choice;
            // Guarded puts a thrown failure into choice.outcome. When the path gives no roster
            // folder, classes and chosenBefore stay empty.
            choice.outcome = Guarded(
                [&](TeacherRecord& record) {
                    DeskOutcome outcome;
                    if (const std::optional<QString> folder = RosterFolderOf(path)) {
                        choice.classes = RosterClasses(*folder, &outcome.refused);
                        choice.chosenBefore = record.Roster().classId;
                    }
                    return outcome;
                },
                record);
            return choice;
        },
        [done = std::move(done)](RosterChoice choice) { done(choice); });
}

void TeacherDesk::ImportErrandCards(const QString& path, Done done) {
    Import(path, &TeacherRecord::ImportErrands, std::move(done), &TeacherDesk::ReadPractice);
}

void TeacherDesk::DeletePupil(const QString& pupil, Done done) {
    // Trips of a pupil of the class list may have been recorded under an earlier name.
    std::set<QString> recorded{pupil};
    for (const TripSummary& trip : trips_.Trips()) {
        if (trip.pupil == pupil) recorded.insert(trip.recordedPupil);
    }
    Change(
        [recorded](TeacherRecord& record) {
            DeskOutcome outcome;
            for (const QString& name : recorded) {
                outcome.count += std::size_t(record.DeletePupil(name));
            }
            return outcome;
        },
        std::move(done),
        [this] {
            // Rather than rereading, this asks the reader to look now; a deletion that moves its
            // mark makes that look read everything afresh.
            if (reader_) reader_->LookAgain();
        });
}

template <typename Row>
void TeacherDesk::Keep(const std::vector<Row>& changed,
                       void (TeacherRecord::*keep)(const std::vector<Row>&), Done done,
                       void (TeacherDesk::*reread)()) {
    Change(
        [changed, keep](TeacherRecord& record) {
            (record.*keep)(changed);
            // The count is the number of rows handed in, as `keep` returns nothing.
            return DeskOutcome{.count = changed.size()};
        },
        std::move(done), [this, reread] { (this->*reread)(); });
}

void TeacherDesk::SaveClassPupils(const std::vector<ClassPupil>& changed, Done done) {
    Keep(changed, &TeacherRecord::SaveClassPupils, std::move(done), &TeacherDesk::ReadClassList);
}

void TeacherDesk::SaveErrandCards(const std::vector<ErrandCard>& changed, Done done) {
    Keep(changed, &TeacherRecord::SaveErrandCards, std::move(done), &TeacherDesk::ReadPractice);
}

void TeacherDesk::SaveRegisterLevels(const std::vector<RegisterLevel>& changed, Done done) {
    Keep(changed, &TeacherRecord::SaveRegisterLevels, std::move(done), &TeacherDesk::ReadPractice);
}

bool TeacherDesk::SaveSettings(const ClassSettings& changed) {
    // settings_ takes the change even when saving fails; the reader is replaced only after a
    // successful save.
    settings_ = changed;
    if (!SaveClassSettings(settings_)) return false;
    ReadAfresh();
    return true;
}

bool TeacherDesk::SavePin(const QString& hash) {
    // Only the settings are saved; nothing is read again.
    settings_.pinHash = hash;
    return SaveClassSettings(settings_);
}

}  // namespace minaton
