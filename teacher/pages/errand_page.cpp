// The practice: errand cards made from a shop's catalogue and given to pupils, how each came
// out, and which coins and notes the register offers each pupil.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "shops/registry.h"
#include "shops/shop_names.h"
#include "teacher/desk/errand_tally.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/dialogs/errand_card_dialog.h"
#include "teacher/dialogs/register_level_dialog.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/rows_model.h"
#include "teacher/widgets/teacher_controls.h"
#include "teacher/widgets/teacher_services.h"

namespace minaton {

namespace {

// Shows the practice's errand cards, each with its shop, items, budget, who it was given to and
// how many pupils did it. Below them is a table of pupils with their own counts and the register
// money offered to each. Show rebuilds both tables: it gathers the trips made on a card, takes
// pupil rows from the class list or else from names on those trips, and has ClassCards turn them
// into outcomes, which are counted once per card and once per pupil. The buttons read the chosen
// row, run a dialog through services_, and pass only changed cards or levels to the desk to save.
QString CardItems(const ErrandCard& card) {
    QStringList items;
    for (const ErrandLine& line : card.lines) {
        items << QStringLiteral("%1 %2").arg(line.item, QString::number(line.count));
    }
    return items.join(QStringLiteral("、"));
}

// Without a budget the pupil decides the amount; with one, such as 300, the cell reads "300 円".
QString Budget(const ErrandCard& card) {
    return card.budget ? QStringLiteral("%1 円").arg(*card.budget) : QStringLiteral("自分で決める");
}

// An empty pupils list means the card went to the whole class. An id missing from the class list
// still gets a placeholder name, so a pupil who left the list does not vanish from the cell.
QString Given(const ErrandCard& card, const std::vector<ClassPupil>& classList) {
    if (card.pupils.empty()) return QStringLiteral("学級みんな");
    QStringList names;
    for (const QString& id : card.pupils) {
        const ClassPupil* pupil = PupilWithId(classList, id);
        names << (pupil != nullptr ? pupil->name : QStringLiteral("（名簿にない人）"));
    }
    return names.join(QStringLiteral("、"));
}

// Gives a dash when nothing was given, not "0 / 0"; 3 done of 5 given reads "3 / 5".
QString OutOf(int part, int whole) {
    return whole == 0 ? QStringLiteral("—") : QStringLiteral("%1 / %2").arg(part).arg(whole);
}

class ErrandPage : public TeacherPage {
public:
    explicit ErrandPage(PageHost& host);

private:
    // A row of the pupils' table: a pupil of the class list, or one known by name only.
    struct PupilRow {
        QString id;
        QString name;
    };

    void Show();
    std::vector<const TripSummary*> TripsByCard() const;
    std::vector<PupilRow> Rows(const std::vector<const TripSummary*>& byCard) const;
    std::optional<ErrandCard> ChosenCard();
    void NewCard();
    void EditCard();
    void Withdraw();
    void SetLevel(bool forTheClass);
    void SaveCards(const std::vector<ErrandCard>& changed);
    void SaveLevels(const std::vector<RegisterLevel>& changed);
    void Import();

    TeacherDesk& desk_;
    TeacherServices& services_;
    // Every card the desk holds, withdrawn ones too, sorted by position. It is filled only when
    // the desk signals PracticeChanged.
    std::vector<ErrandCard> cardList_;
    // The cards in the card table, in row order, so a selected row number indexes it directly.
    std::vector<ErrandCard> shownCards_;
    // The pupils' table rows in order; Show relies on the outcomes from ClassCards lining up with
    // these rows one for one.
    std::vector<PupilRow> shownPupils_;
    RowsModel* cardRows_;
    RowsModel* pupilRows_;
    QTableView* cards_;
    QTableView* pupils_;
    QCheckBox* showWithdrawn_;
    QLabel* note_;
};

ErrandPage::ErrandPage(PageHost& host)
    : TeacherPage(QStringLiteral("おつかい")), desk_(host.desk), services_(host.services) {
    auto* layout = new QVBoxLayout(this);
    auto* about = new QLabel(QStringLiteral(
        "おつかいメモは、買う物と数を決めて子どもに渡すメモです。メモのある売り場は、"
        "始めにメモを見せます。"));
    about->setWordWrap(true);
    layout->addWidget(about);
    cardRows_ =
        new RowsModel({QStringLiteral("メモ"), QStringLiteral("売り場"), QStringLiteral("品物"),
                       QStringLiteral("予算"), QStringLiteral("渡した人"),
                       QStringLiteral("できた人"), QStringLiteral("1回目の支払いで")},
                      this);
    cards_ = ListOfRows(QStringLiteral("errandCards"), QStringLiteral("おつかいメモ"), cardRows_);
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
    pupilRows_ = new RowsModel(
        {QStringLiteral("児童生徒"), QStringLiteral("渡したメモ"), QStringLiteral("できたメモ"),
         QStringLiteral("1回目の支払いで"), QStringLiteral("レジで使うお金")},
        this);
    pupils_ = ListOfRows(QStringLiteral("errandPupils"), QStringLiteral("児童生徒ごとのおつかい"),
                         pupilRows_);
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
    // Activating a row, for instance by double-clicking it, edits the card just as the button
    // does.
    connect(cards_, &QTableView::activated, this, &ErrandPage::EditCard);
    connect(withdraw, &QPushButton::clicked, this, &ErrandPage::Withdraw);
    connect(import, &QPushButton::clicked, this, &ErrandPage::Import);
    connect(classLevel, &QPushButton::clicked, this, [this] { SetLevel(true); });
    connect(pupilLevel, &QPushButton::clicked, this, [this] { SetLevel(false); });
    // Ticking or unticking only changes which cards are listed, so a redraw is enough.
    connect(showWithdrawn_, &QCheckBox::toggled, this, &ErrandPage::Show);
    // A change to the practice reloads the cards and orders them by position; stable_sort keeps
    // the desk's order among cards with equal positions.
    connect(&desk_, &TeacherDesk::PracticeChanged, this, [this] {
        std::vector<ErrandCard> cards = desk_.Cards();
        std::stable_sort(cards.begin(), cards.end(), [](const ErrandCard& a, const ErrandCard& b) {
            return a.position < b.position;
        });
        cardList_ = std::move(cards);
        Show();
    });
    connect(&desk_, &TeacherDesk::ClassListChanged, this, &ErrandPage::Show);
    connect(&desk_, &TeacherDesk::TripsChanged, this, &ErrandPage::Show);
    Show();
}

// Pointers into the desk's trip record, kept only for trips made on an errand card. They hold only
// while that record is unchanged, so Show gathers them afresh each time.
std::vector<const TripSummary*> ErrandPage::TripsByCard() const {
    std::vector<const TripSummary*> byCard;
    for (const TripSummary& trip : desk_.Trips().Trips()) {
        if (!trip.errandCard.isEmpty()) byCard.push_back(&trip);
    }
    return byCard;
}

// Pupils from the class list, through OnTheTiles, are used alone when there are any; the fallback
// below runs only when that gives no pupil.
std::vector<ErrandPage::PupilRow> ErrandPage::Rows(
    const std::vector<const TripSummary*>& byCard) const {
    std::vector<PupilRow> rows;
    for (const ClassPupil& pupil : OnTheTiles(desk_.ClassList())) {
        rows.push_back({pupil.id, pupil.name});
    }
    if (!rows.empty()) return rows;
    // Without a class list, the pupils this computer has seen shopping by a card.
    QSet<QString> seen;
    // One row per distinct recorded name, in the order the trips come, with an empty id: trips by
    // A, B, A give rows A and B.
    for (const TripSummary* trip : byCard) {
        if (!seen.contains(trip->recordedPupil)) {
            seen.insert(trip->recordedPupil);
            rows.push_back({QString(), trip->recordedPupil});
        }
    }
    return rows;
}

void ErrandPage::Show() {
    // The chosen card is read before the models are refilled, so it can be found again by id
    // afterwards.
    const std::optional<ErrandCard> before = ChosenCard();
    const std::vector<const TripSummary*> byCard = TripsByCard();
    shownPupils_ = Rows(byCard);
    // One vector of outcomes per pupil row, in the order of shownPupils_, because the pupil table
    // below indexes it by row.
    const std::vector<std::vector<CardOutcome>> outcomes =
        ClassCards(cardList_, shownPupils_, byCard);

    shownCards_.clear();
    // Withdrawn cards are left out unless the box is ticked; the outcomes above were still worked
    // out from every card.
    for (const ErrandCard& card : cardList_) {
        if (!card.withdrawn || showWithdrawn_->isChecked()) shownCards_.push_back(card);
    }
    std::vector<ListRow> cardRows;
    for (int row = 0; row < int(shownCards_.size()); ++row) {
        const ErrandCard& card = shownCards_[std::size_t(row)];
        std::vector<CardOutcome> ofCard;
        // Picks this card's outcomes out of every pupil's by matching the card id, so the card row
        // sums over all pupils shown.
        for (const std::vector<CardOutcome>& pupil : outcomes) {
            for (const CardOutcome& outcome : pupil) {
                if (outcome.card == card.id) ofCard.push_back(outcome);
            }
        }
        // Both done and doneFirstTry are shown against given: with 5 given, 3 done and 2 at the
        // first try, the cells read "3 / 5" and "2 / 5".
        const ErrandCounts counts = Count(ofCard);
        QString name = card.name;
        if (card.withdrawn) name += QStringLiteral("（取り下げたメモ）");
        cardRows.push_back(
            {.cells = {name, ShopName(card.shop), CardItems(card), Budget(card),
                       Given(card, desk_.ClassList()), OutOf(counts.done, counts.given),
                       OutOf(counts.doneFirstTry, counts.given)},
             .grey = card.withdrawn});
    }
    cardRows_->SetRows(std::move(cardRows));
    // Selects the card chosen before, matched by id; if it is now hidden or gone, the line below
    // falls back to the first row.
    for (int row = 0; row < int(shownCards_.size()); ++row) {
        if (before && before->id == shownCards_[std::size_t(row)].id) cards_->selectRow(row);
    }
    if (!cards_->selectionModel()->hasSelection() && !shownCards_.empty()) cards_->selectRow(0);

    std::vector<ListRow> pupilRows;
    for (int row = 0; row < int(shownPupils_.size()); ++row) {
        const PupilRow& pupil = shownPupils_[std::size_t(row)];
        // The pupil's counts over every card, withdrawn ones included.
        const ErrandCounts counts = Count(outcomes[std::size_t(row)]);
        pupilRows.push_back(
            {.cells = {pupil.name, QString::number(counts.given), OutOf(counts.done, counts.given),
                       OutOf(counts.doneFirstTry, counts.given),
                       OfferedMoney(OfferedTo(desk_.Levels(), pupil.id))}});
    }
    pupilRows_->SetRows(std::move(pupilRows));
    // The pupil selection is not restored by id; the first row is chosen only when no row is
    // selected.
    if (!pupils_->selectionModel()->hasSelection() && !shownPupils_.empty()) pupils_->selectRow(0);
    note_->setText(
        cardList_.empty()
            ? QStringLiteral(
                  "おつかいメモはまだありません。［作る］か［メモを読み込む］で作ります。")
            : QStringLiteral("「できた」は、メモのとおりに買って正しく払えたこと。"
                             "「1回目の支払いで」は、それが最初の支払いでできたことです。"));
}

// The row is checked against shownCards_ because a selection can point past a list that has since
// got shorter. A copy is returned, so edits to it change nothing until they are saved.
std::optional<ErrandCard> ErrandPage::ChosenCard() {
    const QModelIndexList rows = cards_->selectionModel()->selectedRows();
    if (rows.isEmpty() || std::size_t(rows.front().row()) >= shownCards_.size()) {
        return std::nullopt;
    }
    return shownCards_[std::size_t(rows.front().row())];
}

void ErrandPage::NewCard() {
    // A fresh card gets a new id without braces, and the first entry of Shops() as its shop.
    ErrandCard fresh{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                     .shop = QString::fromLatin1(Shops().front().program)};
    // Raises the new card's position to at least one past every existing card's, withdrawn ones
    // included: positions 2 and 5 give at least 6, so the new card sorts last.
    for (const ErrandCard& card : cardList_) {
        fresh.position = std::max(fresh.position, card.position + 1);
    }
    ErrandCardDialog dialog(fresh, desk_.ClassList(), this);
    if (services_.Run(dialog)) SaveCards({dialog.Card()});
}

void ErrandPage::EditCard() {
    const std::optional<ErrandCard> card = ChosenCard();
    if (!card) return;
    ErrandCardDialog dialog(*card, desk_.ClassList(), this);
    // Saved only when the dialog is accepted and the card differs, so pressing OK without changing
    // anything writes nothing.
    if (services_.Run(dialog) && dialog.Card() != *card) SaveCards({dialog.Card()});
}

void ErrandPage::Withdraw() {
    std::optional<ErrandCard> card = ChosenCard();
    if (!card) return;
    // The same button both withdraws and brings back a card; MayTakeOff is told whether this time
    // is a withdrawal.
    if (!MayTakeOff(this, services_, !card->withdrawn, QStringLiteral("メモを取り下げる"),
                    QStringLiteral("「%1」を取り下げます。売り場に出なくなりますが、"
                                   "記録は残ります。よろしいですか？")
                        .arg(card->name))) {
        return;
    }
    // The copy's flag is flipped and that one card is saved; the other cards are not touched.
    card->withdrawn = !card->withdrawn;
    SaveCards({*card});
}

void ErrandPage::SetLevel(bool forTheClass) {
    QString pupilId;
    QString whose = QStringLiteral("学級みんな");
    // For one pupil, the row chosen in the pupils' table decides whose level is set; nothing
    // happens when no row is chosen.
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
    // The class's level is the entry whose pupilId is empty. If several entries match, the last
    // one in desk_.Levels() wins.
    for (const RegisterLevel& level : desk_.Levels()) {
        if (level.pupilId == pupilId) offered = level.offered;
    }
    RegisterLevelDialog dialog(whose, offered, !forTheClass, this);
    // Only a changed amount is saved, as one level keyed by pupilId, which is empty for the class.
    if (services_.Run(dialog) && dialog.Offered() != offered) {
        SaveLevels({{pupilId, dialog.Offered()}});
    }
}

void ErrandPage::SaveCards(const std::vector<ErrandCard>& changed) {
    // Telling turns the two messages into the callback that reports how the save went.
    desk_.SaveErrandCards(changed, Telling(desk_, QStringLiteral("おつかいメモを保存しました。"),
                                           QStringLiteral("おつかいメモを保存できませんでした。")));
}

void ErrandPage::SaveLevels(const std::vector<RegisterLevel>& changed) {
    desk_.SaveRegisterLevels(changed,
                             Telling(desk_, QStringLiteral("レジで使うお金を保存しました。"),
                                     QStringLiteral("レジで使うお金を保存できませんでした。")));
}

void ErrandPage::Import() {
    // The shared import routine takes a message for each outcome; %1 in the changed message takes
    // a count.
    ImportChosenFile(
        this, desk_, services_,
        {.title = QStringLiteral("おつかいメモを読み込む"),
         .refused = QStringLiteral("おつかいメモを読み込めませんでした（何も変えていません）: "),
         .same = QStringLiteral("おつかいメモは、このファイルのとおりでした。"),
         .changed = QStringLiteral("おつかいメモ %1 枚を学級に渡しました。"),
         .failed = QStringLiteral("おつかいメモを読み込めませんでした。")},
        &TeacherDesk::ImportErrandCards);
}

}  // namespace

// The maker that the page list declares and calls by name.
TeacherPage* MakeErrandPage(PageHost& host) { return new ErrandPage(host); }

}  // namespace minaton
