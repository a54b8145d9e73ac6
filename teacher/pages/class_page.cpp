// The class: one row a pupil of the class list, with this week's trips, the payment tries each
// right payment took, and the last trip; those without a trip this week stand out. The list is
// kept here too: pupils added, changed, put in order and taken off it, read in from a file, and
// the record written out as learning logs.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "assets/mark_pictures.h"
#include "teacher/desk/learning_logs.h"
#include "teacher/desk/pupil_week.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/dialogs/pupil_dialog.h"
#include "teacher/dialogs/roster_class_dialog.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/rows_model.h"
#include "teacher/widgets/teacher_controls.h"
#include "teacher/widgets/teacher_services.h"

namespace minaton {

namespace {

// The rows of pupils without a trip this week: a warm tint the eye finds at once.
const QColor kNoTripYet(255, 232, 204);

// Looks the key up among the pupil marks and gives that mark's name; a key that no mark has is
// shown as it stands.
QString MarkName(const QString& key) {
    const PupilMark* mark = MarkNamed(key);
    return mark != nullptr ? mark->name : key;
}

// Holds the class list and the table made from it; edits go to the desk rather than into list_,
// and the table is redrawn when the desk reports a new list or new trips.
class ClassPage : public TeacherPage {
public:
    explicit ClassPage(PageHost& host);

private:
    void SetClassList(std::vector<ClassPupil> list);
    void Show();
    // The pupil of the row chosen, or none (and the teacher told to choose).
    std::optional<ClassPupil> Chosen();
    void Add();
    void Edit();
    void Move(int by);
    void Retire();
    void OpenChosen();
    void Save(const std::vector<ClassPupil>& changed);
    void Import();
    void ExportLogs();

    TeacherDesk& desk_;
    TeacherServices& services_;
    // The whole class list in order of position, retired pupils included; only SetClassList
    // replaces it.
    std::vector<ClassPupil> list_;
    std::vector<ClassPupil> shown_;  // the table's rows
    RowsModel* rows_;
    QTableView* table_;
    QCheckBox* showRetired_;
    QLabel* note_;
};

// Lays out the note, the table and two rows of buttons, then wires them: activating a row (double
// click or Enter) opens that pupil's record, and the desk's ClassListChanged and TripsChanged
// signals refresh the table.
ClassPage::ClassPage(PageHost& host)
    : TeacherPage(QStringLiteral("学級")), desk_(host.desk), services_(host.services) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel;
    note_->setWordWrap(true);
    layout->addWidget(note_);
    rows_ = new RowsModel(
        {QStringLiteral("名前"), QStringLiteral("ふりがな"), QStringLiteral("今週の買い物"),
         QStringLiteral("正しい支払い1回の回数"), QStringLiteral("さいごの買い物")},
        this);
    rows_->SetHeadingTip(3,
                         QStringLiteral("今週、正しく払えた支払い 1 回に、平均で何回かかったか"));
    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("classList"));
    RowsToChoose(table_, QStringLiteral("学級"));
    table_->setModel(rows_);
    table_->setIconSize(QSize(kPupilIconPixels, kPupilIconPixels));
    table_->verticalHeader()->setDefaultSectionSize(kPupilIconPixels + 8);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);
    showRetired_ = new QCheckBox(QStringLiteral("名簿から外した人も出す"));
    showRetired_->setObjectName(QStringLiteral("showRetired"));
    layout->addWidget(showRetired_);
    auto* edits = new QHBoxLayout;
    auto* open = TallButton(QStringLiteral("記録を見る"), QStringLiteral("openPupil"));
    auto* add = TallButton(QStringLiteral("加える"), QStringLiteral("addPupil"));
    auto* edit = TallButton(QStringLiteral("直す"), QStringLiteral("editPupil"));
    auto* up = TallButton(QStringLiteral("上へ"), QStringLiteral("pupilUp"));
    auto* down = TallButton(QStringLiteral("下へ"), QStringLiteral("pupilDown"));
    auto* retire =
        TallButton(QStringLiteral("名簿から外す／もどす"), QStringLiteral("retirePupil"));
    for (QPushButton* button : {open, add, edit, up, down, retire}) edits->addWidget(button);
    edits->addStretch(1);
    layout->addLayout(edits);
    auto* files = new QHBoxLayout;
    auto* import =
        TallButton(QStringLiteral("名簿を読み込む（CSV）"), QStringLiteral("importClass"));
    auto* logs =
        TallButton(QStringLiteral("学習ログに書き出す（xAPI）"), QStringLiteral("exportXapi"));
    files->addWidget(import);
    files->addWidget(logs);
    files->addStretch(1);
    layout->addLayout(files);
    connect(table_, &QTableView::activated, this, [this] { OpenChosen(); });
    connect(open, &QPushButton::clicked, this, &ClassPage::OpenChosen);
    connect(add, &QPushButton::clicked, this, &ClassPage::Add);
    connect(edit, &QPushButton::clicked, this, &ClassPage::Edit);
    connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(retire, &QPushButton::clicked, this, &ClassPage::Retire);
    connect(import, &QPushButton::clicked, this, &ClassPage::Import);
    connect(logs, &QPushButton::clicked, this, &ClassPage::ExportLogs);
    connect(showRetired_, &QCheckBox::toggled, this, &ClassPage::Show);
    connect(&desk_, &TeacherDesk::ClassListChanged, this,
            [this] { SetClassList(desk_.ClassList()); });
    connect(&desk_, &TeacherDesk::TripsChanged, this, &ClassPage::Show);
    Show();
}

void ClassPage::SetClassList(std::vector<ClassPupil> list) {
    // Sorting first makes the comparison with list_ ignore the order the desk sends pupils in, and
    // stable_sort keeps pupils of equal position in the order received; an unchanged list does not
    // rebuild the table.
    std::stable_sort(list.begin(), list.end(), [](const ClassPupil& a, const ClassPupil& b) {
        return a.position < b.position;
    });
    if (list == list_) return;
    list_ = std::move(list);
    Show();
}

void ClassPage::Show() {
    // Read before shown_ is rebuilt, because Chosen maps the selected row into shown_ and after
    // the rebuild that row may hold another pupil; the id is kept so the same pupil can be
    // selected again below.
    const std::optional<ClassPupil> before = Chosen();
    const QString chosen = before ? before->id : QString();
    shown_.clear();
    for (const ClassPupil& pupil : list_) {
        if (!pupil.retired || showRetired_->isChecked()) shown_.push_back(pupil);
    }
    const QDate today = desk_.Now().date();
    const std::vector<PupilWeek> weeks = WeeksOf(shown_, desk_.Trips().Trips(), today);
    std::vector<ListRow> rows;
    int withoutTrip = 0;
    for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
        const ClassPupil& pupil = shown_[std::size_t(row)];
        const PupilWeek& week = weeks[std::size_t(row)];
        // A retired pupil never gets the tint or the bold face and is not counted among those
        // without a trip, even with no trips this week.
        const bool noTripYet = week.trips == 0 && !pupil.retired;
        if (noTripYet) ++withoutTrip;
        QString name = pupil.name;
        if (pupil.retired) name += QStringLiteral("（名簿から外した人）");
        // The tries column shows a dash when there were no payments this week, else the value to
        // one decimal; the last trip is shown in local time, or a notice when there was none.
        rows.push_back(
            {.cells = {name, pupil.kana,
                       noTripYet ? QStringLiteral("0（今週はまだ）") : QString::number(week.trips),
                       week.payments == 0 ? QStringLiteral("—")
                                          : QString::number(week.TriesPerPayment(), 'f', 1),
                       week.last.isValid()
                           ? week.last.toLocalTime().toString(QStringLiteral("yyyy年M月d日 H:mm"))
                           : QStringLiteral("まだありません")},
             .icon = QIcon(PupilPicture(pupil.photo, pupil.mark)),
             .iconTip = QStringLiteral("しるし：") + MarkName(pupil.mark),
             .tint = noTripYet ? std::optional(kNoTripYet) : std::nullopt,
             .bold = noTripYet,
             .grey = pupil.retired});
    }
    rows_->SetRows(std::move(rows));
    // Selects the pupil chosen before, matched by id; if that pupil is no longer shown (say,
    // retired while retired pupils are hidden) or none was chosen, the first row is selected
    // whenever the table has rows.
    for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
        if (shown_[std::size_t(row)].id == chosen) table_->selectRow(row);
    }
    if (!table_->selectionModel()->hasSelection() && !shown_.empty()) table_->selectRow(0);
    // Three cases: an empty list, no pupil counted as without a trip, or that count.
    note_->setText(
        list_.empty() ? QStringLiteral("学級名簿はまだありません。［加える］か［名簿を読み込む］で"
                                       "作ると、子どもはランチャーで自分のしるしを選んで始めます。")
        : withoutTrip == 0
            ? QStringLiteral("今週は、名簿のみんなが買い物をしました。")
            : QStringLiteral("今週まだ買い物をしていない人: %1 人（色のついた行）。"
                             "行をダブルクリックするか Enter で、その人の記録が出ます。")
                  .arg(withoutTrip));
}

// Takes the first selected row; nothing selected, or a row past the end of shown_, gives none.
std::optional<ClassPupil> ClassPage::Chosen() {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty() || std::size_t(rows.front().row()) >= shown_.size()) return std::nullopt;
    return shown_[std::size_t(rows.front().row())];
}

void ClassPage::OpenChosen() {
    // The desk is given the pupil's name, not the id.
    if (const std::optional<ClassPupil> pupil = Chosen()) desk_.OpenPupil(pupil->name);
}

void ClassPage::Add() {
    // A new pupil gets a fresh id without braces, the mark least used in the list and a position
    // one past the largest: with positions 0, 3 and 5 it gets 6, with an empty list 0.
    ClassPupil fresh{QUuid::createUuid().toString(QUuid::WithoutBraces),
                     {},
                     {},
                     LeastUsedMark(list_),
                     {},
                     0,
                     false};
    for (const ClassPupil& pupil : list_)
        fresh.position = std::max(fresh.position, pupil.position + 1);
    PupilDialog dialog(fresh, services_, this);
    // Only the new pupil is sent, and only if the dialog was accepted.
    if (services_.Run(dialog)) Save({dialog.Pupil()});
}

void ClassPage::Edit() {
    const std::optional<ClassPupil> pupil = Chosen();
    if (!pupil) return;
    PupilDialog dialog(*pupil, services_, this);
    // An accepted dialog that changed nothing writes nothing.
    if (services_.Run(dialog) && dialog.Pupil() != *pupil) Save({dialog.Pupil()});
}

// Trades positions with the neighbouring row of the table, so hidden retired pupils are stepped
// over; the first row cannot go up nor the last go down.
void ClassPage::Move(int by) {
    const std::optional<ClassPupil> pupil = Chosen();
    if (!pupil) return;
    const auto at = std::find(shown_.begin(), shown_.end(), *pupil);
    const auto to = at + by;
    if (to < shown_.begin() || to >= shown_.end()) return;
    ClassPupil moved = *at, other = *to;
    std::swap(moved.position, other.position);
    // When both share a position the swap changes nothing, so the moved pupil is pushed by one:
    // both at 4, moving down gives it 5 and moving up gives it 3.
    if (moved.position == other.position) moved.position += by;
    Save({moved, other});
}

// Toggles retired after asking; MayTakeOff is told whether this is a taking-off, and when it
// returns false nothing is saved.
void ClassPage::Retire() {
    std::optional<ClassPupil> pupil = Chosen();
    if (!pupil) return;
    if (!MayTakeOff(this, services_, !pupil->retired, QStringLiteral("名簿から外す"),
                    QStringLiteral("%1さんを名簿から外します。ランチャーに出なくなりますが、"
                                   "記録は残ります。よろしいですか？")
                        .arg(pupil->name))) {
        return;
    }
    pupil->retired = !pupil->retired;
    Save({*pupil});
}

// Sends only the changed pupils, with the words to tell on success and on failure; list_ is not
// touched here and changes only when the desk's ClassListChanged reaches SetClassList.
void ClassPage::Save(const std::vector<ClassPupil>& changed) {
    desk_.SaveClassPupils(changed, Telling(desk_, QStringLiteral("名簿を保存しました。"),
                                           QStringLiteral("名簿を保存できませんでした。")));
}

void ClassPage::Import() {
    const ImportWords words{
        .title = QStringLiteral("名簿を読み込む"),
        .refused = QStringLiteral("名簿を読み込めませんでした（何も変えていません）: "),
        .same = QStringLiteral("名簿は、このファイルのとおりでした。"),
        .changed = QStringLiteral("名簿の %1 人を加えたり変えたりしました。"),
        .failed = QStringLiteral("名簿を読み込めませんでした。")};
    // A school's roster: any of its files names the folder.
    const QString path =
        services_.OpenFileName(this, words.title, QStringLiteral("CSV (*.csv *.txt)"));
    if (path.isEmpty()) return;
    desk_.Tell(QStringLiteral("名簿を読んでいます…"));
    // The choice comes after the file box has closed: the focus goes back where it was.
    QPointer<QWidget> back = QApplication::focusWidget();
    // The callback holds copies of path, words and back, so it does not depend on Import's locals;
    // back, a QPointer, turns null if its widget is deleted before the focus is given back.
    desk_.ReadRosterClasses(path, [this, path, words, back](const RosterChoice& choice) {
        // A reading not done is reported with the refused or failed words, and no class list is
        // imported.
        if (!choice.outcome.Done()) {
            desk_.Tell(choice.outcome.Said({}, words.refused, words.failed));
            return;
        }
        QString chosen;
        // A roster of several classes: the teacher chooses one; of one, it is that one.
        if (choice.classes.size() > 1) {
            RosterClassDialog dialog(choice.classes, choice.chosenBefore, this);
            const bool chose = services_.Run(dialog);
            if (back) back->setFocus();
            if (!chose) {
                desk_.Tell(QStringLiteral("名簿は読み込みませんでした。"));
                return;
            }
            chosen = dialog.Chosen();
        }
        // chosen stays empty for a roster of at most one class.
        desk_.ImportClassList(path, chosen, TellingImported(desk_, words));
    });
}

void ClassPage::ExportLogs() {
    // Learning logs need the school's home page from the settings; without it the teacher is told
    // where to enter it and no file is asked for.
    if (!IsHomePage(desk_.Settings().homePage)) {
        desk_.Tell(
            QStringLiteral("学習ログには学校のホームページが要ります。「設定」で入れて保存して"
                           "ください。"));
        return;
    }
    const QString path =
        services_.SaveFileName(this, QStringLiteral("学習ログに書き出す"),
                               QStringLiteral("学習ログ.json"), QStringLiteral("xAPI (*.json)"));
    if (path.isEmpty()) return;
    desk_.Tell(QStringLiteral("書き出しています…"));
    desk_.ExportLearningLogs(path, [this, path](const DeskOutcome& outcome) {
        desk_.Tell(outcome.Said(QStringLiteral("学習ログ（%1 件）を書き出しました: %2")
                                    .arg(QString::number(outcome.count), path),
                                QStringLiteral("書き出せませんでした: "),
                                QStringLiteral("書き出せませんでした。")));
    });
}

}  // namespace

// Gives the host a class page built on its desk and services.
TeacherPage* MakeClassPage(PageHost& host) { return new ClassPage(host); }

}  // namespace minaton
