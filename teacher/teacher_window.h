// The teacher's program: today's trips as they happen, every trip found by pupil, date and
// shop, each as a timeline, each pupil's weeks as a plot, exports, deleting, and the settings.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "record/class_settings.h"
#include "record/trip_record.h"
#include "teacher/teacher_record.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace minaton {

class ProgressPlot;

class TeacherWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TeacherWindow(ClassSettings settings, QWidget* parent = nullptr);
    ~TeacherWindow() override;

private:
    QWidget* TodayPage();
    QWidget* SearchPage();
    QWidget* ProgressPage();
    QWidget* SettingsPage();

    // Reads the record again; the lists change only when it did.
    void Reload();
    void ShowToday();
    void ShowFound();
    void ShowProgress();
    void ShowPupils();
    void ShowTimeline(QListWidget* timeline, const QTableWidget* table);
    std::vector<const TripRecord*> Found() const;
    const TripRecord* TripWithId(const QString& id) const;

    // The pupil chosen in the search, or a word to the teacher to choose one `forWhat`.
    std::optional<QString> ChosenPupil(const QString& forWhat);
    void ExportCsv();
    void ExportPdf();
    void DeletePupil();
    void SaveSettings();
    void ChangePin();
    void Tell(const QString& message);

    ClassSettings settings_;
    std::unique_ptr<TeacherRecord> record_;
    std::vector<TripRecord> trips_;
    QString seen_;  // what the record held at the last reading
    QTimer refresh_;

    QLabel* where_;
    QLabel* problems_;
    QLabel* message_;
    QTableWidget* today_;
    QListWidget* todayTimeline_;
    QComboBox* pupil_;
    QComboBox* shop_;
    QDateEdit* from_;
    QDateEdit* to_;
    QTableWidget* found_;
    QListWidget* foundTimeline_;
    QComboBox* progressPupil_;
    QDateEdit* progressFrom_;
    QDateEdit* progressTo_;
    ProgressPlot* plot_;
    QLineEdit* pupilSetting_;
    QLineEdit* schoolSetting_;
    QCheckBox* musicSetting_;
    QLineEdit* serverSetting_;
    QLineEdit* teacherServerSetting_;
};

}  // namespace minaton
