// The teacher's view of the class: one row a pupil of the class list, with this week's trips,
// the payment tries each right payment took, and the last trip; those without a trip this week
// stand out. The list is kept here too: pupils added, changed, put in order and taken off it.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "record/class_list.h"
#include "teacher/teacher_services.h"
#include "teacher/trip_story.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace minaton {

// A pupil's week as the class page shows it.
struct PupilWeek {
    int trips = 0;     // begun this week
    int payments = 0;  // right payments this week
    int tries = 0;     // payment tries those took
    QDateTime last;    // the pupil's last trip ever; invalid when none
    double TriesPerPayment() const { return payments == 0 ? 0.0 : double(tries) / payments; }
};

// The week from Monday holding `today`, for the pupil: their trips by the class list's id, and
// those recorded under their name without one (before there was a class list).
PupilWeek WeekOf(const ClassPupil& pupil, const std::vector<TripSummary>& trips, QDate today);

// Adds a pupil to the class list or changes one: name, reading, mark, photo.
class PupilDialog : public QDialog {
    Q_OBJECT
public:
    PupilDialog(const ClassPupil& pupil, TeacherServices& services, QWidget* parent = nullptr);
    // The pupil as the teacher left them; the dialog refuses to close on a name it cannot keep.
    ClassPupil Pupil() const;

    QLineEdit* NameBox() const { return name_; }
    QLineEdit* KanaBox() const { return kana_; }
    QComboBox* MarkBox() const { return mark_; }

private:
    void ChoosePhoto();
    void ShowPhoto();
    void accept() override;

    TeacherServices& services_;
    ClassPupil pupil_;
    QLineEdit* name_;
    QLineEdit* kana_;
    QComboBox* mark_;
    QLabel* photo_;
    QLabel* problem_;
};

class ClassPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Pupils added or changed, to keep in the record.
        std::function<void(const std::vector<ClassPupil>& changed)> save;
        // The pupil's timeline and report, by the name the lists know them by.
        std::function<void(const QString& pupil)> open;
        std::function<void()> importList;
        std::function<void()> exportLogs;
    };

    ClassPage(TeacherServices& services, Actions actions, QWidget* parent = nullptr);

    void SetClassList(std::vector<ClassPupil> list);
    void SetTrips(const std::vector<TripSummary>& trips);
    const std::vector<ClassPupil>& List() const { return list_; }
    QTableWidget* Table() const { return table_; }

private:
    void Show();
    // The pupil of the row chosen, or none (and the teacher told to choose).
    std::optional<ClassPupil> Chosen();
    void Add();
    void Edit();
    void Move(int by);
    void Retire();
    void OpenChosen();

    TeacherServices& services_;
    Actions actions_;
    std::vector<ClassPupil> list_;
    std::vector<TripSummary> trips_;
    std::vector<ClassPupil> shown_;  // the table's rows
    QTableWidget* table_;
    QCheckBox* showRetired_;
    QLabel* note_;
};

}  // namespace minaton
