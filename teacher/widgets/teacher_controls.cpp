/*
 * Factory functions that build the teacher program's widgets with the shared height kTallControl,
 * accessible names and fixed behaviour. Each returns a new widget with no parent, so it belongs to
 * whatever layout or parent the caller puts it in. AddPupilAndPeriod combines ChoiceBox, DateBox
 * and BoxLabel into two rows of a layout and returns the boxes, so the page can fill and read
 * them.
 */
#include "teacher/widgets/teacher_controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/message_line.h"

namespace minaton {

QPushButton* TallButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    if (!name.isEmpty()) button->setObjectName(name);
    button->setMinimumHeight(kTallControl);
    return button;
}

// Works on any item view; only a QTableView also hides its row numbers and stretches its last
// column.
void RowsToChoose(QAbstractItemView* table, const QString& spoken) {
    table->setAccessibleName(spoken);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    if (auto* rows = qobject_cast<QTableView*>(table)) {
        rows->verticalHeader()->hide();
        rows->horizontalHeader()->setStretchLastSection(true);
    }
}

QTableView* ListOfRows(const QString& name, const QString& spoken, QAbstractItemModel* rows) {
    auto* table = new QTableView;
    table->setObjectName(name);
    RowsToChoose(table, spoken);
    table->setModel(rows);
    // ResizeToContents keeps each column as wide as its widest text.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

// PlainText shows markup in outside text as literal characters. The Ignored horizontal policy lets
// the layout make the label narrower than its text, and word wrap takes up the rest.
QLabel* OutsideTextLine() {
    auto* line = new QLabel;
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return line;
}

// Empty text stays empty, so Qt shows no tooltip. Escaping turns "<img>" into visible text, and
// pre-wrap keeps the spaces and line breaks inside the paragraph.
QString PlainTip(const QString& text) {
    if (text.isEmpty()) return {};
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QLabel* ProblemLine(const QString& name) {
    auto* line = OutsideTextLine();
    if (!name.isEmpty()) line->setObjectName(name);
    // Only the text colour changes, to a dark red.
    line->setStyleSheet(QStringLiteral("color: #a00000;"));
    MakeMessageLine(line);
    return line;
}

QDialogButtonBox* OkAndCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Each button is made tall after the box creates it. The signals are wired to accept and
    // reject, so the dialog's result shows which button was pressed.
    for (QAbstractButton* button : buttons->buttons()) button->setMinimumHeight(kTallControl);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QComboBox* ChoiceBox(const QString& spoken) {
    auto* box = new QComboBox;
    box->setAccessibleName(spoken);
    // A pupil's long name is elided in the list, never widening the window.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The list stays at least 12 characters wide.
    box->setMinimumContentsLength(12);
    box->setMinimumHeight(kTallControl);
    return box;
}

QDateEdit* DateBox(const QString& spoken, QDate date) {
    auto* box = new QDateEdit(date);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    box->setAccessibleName(spoken);
    box->setMinimumHeight(kTallControl);
    return box;
}

QLineEdit* TextBox(const QString& spoken, const QString& placeholder) {
    auto* box = new QLineEdit;
    box->setAccessibleName(spoken);
    box->setPlaceholderText(placeholder);
    box->setMinimumHeight(kTallControl);
    return box;
}

QLabel* BoxLabel(const QString& name, QChar key, QWidget* box) {
    // With name "期間" and key 'K', the label reads "期間(&K)". It shows as 期間(K) with K underlined,
    // and Alt+K moves focus to the buddy box.
    auto* label = new QLabel(name + QStringLiteral("(&") + key + QLatin1Char(')'));
    label->setAccessibleName(name);
    label->setBuddy(box);
    return label;
}

// Compares the item texts in order and leaves the box untouched when they match. Otherwise it
// refills the box and reselects the earlier choice by its text; if that choice is gone, the first
// entry is chosen.
void KeepChoices(QComboBox* box, const QStringList& wanted) {
    const QString chosen = box->currentText();
    QStringList now;
    for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
    if (now == wanted) return;
    box->clear();
    box->addItems(wanted);
    const int again = box->findText(chosen);
    box->setCurrentIndex(again < 0 ? 0 : again);
}

PupilAndPeriod AddPupilAndPeriod(QVBoxLayout* layout, QDate from, QDate to,
                                 std::initializer_list<Beside> beside) {
    // The boxes are made first so each label can name its box as buddy. The pupil box takes
    // stretch 1, each widget beside it takes its own stretch, and the period row ends in a stretch
    // that keeps the dates to the left.
    const PupilAndPeriod filter{.pupil = ChoiceBox(QStringLiteral("児童生徒")),
                                .from = DateBox(QStringLiteral("いつから"), from),
                                .to = DateBox(QStringLiteral("いつまで"), to)};
    auto* choices = new QHBoxLayout;
    choices->addWidget(BoxLabel(QStringLiteral("児童生徒"), QLatin1Char('N'), filter.pupil));
    choices->addWidget(filter.pupil, 1);
    for (const Beside& more : beside) choices->addWidget(more.widget, more.stretch);
    layout->addLayout(choices);
    auto* period = new QHBoxLayout;
    period->addWidget(BoxLabel(QStringLiteral("期間"), QLatin1Char('K'), filter.from));
    period->addWidget(filter.from);
    period->addWidget(new QLabel(QStringLiteral("〜")));
    period->addWidget(filter.to);
    period->addStretch(1);
    layout->addLayout(period);
    return filter;
}

}  // namespace minaton
