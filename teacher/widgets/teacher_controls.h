// The controls every page and dialog of the teacher's program is built from: tall enough to hit
// on a touch screen and to read at a distance, named for a screen reader, and alike everywhere.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QDateEdit;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace minaton {

inline constexpr int kTallControl = 44;

// A push button of that height, with `name` for tests and scripts when one is given.
QPushButton* TallButton(const QString& text, const QString& name = {});

// A table read row by row: one whole row chosen at a time, nothing edited, and Tab leaving it
// (the arrows move in it).
void RowsToChoose(QAbstractItemView* table, const QString& spoken);

// Such a table of `rows`, its columns as wide as their texts.
QTableView* ListOfRows(const QString& name, const QString& spoken, QAbstractItemModel* rows);

// A line of text from outside (the record, a setting, a pupil): shown as it is, wrapped, and
// never wider than the window.
QLabel* OutsideTextLine();

// `text` from outside as a tooltip: Qt reads any tooltip that looks like markup as markup (a
// picture named in it is loaded), so it goes in escaped, shown exactly, line breaks kept.
QString PlainTip(const QString& text);

// A problem said in red under what caused it, wrapped; a screen reader hears it as it changes.
QLabel* ProblemLine(const QString& name = {});

// OK and Cancel at the foot of `dialog`, tall, answering its accept() and reject().
QDialogButtonBox* OkAndCancel(QDialog* dialog);

QComboBox* ChoiceBox(const QString& spoken);
QDateEdit* DateBox(const QString& spoken, QDate date);
QLineEdit* TextBox(const QString& spoken, const QString& placeholder = {});

// The label of a box, reached with Alt and `key`. A screen reader names a combo box by its
// label and hears the box's own name as the choice it shows; the label is spoken without the
// key's letter.
QLabel* BoxLabel(const QString& name, QChar key, QWidget* box);

// Changes the choices only when they changed, keeping the chosen one.
void KeepChoices(QComboBox* box, const QStringList& wanted);

// 児童生徒 on a line with `beside` after it (a label and its box, say), then 期間 from 〜 to on a
// line of its own, so that the window stays narrow.
struct PupilAndPeriod {
    QComboBox* pupil;
    QDateEdit* from;
    QDateEdit* to;
};
struct Beside {
    QWidget* widget;
    int stretch = 0;
};
PupilAndPeriod AddPupilAndPeriod(QVBoxLayout* layout, QDate from, QDate to,
                                 std::initializer_list<Beside> beside = {});

}  // namespace minaton
