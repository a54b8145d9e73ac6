// The pupils' programs open on this computer, with a way to end one that hangs or is lost.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include <set>

#include "teacher/desk/pupil_programs.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/rows_model.h"
#include "teacher/widgets/teacher_controls.h"
#include "teacher/widgets/teacher_services.h"

namespace minaton {

namespace {

// Lists the pupils' programs that PupilPrograms finds running on this computer, and ends the one
// the teacher chooses. Show takes a fresh snapshot from programs_.Running() into running_, whose
// order is the row order, and keeps the selection by pid plus start time. It runs on arriving at
// the page, on the refresh button, and on each desk tick while the list is visible, which keeps
// the run times current. EndChosen asks for confirmation and marks the program in ending_, so a
// second press only repeats the waiting message. When the result arrives, the mark is cleared, the
// outcome is told and the list is redrawn.
class RunningPage : public TeacherPage {
public:
    explicit RunningPage(PageHost& host)
        : TeacherPage(QStringLiteral("動いている画面")),
          desk_(host.desk),
          services_(host.services),
          programs_(host.programFolder) {
        auto* layout = new QVBoxLayout(this);
        auto* about = new QLabel(QStringLiteral(
            "この計算機で開いている、子どもの画面です。画面が動かなくなったときや、見えなくなった"
            "ときは、一覧で選んで［終わらせる］を押してください。"));
        about->setWordWrap(true);
        layout->addWidget(about);
        rows_ = new RowsModel(
            {QStringLiteral("画面"), QStringLiteral("番号"), QStringLiteral("開いてから")}, this);
        list_ = new QTableView;
        list_->setObjectName(QStringLiteral("runningList"));
        RowsToChoose(list_, QStringLiteral("開いている子どもの画面"));
        list_->setModel(rows_);
        list_->verticalHeader()->setDefaultSectionSize(34);
        list_->horizontalHeader()->setDefaultSectionSize(220);
        layout->addWidget(list_, 1);
        note_ = OutsideTextLine();
        note_->setObjectName(QStringLiteral("runningNote"));
        layout->addWidget(note_);
        auto* actions = new QHBoxLayout;
        auto* refresh =
            TallButton(QStringLiteral("一覧を新しくする"), QStringLiteral("refreshRunning"));
        auto* end = TallButton(QStringLiteral("終わらせる"), QStringLiteral("endProgram"));
        actions->addWidget(refresh);
        actions->addStretch(1);
        actions->addWidget(end);
        layout->addLayout(actions);
        auto* lastResort = new QLabel(QStringLiteral(
            "それでも終わらないときや、ここに出ないときは、ログアウトするか、計算機を再起動して"
            "ください。"));
        lastResort->setWordWrap(true);
        layout->addWidget(lastResort);
        connect(refresh, &QPushButton::clicked, this, [this] { Show(); });
        connect(end, &QPushButton::clicked, this, [this] { EndChosen(); });
        // How long each has run.
        connect(&desk_, &TeacherDesk::Ticked, this, [this] {
            // Redrawn on each tick only while the list can be seen.
            if (list_->isVisible()) Show();
        });
    }

    // Looked at afresh each time the teacher comes to the page.
    void Arrived() override { Show(); }

private:
    void Show() {
        // The choice is kept as pid and start time, read before running_ is replaced, so a pid
        // reused by a new program does not inherit the selection.
        std::optional<std::pair<pid_t, unsigned long long>> chosen;
        if (const QModelIndexList rows = list_->selectionModel()->selectedRows();
            !rows.isEmpty() && std::size_t(rows.front().row()) < running_.size()) {
            const PupilProgram& program = running_[std::size_t(rows.front().row())];
            chosen = {program.pid, program.started};
        }
        // A fresh snapshot; its order is the row order of the table.
        running_ = programs_.Running();
        std::vector<ListRow> rows;
        for (const PupilProgram& program : running_) {
            rows.push_back(
                {.cells = {program.Name(), QString::number(program.pid), program.RunningFor()}});
        }
        rows_->SetRows(std::move(rows));
        for (int row = 0; row < int(running_.size()); ++row) {
            const PupilProgram& program = running_[std::size_t(row)];
            if (chosen == std::pair{program.pid, program.started}) list_->selectRow(row);
        }
        // Falls back to the first row when the chosen program has gone.
        if (!list_->selectionModel()->hasSelection() && !running_.empty()) list_->selectRow(0);
        note_->setText(running_.empty()
                           ? QStringLiteral("いま開いている子どもの画面はありません。")
                           : QStringLiteral("開いている子どもの画面: %1").arg(running_.size()));
    }

    // Ends the program chosen in the list, once the teacher has said yes.
    void EndChosen() {
        const QModelIndexList rows = list_->selectionModel()->selectedRows();
        if (rows.isEmpty() || std::size_t(rows.front().row()) >= running_.size()) {
            desk_.Tell(QStringLiteral("終わらせる画面を、一覧で選んでください。"));
            list_->setFocus();
            return;
        }
        // Copied, because Show may replace running_ before the end is reported.
        const PupilProgram program = running_[std::size_t(rows.front().row())];
        const QString named = program.NameAndNumber();
        const std::pair key{program.pid, program.started};
        // A program that is already being ended is not ended again; the teacher only hears that it
        // is still ending.
        if (ending_.contains(key)) {
            desk_.Tell(QStringLiteral("%1を終わらせています…").arg(named));
            return;
        }
        if (!services_.Confirm(this, QStringLiteral("画面を終わらせる"),
                               QStringLiteral("%1を終わらせます。子どもがこの画面でまだ終えて"
                                              "いないことは、消えてしまいます。よろしいですか？")
                                   .arg(named))) {
            return;
        }
        desk_.Tell(QStringLiteral("%1を終わらせています…").arg(named));
        // Marked before End is called and cleared in its callback whatever the result, so each
        // program can be ended once at a time.
        ending_.insert(key);
        programs_.End(program, [this, named, key](EndResult result) {
            ending_.erase(key);
            desk_.Tell(Ended(named, result));
            // Redrawn so that an ended program leaves the list.
            Show();
        });
    }

    TeacherDesk& desk_;
    TeacherServices& services_;
    // Looks for programs in host.programFolder.
    PupilPrograms programs_;
    std::vector<PupilProgram> running_;                      // as the list shows them
    std::set<std::pair<pid_t, unsigned long long>> ending_;  // pid and start time
    RowsModel* rows_;
    QTableView* list_;
    QLabel* note_;
};

}  // namespace

TeacherPage* MakeRunningPage(PageHost& host) { return new RunningPage(host); }

}  // namespace minaton
