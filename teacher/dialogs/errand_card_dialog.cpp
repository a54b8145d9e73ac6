/*
 * Builds the dialog for one errand card: a name, a shop from the registry, that shop's items as a
 * picture grid, a table of chosen items with counts, an optional fixed budget, and the pupils who
 * get the card. The catalogue is filled from the selected shop. Whenever the shop changes, the
 * catalogue is filled again and the table is emptied. Items reach the table through AddChosenItem
 * or AddLine. Card reads every widget back into an ErrandCard, and accept keeps the dialog open
 * while WhyNotKept or the pupil choice finds a problem.
 */
#include "teacher/dialogs/errand_card_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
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
#include <QVBoxLayout>
#include <algorithm>

#include "shops/registry.h"
#include "teacher/widgets/teacher_controls.h"

namespace minaton {

namespace {

constexpr int kItemIconWidth = 96;
constexpr int kItemIconHeight = 76;

}  // namespace

// id, position and withdrawn are not shown for editing; they are only carried through so that Card
// returns them unchanged.
ErrandCardDialog::ErrandCardDialog(const ErrandCard& card, const std::vector<ClassPupil>& pupils,
                                   QWidget* parent)
    : QDialog(parent),
      classList_(OnTheTiles(pupils)),
      id_(card.id),
      position_(card.position),
      withdrawn_(card.withdrawn) {
    // A card with an empty name gets the "make" title, any other the "change" title.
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
    for (const ShopEntry& shop : Shops()) {
        shop_->addItem(shop.Caption(), QString::fromLatin1(shop.program));
    }
    // A shop missing from the registry leaves the first shop selected.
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
    // Each grid cell leaves 48 pixels beyond the icon for the two-line caption. The minimum width
    // fits four cells: 4 × 144 + 24 = 600.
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
    // Columns: the item name, with the bare name also stored in UserRole; a count spin box; and a
    // remove button.
    lines_ = new QTableWidget(0, 3);
    lines_->setObjectName(QStringLiteral("cardLines"));
    lines_->setAccessibleName(QStringLiteral("メモの品物と数"));
    lines_->setHorizontalHeaderLabels(
        {QStringLiteral("品物"), QStringLiteral("数"), QStringLiteral("")});
    lines_->verticalHeader()->hide();
    // Counts change only through the spin boxes, never by editing cells.
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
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
    budget_->setRange(1, kLargestErrandBudget);
    budget_->setSingleStep(100);
    budget_->setSuffix(QStringLiteral(" 円"));
    // A card without a budget still shows 1000 in the disabled box, and Card ignores it while the
    // check box is off.
    budget_->setValue(card.budget.value_or(1000));
    fixedBudget_->setChecked(card.budget.has_value());
    budget_->setEnabled(card.budget.has_value());
    budgetRow->addWidget(fixedBudget_);
    budgetRow->addWidget(budget_);
    budgetRow->addWidget(new QLabel(QStringLiteral("（決めないときは、子どもが予算を入れます）")));
    budgetRow->addStretch(1);
    layout->addLayout(budgetRow);

    // With no class list, the whole-class choice is the only one: the lines below disable the
    // chosen-pupils option and force this one on.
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
    for (const ClassPupil& pupil : classList_) {
        auto* item = new QListWidgetItem(pupil.name, pupils_);
        item->setData(Qt::UserRole, pupil.id);
        const bool given =
            std::find(card.pupils.begin(), card.pupils.end(), pupil.id) != card.pupils.end();
        item->setCheckState(given ? Qt::Checked : Qt::Unchecked);
    }
    // An empty pupil list on the card means everyone, so toClass_ starts checked.
    toClass_->setChecked(card.pupils.empty() || classList_.empty());
    toChosen->setChecked(!toClass_->isChecked());
    toChosen->setEnabled(!classList_.empty());
    pupils_->setEnabled(toChosen->isChecked());
    layout->addWidget(toClass_);
    layout->addWidget(toChosen);
    layout->addWidget(pupils_);

    problem_ = ProblemLine(QStringLiteral("cardProblem"));
    layout->addWidget(problem_);
    layout->addWidget(OkAndCancel(this));

    // Any shop change, even back to the same shop, clears every line.
    connect(shop_, &QComboBox::currentIndexChanged, this, [this] {
        // Another shop's items cannot stay on the card.
        lines_->setRowCount(0);
        ShowCatalogue();
    });
    // itemActivated fires on a double-click or on Enter, so both add the item.
    connect(catalogue_, &QListWidget::itemActivated, this, [this] { AddChosenItem(); });
    connect(add, &QPushButton::clicked, this, &ErrandCardDialog::AddChosenItem);
    connect(fixedBudget_, &QCheckBox::toggled, budget_, &QSpinBox::setEnabled);
    connect(toChosen, &QRadioButton::toggled, pupils_, &QListWidget::setEnabled);
    // The catalogue is filled before the card's stored lines come in. Those lines go through
    // AddLine directly, so they are neither merged nor held to the line limit.
    ShowCatalogue();
    for (const ErrandLine& line : card.lines) AddLine(line.item, line.count);
    resize(1000, 760);
}

// The current shop's program name, stored as item data when the combo box was filled.
QString ErrandCardDialog::Shop() const { return shop_->currentData().toString(); }

void ErrandCardDialog::ShowCatalogue() {
    catalogue_->clear();
    const ShopEntry& shop = ShopNamed(Shop().toStdString());
    for (const CategoryConfig& category : shop.configuration().categories) {
        for (const ItemSlot& slot : category.items) {
            const QString name = QString::fromUtf8(slot.name);
            // A caption is the name, a newline, then the price. Matching the start "name\n" finds
            // an item already listed under exactly that name, not a longer name that only begins
            // the same way. An item is therefore shown once even when several categories hold it.
            if (!catalogue_->findItems(name + QLatin1Char('\n'), Qt::MatchStartsWith).isEmpty()) {
                continue;
            }
            const QPixmap picture = QPixmap(QString::fromUtf8(slot.picture))
                                        .scaled(kItemIconWidth, kItemIconHeight,
                                                Qt::KeepAspectRatio, Qt::SmoothTransformation);
            auto* item = new QListWidgetItem(
                QIcon(picture), name + QLatin1Char('\n') + QString::fromUtf8(slot.priceCaption),
                catalogue_);
            // The bare name is kept apart so that AddChosenItem never has to take the caption
            // apart.
            item->setData(Qt::UserRole, name);
            item->setData(Qt::AccessibleTextRole,
                          name + QLatin1Char(' ') + QString::fromUtf8(slot.priceCaption));
        }
    }
    // Selecting the first item lets the add button work at once.
    if (catalogue_->count() > 0) catalogue_->setCurrentRow(0);
}

// An item already on the card gets one more rather than a second row. A new item is refused, with
// a message, once the table holds kMostErrandLines rows.
void ErrandCardDialog::AddChosenItem() {
    const QListWidgetItem* chosen = catalogue_->currentItem();
    if (chosen == nullptr) return;
    const QString item = chosen->data(Qt::UserRole).toString();
    for (int row = 0; row < lines_->rowCount(); ++row) {
        if (lines_->item(row, 0)->data(Qt::UserRole).toString() != item) continue;
        auto* count = qobject_cast<QSpinBox*>(lines_->cellWidget(row, 1));
        // At kLargestErrandCount the spin box clamps the value, so the count stays at its maximum.
        count->setValue(count->value() + 1);
        return;
    }
    if (lines_->rowCount() >= kMostErrandLines) {
        problem_->setText(QStringLiteral("メモに入る品物は %1 つまでです").arg(kMostErrandLines));
        return;
    }
    AddLine(item, 1);
}

void ErrandCardDialog::AddLine(const QString& item, int count) {
    const int row = lines_->rowCount();
    lines_->insertRow(row);
    auto* name = new QTableWidgetItem(item);
    name->setData(Qt::UserRole, item);
    lines_->setItem(row, 0, name);
    auto* spin = new QSpinBox;
    spin->setRange(1, kLargestErrandCount);
    spin->setValue(count);
    spin->setAccessibleName(QStringLiteral("%1の数").arg(item));
    lines_->setCellWidget(row, 1, spin);
    auto* remove = new QPushButton(QStringLiteral("外す"));
    remove->setAccessibleName(QStringLiteral("%1を外す").arg(item));
    lines_->setCellWidget(row, 2, remove);
    // The row is read from the name cell at click time, not captured when the row was made,
    // because earlier removals shift the rows below.
    connect(remove, &QPushButton::clicked, this, [this, name] { lines_->removeRow(name->row()); });
}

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
    // The budget is set only while the check box is on; otherwise it stays empty and pupils enter
    // one.
    if (fixedBudget_->isChecked()) card.budget = budget_->value();
    // Choosing the whole class leaves the pupil list empty, which is how a card given to everyone
    // is stored.
    if (!toClass_->isChecked()) {
        for (int row = 0; row < pupils_->count(); ++row) {
            if (pupils_->item(row)->checkState() == Qt::Checked) {
                card.pupils.push_back(pupils_->item(row)->data(Qt::UserRole).toString());
            }
        }
    }
    return card;
}

// WhyNotKept is asked first, and the pupil check runs only when it found nothing. On a problem the
// dialog stays open and shows it.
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

}  // namespace minaton
