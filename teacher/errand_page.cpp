/*
 * Runs the teacher's page for errand cards. A cards table shows how many pupils each card was
 * given to, how many finished it and how many finished it at the first payment; a pupils table
 * shows each pupil's counts and the money their register offers. The page keeps its own copies of
 * cards, register levels, class list and trips; each is replaced through its Set method, and each
 * change redraws both tables through Show(). Nothing is stored here: dialog results go to the
 * actions_ callbacks, and the page shows them once the Set methods are called again.
 */
#include "teacher/errand_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

#include "shop/forms/register_form.h"
#include "shops/registry.h"
#include "teacher/errand_tally.h"
#include "teacher/tall_controls.h"

namespace minaton {

namespace {

constexpr int kItemIconWidth = 96;
constexpr int kItemIconHeight = 76;
constexpr int kMoneyIconHeight = 48;

// Joins each line as item and count, e.g. lines apple 2 and milk 1 give "apple 2、milk 1".
QString CardItems(const ErrandCard& card) {
    QStringList items;
    for (const ErrandLine& line : card.lines) {
        items << QStringLiteral("%1 %2").arg(line.item, QString::number(line.count));
    }
    return items.join(QStringLiteral("、"));
}

// A card without a budget leaves the amount to the pupil and says so instead of showing a price.
QString Budget(const ErrandCard& card) {
    return card.budget ? QStringLiteral("%1 円").arg(*card.budget) : QStringLiteral("自分で決める");
}

// A card naming no pupils goes to the whole class. Ids missing from the class list show a
// placeholder, so the number of names still matches the card.
QString Given(const ErrandCard& card, const std::vector<ClassPupil>& classList) {
    if (card.pupils.empty()) return QStringLiteral("学級みんな");
    QStringList names;
    for (const QString& id : card.pupils) {
        const ClassPupil* pupil = PupilWithId(classList, id);
        names << (pupil != nullptr ? pupil->name : QStringLiteral("（名簿にない人）"));
    }
    return names.join(QStringLiteral("、"));
}

// Read-only table that selects one whole row at a time, as both tables on the page need; columns
// fit their contents and the last one stretches.
QTableWidget* Table(const QString& name, const QString& spoken, const QStringList& headers) {
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(name);
    table->setAccessibleName(spoken);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

// Puts a new item in each cell of the row; grey is used for withdrawn cards.
void SetRow(QTableWidget* table, int row, const QStringList& cells, bool grey = false) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (grey) item->setForeground(Qt::gray);
        table->setItem(row, column, item);
    }
}

// Part over whole, or a dash when nothing was given: OutOf(2, 5) gives "2 / 5" and OutOf(0, 0)
// gives a dash.
QString OutOf(int part, int whole) {
    return whole == 0 ? QStringLiteral("—") : QStringLiteral("%1 / %2").arg(part).arg(whole);
}

}  // namespace

// Names the money a register offers, with bit row standing for MoneyTable()[row]. A value
// IsOfferable rejects, or the full kEveryCoinAndNote, is shown as one word for all money instead
// of a list.
QString OfferedMoney(std::uint16_t offered) {
    if (!IsOfferable(offered) || offered == kEveryCoinAndNote) return QStringLiteral("ぜんぶ");
    QStringList money;
    for (int row = 0; row < kMoneyKinds; ++row) {
        if ((offered & (1u << row)) != 0) money << QString::fromUtf8(MoneyTable()[row].spoken);
    }
    return money.join(QStringLiteral("・"));
}

// The id, position and withdrawn state are copied only to be handed back unchanged by Card(). The
// class list is narrowed by OnTheTiles before it fills the pupil list.
ErrandCardDialog::ErrandCardDialog(const ErrandCard& card, const std::vector<ClassPupil>& pupils,
                                   QWidget* parent)
    : QDialog(parent),
      classList_(OnTheTiles(pupils)),
      id_(card.id),
      position_(card.position),
      withdrawn_(card.withdrawn) {
    setWindowTitle(card.name.isEmpty() ? QStringLiteral("おつかいメモを作る")
                                       : QStringLiteral("おつかいメモを直す"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(card.name);
    name_->setObjectName(QStringLiteral("cardName"));
    name_->setMaxLength(60);
    form->addRow(QStringLiteral("メモの名前(&N)"), name_);
    shop_ = new QComboBox;
    shop_->setObjectName(QStringLiteral("cardShop"));
    // Each shop's program name is the item data and is matched against card.shop; an unknown shop
    // leaves the first shop chosen.
    for (const ShopEntry& shop : Shops()) {
        shop_->addItem(shop.Caption(), QString::fromLatin1(shop.program));
    }
    if (const int at = shop_->findData(card.shop); at >= 0) shop_->setCurrentIndex(at);
    form->addRow(QStringLiteral("売り場(&U)"), shop_);
    layout->addLayout(form);

    auto* items = new QHBoxLayout;
    auto* catalogueSide = new QVBoxLayout;
    catalogueSide->addWidget(
        new QLabel(QStringLiteral("売り場の品物（ダブルクリックでメモに入れる）")));
    catalogue_ = new QListWidget;
    catalogue_->setObjectName(QStringLiteral("catalogue"));
    catalogue_->setAccessibleName(QStringLiteral("売り場の品物"));
    catalogue_->setViewMode(QListView::IconMode);
    catalogue_->setIconSize(QSize(kItemIconWidth, kItemIconHeight));
    // Each grid cell is 48 pixels larger than the icon each way, leaving room for the name and
    // price lines; the minimum width fits four cells plus 24.
    catalogue_->setGridSize(QSize(kItemIconWidth + 48, kItemIconHeight + 48));
    catalogue_->setResizeMode(QListView::Adjust);
    catalogue_->setMovement(QListView::Static);
    catalogue_->setWordWrap(true);
    catalogue_->setMinimumWidth(4 * (kItemIconWidth + 48) + 24);
    catalogueSide->addWidget(catalogue_, 1);
    auto* add = TallButton(QStringLiteral("メモに入れる →"), QStringLiteral("addItem"));
    catalogueSide->addWidget(add);
    items->addLayout(catalogueSide, 3);
    auto* cardSide = new QVBoxLayout;
    cardSide->addWidget(new QLabel(QStringLiteral("メモの品物と数（8つまで）")));
    lines_ = new QTableWidget(0, 3);
    lines_->setObjectName(QStringLiteral("cardLines"));
    lines_->setAccessibleName(QStringLiteral("メモの品物と数"));
    lines_->setHorizontalHeaderLabels(
        {QStringLiteral("品物"), QStringLiteral("数"), QStringLiteral("")});
    lines_->verticalHeader()->hide();
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Rows are as tall as the other tall controls, so the count box and the remove button fit.
    lines_->verticalHeader()->setDefaultSectionSize(kTallControl);
    cardSide->addWidget(lines_, 1);
    items->addLayout(cardSide, 2);
    layout->addLayout(items, 1);

    auto* budgetRow = new QHBoxLayout;
    fixedBudget_ = new QCheckBox(QStringLiteral("予算をメモで決める(&B)"));
    fixedBudget_->setObjectName(QStringLiteral("fixedBudget"));
    budget_ = new QSpinBox;
    budget_->setObjectName(QStringLiteral("cardBudget"));
    budget_->setAccessibleName(QStringLiteral("メモの予算（円）"));
    // The budget runs from 1 to kLargestErrandBudget in steps of 100. A card without a budget
    // starts the box at 1000, disabled until the check box is ticked.
    budget_->setRange(1, kLargestErrandBudget);
    budget_->setSingleStep(100);
    budget_->setSuffix(QStringLiteral(" 円"));
    budget_->setValue(card.budget.value_or(1000));
    fixedBudget_->setChecked(card.budget.has_value());
    budget_->setEnabled(card.budget.has_value());
    budgetRow->addWidget(fixedBudget_);
    budgetRow->addWidget(budget_);
    budgetRow->addWidget(new QLabel(QStringLiteral("（決めないときは、子どもが予算を入れます）")));
    budgetRow->addStretch(1);
    layout->addLayout(budgetRow);

    // With no class list, the whole-class choice is worded for everyone shopping on this computer,
    // and choosing pupils is disabled because there are none to tick.
    toClass_ = new QRadioButton(classList_.empty()
                                    ? QStringLiteral("この計算機で買い物をする人みんなに渡す(&A)")
                                    : QStringLiteral("学級みんなに渡す(&A)"));
    toClass_->setObjectName(QStringLiteral("toClass"));
    auto* toChosen = new QRadioButton(QStringLiteral("選んだ人だけに渡す(&S)"));
    toChosen->setObjectName(QStringLiteral("toChosen"));
    pupils_ = new QListWidget;
    pupils_->setObjectName(QStringLiteral("cardPupils"));
    pupils_->setAccessibleName(QStringLiteral("メモを渡す人"));
    pupils_->setMaximumHeight(140);
    // Each pupil's id is kept as item data and ticked when the card already names them, so the
    // earlier choice survives even while the whole-class choice is on.
    for (const ClassPupil& pupil : classList_) {
        auto* item = new QListWidgetItem(pupil.name, pupils_);
        item->setData(Qt::UserRole, pupil.id);
        const bool given =
            std::find(card.pupils.begin(), card.pupils.end(), pupil.id) != card.pupils.end();
        item->setCheckState(given ? Qt::Checked : Qt::Unchecked);
    }
    // A card naming no one, or a computer without a class list, starts on the whole class.
    toClass_->setChecked(card.pupils.empty() || classList_.empty());
    toChosen->setChecked(!toClass_->isChecked());
    toChosen->setEnabled(!classList_.empty());
    pupils_->setEnabled(toChosen->isChecked());
    layout->addWidget(toClass_);
    layout->addWidget(toChosen);
    layout->addWidget(pupils_);

    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("cardProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #a00000;"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (QAbstractButton* button : buttons->buttons()) button->setMinimumHeight(kTallControl);
    layout->addWidget(buttons);

    connect(shop_, &QComboBox::currentIndexChanged, this, [this] {
        // Another shop's items cannot stay on the card.
        lines_->setRowCount(0);
        ShowCatalogue();
    });
    // itemActivated fires on a double click or Enter, and both add the current item just as the
    // button does.
    connect(catalogue_, &QListWidget::itemActivated, this, [this] { AddChosenItem(); });
    connect(add, &QPushButton::clicked, this, &ErrandCardDialog::AddChosenItem);
    connect(fixedBudget_, &QCheckBox::toggled, budget_, &QSpinBox::setEnabled);
    connect(toChosen, &QRadioButton::toggled, pupils_, &QListWidget::setEnabled);
    connect(buttons, &QDialogButtonBox::accepted, this, &ErrandCardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ErrandCardDialog::reject);
    // The catalogue is drawn before the card's lines are added; those lines come from the card as
    // stored and are not checked against the shop.
    ShowCatalogue();
    for (const ErrandLine& line : card.lines) AddLine(line.item, line.count);
    resize(1000, 760);
}

// The chosen shop's program name, which Card() stores and ShowCatalogue looks up.
QString ErrandCardDialog::Shop() const { return shop_->currentData().toString(); }

// Lists each item of every category of the chosen shop once, as an icon with a name line and a
// price line. The name alone goes into UserRole for adding, and the name with the price into the
// accessible text.
void ErrandCardDialog::ShowCatalogue() {
    catalogue_->clear();
    const ShopEntry& shop = ShopNamed(Shop().toStdString());
    for (const CategoryConfig& category : shop.configuration().categories) {
        for (const ItemSlot& slot : category.items) {
            const QString name = QString::fromUtf8(slot.name);
            // An item already listed is found by its name plus the line break and skipped, so an
            // item in two categories appears once; the line break stops a name from matching a
            // longer name it begins.
            if (!catalogue_->findItems(name + QLatin1Char('\n'), Qt::MatchStartsWith).isEmpty()) {
                continue;
            }
            const QPixmap picture = QPixmap(QString::fromUtf8(slot.picture))
                                        .scaled(kItemIconWidth, kItemIconHeight,
                                                Qt::KeepAspectRatio, Qt::SmoothTransformation);
            auto* item = new QListWidgetItem(
                QIcon(picture), name + QLatin1Char('\n') + QString::fromUtf8(slot.priceCaption),
                catalogue_);
            item->setData(Qt::UserRole, name);
            item->setData(Qt::AccessibleTextRole,
                          name + QLatin1Char(' ') + QString::fromUtf8(slot.priceCaption));
        }
    }
    // Selecting the first item lets the add button work at once; an empty shop leaves nothing
    // current, and AddChosenItem then does nothing.
    if (catalogue_->count() > 0) catalogue_->setCurrentRow(0);
}

// An item already on the card has its count raised by one instead of getting a second line.
// Otherwise a line with count 1 is added, unless the card already holds kMostErrandLines lines.
void ErrandCardDialog::AddChosenItem() {
    const QListWidgetItem* chosen = catalogue_->currentItem();
    if (chosen == nullptr) return;
    const QString item = chosen->data(Qt::UserRole).toString();
    for (int row = 0; row < lines_->rowCount(); ++row) {
        if (lines_->item(row, 0)->data(Qt::UserRole).toString() != item) continue;
        auto* count = qobject_cast<QSpinBox*>(lines_->cellWidget(row, 1));
        // setValue clamps to kLargestErrandCount, so repeated adds stop at that count.
        count->setValue(count->value() + 1);
        return;
    }
    // The limit applies only to new items, so raising the count of an existing line always works.
    if (lines_->rowCount() >= kMostErrandLines) {
        problem_->setText(QStringLiteral("メモに入る品物は %1 つまでです").arg(kMostErrandLines));
        return;
    }
    AddLine(item, 1);
}

// Appends a row holding the name, a count box and a remove button. The name cell's UserRole keeps
// the item key that Card() and AddChosenItem read.
void ErrandCardDialog::AddLine(const QString& item, int count) {
    const int row = lines_->rowCount();
    lines_->insertRow(row);
    auto* name = new QTableWidgetItem(item);
    name->setData(Qt::UserRole, item);
    lines_->setItem(row, 0, name);
    auto* spin = new QSpinBox;
    // The spin box clamps counts to 1..kLargestErrandCount, e.g. a stored 0 shows as 1.
    spin->setRange(1, kLargestErrandCount);
    spin->setValue(count);
    spin->setAccessibleName(QStringLiteral("%1の数").arg(item));
    lines_->setCellWidget(row, 1, spin);
    auto* remove = new QPushButton(QStringLiteral("外す"));
    remove->setAccessibleName(QStringLiteral("%1を外す").arg(item));
    lines_->setCellWidget(row, 2, remove);
    // The row is looked up from the name item at click time, because removing an earlier row
    // shifts the number this row had when it was made.
    connect(remove, &QPushButton::clicked, this, [this, name] { lines_->removeRow(name->row()); });
}

// Lines follow table order, and the budget is set only when it is fixed. Pupils are the ticked
// ones, taken only when the card does not go to the whole class, so an empty pupils list means the
// whole class.
ErrandCard ErrandCardDialog::Card() const {
    ErrandCard card{.id = id_,
                    .name = name_->text().trimmed(),
                    .shop = Shop(),
                    .position = position_,
                    .withdrawn = withdrawn_};
    for (int row = 0; row < lines_->rowCount(); ++row) {
        card.lines.push_back({lines_->item(row, 0)->data(Qt::UserRole).toString(),
                              qobject_cast<QSpinBox*>(lines_->cellWidget(row, 1))->value()});
    }
    if (fixedBudget_->isChecked()) card.budget = budget_->value();
    if (!toClass_->isChecked()) {
        for (int row = 0; row < pupils_->count(); ++row) {
            if (pupils_->item(row)->checkState() == Qt::Checked) {
                card.pupils.push_back(pupils_->item(row)->data(Qt::UserRole).toString());
            }
        }
    }
    return card;
}

// WhyNotKept is checked first. Only when it passes is an empty choice of pupils refused, since
// Card() would otherwise read it as the whole class.
void ErrandCardDialog::accept() {
    const ErrandCard card = Card();
    QString problem = WhyNotKept(card);
    if (problem.isEmpty() && !toClass_->isChecked() && card.pupils.empty()) {
        problem = QStringLiteral("メモを渡す人を選んでください");
    }
    if (!problem.isEmpty()) {
        problem_->setText(problem);
        return;
    }
    QDialog::accept();
}

// Builds the register money dialog: a check box and picture per kind of money, plus a class box
// for a pupil who may follow the class.
RegisterLevelDialog::RegisterLevelDialog(const QString& whose, std::uint16_t offered,
                                         bool asTheClass, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("レジで使うお金"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("%1のレジに出すお金を選びます。選ばなかったお金は、絵も入れる所も出ません。")
            .arg(whose)));
    if (asTheClass) {
        asTheClass_ = new QCheckBox(QStringLiteral("学級と同じにする(&C)"));
        asTheClass_->setObjectName(QStringLiteral("asTheClass"));
        asTheClass_->setChecked(!IsOfferable(offered));
        layout->addWidget(asTheClass_);
    }
    auto* grid = new QGridLayout;
    for (int row = 0; row < kMoneyKinds; ++row) {
        const Money& money = MoneyTable()[row];
        auto* box = new QCheckBox(QString::fromUtf8(money.spoken));
        box->setObjectName(QStringLiteral("money%1").arg(money.yen));
        const QPixmap picture = QPixmap(QString::fromUtf8(money.picture))
                                    .scaledToHeight(kMoneyIconHeight, Qt::SmoothTransformation);
        box->setIcon(QIcon(picture));
        box->setIconSize(picture.size());
        box->setMinimumHeight(kTallControl);
        box->setChecked(!IsOfferable(offered) || (offered & (1u << row)) != 0);
        money_[std::size_t(row)] = box;
        // Coins above, notes below, as at the register.
        grid->addWidget(box, money.yen >= 1000 ? 1 : 0, money.yen >= 1000 ? row - 6 : row);
        if (asTheClass_ != nullptr) {
            box->setEnabled(!asTheClass_->isChecked());
            // While the class box is checked every money box is greyed; the ticks stay but are
            // ignored by Offered().
            connect(asTheClass_, &QCheckBox::toggled, box, &QCheckBox::setDisabled);
        }
    }
    layout->addLayout(grid);
    problem_ = new QLabel;
    problem_->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (QAbstractButton* button : buttons->buttons()) button->setMinimumHeight(kTallControl);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RegisterLevelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RegisterLevelDialog::reject);
}

std::uint16_t RegisterLevelDialog::Offered() const {
    // Bit row is set for each ticked box; 0 means the class's level.
    if (asTheClass_ != nullptr && asTheClass_->isChecked()) return 0;
    std::uint16_t offered = 0;
    for (int row = 0; row < kMoneyKinds; ++row) {
        if (money_[std::size_t(row)]->isChecked()) offered |= std::uint16_t(1u << row);
    }
    return offered;
}

void RegisterLevelDialog::accept() {
    // A mask of 0 is accepted only when the class box is there and checked.
    if (Offered() == 0 && (asTheClass_ == nullptr || !asTheClass_->isChecked())) {
        problem_->setText(QStringLiteral("お金を 1 つ以上選んでください"));
        return;
    }
    QDialog::accept();
}

// Builds the cards table with buttons to make, change, withdraw and import cards, then the pupils
// table with buttons for the class's and the chosen pupil's register money. Activating a card row
// opens it just as the change button does. The closing Show() draws the empty tables and the hint
// for having no cards.
ErrandPage::ErrandPage(TeacherServices& services, Actions actions, QWidget* parent)
    : QWidget(parent), services_(services), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(QStringLiteral(
        "おつかいメモは、買う物と数を決めて子どもに渡すメモです。メモのある売り場は、"
        "始めにメモを見せます。"));
    about->setWordWrap(true);
    layout->addWidget(about);
    cards_ = Table(QStringLiteral("errandCards"), QStringLiteral("おつかいメモ"),
                   {QStringLiteral("メモ"), QStringLiteral("売り場"), QStringLiteral("品物"),
                    QStringLiteral("予算"), QStringLiteral("渡した人"), QStringLiteral("できた人"),
                    QStringLiteral("1回目の支払いで")});
    layout->addWidget(cards_, 1);
    showWithdrawn_ = new QCheckBox(QStringLiteral("取り下げたメモも出す"));
    showWithdrawn_->setObjectName(QStringLiteral("showWithdrawn"));
    layout->addWidget(showWithdrawn_);
    auto* cardActions = new QHBoxLayout;
    auto* make = TallButton(QStringLiteral("作る"), QStringLiteral("newCard"));
    auto* edit = TallButton(QStringLiteral("直す・渡す"), QStringLiteral("editCard"));
    auto* withdraw =
        TallButton(QStringLiteral("取り下げる／もどす"), QStringLiteral("withdrawCard"));
    auto* import =
        TallButton(QStringLiteral("メモを読み込む（CSV）"), QStringLiteral("importErrands"));
    for (QPushButton* button : {make, edit, withdraw, import}) cardActions->addWidget(button);
    cardActions->addStretch(1);
    layout->addLayout(cardActions);
    pupils_ = Table(
        QStringLiteral("errandPupils"), QStringLiteral("児童生徒ごとのおつかい"),
        {QStringLiteral("児童生徒"), QStringLiteral("渡したメモ"), QStringLiteral("できたメモ"),
         QStringLiteral("1回目の支払いで"), QStringLiteral("レジで使うお金")});
    layout->addWidget(pupils_, 1);
    auto* levelActions = new QHBoxLayout;
    auto* classLevel = TallButton(QStringLiteral("学級のレジのお金"), QStringLiteral("classLevel"));
    auto* pupilLevel =
        TallButton(QStringLiteral("この人のレジのお金"), QStringLiteral("pupilLevel"));
    levelActions->addWidget(classLevel);
    levelActions->addWidget(pupilLevel);
    levelActions->addStretch(1);
    layout->addLayout(levelActions);
    note_ = new QLabel;
    note_->setWordWrap(true);
    layout->addWidget(note_);
    connect(make, &QPushButton::clicked, this, &ErrandPage::NewCard);
    connect(edit, &QPushButton::clicked, this, &ErrandPage::EditCard);
    connect(cards_, &QTableWidget::activated, this, &ErrandPage::EditCard);
    connect(withdraw, &QPushButton::clicked, this, &ErrandPage::Withdraw);
    connect(import, &QPushButton::clicked, this, [this] { actions_.importCards(); });
    connect(classLevel, &QPushButton::clicked, this, [this] { SetLevel(true); });
    connect(pupilLevel, &QPushButton::clicked, this, [this] { SetLevel(false); });
    // Toggling the withdrawn box redraws, because Show() filters withdrawn cards.
    connect(showWithdrawn_, &QCheckBox::toggled, this, &ErrandPage::Show);
    Show();
}

void ErrandPage::SetCards(std::vector<ErrandCard> cards) {
    // A stable sort by position keeps the given order among equal positions; the sort comes before
    // the comparison, so the same cards in another order do not redraw.
    std::stable_sort(cards.begin(), cards.end(), [](const ErrandCard& a, const ErrandCard& b) {
        return a.position < b.position;
    });
    // Equal lists return early and leave the selection as it is.
    if (cards == cardList_) return;
    cardList_ = std::move(cards);
    Show();
}

void ErrandPage::SetLevels(std::vector<RegisterLevel> levels) {
    if (levels == levels_) return;
    levels_ = std::move(levels);
    Show();
}

void ErrandPage::SetClassList(std::vector<ClassPupil> list) {
    if (list == classList_) return;
    classList_ = std::move(list);
    Show();
}

void ErrandPage::SetTrips(const std::vector<TripSummary>& trips) {
    trips_.clear();
    // Only trips made with a card are kept. Unlike the other setters, this one redraws on every
    // call.
    std::copy_if(trips.begin(), trips.end(), std::back_inserter(trips_),
                 [](const TripSummary& trip) { return !trip.errandCard.isEmpty(); });
    Show();
}

// Pupils shown on the class list come first, with id and name. Only when there are none is each
// name recorded on card trips listed once, without an id, in the order first seen.
std::vector<ErrandPage::PupilRow> ErrandPage::Rows() const {
    std::vector<PupilRow> rows;
    for (const ClassPupil& pupil : OnTheTiles(classList_)) rows.push_back({pupil.id, pupil.name});
    if (!rows.empty()) return rows;
    // Without a class list, the pupils this computer has seen shopping by a card.
    for (const TripSummary& trip : trips_) {
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const PupilRow& row) { return row.name == trip.recordedPupil; })) {
            rows.push_back({QString(), trip.recordedPupil});
        }
    }
    return rows;
}

std::vector<TripSummary> ErrandPage::TripsOf(const PupilRow& pupil) const {
    std::vector<TripSummary> theirs;
    // Both id and name go to IsTripOf, since rows built from trips carry no id.
    std::copy_if(trips_.begin(), trips_.end(), std::back_inserter(theirs),
                 [&](const TripSummary& trip) { return IsTripOf(trip, pupil.id, pupil.name); });
    return theirs;
}

// The selected card is read before the tables change so it can be restored. Each pupil's outcomes
// are computed once and feed both tables: a card row sums every pupil's outcomes for its id, and a
// pupil row sums that pupil's own.
void ErrandPage::Show() {
    const std::optional<ErrandCard> before = ChosenCard();
    shownPupils_ = Rows();
    std::vector<std::vector<CardOutcome>> outcomes;
    for (const PupilRow& pupil : shownPupils_) {
        outcomes.push_back(PupilsCards(cardList_, pupil.id, TripsOf(pupil)));
    }

    shownCards_.clear();
    for (const ErrandCard& card : cardList_) {
        // Withdrawn cards are listed only while the box is ticked, but outcomes were computed over
        // all cards.
        if (!card.withdrawn || showWithdrawn_->isChecked()) shownCards_.push_back(card);
    }
    cards_->setRowCount(int(shownCards_.size()));
    for (int row = 0; row < int(shownCards_.size()); ++row) {
        const ErrandCard& card = shownCards_[std::size_t(row)];
        std::vector<CardOutcome> ofCard;
        // E.g. two pupils each with one outcome for this card give the card counts built from
        // those two outcomes.
        for (const std::vector<CardOutcome>& pupil : outcomes) {
            for (const CardOutcome& outcome : pupil) {
                if (outcome.card == card.id) ofCard.push_back(outcome);
            }
        }
        const ErrandCounts counts = Count(ofCard);
        QString name = card.name;
        if (card.withdrawn) name += QStringLiteral("（取り下げたメモ）");
        SetRow(cards_, row,
               {name, ShopName(card.shop), CardItems(card), Budget(card), Given(card, classList_),
                OutOf(counts.done, counts.given), OutOf(counts.doneFirstTry, counts.given)},
               card.withdrawn);
        // The card chosen before is found again by id, since its row may have moved.
        if (before && before->id == card.id) cards_->selectRow(row);
    }
    // When that card is gone or hidden, the first row is selected instead.
    if (!cards_->selectionModel()->hasSelection() && !shownCards_.empty()) cards_->selectRow(0);

    pupils_->setRowCount(int(shownPupils_.size()));
    for (int row = 0; row < int(shownPupils_.size()); ++row) {
        const PupilRow& pupil = shownPupils_[std::size_t(row)];
        const ErrandCounts counts = Count(outcomes[std::size_t(row)]);
        SetRow(
            pupils_, row,
            {pupil.name, QString::number(counts.given), OutOf(counts.done, counts.given),
             OutOf(counts.doneFirstTry, counts.given), OfferedMoney(OfferedTo(levels_, pupil.id))});
    }
    // With no pupil selected, the first pupil row is selected.
    if (!pupils_->selectionModel()->hasSelection() && !shownPupils_.empty()) pupils_->selectRow(0);
    note_->setText(
        cardList_.empty()
            ? QStringLiteral(
                  "おつかいメモはまだありません。［作る］か［メモを読み込む］で作ります。")
            : QStringLiteral("「できた」は、メモのとおりに買って正しく払えたこと。"
                             "「1回目の支払いで」は、それが最初の支払いでできたことです。"));
}

// The selected row indexes shownCards_ and not cardList_, because withdrawn cards may be hidden; a
// row past its end gives no card.
std::optional<ErrandCard> ErrandPage::ChosenCard() {
    const QModelIndexList rows = cards_->selectionModel()->selectedRows();
    if (rows.isEmpty() || std::size_t(rows.front().row()) >= shownCards_.size()) {
        return std::nullopt;
    }
    return shownCards_[std::size_t(rows.front().row())];
}

void ErrandPage::NewCard() {
    // A new card gets a fresh id, the first shop and a position one past the largest, e.g.
    // positions 0, 3 and 1 give 4.
    ErrandCard fresh{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                     .shop = QString::fromLatin1(Shops().front().program)};
    for (const ErrandCard& card : cardList_) {
        fresh.position = std::max(fresh.position, card.position + 1);
    }
    ErrandCardDialog dialog(fresh, classList_, this);
    // The card is saved only when the dialog is accepted.
    if (services_.Run(dialog)) actions_.saveCards({dialog.Card()});
}

void ErrandPage::EditCard() {
    const std::optional<ErrandCard> card = ChosenCard();
    if (!card) return;
    ErrandCardDialog dialog(*card, classList_, this);
    // Only an accepted card that differs from the one opened is saved, so OK without changes
    // writes nothing.
    if (services_.Run(dialog) && dialog.Card() != *card) actions_.saveCards({dialog.Card()});
}

void ErrandPage::Withdraw() {
    std::optional<ErrandCard> card = ChosenCard();
    if (!card) return;
    // Withdrawing asks first, bringing a card back does not; the saved card has its withdrawn flag
    // flipped.
    if (!card->withdrawn &&
        !services_.Confirm(this, QStringLiteral("メモを取り下げる"),
                           QStringLiteral("「%1」を取り下げます。売り場に出なくなりますが、"
                                          "記録は残ります。よろしいですか？")
                               .arg(card->name))) {
        return;
    }
    card->withdrawn = !card->withdrawn;
    actions_.saveCards({*card});
}

// Finds whose level is being set, shows the dialog with the current value and saves the result
// under the pupil's id, or under an empty id for the class. Only an accepted, changed value is
// saved.
void ErrandPage::SetLevel(bool forTheClass) {
    QString pupilId;
    QString whose = QStringLiteral("学級みんな");
    if (!forTheClass) {
        const QModelIndexList rows = pupils_->selectionModel()->selectedRows();
        if (rows.isEmpty() || std::size_t(rows.front().row()) >= shownPupils_.size()) return;
        const PupilRow& pupil = shownPupils_[std::size_t(rows.front().row())];
        // Known by name only, a pupil has the level of this computer's class.
        if (pupil.id.isEmpty()) {
            forTheClass = true;
        } else {
            pupilId = pupil.id;
            whose = pupil.name + QStringLiteral("さん");
        }
    }
    // A pupil without a level of their own has the class's.
    std::uint16_t offered = forTheClass ? kEveryCoinAndNote : 0;
    // A stored level replaces the default; when several share an id, the last one wins.
    for (const RegisterLevel& level : levels_) {
        if (level.pupilId == pupilId) offered = level.offered;
    }
    // The follow-the-class box is offered only for a pupil with an id; a 0 from it is saved for
    // that pupil like any other changed value.
    RegisterLevelDialog dialog(whose, offered, !forTheClass, this);
    if (services_.Run(dialog) && dialog.Offered() != offered) {
        actions_.saveLevels({{pupilId, dialog.Offered()}});
    }
}

}  // namespace minaton
