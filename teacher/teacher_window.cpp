#include "teacher/teacher_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <set>

#include "assets/school_name.h"
#include "platform/desktop_services.h"
#include "platform/message_line.h"
#include "record/school_server.h"
#include "record/trip_recorder.h"
#include "shops/shop_names.h"
#include "teacher/class_page.h"
#include "teacher/errand_page.h"
#include "teacher/learning_logs.h"
#include "teacher/pin_dialog.h"
#include "teacher/progress_plot.h"
#include "teacher/pupil_report.h"
#include "teacher/tall_controls.h"
#include "teacher/teacher_words.h"
#include "teacher/trip_story.h"

namespace minaton {

namespace {

constexpr int kWeeksShown = 12;

const QString kEveryone = QStringLiteral("（全員）");
const QString kEveryShop = QStringLiteral("（すべての売り場）");

QDateEdit* DateBox(const QString& name, QDate date) {
    auto* box = new QDateEdit(date);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    box->setAccessibleName(name);
    box->setMinimumHeight(kTallControl);
    return box;
}

// The label of a box, reached with Alt and `key`. A screen reader names a combo box by its
// label and hears the box's own name as the choice it shows; the label is spoken without the
// key's letter.
QLabel* BoxLabel(const QString& name, QChar key, QWidget* box) {
    auto* label = new QLabel(name + QStringLiteral("(&") + key + QLatin1Char(')'));
    label->setAccessibleName(name);
    label->setBuddy(box);
    return label;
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

// A list of trips with the chosen trip's timeline below it; the list takes most of the room.
QSplitter* ListAbove(QTableView* list, QListWidget* timeline) {
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(list);
    split->addWidget(timeline);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    return split;
}

// 期間 from 〜 to, on a line of its own so that the window stays narrow.
QHBoxLayout* Period(QLabel* label, QDateEdit* from, QDateEdit* to) {
    auto* period = new QHBoxLayout;
    period->addWidget(label);
    period->addWidget(from);
    period->addWidget(new QLabel(QStringLiteral("〜")));
    period->addWidget(to);
    period->addStretch(1);
    return period;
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

// A table read row by row: one whole row chosen at a time, nothing edited.
void RowsToChoose(QTableView* table, const QString& name) {
    table->setAccessibleName(name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(34);
    table->horizontalHeader()->setStretchLastSection(true);
}

QTableView* TripList(const QString& name, TripFilter* trips) {
    auto* table = new QTableView;
    RowsToChoose(table, name);
    table->setModel(trips);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setDefaultSectionSize(110);
    return table;
}

QListWidget* TimelineList(const QString& name) {
    auto* list = new QListWidget;
    list->setAccessibleName(name);
    list->setWordWrap(true);
    list->setAlternatingRowColors(true);
    return list;
}

// The trip chosen in a list, or none.
QString SelectedTrip(const QTableView* table) {
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.front().data(TripListModel::kIdRole).toString();
}

// How long a pupil's program has been open, as a teacher says it.
QString RunningFor(qint64 seconds) {
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    if (minutes < 1) return QStringLiteral("1分未満");
    if (hours < 1) return QStringLiteral("%1分").arg(minutes);
    if (hours < 24) return QStringLiteral("%1時間%2分").arg(hours).arg(minutes % 60);
    return QStringLiteral("%1日%2時間").arg(hours / 24).arg(hours % 24);
}

// What became of a program the teacher ended, `named` as the list shows it.
QString Ended(const QString& named, EndResult result) {
    const QString lastResort = QStringLiteral("ログアウトするか、計算機を再起動してください。");
    switch (result) {
        case EndResult::kEnded:
            return QStringLiteral("%1を終わらせました。").arg(named);
        case EndResult::kForced:
            return QStringLiteral("%1は終わる合図に答えなかったので、強制的に終わらせました。")
                .arg(named);
        case EndResult::kAlreadyEnded:
            return QStringLiteral("%1は、もう終わっていました。何もしていません。").arg(named);
        case EndResult::kNotAllowed:
            return QStringLiteral("%1を終わらせることができませんでした。").arg(named) + lastResort;
        case EndResult::kStillThere:
            return QStringLiteral("%1は、終わらせようとしても残っています。").arg(named) +
                   lastResort;
    }
    return {};
}

QString Named(const PupilProgram& program) {
    return QStringLiteral("%1（番号 %2）").arg(program.Name(), QString::number(program.pid));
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

TeacherWindow::TeacherWindow(ClassSettings settings, TeacherServices& services, QWidget* parent)
    // The programs start each other from the folder they share, this one's.
    : TeacherWindow(std::move(settings), services, QCoreApplication::applicationDirPath(), parent) {
}

TeacherWindow::TeacherWindow(ClassSettings settings, TeacherServices& services,
                             const QString& programFolder, QWidget* parent)
    : QMainWindow(parent),
      settings_(std::move(settings)),
      services_(services),
      reader_(nullptr),
      programs_(programFolder) {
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
    tabs_ = tabs;
    tabs->setAccessibleName(QStringLiteral("先生の画面"));
    tabs->addTab(TodayPage(), QStringLiteral("きょうの買い物"));
    tabs->addTab(ClassListPage(), QStringLiteral("学級"));
    tabs->addTab(ErrandsPage(), QStringLiteral("おつかい"));
    searchPage_ = SearchPage();
    tabs->addTab(searchPage_, QStringLiteral("記録をさがす"));
    tabs->addTab(ProgressPage(), QStringLiteral("週ごとの成長"));
    QWidget* running = RunningPage();
    tabs->addTab(running, QStringLiteral("動いている画面"));
    tabs->addTab(SettingsPage(), QStringLiteral("設定"));
    // Looked at afresh each time the teacher comes to the page.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, running] {
        if (tabs->currentWidget() == running) ShowRunning();
    });
    layout->addWidget(tabs, 1);
    message_ = OutsideTextLine();
    MakeMessageLine(message_);
    layout->addWidget(message_);
    setCentralWidget(central);
    // Roomy where there is room, and never past the edges of a small screen.
    const QRect room = screen()->availableGeometry();
    resize(std::min(1100, room.width() - 40), std::min(760, room.height() - 60));

    connect(&minute_, &QTimer::timeout, this, &TeacherWindow::Tick);
    minute_.start(60 * 1000);
    Tick();
    ReadAfresh();
}

TeacherWindow::~TeacherWindow() = default;

QWidget* TeacherWindow::TodayPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        new QLabel(QStringLiteral("きょうの買い物です。新しいことは すぐに出ます。")));
    todayList_ = TripList(QStringLiteral("きょうの買い物"), &today_);
    todayList_->setObjectName(QStringLiteral("todayList"));
    todayTimeline_ = TimelineList(QStringLiteral("選んだ買い物のようす"));
    todayTimeline_->setObjectName(QStringLiteral("todayTimeline"));
    layout->addWidget(ListAbove(todayList_, todayTimeline_), 1);
    connect(todayList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowTimeline(todayTimeline_, todayList_); });
    return page;
}

QWidget* TeacherWindow::ClassListPage() {
    classPage_ = new ClassPage(
        services_,
        {.save = [this](const std::vector<ClassPupil>& changed) { SaveClassPupils(changed); },
         .open = [this](const QString& pupil) { OpenPupil(pupil); },
         .importList = [this] { ImportClassList(); },
         .exportLogs = [this] { ExportLearningLogs(); }});
    return classPage_;
}

QWidget* TeacherWindow::ErrandsPage() {
    errandPage_ = new ErrandPage(
        services_,
        {.saveCards = [this](const std::vector<ErrandCard>& changed) { SaveErrandCards(changed); },
         .saveLevels =
             [this](const std::vector<RegisterLevel>& changed) { SaveRegisterLevels(changed); },
         .importCards = [this] { ImportErrandCards(); }});
    return errandPage_;
}

QWidget* TeacherWindow::SearchPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* filters = new QHBoxLayout;
    pupil_ = ChoiceBox(QStringLiteral("児童生徒"));
    pupil_->setObjectName(QStringLiteral("foundPupil"));
    shop_ = ChoiceBox(QStringLiteral("売り場"));
    shop_->setObjectName(QStringLiteral("foundShop"));
    shop_->addItem(kEveryShop);
    for (const ShopEntry& shop : Shops()) shop_->addItem(QString::fromUtf8(shop.menuCaption));
    const QDate today = services_.Now().date();
    from_ = DateBox(QStringLiteral("いつから"), today.addMonths(-1));
    to_ = DateBox(QStringLiteral("いつまで"), today);
    auto* pupilLabel = BoxLabel(QStringLiteral("児童生徒"), QLatin1Char('N'), pupil_);
    auto* shopLabel = BoxLabel(QStringLiteral("売り場"), QLatin1Char('U'), shop_);
    auto* fromLabel = BoxLabel(QStringLiteral("期間"), QLatin1Char('K'), from_);
    filters->addWidget(pupilLabel);
    filters->addWidget(pupil_, 1);
    filters->addWidget(shopLabel);
    filters->addWidget(shop_, 1);
    layout->addLayout(filters);
    layout->addLayout(Period(fromLabel, from_, to_));
    foundList_ = TripList(QStringLiteral("見つかった買い物"), &found_);
    foundList_->setObjectName(QStringLiteral("foundList"));
    foundTimeline_ = TimelineList(QStringLiteral("選んだ買い物のようす"));
    foundTimeline_->setObjectName(QStringLiteral("foundTimeline"));
    layout->addWidget(ListAbove(foundList_, foundTimeline_), 1);
    auto* actions = new QHBoxLayout;
    auto* csv = TallButton(QStringLiteral("CSVに書き出す"));
    csv->setObjectName(QStringLiteral("exportCsv"));
    auto* pdf = TallButton(QStringLiteral("報告書（PDF）"));
    pdf->setObjectName(QStringLiteral("exportPdf"));
    auto* erase = TallButton(QStringLiteral("児童生徒の記録を消す"));
    erase->setObjectName(QStringLiteral("deletePupil"));
    // The report tells every trip after its summary, unless the teacher asks for less.
    summaryOnly_ = new QCheckBox(QStringLiteral("まとめだけ"));
    summaryOnly_->setObjectName(QStringLiteral("summaryOnly"));
    actions->addWidget(csv);
    actions->addWidget(pdf);
    actions->addWidget(summaryOnly_);
    actions->addStretch(1);
    actions->addWidget(erase);
    layout->addLayout(actions);
    for (QComboBox* box : {pupil_, shop_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &TeacherWindow::ShowFound);
    }
    for (QDateEdit* box : {from_, to_}) {
        connect(box, &QDateEdit::dateChanged, this, &TeacherWindow::ShowFound);
    }
    connect(foundList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ShowTimeline(foundTimeline_, foundList_); });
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
    progressPupil_->setObjectName(QStringLiteral("progressPupil"));
    const QDate today = services_.Now().date();
    progressFrom_ = DateBox(QStringLiteral("いつから"), today.addDays(-7 * (kWeeksShown - 1)));
    progressTo_ = DateBox(QStringLiteral("いつまで"), today);
    auto* pupilLabel = BoxLabel(QStringLiteral("児童生徒"), QLatin1Char('N'), progressPupil_);
    auto* fromLabel = BoxLabel(QStringLiteral("期間"), QLatin1Char('K'), progressFrom_);
    filters->addWidget(pupilLabel);
    filters->addWidget(progressPupil_, 1);
    layout->addLayout(filters);
    layout->addLayout(Period(fromLabel, progressFrom_, progressTo_));
    plot_ = new ProgressPlot;
    layout->addWidget(plot_, 1);
    connect(progressPupil_, &QComboBox::currentIndexChanged, this, &TeacherWindow::ShowProgress);
    for (QDateEdit* box : {progressFrom_, progressTo_}) {
        connect(box, &QDateEdit::dateChanged, this, &TeacherWindow::ShowProgress);
    }
    return page;
}

QWidget* TeacherWindow::RunningPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* about = new QLabel(QStringLiteral(
        "この計算機で開いている、子どもの画面です。画面が動かなくなったときや、見えなくなった"
        "ときは、一覧で選んで［終わらせる］を押してください。"));
    about->setWordWrap(true);
    layout->addWidget(about);
    runningList_ = new QTableWidget(0, 3);
    runningList_->setObjectName(QStringLiteral("runningList"));
    RowsToChoose(runningList_, QStringLiteral("開いている子どもの画面"));
    runningList_->setHorizontalHeaderLabels(
        {QStringLiteral("画面"), QStringLiteral("番号"), QStringLiteral("開いてから")});
    runningList_->horizontalHeader()->setDefaultSectionSize(220);
    layout->addWidget(runningList_, 1);
    runningNote_ = OutsideTextLine();
    runningNote_->setObjectName(QStringLiteral("runningNote"));
    layout->addWidget(runningNote_);
    auto* actions = new QHBoxLayout;
    auto* refresh = TallButton(QStringLiteral("一覧を新しくする"));
    refresh->setObjectName(QStringLiteral("refreshRunning"));
    auto* end = TallButton(QStringLiteral("終わらせる"));
    end->setObjectName(QStringLiteral("endProgram"));
    actions->addWidget(refresh);
    actions->addStretch(1);
    actions->addWidget(end);
    layout->addLayout(actions);
    auto* lastResort = new QLabel(QStringLiteral(
        "それでも終わらないときや、ここに出ないときは、ログアウトするか、計算機を再起動して"
        "ください。"));
    lastResort->setWordWrap(true);
    layout->addWidget(lastResort);
    connect(refresh, &QPushButton::clicked, this, &TeacherWindow::ShowRunning);
    connect(end, &QPushButton::clicked, this, &TeacherWindow::EndChosenProgram);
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
    homePageSetting_ = TextBox(QStringLiteral("学校のホームページ"), QStringLiteral("https://…"));
    homePageSetting_->setText(settings_.homePage);
    musicSetting_ = new QCheckBox(QStringLiteral("はじめの画面で音楽を流す"));
    musicSetting_->setChecked(settings_.music);
    musicSetting_->setMinimumHeight(kTallControl);
    serverSetting_ = TextBox(QStringLiteral("記録を送る先"));
    serverSetting_->setText(settings_.server);
    teacherServerSetting_ =
        TextBox(QStringLiteral("先生が記録を読む先"), QStringLiteral("空なら上と同じ"));
    teacherServerSetting_->setText(settings_.teacherServer);
    form->addRow(QStringLiteral("この計算機で学習する児童生徒"), pupilSetting_);
    form->addRow(QStringLiteral("学校名（はじめの画面とレジ）"), schoolSetting_);
    form->addRow(QString(), musicSetting_);
    form->addRow(QStringLiteral("学校のホームページ（学習ログ）"), homePageSetting_);
    layout->addLayout(form);
    // The server is set up once for the school by whoever looks after its computers.
    auto* server = new QGroupBox(QStringLiteral("学校のサーバー（管理者の方が設定します）"));
    auto* serverForm = new QFormLayout(server);
    serverForm->addRow(QStringLiteral("記録を送る先"), serverSetting_);
    serverForm->addRow(QStringLiteral("先生が記録を読む先"), teacherServerSetting_);
    auto* serverNote = new QLabel(QStringLiteral(
        "空のままなら、記録はこの計算機の中だけに残ります。入れる名前は、管理者の方が"
        "学校のサーバーを用意したときに決めたものです（説明書の「学校のサーバーにつなぐ」）。"));
    serverNote->setWordWrap(true);
    serverForm->addRow(serverNote);
    layout->addWidget(server);
    auto* note =
        new QLabel(QStringLiteral("変えた設定は、次にプログラムを始めたときから使われます。"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* actions = new QHBoxLayout;
    auto* save = TallButton(QStringLiteral("設定を保存する"));
    save->setObjectName(QStringLiteral("saveSettings"));
    auto* pin = TallButton(QStringLiteral("暗証番号を変える"));
    pin->setObjectName(QStringLiteral("changePin"));
    // What the administrator's file holds is shown, never changed here.
    const HeldBySystem& held = settings_.held;
    if (held.Any()) {
        pupilSetting_->setEnabled(!held.pupil);
        schoolSetting_->setEnabled(!held.school);
        homePageSetting_->setEnabled(!held.homePage);
        musicSetting_->setEnabled(!held.music);
        serverSetting_->setEnabled(!held.server);
        teacherServerSetting_->setEnabled(!held.teacherServer);
        pin->setEnabled(!held.pin);
        auto* byAdministrator = new QLabel(
            QStringLiteral("灰色の欄は、管理者が決めた設定です（%1）。ここでは変えられません。%2")
                .arg(settings_.files.system,
                     held.pin ? QStringLiteral("暗証番号も管理者が決めています。") : QString()));
        byAdministrator->setTextFormat(Qt::PlainText);
        byAdministrator->setWordWrap(true);
        layout->insertWidget(layout->indexOf(note), byAdministrator);
    }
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

void TeacherWindow::ReadAfresh() {
    trips_.Apply(true, {});
    pupils_.clear();
    reader_ =
        std::make_unique<RecordReader>(settings_, [this](const RecordNews& news) { Take(news); });
    where_->setText(QStringLiteral("記録: ") + reader_->Where());
    ReadClassList();
    ReadPractice();
}

std::vector<TripSummary> TeacherWindow::Renamed(std::vector<TripSummary> trips) const {
    for (TripSummary& trip : trips) {
        const auto named = classNames_.find(trip.pupilId);
        trip.pupil = named != classNames_.end() ? named->second : trip.recordedPupil;
    }
    return trips;
}

void TeacherWindow::ReadClassList() {
    reader_->Ask<std::optional<std::vector<ClassPupil>>>(
        [](TeacherRecord& record) -> std::optional<std::vector<ClassPupil>> {
            try {
                return record.ClassPupils();
            } catch (const std::exception&) {
                return std::nullopt;  // the reader's own looks tell the teacher
            }
        },
        [this](std::optional<std::vector<ClassPupil>> list) {
            if (!list) return;
            std::map<QString, QString> names;
            for (const ClassPupil& pupil : *list) names.emplace(pupil.id, pupil.name);
            errandPage_->SetClassList(*list);
            classPage_->SetClassList(std::move(*list));
            if (names == classNames_) return;
            classNames_ = std::move(names);
            // Trips already shown take their pupils' present names.
            Take({.everything = true, .trips = trips_.Trips(), .problems = {}});
        });
}

void TeacherWindow::ChangeRecord(std::function<void(TeacherRecord&)> change, const QString& done,
                                 const QString& failed, std::function<void()> reread) {
    reader_->Ask<QString>(
        [change = std::move(change), failed](TeacherRecord& record) {
            try {
                change(record);
                return QString();
            } catch (const std::exception& failure) {
                return failed + ForTeacher(QString::fromUtf8(failure.what()));
            }
        },
        [this, done, reread = std::move(reread)](QString problem) {
            Tell(problem.isEmpty() ? done : problem);
            reread();
        });
}

void TeacherWindow::ImportFile(const ImportWords& words, Import import,
                               std::function<void()> reread) {
    const QString path =
        services_.OpenFileName(this, words.title, QStringLiteral("CSV (*.csv *.txt)"));
    if (path.isEmpty()) return;
    reader_->Ask<QString>(
        [path, words, import = std::move(import)](TeacherRecord& record) {
            try {
                QString problem;
                const std::size_t changed = import(record, path, &problem);
                if (!problem.isEmpty()) return words.refused + problem;
                if (changed == 0) return words.same;
                return QString(words.changed).arg(changed);
            } catch (const std::exception& failure) {
                return words.failed + ForTeacher(QString::fromUtf8(failure.what()));
            }
        },
        [this, reread = std::move(reread)](QString said) {
            Tell(said);
            reread();
        });
}

void TeacherWindow::SaveClassPupils(const std::vector<ClassPupil>& changed) {
    ChangeRecord([changed](TeacherRecord& record) { record.SaveClassPupils(changed); },
                 QStringLiteral("名簿を保存しました。"),
                 QStringLiteral("名簿を保存できませんでした。"), [this] { ReadClassList(); });
}

void TeacherWindow::ImportClassList() {
    ImportFile(
        {.title = QStringLiteral("名簿を読み込む"),
         .refused = QStringLiteral("名簿を読み込めませんでした（何も変えていません）: "),
         .same = QStringLiteral("名簿は、このファイルのとおりでした。"),
         .changed = QStringLiteral("名簿の %1 人を加えたり変えたりしました。"),
         .failed = QStringLiteral("名簿を読み込めませんでした。")},
        [](TeacherRecord& record, const QString& path, QString* problem) {
            return record.ImportClass(path, problem);
        },
        [this] { ReadClassList(); });
}

void TeacherWindow::ReadPractice() {
    using Practice = std::optional<std::pair<std::vector<ErrandCard>, std::vector<RegisterLevel>>>;
    reader_->Ask<Practice>(
        [](TeacherRecord& record) -> Practice {
            try {
                return std::pair{record.ErrandCards(), record.RegisterLevels()};
            } catch (const std::exception&) {
                return std::nullopt;  // the reader's own looks tell the teacher
            }
        },
        [this](Practice practice) {
            if (!practice) return;
            errandPage_->SetCards(std::move(practice->first));
            errandPage_->SetLevels(std::move(practice->second));
        });
}

void TeacherWindow::SaveErrandCards(const std::vector<ErrandCard>& changed) {
    ChangeRecord([changed](TeacherRecord& record) { record.SaveErrandCards(changed); },
                 QStringLiteral("おつかいメモを保存しました。"),
                 QStringLiteral("おつかいメモを保存できませんでした。"),
                 [this] { ReadPractice(); });
}

void TeacherWindow::SaveRegisterLevels(const std::vector<RegisterLevel>& changed) {
    ChangeRecord([changed](TeacherRecord& record) { record.SaveRegisterLevels(changed); },
                 QStringLiteral("レジで使うお金を保存しました。"),
                 QStringLiteral("レジで使うお金を保存できませんでした。"),
                 [this] { ReadPractice(); });
}

void TeacherWindow::ImportErrandCards() {
    ImportFile(
        {.title = QStringLiteral("おつかいメモを読み込む"),
         .refused = QStringLiteral("おつかいメモを読み込めませんでした（何も変えていません）: "),
         .same = QStringLiteral("おつかいメモは、このファイルのとおりでした。"),
         .changed = QStringLiteral("おつかいメモ %1 枚を学級に渡しました。"),
         .failed = QStringLiteral("おつかいメモを読み込めませんでした。")},
        [](TeacherRecord& record, const QString& path, QString* problem) {
            return record.ImportErrands(path, problem);
        },
        [this] { ReadPractice(); });
}

void TeacherWindow::ExportLearningLogs() {
    if (!IsHomePage(settings_.homePage)) {
        Tell(
            QStringLiteral("学習ログには学校のホームページが要ります。「設定」で入れて保存して"
                           "ください。"));
        return;
    }
    const QString path =
        services_.SaveFileName(this, QStringLiteral("学習ログに書き出す"),
                               QStringLiteral("学習ログ.json"), QStringLiteral("xAPI (*.json)"));
    if (path.isEmpty()) return;
    Tell(QStringLiteral("書き出しています…"));
    reader_->Ask<QString>(
        [path, homePage = settings_.homePage](TeacherRecord& record) {
            try {
                QString problem;
                const int statements = WriteLearningLogs(record, path, homePage, &problem);
                if (statements < 0) return QStringLiteral("書き出せませんでした: ") + problem;
                return QStringLiteral("学習ログ（%1 件）を書き出しました: %2")
                    .arg(QString::number(statements), path);
            } catch (const std::exception& failure) {
                return QStringLiteral("書き出せませんでした。") +
                       ForTeacher(QString::fromUtf8(failure.what()));
            }
        },
        [this](QString said) { Tell(said); });
}

void TeacherWindow::OpenPupil(const QString& pupil) {
    tabs_->setCurrentWidget(searchPage_);
    // Every trip of theirs the record holds.
    QDate first = to_->date();
    for (const TripSummary& trip : trips_.Trips()) {
        if (trip.pupil == pupil) first = std::min(first, trip.started.toLocalTime().date());
    }
    from_->setDate(std::min(from_->date(), first));
    pupil_->setCurrentIndex(std::max(0, pupil_->findText(pupil)));
    ShowFound();
    if (found_.rowCount() > 0) foundList_->selectRow(0);
    foundList_->setFocus();
}

void TeacherWindow::Take(const RecordNews& news) {
    const std::vector<TripSummary> trips = Renamed(news.trips);
    trips_.Apply(news.everything, trips);
    if (news.everything) pupils_.clear();
    for (const TripSummary& trip : trips) pupils_.insert(trip.pupil);
    if (news.everything || !trips.empty()) {
        classPage_->SetTrips(trips_.Trips());
        errandPage_->SetTrips(trips_.Trips());
    }
    if (news.everything || !news.trips.empty()) {
        ShowPupils();
        ShowToday();
        ShowFound();
        ShowProgress();
    }
    // The chosen trip's timeline grows as the pupil goes on.
    for (const auto& [list, timeline] :
         {std::pair{todayList_, todayTimeline_}, std::pair{foundList_, foundTimeline_}}) {
        const QString chosen = SelectedTrip(list);
        for (const TripSummary& trip : trips) {
            if (trip.id != chosen) continue;
            ShowTimeline(timeline, list);
            break;
        }
    }
    ShowProblems(news.problems);
}

void TeacherWindow::ShowProblems(const QStringList& problems) {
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

void TeacherWindow::Tick() {
    trips_.SetNow(services_.Now());
    ShowToday();
    if (runningList_->isVisible()) ShowRunning();  // how long each has run
}

void TeacherWindow::ShowPupils() {
    const QStringList names(pupils_.begin(), pupils_.end());
    KeepChoices(pupil_, QStringList{kEveryone} + names);
    KeepChoices(progressPupil_, names);
}

void TeacherWindow::ShowRunning() {
    std::optional<std::pair<pid_t, unsigned long long>> chosen;
    if (const QModelIndexList rows = runningList_->selectionModel()->selectedRows();
        !rows.isEmpty() && std::size_t(rows.front().row()) < running_.size()) {
        const PupilProgram& program = running_[std::size_t(rows.front().row())];
        chosen = {program.pid, program.started};
    }
    running_ = programs_.Running();
    runningList_->clearContents();
    runningList_->setRowCount(int(running_.size()));
    for (int row = 0; row < int(running_.size()); ++row) {
        const PupilProgram& program = running_[std::size_t(row)];
        const QStringList cells{program.Name(), QString::number(program.pid),
                                RunningFor(program.secondsRunning)};
        for (int column = 0; column < cells.size(); ++column) {
            runningList_->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        if (chosen == std::pair{program.pid, program.started}) runningList_->selectRow(row);
    }
    if (!runningList_->selectionModel()->hasSelection() && !running_.empty()) {
        runningList_->selectRow(0);
    }
    runningNote_->setText(running_.empty()
                              ? QStringLiteral("いま開いている子どもの画面はありません。")
                              : QStringLiteral("開いている子どもの画面: %1").arg(running_.size()));
}

void TeacherWindow::EndChosenProgram() {
    const QModelIndexList rows = runningList_->selectionModel()->selectedRows();
    if (rows.isEmpty() || std::size_t(rows.front().row()) >= running_.size()) {
        Tell(QStringLiteral("終わらせる画面を、一覧で選んでください。"));
        runningList_->setFocus();
        return;
    }
    const PupilProgram program = running_[std::size_t(rows.front().row())];
    const QString named = Named(program);
    const std::pair key{program.pid, program.started};
    if (ending_.contains(key)) {
        Tell(QStringLiteral("%1を終わらせています…").arg(named));
        return;
    }
    if (!services_.Confirm(this, QStringLiteral("画面を終わらせる"),
                           QStringLiteral("%1を終わらせます。子どもがこの画面でまだ終えていない"
                                          "ことは、消えてしまいます。よろしいですか？")
                               .arg(named))) {
        return;
    }
    Tell(QStringLiteral("%1を終わらせています…").arg(named));
    ending_.insert(key);
    programs_.End(program, [this, named, key](EndResult result) {
        ending_.erase(key);
        Tell(Ended(named, result));
        ShowRunning();
    });
}

void TeacherWindow::ShowToday() {
    const QDate today = services_.Now().date();
    today_.Choose({}, {}, today, today);
    // The newest trip is told at once, so the timeline is never blank by chance.
    if (!todayList_->selectionModel()->hasSelection() && today_.rowCount() > 0) {
        todayList_->selectRow(0);
    }
}

void TeacherWindow::ShowFound() {
    found_.Choose(pupil_->currentIndex() > 0 ? pupil_->currentText() : QString(),
                  shop_->currentIndex() > 0 ? shop_->currentText() : QString(), from_->date(),
                  to_->date());
    if (!foundList_->selectionModel()->hasSelection() && found_.rowCount() > 0) {
        foundList_->selectRow(0);
    }
}

void TeacherWindow::ShowProgress() {
    std::vector<TripSummary> trips;
    for (const TripSummary& trip : trips_.Trips()) {
        if (trip.pupil == progressPupil_->currentText()) trips.push_back(trip);
    }
    plot_->SetWeeks(WeeklyProgress(trips, progressFrom_->date(), progressTo_->date()));
}

void TeacherWindow::ShowTimeline(QListWidget* timeline, const QTableView* table) {
    const QString id = SelectedTrip(table);
    if (id.isEmpty()) {
        timeline->clear();
        return;
    }
    // The trip's events are read off the window's thread, and shown if it is still chosen.
    reader_->Ask<std::vector<TripRecord>>(
        [id](TeacherRecord& record) {
            try {
                return record.TripsWithEvents({id});
            } catch (const std::exception&) {
                return std::vector<TripRecord>{};
            }
        },
        [this, timeline, table, id](std::vector<TripRecord> found) {
            if (SelectedTrip(table) != id || found.empty()) return;
            const TripSummary summary = Renamed({Summarize(found.front())}).front();
            QStringList lines{QStringLiteral("%1さん、%2、%3（%4）")
                                  .arg(summary.pupil, summary.shopName,
                                       summary.started.toString(QStringLiteral("yyyy年M月d日")),
                                       summary.state)};
            lines += Timeline(found.front());
            QStringList now;
            for (int i = 0; i < timeline->count(); ++i) now << timeline->item(i)->text();
            if (now == lines) return;
            timeline->clear();
            timeline->addItems(lines);
        });
}

void TeacherWindow::ExportCsv() {
    const QString path =
        services_.SaveFileName(this, QStringLiteral("CSVに書き出す"),
                               QStringLiteral("学習の記録.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    std::vector<QString> ids;
    for (const TripSummary* trip : found_.Shown()) ids.push_back(trip->id);
    std::reverse(ids.begin(), ids.end());  // the oldest first, as the record keeps them
    Tell(QStringLiteral("書き出しています…"));
    // Read and written off the window's thread.
    reader_->Ask<QString>(
        [ids, path](TeacherRecord& record) {
            try {
                TripsCsvFile csv(path, NamesOf(record.ClassPupils()));
                if (csv.Writable()) {
                    record.EachTrip(
                        ids, [&](std::vector<TripRecord>&& trips) { csv.Add(std::move(trips)); });
                }
                if (QString problem; !csv.Finish(&problem)) {
                    return QStringLiteral("書き出せませんでした: ") + problem;
                }
                return QStringLiteral("%1 件の買い物を書き出しました: %2")
                    .arg(QString::number(csv.Trips()), path);
            } catch (const std::exception& failure) {
                return QStringLiteral("書き出せませんでした。") +
                       ForTeacher(QString::fromUtf8(failure.what()));
            }
        },
        [this](QString said) { Tell(said); });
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
    const QString path = services_.SaveFileName(this, QStringLiteral("報告書（PDF）"),
                                                QStringLiteral("学習の記録 %1.pdf").arg(pupil),
                                                QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    PupilReportInput input{.pupil = pupil,
                           .school = settings_.School(),
                           .from = from_->date(),
                           .to = to_->date(),
                           .trips = {},
                           .tripDetails = !summaryOnly_->isChecked()};
    for (const auto& [id, name] : classNames_) {
        if (name == pupil) input.pupilId = id;
    }
    std::vector<QString> ids;
    for (const TripSummary& trip : trips_.Trips()) {
        const QDate day = trip.started.toLocalTime().date();
        if (trip.pupil == pupil && day >= input.from && day <= input.to) ids.push_back(trip.id);
    }
    Tell(QStringLiteral("報告書を作っています…"));
    // Read and drawn off the window's thread.
    reader_->Ask<QString>(
        [input, ids, path](TeacherRecord& record) mutable {
            try {
                input.trips = record.TripsWithEvents(ids);
                input.cards = record.ErrandCards();
                std::sort(input.trips.begin(), input.trips.end(),
                          [](const TripRecord& a, const TripRecord& b) {
                              return a.start.started < b.start.started;
                          });
                QString problem;
                if (!WritePupilReport(path, input, &problem)) {
                    return QStringLiteral("報告書を作れませんでした: ") + problem;
                }
                return QStringLiteral("報告書を作りました: ") + path;
            } catch (const std::exception& failure) {
                return QStringLiteral("報告書を作れませんでした。") +
                       ForTeacher(QString::fromUtf8(failure.what()));
            }
        },
        [this](QString said) { Tell(said); });
}

void TeacherWindow::DeletePupil() {
    const std::optional<QString> chosen = ChosenPupil(QStringLiteral("記録を消す"));
    if (!chosen) return;
    const QString pupil = *chosen;
    if (!services_.Confirm(
            this, QStringLiteral("記録を消す"),
            QStringLiteral("%1さんの記録をすべて消します。元にはもどせません。よろしいですか？")
                .arg(pupil))) {
        return;
    }
    // Trips of a pupil of the class list may have been recorded under an earlier name.
    std::set<QString> recorded{pupil};
    for (const TripSummary& trip : trips_.Trips()) {
        if (trip.pupil == pupil) recorded.insert(trip.recordedPupil);
    }
    reader_->Ask<QString>(
        [pupil, recorded](TeacherRecord& record) {
            try {
                int removed = 0;
                for (const QString& name : recorded) removed += record.DeletePupil(name);
                return QStringLiteral("%1さんの記録（買い物 %2 件）を消しました。")
                    .arg(pupil, QString::number(removed));
            } catch (const std::exception& failure) {
                return QStringLiteral("消せませんでした。") +
                       ForTeacher(QString::fromUtf8(failure.what()));
            }
        },
        [this](QString said) {
            Tell(said);
            reader_->LookAgain();
        });
}

void TeacherWindow::SaveSettings() {
    if (const QString page = homePageSetting_->text().trimmed();
        !page.isEmpty() && !IsHomePage(page)) {
        Tell(QStringLiteral("学校のホームページは https:// で始まるアドレスにしてください。"));
        homePageSetting_->setFocus();
        return;
    }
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
    settings_.homePage = homePageSetting_->text().trimmed();
    settings_.music = musicSetting_->isChecked();
    settings_.server = serverSetting_->text().trimmed();
    settings_.teacherServer = teacherServerSetting_->text().trimmed();
    if (!SaveClassSettings(settings_)) {
        Tell(QStringLiteral("設定を保存できませんでした（%1）。").arg(settings_.files.user));
        return;
    }
    ReadAfresh();
    Tell(QStringLiteral("設定を保存しました。"));
}

void TeacherWindow::ChangePin() {
    if (settings_.held.pin) {
        Tell(QStringLiteral("暗証番号は管理者が決めています。ここでは変えられません。"));
        return;
    }
    PinDialog dialog(PinDialog::New{}, this);
    if (dialog.exec() != QDialog::Accepted) return;
    settings_.pinHash = dialog.Hash();
    Tell(SaveClassSettings(settings_) ? QStringLiteral("暗証番号を変えました。")
                                      : QStringLiteral("暗証番号を保存できませんでした。"));
}

}  // namespace minaton
