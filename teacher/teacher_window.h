// The teacher's program: today's trips as they happen, the class with each pupil's week, every
// trip found by pupil, date and shop, each as a timeline, each pupil's weeks as a plot, exports,
// deleting, the pupils' programs running here with a way to end one, and the settings.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "record/class_list.h"
#include "record/class_settings.h"
#include "record/errand_cards.h"
#include "teacher/pupil_programs.h"
#include "teacher/record_reader.h"
#include "teacher/teacher_services.h"
#include "teacher/trip_list_model.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace minaton {

class ClassPage;
class ErrandPage;
class TeacherRecord;
class ProgressPlot;

// The window at its smallest, with room for a frame: the program starts at a scale where it
// fits the screen.
inline constexpr QSize kSmallestTeacherWindow(720, 640);

class TeacherWindow : public QMainWindow {
    Q_OBJECT
public:
    TeacherWindow(ClassSettings settings, TeacherServices& services, QWidget* parent = nullptr);
    // The pupils' programs looked for in `programFolder` rather than beside this program.
    TeacherWindow(ClassSettings settings, TeacherServices& services, const QString& programFolder,
                  QWidget* parent = nullptr);
    ~TeacherWindow() override;

private:
    QWidget* TodayPage();
    QWidget* SearchPage();
    QWidget* ProgressPage();
    QWidget* RunningPage();
    QWidget* ClassListPage();
    QWidget* ErrandsPage();
    QWidget* SettingsPage();

    // What the reader found: the lists take the new and changed trips.
    void Take(const RecordNews& news);
    void ShowProblems(const QStringList& problems);
    // Once a minute: a new day for today's list, and trips left without an end turn cut off.
    void Tick();
    void ShowToday();
    void ShowFound();
    void ShowProgress();
    void ShowPupils();
    void ShowRunning();
    // Ends the pupil's program chosen in the list, once the teacher has said yes.
    void EndChosenProgram();
    void ShowTimeline(QListWidget* timeline, const QTableView* table);
    // Reads the record anew, with the settings as they stand.
    void ReadAfresh();
    // Reads the class list where the record is read; the trips of its pupils go by their
    // present names.
    void ReadClassList();
    void SaveClassPupils(const std::vector<ClassPupil>& changed);
    void ImportClassList();
    // The errand cards and register levels where the record is read.
    void ReadPractice();
    void SaveErrandCards(const std::vector<ErrandCard>& changed);
    void SaveRegisterLevels(const std::vector<RegisterLevel>& changed);
    void ImportErrandCards();
    // Runs `change` on the record's thread; tells the teacher `done`, or `failed` and why; then
    // `reread`.
    void ChangeRecord(std::function<void(TeacherRecord&)> change, const QString& done,
                      const QString& failed, std::function<void()> reread);
    // The words of an import from a file the teacher chooses; `changed` has a %1 for how many.
    struct ImportWords {
        QString title;
        QString refused;
        QString same;
        QString changed;
        QString failed;
    };
    using Import = std::function<std::size_t(TeacherRecord&, const QString& path, QString*)>;
    void ImportFile(const ImportWords& words, Import import, std::function<void()> reread);
    void ExportLearningLogs();
    // The search page with the pupil's trips and the newest one's timeline.
    void OpenPupil(const QString& pupil);
    // The trips with their pupils' names from the class list.
    std::vector<TripSummary> Renamed(std::vector<TripSummary> trips) const;

    // The pupil chosen in the search, or a word to the teacher to choose one `forWhat`.
    std::optional<QString> ChosenPupil(const QString& forWhat);
    void ExportCsv();
    void ExportPdf();
    void DeletePupil();
    void SaveSettings();
    void ChangePin();
    void Tell(const QString& message);

    ClassSettings settings_;
    TeacherServices& services_;
    TripListModel trips_;
    TripFilter today_{&trips_};
    TripFilter found_{&trips_};
    std::set<QString> pupils_;
    std::map<QString, QString> classNames_;  // by the class list's id
    std::unique_ptr<RecordReader> reader_;
    QTimer minute_;
    PupilPrograms programs_;
    std::vector<PupilProgram> running_;                      // as the list shows them
    std::set<std::pair<pid_t, unsigned long long>> ending_;  // pid and start time

    QTabWidget* tabs_;
    QWidget* searchPage_;
    ClassPage* classPage_;
    ErrandPage* errandPage_;
    QLabel* where_;
    QLabel* problems_;
    QLabel* message_;
    QTableView* todayList_;
    QListWidget* todayTimeline_;
    QComboBox* pupil_;
    QComboBox* shop_;
    QDateEdit* from_;
    QDateEdit* to_;
    QTableView* foundList_;
    QListWidget* foundTimeline_;
    QCheckBox* summaryOnly_;  // the report without each trip
    QComboBox* progressPupil_;
    QDateEdit* progressFrom_;
    QDateEdit* progressTo_;
    ProgressPlot* plot_;
    QTableWidget* runningList_;
    QLabel* runningNote_;
    QLineEdit* pupilSetting_;
    QLineEdit* schoolSetting_;
    QLineEdit* homePageSetting_;
    QCheckBox* musicSetting_;
    QLineEdit* serverSetting_;
    QLineEdit* teacherServerSetting_;
};

}  // namespace minaton
