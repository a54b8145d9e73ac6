// What the teacher's program works on, apart from how it is shown: the trips as they are read,
// the class list, the errand cards and register levels, and every use case (import, export,
// delete, save, PIN). The window's pages and the command line both call it; the window's desk
// reads on a thread of its own, the command line's does each thing at once.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/class_list/school_roster.h"
#include "record/practice/errand_cards.h"
#include "record/settings/class_settings.h"
#include "teacher/desk/pupil_report.h"
#include "teacher/desk/record_reader.h"
#include "teacher/desk/trip_list_model.h"

namespace minaton {

// How a use case went: how much it wrote or changed, or why it did not.
struct DeskOutcome {
    std::size_t count = 0;
    QString refused;  // the file or the choice, in words; nothing was changed
    QString failure;  // the record failed, in technical words
    QString taken;    // what was taken in, when a file holds more: a roster's class
    bool Done() const { return refused.isEmpty() && failure.isEmpty(); }
    // For the teacher: `done`, or the refusal after `refusedStem`, or the failure in the
    // teacher's words after `failedStem`.
    QString Said(const QString& done, const QString& refusedStem, const QString& failedStem) const;
};

// The classes of a school's roster for the teacher to choose from (none for a teacher's own
// list), with the one chosen before.
struct RosterChoice {
    std::vector<RosterClass> classes;
    QString chosenBefore;  // its sourcedId
    DeskOutcome outcome;   // refused or failed when the roster could not be read
};

class TeacherDesk : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    using Done = std::function<void(const DeskOutcome&)>;

    // The window's desk: nothing is read before Start().
    TeacherDesk(ClassSettings settings, Clock now, QObject* parent = nullptr);
    // The command line's: every use case is done before it returns.
    explicit TeacherDesk(ClassSettings settings);
    ~TeacherDesk() override;

    // Reads the record, then what is added to it, and looks at the clock once a minute.
    void Start();

    const ClassSettings& Settings() const { return settings_; }
    QDateTime Now() const { return now_(); }
    // For the teacher: "この計算機の記録" or the server's service.
    QString Where() const;

    // Every trip read so far, with their pupils' present names.
    TripListModel& Trips() { return trips_; }
    // The names of the pupils the trips are of.
    const std::set<QString>& Pupils() const { return pupils_; }
    const std::vector<ClassPupil>& ClassList() const { return classList_; }
    const std::vector<ErrandCard>& Cards() const { return cards_; }
    const std::vector<RegisterLevel>& Levels() const { return levels_; }

    // Tells the teacher, on the window's message line.
    void Tell(const QString& message) { emit Told(message); }
    // Asks for the pupil's trips and report, by the name the lists know them by.
    void OpenPupil(const QString& pupil) { emit PupilOpened(pupil); }
    // The trip's heading and timeline, once read; nothing when it is not there.
    void TellTrip(const QString& id, std::function<void(const QStringList& lines)> told);

    // The use cases. `done` runs on the window's thread once the record has been read or
    // changed; the lists are read again after a change.
    // The trips with `ids` (oldest first), or every trip, as CSV.
    void ExportCsv(const QString& path, std::optional<std::vector<QString>> ids, Done done);
    // The pupil's report of the period the input gives; its trips and cards are read here.
    void ExportReport(PupilReportInput input, const QString& path, Done done);
    // The whole record as learning logs; the school's home page names the activities.
    void ExportLearningLogs(const QString& path, Done done);
    // A teacher's list, or the class `rosterClass` (its sourcedId or title; empty: the class
    // chosen before, or the only one) of the school's roster at `path`.
    void ImportClassList(const QString& path, const QString& rosterClass, Done done);
    void ReadRosterClasses(const QString& path, std::function<void(const RosterChoice&)> done);
    void ImportErrandCards(const QString& path, Done done);
    // Every trip of the pupil, under their present name or one they were recorded under.
    void DeletePupil(const QString& pupil, Done done);
    void SaveClassPupils(const std::vector<ClassPupil>& changed, Done done);
    void SaveErrandCards(const std::vector<ErrandCard>& changed, Done done);
    void SaveRegisterLevels(const std::vector<RegisterLevel>& changed, Done done);
    // Kept, and the record read afresh by them; false when they could not be saved.
    bool SaveSettings(const ClassSettings& changed);
    bool SavePin(const QString& hash);

signals:
    // New or changed trips; `everything` when they replace all there were.
    void TripsChanged(bool everything, const std::vector<TripSummary>& changed);
    void ClassListChanged();
    void PracticeChanged();
    // What to tell the teacher now, in technical words.
    void ProblemsFound(const QStringList& problems);
    // Where the record is read from, when it is read afresh.
    void ReadingFrom(const QString& where);
    void Told(const QString& message);
    void PupilOpened(const QString& pupil);
    // A minute has passed: today may be another day.
    void Ticked();

private:
    // Runs `work` with the record: on the reader's thread for the window, at once for the
    // command line; then `done`.
    template <typename Result>
    void Run(std::function<Result(TeacherRecord&)> work, std::function<void(Result)> done);
    // `work` with failures of the record caught into the outcome; then `done` and `reread`.
    void Change(std::function<DeskOutcome(TeacherRecord&)> work, Done done,
                std::function<void()> reread = {});
    // `changed` kept by `keep`, or the file at `path` taken in by `import`; then `reread`.
    template <typename Row>
    void Keep(const std::vector<Row>& changed, void (TeacherRecord::*keep)(const std::vector<Row>&),
              Done done, void (TeacherDesk::*reread)());
    void Import(const QString& path, std::size_t (TeacherRecord::*import)(const QString&, QString*),
                Done done, void (TeacherDesk::*reread)());
    // True when `path` is one of the set's own files, `done` told so and nothing read.
    bool OwnFile(const QString& path, const Done& done) const;
    void ReadAfresh();
    void ReadClassList();
    void ReadPractice();
    void Take(const RecordNews& news);
    void Tick();
    // The trips with their pupils' names from the class list.
    std::vector<TripSummary> Renamed(std::vector<TripSummary> trips) const;

    ClassSettings settings_;
    Clock now_;
    std::unique_ptr<TeacherRecord> record_;  // the command line's
    std::unique_ptr<RecordReader> reader_;   // the window's
    TripListModel trips_;
    std::set<QString> pupils_;
    std::vector<ClassPupil> classList_;
    std::map<QString, QString> classNames_;  // by the class list's id
    std::vector<ErrandCard> cards_;
    std::vector<RegisterLevel> levels_;
    QTimer minute_;
};

}  // namespace minaton
