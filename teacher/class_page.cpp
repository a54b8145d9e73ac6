/*
 * Shows the teacher the class list as a table, one row per pupil, with each pupil's trips this
 * week, average payment tries per right payment and last trip, and lets the teacher add, edit,
 * reorder and retire pupils. ClassPage holds the full list and all trip summaries; Show() filters
 * them into shown_, works out each row through WeekOf(), and rebuilds the table while keeping the
 * chosen pupil selected. Every edit goes out through Actions::save rather than touching list_,
 * which changes only when SetClassList() is called again. PupilDialog edits one pupil at a time,
 * cropping any chosen photo to a square PNG.
 */
#include "teacher/class_page.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

#include "assets/mark_pictures.h"
#include "teacher/tall_controls.h"

namespace minaton {

namespace {

// Side in pixels of the square PNG a chosen photo is stored as; ShowPhoto() scales it down again
// to the 96-pixel preview.
constexpr int kPhotoPixels = 192;
// Icon size for marks in the combo box and the table; table rows are this plus 8 pixels tall.
constexpr int kIconPixels = 32;
// The rows of pupils without a trip this week: a warm tint the eye finds at once.
const QColor kNoTripYet(255, 232, 204);

// Falls back to the key itself when MarkNamed() finds no mark, so an unknown mark still gives a
// tooltip.
QString MarkName(const QString& key) {
    const PupilMark* mark = MarkNamed(key);
    return mark != nullptr ? mark->name : key;
}

}  // namespace

PupilWeek WeekOf(const ClassPupil& pupil, const std::vector<TripSummary>& trips, QDate today) {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday back 6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    PupilWeek week;
    for (const TripSummary& trip : trips) {
        if (!IsTripOf(trip, pupil.id, pupil.name)) continue;
        // The last trip is taken over all the pupil's trips, before the week test, so a pupil with
        // no trip this week still shows when they last went.
        if (!week.last.isValid() || trip.started > week.last) week.last = trip.started;
        // The week test uses the trip's local calendar day, not its UTC date.
        const QDate day = trip.started.toLocalTime().date();
        if (day < monday || day > monday.addDays(6)) continue;
        ++week.trips;
        // Only trips with paidWith set feed the average; for example, 2 payments taking 3 and 2
        // tries give tries 5 and TriesPerPayment() 2.5.
        if (trip.paidWith) {
            ++week.payments;
            week.tries += trip.TriesToPay();
        }
    }
    return week;
}

PupilDialog::PupilDialog(const ClassPupil& pupil, TeacherServices& services, QWidget* parent)
    : QDialog(parent), services_(services), pupil_(pupil) {
    // An empty name means the dialog was opened for a new pupil, so the title says adding rather
    // than fixing.
    setWindowTitle(pupil.name.isEmpty() ? QStringLiteral("名簿に加える")
                                        : QStringLiteral("名簿を直す"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(pupil.name);
    name_->setAccessibleName(QStringLiteral("名前"));
    kana_ = new QLineEdit(pupil.kana);
    kana_->setAccessibleName(QStringLiteral("ふりがな"));
    mark_ = new QComboBox;
    mark_->setAccessibleName(QStringLiteral("しるし"));
    mark_->setIconSize(QSize(kIconPixels, kIconPixels));
    for (const PupilMark& mark : PupilMarks()) {
        mark_->addItem(QIcon(MarkPicture(mark.key)), mark.name, mark.key);
    }
    // findData() gives -1 for a mark not among PupilMarks(), and std::max turns that into the
    // first mark rather than no selection.
    mark_->setCurrentIndex(std::max(0, mark_->findData(pupil.mark)));
    for (QWidget* box : std::initializer_list<QWidget*>{name_, kana_, mark_}) {
        box->setMinimumHeight(kTallControl);
    }
    form->addRow(QStringLiteral("名前(&N)"), name_);
    form->addRow(QStringLiteral("ふりがな(&F)"), kana_);
    form->addRow(QStringLiteral("しるし(&S)"), mark_);
    photo_ = new QLabel;
    photo_->setFixedSize(96, 96);
    photo_->setAccessibleName(QStringLiteral("写真"));
    auto* photoRow = new QHBoxLayout;
    auto* choose = TallButton(QStringLiteral("写真をえらぶ"), QStringLiteral("choosePhoto"));
    auto* clear = TallButton(QStringLiteral("写真を消す"), QStringLiteral("clearPhoto"));
    photoRow->addWidget(photo_);
    photoRow->addWidget(choose);
    photoRow->addWidget(clear);
    photoRow->addStretch(1);
    form->addRow(QStringLiteral("写真（なくてもよい）"), photoRow);
    layout->addLayout(form);
    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("pupilProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #a00000;"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PupilDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PupilDialog::reject);
    connect(choose, &QPushButton::clicked, this, &PupilDialog::ChoosePhoto);
    // Clearing only empties the dialog's copy; the kept photo changes only if the dialog is
    // accepted and ClassPage saves Pupil().
    connect(clear, &QPushButton::clicked, this, [this] {
        pupil_.photo.clear();
        ShowPhoto();
    });
    // Fills the preview once at the start, from the photo the pupil already has.
    ShowPhoto();
}

ClassPupil PupilDialog::Pupil() const {
    // Starting from pupil_ carries over what the form does not show, such as id, position, retired
    // and the photo chosen here.
    ClassPupil pupil = pupil_;
    pupil.name = name_->text().trimmed();
    pupil.kana = AsHiragana(kana_->text().trimmed());
    pupil.mark = mark_->currentData().toString();
    return pupil;
}

void PupilDialog::ChoosePhoto() {
    const QString path = services_.OpenFileName(this, QStringLiteral("写真をえらぶ"),
                                                QStringLiteral("写真 (*.png *.jpg *.jpeg)"));
    // An empty path means the file dialog was cancelled; the current photo stays.
    if (path.isEmpty()) return;
    QImageReader reader(path);
    // Applies the file's orientation tag so a turned camera photo is cropped upright.
    reader.setAutoTransform(true);
    // A camera's photo is made small at once: the tile shows it at 88 pixels.
    if (reader.size().isValid() &&
        reader.size().width() * qint64(reader.size().height()) > qint64(8000) * 8000) {
        // Refused before decoding; width times height is taken in 64 bits, so 10000 × 9000 = 90
        // million pixels exceeds 8000 × 8000 = 64 million without overflowing int.
        problem_->setText(QStringLiteral("この写真は大きすぎて読めません。"));
        return;
    }
    // Read only now, after the size check, so an oversized image is never decoded.
    const QImage image = reader.read();
    if (image.isNull()) {
        problem_->setText(QStringLiteral("写真を読めませんでした: ") + reader.errorString());
        return;
    }
    // Centre crop to a square: a 400 × 300 image gives side 300 at offsets (50, 0), then scales to
    // 192 × 192; IgnoreAspectRatio changes nothing since the crop is already square.
    const int side = std::min(image.width(), image.height());
    const QImage square =
        image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
            .scaled(kPhotoPixels, kPhotoPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Kept as PNG bytes in pupil_, which Pupil() returns and ShowPhoto() decodes.
    square.save(&buffer, "PNG");
    pupil_.photo = png;
    // A good photo clears any earlier complaint about a too-large or unreadable file.
    problem_->clear();
    ShowPhoto();
}

void PupilDialog::ShowPhoto() {
    QPixmap picture;
    // Bytes that fail to decode are shown as no photo rather than an empty label.
    if (!pupil_.photo.isEmpty() && picture.loadFromData(pupil_.photo)) {
        photo_->setPixmap(
            picture.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        photo_->setText(QStringLiteral("写真なし"));
    }
}

void PupilDialog::accept() {
    // WhyNotKept() judges the pupil as Pupil() would return them; a non-empty reason keeps the
    // dialog open, shows the reason and puts focus on the name.
    if (const QString why = WhyNotKept(Pupil()); !why.isEmpty()) {
        problem_->setText(why);
        name_->setFocus();
        return;
    }
    QDialog::accept();
}

ClassPage::ClassPage(TeacherServices& services, Actions actions, QWidget* parent)
    : QWidget(parent), services_(services), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel;
    note_->setWordWrap(true);
    layout->addWidget(note_);
    // Five columns, matching the five cells Show() builds for each row.
    table_ = new QTableWidget(0, 5);
    table_->setObjectName(QStringLiteral("classList"));
    table_->setAccessibleName(QStringLiteral("学級"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("名前"), QStringLiteral("ふりがな"), QStringLiteral("今週の買い物"),
         QStringLiteral("正しい支払い1回の回数"), QStringLiteral("さいごの買い物")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons instead of stepping through cells.
    table_->setTabKeyNavigation(false);
    table_->setIconSize(QSize(kIconPixels, kIconPixels));
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(kIconPixels + 8);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 3 holds the average tries per right payment.
    table_->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("今週、正しく払えた支払い 1 回に、平均で何回かかったか"));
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
    // activated fires on double-click or Enter, the two ways the note tells the teacher to open a
    // record.
    connect(table_, &QTableWidget::activated, this, [this] { OpenChosen(); });
    connect(open, &QPushButton::clicked, this, &ClassPage::OpenChosen);
    connect(add, &QPushButton::clicked, this, &ClassPage::Add);
    connect(edit, &QPushButton::clicked, this, &ClassPage::Edit);
    connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(retire, &QPushButton::clicked, this, &ClassPage::Retire);
    connect(import, &QPushButton::clicked, this, [this] { actions_.importList(); });
    connect(logs, &QPushButton::clicked, this, [this] { actions_.exportLogs(); });
    // Toggling rebuilds the rows from list_ and trips_; nothing is fetched again.
    connect(showRetired_, &QCheckBox::toggled, this, &ClassPage::Show);
    // Built once while the list is empty, so the note explains how to start.
    Show();
}

void ClassPage::SetClassList(std::vector<ClassPupil> list) {
    // stable_sort keeps pupils with equal positions in the order they arrived.
    std::stable_sort(list.begin(), list.end(), [](const ClassPupil& a, const ClassPupil& b) {
        return a.position < b.position;
    });
    // An equal list, once sorted, skips rebuilding the table.
    if (list == list_) return;
    list_ = std::move(list);
    Show();
}

void ClassPage::SetTrips(const std::vector<TripSummary>& trips) {
    // Every row is recomputed, since any pupil's week may change.
    trips_ = trips;
    Show();
}

void ClassPage::Show() {
    // The chosen pupil's id is read before shown_ and the rows are replaced, so the same pupil can
    // be selected again even if their row moved.
    const std::optional<ClassPupil> before = Chosen();
    const QString chosen = before ? before->id : QString();
    shown_.clear();
    for (const ClassPupil& pupil : list_) {
        if (!pupil.retired || showRetired_->isChecked()) shown_.push_back(pupil);
    }
    // One date for all rows, so every pupil's week starts on the same Monday.
    const QDate today = services_.Now().date();
    table_->setRowCount(static_cast<int>(shown_.size()));
    int withoutTrip = 0;
    for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
        const ClassPupil& pupil = shown_[std::size_t(row)];
        const PupilWeek week = WeekOf(pupil, trips_, today);
        // Retired pupils are never tinted or counted as missing a trip, even when shown.
        const bool noTripYet = week.trips == 0 && !pupil.retired;
        if (noTripYet) ++withoutTrip;
        QString name = pupil.name;
        if (pupil.retired) name += QStringLiteral("（名簿から外した人）");
        const QStringList cells{
            name, pupil.kana,
            noTripYet ? QStringLiteral("0（今週はまだ）") : QString::number(week.trips),
            week.payments == 0 ? QStringLiteral("—")
                               : QString::number(week.TriesPerPayment(), 'f', 1),
            week.last.isValid()
                ? week.last.toLocalTime().toString(QStringLiteral("yyyy年M月d日 H:mm"))
                : QStringLiteral("まだありません")};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (noTripYet) {
                item->setBackground(kNoTripYet);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            if (pupil.retired) item->setForeground(Qt::gray);
            table_->setItem(row, column, item);
        }
        table_->item(row, 0)->setIcon(QIcon(PupilPicture(pupil.photo, pupil.mark)));
        table_->item(row, 0)->setToolTip(QStringLiteral("しるし：") + MarkName(pupil.mark));
        // Selects by id, not by row, so showing or hiding retired pupils above keeps the same
        // pupil chosen.
        if (pupil.id == chosen) table_->selectRow(row);
    }
    // When the chosen pupil is gone or hidden, or none was chosen, the first row is selected so
    // the buttons have a pupil to act on.
    if (!table_->selectionModel()->hasSelection() && !shown_.empty()) table_->selectRow(0);
    // Three cases: no class list yet, everyone shopped this week, or how many tinted rows there
    // are.
    note_->setText(
        list_.empty() ? QStringLiteral("学級名簿はまだありません。［加える］か［名簿を読み込む］で"
                                       "作ると、子どもはランチャーで自分のしるしを選んで始めます。")
        : withoutTrip == 0
            ? QStringLiteral("今週は、名簿のみんなが買い物をしました。")
            : QStringLiteral("今週まだ買い物をしていない人: %1 人（色のついた行）。"
                             "行をダブルクリックするか Enter で、その人の記録が出ます。")
                  .arg(withoutTrip));
}

std::optional<ClassPupil> ClassPage::Chosen() {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    // The row is checked against shown_ in case the selection points past the rows.
    if (rows.isEmpty() || std::size_t(rows.front().row()) >= shown_.size()) return std::nullopt;
    return shown_[std::size_t(rows.front().row())];
}

void ClassPage::OpenChosen() {
    // Opens the record by the pupil's name, not their id, as Actions::open takes it.
    if (const std::optional<ClassPupil> pupil = Chosen()) actions_.open(pupil->name);
}

void ClassPage::Add() {
    // A new pupil gets a fresh id without braces and the mark LeastUsedMark() picks from the list.
    ClassPupil fresh{QUuid::createUuid().toString(QUuid::WithoutBraces),
                     {},
                     {},
                     LeastUsedMark(list_),
                     {},
                     0,
                     false};
    // Placed after everyone, retired pupils included: positions 0, 1 and 4 give 5, and an empty
    // list leaves 0.
    for (const ClassPupil& pupil : list_)
        fresh.position = std::max(fresh.position, pupil.position + 1);
    PupilDialog dialog(fresh, services_, this);
    // Only an accepted dialog saves; list_ itself is not changed here.
    if (services_.Run(dialog)) actions_.save({dialog.Pupil()});
}

void ClassPage::Edit() {
    const std::optional<ClassPupil> pupil = Chosen();
    if (!pupil) return;
    PupilDialog dialog(*pupil, services_, this);
    // An edit that changed nothing is not saved.
    if (services_.Run(dialog) && dialog.Pupil() != *pupil) actions_.save({dialog.Pupil()});
}

void ClassPage::Move(int by) {
    const std::optional<ClassPupil> pupil = Chosen();
    if (!pupil) return;
    // Neighbours come from shown_, so with retired pupils hidden a move steps past them.
    const auto at = std::find(shown_.begin(), shown_.end(), *pupil);
    const auto to = at + by;
    // Nothing happens at the top or bottom of the visible rows.
    if (to < shown_.begin() || to >= shown_.end()) return;
    ClassPupil moved = *at, other = *to;
    std::swap(moved.position, other.position);
    // Equal positions would swap to no change; with both at 3, moving down gives the moved pupil 4
    // and moving up gives 2, so SetClassList() sorts them apart.
    if (moved.position == other.position) moved.position += by;
    actions_.save({moved, other});
}

void ClassPage::Retire() {
    std::optional<ClassPupil> pupil = Chosen();
    if (!pupil) return;
    // Only retiring asks for confirmation; bringing a retired pupil back does not.
    if (!pupil->retired &&
        !services_.Confirm(this, QStringLiteral("名簿から外す"),
                           QStringLiteral("%1さんを名簿から外します。ランチャーに出なくなりますが、"
                                          "記録は残ります。よろしいですか？")
                               .arg(pupil->name))) {
        return;
    }
    pupil->retired = !pupil->retired;
    actions_.save({*pupil});
}

}  // namespace minaton
