#include "teacher/teacher_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <set>

#include "assets/decoration.h"
#include "platform/desktop_services.h"
#include "platform/message_line.h"
#include "record/record_problems.h"
#include "record/school_server.h"
#include "record/trip_recorder.h"
#include "shops/registry.h"
#include "teacher/pin_dialog.h"
#include "teacher/progress_plot.h"
#include "teacher/pupil_report.h"
#include "teacher/teacher_words.h"
#include "teacher/trip_story.h"

namespace minaton {

namespace {

constexpr int kReadEveryMs = 1000;
constexpr int kTallControl = 44;
constexpr int kWeeksShown = 12;

const QString kEveryone = QStringLiteral("（全員）");
const QString kEveryShop = QStringLiteral("（すべての売り場）");

QPushButton* Button(const QString& text) {
    auto* button = new QPushButton(text);
    button->setMinimumHeight(kTallControl);
    return button;
}

QDateEdit* DateBox(const QString& name, QDate date) {
    auto* box = new QDateEdit(date);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    box->setAccessibleName(name);
    box->setMinimumHeight(kTallControl);
    return box;
}

QComboBox* ChoiceBox(const QString& name) {
    auto* box = new QComboBox;
    box->setAccessibleName(name);
    // A pupil's long name is elided in the list, never widening the window.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    box->setMinimumHeight(kTallControl);
    return box;
}

// A line of text from outside (the record, a setting, a pupil): shown as it is, wrapped, and
// never wider than the window.
QLabel* OutsideTextLine() {
    auto* line = new QLabel;
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return line;
}

QLineEdit* TextBox(const QString& name, const QString& placeholder = {}) {
    auto* box = new QLineEdit;
    box->setAccessibleName(name);
    box->setPlaceholderText(placeholder);
    box->setMinimumHeight(kTallControl);
    return box;
}

QTableWidget* TripTable(const QString& name) {
    auto* table = new QTableWidget(0, 8);
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels({QStringLiteral("日付"), QStringLiteral("時刻"),
                                      QStringLiteral("児童生徒"), QStringLiteral("売り場"),
                                      QStringLiteral("予算"), QStringLiteral("支払いの回数"),
                                      QStringLiteral("支払い"), QStringLiteral("状態")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(34);
    return table;
}

QListWidget* TimelineList(const QString& name) {
    auto* list = new QListWidget;
    list->setAccessibleName(name);
    list->setWordWrap(true);
    list->setAlternatingRowColors(true);
    return list;
}

QString PaidText(const TripSummary& trip) {
    if (!trip.paidWith) {
        return trip.paymentTries == 0 ? QString() : QStringLiteral("まだ");
    }
    return *trip.paidWith == QLatin1String("exact") ? QStringLiteral("ちょうど")
                                                    : QStringLiteral("お釣りあり");
}

QString SelectedTrip(const QTableWidget* table) {
    const QList<QTableWidgetItem*> items = table->selectedItems();
    if (items.isEmpty()) return {};
    return table->item(items.front()->row(), 0)->data(Qt::UserRole).toString();
}

// Shows the trips, keeping the chosen one chosen.
void FillTable(QTableWidget* table, const std::vector<const TripRecord*>& trips) {
    const QString chosen = SelectedTrip(table);
    table->setRowCount(static_cast<int>(trips.size()));
    int row = 0;
    for (const TripRecord* trip : trips) {
        const TripSummary summary = Summarize(*trip);
        const QStringList cells{
            summary.started.toString(QStringLiteral("M月d日")),
            summary.started.toString(QStringLiteral("HH:mm")),
            summary.pupil,
            summary.shopName,
            summary.budget ? QStringLiteral("%1 円").arg(*summary.budget) : QString(),
            QString::number(summary.paymentTries),
            PaidText(summary),
            summary.state};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(Qt::UserRole, summary.id);
            table->setItem(row, column, item);
        }
        if (summary.id == chosen) table->selectRow(row);
        ++row;
    }
    // The newest or first trip is told at once, so the timeline is never blank by chance.
    if (chosen.isEmpty() && !trips.empty()) table->selectRow(0);
    table->resizeColumnsToContents();
}

// Changes the choices only when they changed, keeping the chosen one.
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

}  // namespace

TeacherWindow::TeacherWindow(ClassSettings settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(std::move(settings)),
      record_(std::make_unique<TeacherRecord>(settings_)) {
    setWindowTitle(QStringLiteral("ミナトン 先生の画面"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    where_ = OutsideTextLine();
    layout->addWidget(where_);
    problems_ = OutsideTextLine();
    problems_->setStyleSheet(QStringLiteral("color: #a00000;"));
    MakeMessageLine(problems_);
    problems_->hide();
    layout->addWidget(problems_);
    auto* tabs = new QTabWidget;
    tabs->setAccessibleName(QStringLiteral("先生の画面"));
    tabs->addTab(TodayPage(), QStringLiteral("きょうの買い物"));
    tabs->addTab(SearchPage(), QStringLiteral("記録をさがす"));
    tabs->addTab(ProgressPage(), QStringLiteral("週ごとの成長"));
    tabs->addTab(SettingsPage(), QStringLiteral("設定"));
    layout->addWidget(tabs, 1);
    message_ = OutsideTextLine();
    MakeMessageLine(message_);
    layout->addWidget(message_);
    setCentralWidget(central);
    // Roomy where there is room, and never past the edges of a small screen.
    const QRect room = screen()->availableGeometry();
    resize(std::min(1100, room.width() - 40), std::min(760, room.height() - 60));

    connect(&refresh_, &QTimer::timeout, this, &TeacherWindow::Reload);
    refresh_.start(kReadEveryMs);
    Reload();
}

TeacherWindow::~TeacherWindow() = default;

QWidget* TeacherWindow::TodayPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        new QLabel(QStringLiteral("きょうの買い物です。新しいことは すぐに出ます。")));
    auto* split = new QSplitter(Qt::Vertical);
    today_ = TripTable(QStringLiteral("きょうの買い物"));
    todayTimeline_ = TimelineList(QStringLiteral("選んだ買い物のようす"));
    split->addWidget(today_);
    split->addWidget(todayTimeline_);
    layout->addWidget(split, 1);
    connect(today_, &QTableWidget::itemSelectionChanged, this,
            [this] { ShowTimeline(todayTimeline_, today_); });
    return page;
}

QWidget* TeacherWindow::SearchPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* filters = new QHBoxLayout;
    pupil_ = ChoiceBox(QStringLiteral("児童生徒"));
    shop_ = ChoiceBox(QStringLiteral("売り場"));
    shop_->addItem(kEveryShop);
    for (const ShopEntry& shop : Shops()) shop_->addItem(QString::fromUtf8(shop.menuCaption));
    const QDate today = QDate::currentDate();
    from_ = DateBox(QStringLiteral("いつから"), today.addMonths(-1));
    to_ = DateBox(QStringLiteral("いつまで"), today);
    auto* pupilLabel = new QLabel(QStringLiteral("児童生徒(&N)"));
    pupilLabel->setBuddy(pupil_);
    auto* shopLabel = new QLabel(QStringLiteral("売り場(&U)"));
    shopLabel->setBuddy(shop_);
    auto* fromLabel = new QLabel(QStringLiteral("期間(&K)"));
    fromLabel->setBuddy(from_);
    filters->addWidget(pupilLabel);
    filters->addWidget(pupil_, 1);
    filters->addWidget(shopLabel);
    filters->addWidget(shop_, 1);
    filters->addWidget(fromLabel);
    filters->addWidget(from_);
    filters->addWidget(new QLabel(QStringLiteral("〜")));
    filters->addWidget(to_);
    layout->addLayout(filters);
    auto* split = new QSplitter(Qt::Vertical);
    found_ = TripTable(QStringLiteral("見つかった買い物"));
    foundTimeline_ = TimelineList(QStringLiteral("選んだ買い物のようす"));
    split->addWidget(found_);
    split->addWidget(foundTimeline_);
    layout->addWidget(split, 1);
    auto* actions = new QHBoxLayout;
    auto* csv = Button(QStringLiteral("CSVに書き出す"));
    auto* pdf = Button(QStringLiteral("児童生徒の報告書（PDF）"));
    auto* erase = Button(QStringLiteral("児童生徒の記録を消す"));
    actions->addWidget(csv);
    actions->addWidget(pdf);
    actions->addStretch(1);
    actions->addWidget(erase);
    layout->addLayout(actions);
    for (QComboBox* box : {pupil_, shop_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &TeacherWindow::ShowFound);
    }
    for (QDateEdit* box : {from_, to_}) {
        connect(box, &QDateEdit::dateChanged, this, &TeacherWindow::ShowFound);
    }
    connect(found_, &QTableWidget::itemSelectionChanged, this,
            [this] { ShowTimeline(foundTimeline_, found_); });
    connect(csv, &QPushButton::clicked, this, &TeacherWindow::ExportCsv);
    connect(pdf, &QPushButton::clicked, this, &TeacherWindow::ExportPdf);
    connect(erase, &QPushButton::clicked, this, &TeacherWindow::DeletePupil);
    return page;
}

QWidget* TeacherWindow::ProgressPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* filters = new QHBoxLayout;
    progressPupil_ = ChoiceBox(QStringLiteral("児童生徒"));
    const QDate today = QDate::currentDate();
    progressFrom_ = DateBox(QStringLiteral("いつから"), today.addDays(-7 * (kWeeksShown - 1)));
    progressTo_ = DateBox(QStringLiteral("いつまで"), today);
    auto* pupilLabel = new QLabel(QStringLiteral("児童生徒(&N)"));
    pupilLabel->setBuddy(progressPupil_);
    auto* fromLabel = new QLabel(QStringLiteral("期間(&K)"));
    fromLabel->setBuddy(progressFrom_);
    filters->addWidget(pupilLabel);
    filters->addWidget(progressPupil_, 1);
    filters->addWidget(fromLabel);
    filters->addWidget(progressFrom_);
    filters->addWidget(new QLabel(QStringLiteral("〜")));
    filters->addWidget(progressTo_);
    layout->addLayout(filters);
    plot_ = new ProgressPlot;
    layout->addWidget(plot_, 1);
    connect(progressPupil_, &QComboBox::currentIndexChanged, this, &TeacherWindow::ShowProgress);
    for (QDateEdit* box : {progressFrom_, progressTo_}) {
        connect(box, &QDateEdit::dateChanged, this, &TeacherWindow::ShowProgress);
    }
    return page;
}

QWidget* TeacherWindow::SettingsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    pupilSetting_ = TextBox(QStringLiteral("この計算機で学習する児童生徒"), ThisComputersPupil());
    pupilSetting_->setText(settings_.pupil);
    schoolSetting_ = TextBox(QStringLiteral("学校名"), kSchoolName);
    schoolSetting_->setText(settings_.school);
    musicSetting_ = new QCheckBox(QStringLiteral("はじめの画面で音楽を流す"));
    musicSetting_->setChecked(settings_.music);
    musicSetting_->setMinimumHeight(kTallControl);
    serverSetting_ = TextBox(QStringLiteral("学校のサーバー（児童生徒の計算機が送る接続の名前）"));
    serverSetting_->setText(settings_.server);
    teacherServerSetting_ =
        TextBox(QStringLiteral("先生が読む接続の名前"), QStringLiteral("空なら上と同じ"));
    teacherServerSetting_->setText(settings_.teacherServer);
    form->addRow(QStringLiteral("この計算機で学習する児童生徒"), pupilSetting_);
    form->addRow(QStringLiteral("学校名（はじめの画面とレジ）"), schoolSetting_);
    form->addRow(QString(), musicSetting_);
    form->addRow(QStringLiteral("学校のサーバー（送る接続の名前）"), serverSetting_);
    form->addRow(QStringLiteral("先生が読む接続の名前"), teacherServerSetting_);
    layout->addLayout(form);
    auto* note = new QLabel(
        QStringLiteral("接続の名前は、libpq のサービスファイル（pg_service.conf）の名前です。"
                       "パスワードはここには書かず、パスワードファイル（.pgpass）に書きます。"
                       "変えた設定は、次にプログラムを始めたときから使われます。"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* actions = new QHBoxLayout;
    auto* save = Button(QStringLiteral("設定を保存する"));
    auto* pin = Button(QStringLiteral("暗証番号を変える"));
    actions->addWidget(save);
    actions->addWidget(pin);
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addStretch(1);
    connect(save, &QPushButton::clicked, this, &TeacherWindow::SaveSettings);
    connect(pin, &QPushButton::clicked, this, &TeacherWindow::ChangePin);
    return page;
}

void TeacherWindow::Tell(const QString& message) { ShowMessage(message_, message); }

void TeacherWindow::Reload() {
    where_->setText(QStringLiteral("記録: ") + record_->Where());
    QStringList problems = RecentRecordProblems(kProblemsFile, 3);
    try {
        // Read in full only when something changed, and each minute, as trips left without an
        // end turn from going on to cut off.
        const QString now = record_->Version() + QLatin1Char('@') +
                            QTime::currentTime().toString(QStringLiteral("HH:mm"));
        if (now != seen_) {
            seen_ = now;
            trips_ = record_->Load();
            ShowPupils();
            ShowToday();
            ShowFound();
            ShowProgress();
        }
        refresh_.setInterval(kReadEveryMs);
    } catch (const RecordFailure& failure) {
        problems.append(QString::fromUtf8(failure.what()));
        refresh_.setInterval(5 * kReadEveryMs);  // a server that is away is asked less often
    }
    if (const int unsent = record_->UnsentHere(); unsent > 0) {
        problems.append(
            QStringLiteral("この計算機の記録のうち %1 件が、まだサーバーに届いていません。")
                .arg(unsent));
    }
    // In the teacher's words; the technical ones for the administrator behind them.
    QStringList said;
    for (const QString& problem : problems) {
        const QString sentence = ForTeacher(problem);
        if (!said.contains(sentence)) said << sentence;
    }
    const QString text = said.join(QLatin1Char('\n'));
    problems_->setToolTip(problems.join(QLatin1Char('\n')));
    problems_->setAccessibleDescription(problems_->toolTip());
    if (problems_->text() != text) ShowMessage(problems_, text);
    problems_->setVisible(!problems.isEmpty());
}

void TeacherWindow::ShowPupils() {
    std::set<QString> pupils;
    for (const TripRecord& trip : trips_) pupils.insert(trip.start.pupil);
    const QStringList names(pupils.begin(), pupils.end());
    KeepChoices(pupil_, QStringList{kEveryone} + names);
    KeepChoices(progressPupil_, names);
}

void TeacherWindow::ShowToday() {
    const QDate today = QDate::currentDate();
    std::vector<const TripRecord*> trips;
    for (const TripRecord& trip : trips_) {
        if (trip.start.started.toLocalTime().date() == today) trips.push_back(&trip);
    }
    std::reverse(trips.begin(), trips.end());  // the newest first
    FillTable(today_, trips);
    ShowTimeline(todayTimeline_, today_);
}

std::vector<const TripRecord*> TeacherWindow::Found() const {
    const QString pupil = pupil_->currentIndex() > 0 ? pupil_->currentText() : QString();
    const QString shop = shop_->currentIndex() > 0 ? shop_->currentText() : QString();
    std::vector<const TripRecord*> trips;
    for (const TripRecord& trip : trips_) {
        const QDate day = trip.start.started.toLocalTime().date();
        if (day < from_->date() || day > to_->date()) continue;
        if (!pupil.isEmpty() && trip.start.pupil != pupil) continue;
        if (!shop.isEmpty() && ShopName(trip.start.shop) != shop) continue;
        trips.push_back(&trip);
    }
    return trips;
}

void TeacherWindow::ShowFound() {
    std::vector<const TripRecord*> trips = Found();
    std::reverse(trips.begin(), trips.end());  // the newest first
    FillTable(found_, trips);
    ShowTimeline(foundTimeline_, found_);
}

void TeacherWindow::ShowProgress() {
    std::vector<TripRecord> trips;
    for (const TripRecord& trip : trips_) {
        if (trip.start.pupil == progressPupil_->currentText()) trips.push_back(trip);
    }
    plot_->SetWeeks(WeeklyProgress(trips, progressFrom_->date(), progressTo_->date()));
}

const TripRecord* TeacherWindow::TripWithId(const QString& id) const {
    for (const TripRecord& trip : trips_) {
        if (trip.start.id == id) return &trip;
    }
    return nullptr;
}

void TeacherWindow::ShowTimeline(QListWidget* timeline, const QTableWidget* table) {
    const TripRecord* trip = TripWithId(SelectedTrip(table));
    QStringList lines;
    if (trip != nullptr) {
        const TripSummary summary = Summarize(*trip);
        lines << QStringLiteral("%1さん、%2、%3（%4）")
                     .arg(summary.pupil, summary.shopName,
                          summary.started.toString(QStringLiteral("yyyy年M月d日")), summary.state);
        lines += Timeline(*trip);
    }
    QStringList now;
    for (int i = 0; i < timeline->count(); ++i) now << timeline->item(i)->text();
    if (now == lines) return;
    timeline->clear();
    timeline->addItems(lines);
}

void TeacherWindow::ExportCsv() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("CSVに書き出す"),
                                                      QStringLiteral("学習の記録.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    std::vector<TripRecord> trips;
    for (const TripRecord* trip : Found()) trips.push_back(*trip);
    QString problem;
    if (WriteTripsCsv(path, trips, &problem)) {
        Tell(QStringLiteral("%1 件の買い物を書き出しました: %2")
                 .arg(QString::number(trips.size()), path));
    } else {
        Tell(QStringLiteral("書き出せませんでした: ") + problem);
    }
}

std::optional<QString> TeacherWindow::ChosenPupil(const QString& forWhat) {
    if (pupil_->currentIndex() > 0) return pupil_->currentText();
    Tell(QStringLiteral("%1児童生徒を「児童生徒」で選んでください。").arg(forWhat));
    pupil_->setFocus();
    return std::nullopt;
}

void TeacherWindow::ExportPdf() {
    const std::optional<QString> chosen = ChosenPupil(QStringLiteral("報告書の"));
    if (!chosen) return;
    const QString pupil = *chosen;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("報告書（PDF）"), QStringLiteral("学習の記録 %1.pdf").arg(pupil),
        QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    PupilReportInput input{.pupil = pupil,
                           .school = settings_.School(),
                           .from = from_->date(),
                           .to = to_->date(),
                           .trips = {}};
    for (const TripRecord& trip : trips_) {
        const QDate day = trip.start.started.toLocalTime().date();
        if (trip.start.pupil == pupil && day >= input.from && day <= input.to) {
            input.trips.push_back(trip);
        }
    }
    QString problem;
    if (WritePupilReport(path, input, &problem)) {
        Tell(QStringLiteral("報告書を作りました: ") + path);
    } else {
        Tell(QStringLiteral("報告書を作れませんでした: ") + problem);
    }
}

void TeacherWindow::DeletePupil() {
    const std::optional<QString> chosen = ChosenPupil(QStringLiteral("記録を消す"));
    if (!chosen) return;
    const QString pupil = *chosen;
    const auto question = MakeQuestionBox(
        this, QStringLiteral("記録を消す"),
        QStringLiteral("%1さんの記録をすべて消します。元にはもどせません。よろしいですか？")
            .arg(pupil));
    question->setDefaultButton(QMessageBox::No);  // deleting is never the easy answer
    if (question->exec() != QMessageBox::Yes) return;
    try {
        const int removed = record_->DeletePupil(pupil);
        Tell(QStringLiteral("%1さんの記録（買い物 %2 件）を消しました。")
                 .arg(pupil, QString::number(removed)));
    } catch (const RecordFailure& failure) {
        Tell(QStringLiteral("消せませんでした。") + ForTeacher(QString::fromUtf8(failure.what())));
    }
    seen_.clear();
    Reload();
}

void TeacherWindow::SaveSettings() {
    for (QLineEdit* box : {serverSetting_, teacherServerSetting_}) {
        const QString service = box->text().trimmed();
        if (!service.isEmpty() && !IsServiceName(service)) {
            Tell(QStringLiteral("接続の名前には、英数字と - _ . だけが使えます。"));
            box->setFocus();
            return;
        }
    }
    settings_.pupil = pupilSetting_->text();
    settings_.school = schoolSetting_->text();
    settings_.music = musicSetting_->isChecked();
    settings_.server = serverSetting_->text().trimmed();
    settings_.teacherServer = teacherServerSetting_->text().trimmed();
    if (!SaveClassSettings(settings_)) {
        Tell(QStringLiteral("設定を保存できませんでした（%1）。").arg(kSettingsFile));
        return;
    }
    record_ = std::make_unique<TeacherRecord>(settings_);
    seen_.clear();
    Reload();
    Tell(QStringLiteral("設定を保存しました。"));
}

void TeacherWindow::ChangePin() {
    PinDialog dialog({}, this);
    if (dialog.exec() != QDialog::Accepted) return;
    settings_.pinHash = dialog.Hash();
    Tell(SaveClassSettings(settings_) ? QStringLiteral("暗証番号を変えました。")
                                      : QStringLiteral("暗証番号を保存できませんでした。"));
}

}  // namespace minaton
