// Adds a pupil to the class list or changes one: name, reading, mark, photo.
#pragma once

#include <QDialog>

#include "record/class_list/class_list.h"
#include "teacher/widgets/teacher_services.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace minaton {

inline constexpr int kPupilIconPixels = 32;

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

}  // namespace minaton
