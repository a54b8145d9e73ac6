#include "shop/register_screen.h"

#include "assets/decoration.h"
#include "common/numbers.h"
#include "common/store.h"

namespace minaton {

namespace {

const QColor kMarkBackground(224, 224, 224);
constexpr double kWindowFontPoints = 15.75;

struct MoneyRow {
    const char* captionName;
    const char* caption;
    const char* pictureName;
    TwipsRect captionAt;
    TwipsRect pictureAt;
    TwipsRect boxAt;
    TwipsRect unitAt;
    const char* unit;
    const char* spoken;
};

// The money table: coins in the upper row, notes below.
const MoneyRow kMoneyRows[9] = {
    {"Label10",
     "１円",
     "Image5",
     {840, 4680, 1335, 255},
     {840, 4920, 1320, 1200},
     {840, 6240, 855, 495},
     {1680, 6240, 375, 375},
     "個",
     "1円玉"},
    {"Label11",
     "５円",
     "Image7",
     {2400, 4680, 1335, 255},
     {2400, 4920, 1320, 1200},
     {2400, 6240, 855, 495},
     {3240, 6240, 375, 375},
     "個",
     "5円玉"},
    {"Label12",
     "１０円",
     "Image6",
     {3840, 4680, 1335, 255},
     {3840, 4920, 1320, 1200},
     {3840, 6240, 855, 495},
     {4680, 6240, 375, 495},
     "個",
     "10円玉"},
    {"Label13",
     "５０円",
     "Image8",
     {5400, 4680, 1335, 255},
     {5280, 4920, 1560, 1200},
     {5400, 6240, 855, 495},
     {6240, 6240, 375, 495},
     "個",
     "50円玉"},
    {"Label14",
     "１００円",
     "Image10",
     {6960, 4680, 1335, 255},
     {6840, 4920, 1320, 1200},
     {6840, 6240, 855, 495},
     {7680, 6240, 375, 495},
     "個",
     "100円玉"},
    {"Label15",
     "５００円",
     "Image9",
     {8280, 4680, 1335, 255},
     {8280, 4920, 1320, 1200},
     {8280, 6240, 855, 495},
     {9120, 6240, 375, 495},
     "個",
     "500円玉"},
    {"Label16",
     "１０００円",
     "Image11",
     {10560, 4680, 1335, 255},
     {9960, 4920, 2640, 1200},
     {10680, 6240, 855, 495},
     {11520, 6240, 375, 495},
     "枚",
     "1000円札"},
    {"Label18",
     "５０００円",
     "Image12",
     {1320, 7080, 1335, 255},
     {840, 7320, 2640, 1200},
     {1440, 8640, 855, 495},
     {2280, 8640, 375, 495},
     "枚",
     "5000円札"},
    {"Label19",
     "１００００円",
     "Image13",
     {4200, 7080, 1335, 255},
     {3600, 7320, 2640, 1200},
     {4440, 8640, 855, 495},
     {5280, 8640, 375, 495},
     "枚",
     "10000円札"},
};

const QString kNotEnoughFirst = QStringLiteral("「すみません。」");
const QString kNotEnoughSecond = QStringLiteral("「お支払いになったお金では足りません。」");
const QString kThanks = QStringLiteral("「お買い上げありがとうございました。」");

QString Slot(std::int64_t n) { return QString::fromStdString(SignSlotText(n)); }

}  // namespace

RegisterScreen::RegisterScreen(const ShopConfig& shop, ScreenChanger& changer,
                               PlatformServices& services)
    : ScreenWindow(shop.windowCaption, {3135, 1140, 13230, 9525}),
      shop_(shop),
      look_(shop.checkout),
      changer_(changer),
      services_(services),
      player_(services.NewSoundPlayer()) {
    setObjectName(FormName(kRegisterScreen));
    BuildControls();
}

RegisterScreen::~RegisterScreen() = default;

void RegisterScreen::BuildControls() {
    AddLabel(this, QStringLiteral("Label27"), look_.title, QStringLiteral("お支払い（レジ）"),
             {.points = 18, .alignment = Qt::AlignHCenter});
    AddPicture(this, QStringLiteral("Image3"), {240, 240, 765, 720}, kCrestPicture, true,
               kCrestName);
    AddPicture(this, QStringLiteral("Image4"), look_.cashier, kCashierPicture, true,
               QStringLiteral("レジの店員さんの絵"));
    AddPicture(this, QStringLiteral("Image1"), {10200, 240, 1245, 1080}, kEmblemPicture, true,
               kEmblemName);
    AddPicture(this, QStringLiteral("Image2"), {11640, 240, 1245, 1080}, kMascotPicture, true,
               kMascotName);
    AddLabel(this, QStringLiteral("Label1"), {10200, 1440, 2775, 255}, kSchoolName,
             {.points = 11.25});
    mark_ = AddLabel(this, QStringLiteral("Label2"), {1200, 1080, 2655, 2655}, {},
                     {.points = 129.75,
                      .color = kBlue,
                      .alignment = Qt::AlignHCenter,
                      .border = true,
                      .background = kMarkBackground});
    firstLine_ = AddLabel(this, QStringLiteral("Label23"), look_.firstLine, {},
                          {.points = 14.25, .color = kRed});
    secondLine_ = AddLabel(this, QString::fromLatin1(look_.secondLineName), look_.secondLine, {},
                           {.points = 14.25, .color = kRed});

    for (int i = 0; i < 9; ++i) {
        const MoneyRow& row = kMoneyRows[i];
        const QString spoken = QString::fromUtf8(row.spoken);
        AddLabel(this, QString::fromLatin1(row.captionName), row.captionAt,
                 QString::fromUtf8(row.caption), {.points = 12, .alignment = Qt::AlignHCenter});
        AddPicture(this, QString::fromLatin1(row.pictureName), row.pictureAt,
                   MoneyPicture(kMoneyValues[i]), true, QStringLiteral("%1の絵").arg(spoken));
        counts_[i] = AddTypingBox(
            this, QStringLiteral("Text3(%1)").arg(i), row.boxAt, kWindowFontPoints,
            QStringLiteral("出す%1の数（%2）").arg(spoken, QString::fromUtf8(row.unit)));
        AddLabel(this, QStringLiteral("Label17(%1)").arg(i), row.unitAt,
                 QString::fromUtf8(row.unit), {.points = kWindowFontPoints});
        connect(counts_[i], &QLineEdit::textChanged, this, [this] { SetMarkText({}); });
    }

    pay_ = AddButton(this, QStringLiteral("Command4"), look_.payButton, QStringLiteral("支払い"),
                     kWindowFontPoints);
    auto* back = AddButton(this, QStringLiteral("Command2"), look_.backButton,
                           QStringLiteral("戻る"), kWindowFontPoints);
    auto* end = AddButton(this, QStringLiteral("Command1"), look_.endButton,
                          QStringLiteral("終わり"), kWindowFontPoints);

    QWidget* order[] = {end,        back,       counts_[0], counts_[1], counts_[2], counts_[3],
                        counts_[4], counts_[5], counts_[6], counts_[7], counts_[8], pay_};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    end->setFocus();

    connect(pay_, &QPushButton::clicked, this, &RegisterScreen::CheckPayment);
    connect(back, &QPushButton::clicked, this, [this] {
        RunHandler(services_, [this] { changer_.GoToScreen(shop_.firstCategory); });
    });
    connect(end, &QPushButton::clicked, this, &RegisterScreen::EndShopping);
}

void RegisterScreen::SetCountsEnabled(bool enabled) {
    pay_->setEnabled(enabled);
    for (TypingBox* box : counts_) box->SetInputEnabled(enabled);
}

void RegisterScreen::ShowMark(const QString& mark, const QColor& color) {
    SetTextColor(mark_, color);
    SetMarkText(mark);
}

void RegisterScreen::SetMarkText(const QString& mark) {
    mark_->setText(mark);
    // A screen reader says what the mark means, not only its shape.
    mark_->setAccessibleName(mark.isEmpty() ? QStringLiteral("しるし：なし")
                             : mark == QStringLiteral("◎")
                                 ? QStringLiteral("しるし：◎ できました")
                                 : QStringLiteral("しるし：× できていません"));
}

void RegisterScreen::ShowLines(const QString& first, const QString& second, const QColor& color) {
    SetTextColor(firstLine_, color);
    firstLine_->setText(first);
    SetTextColor(secondLine_, color);
    secondLine_->setText(second);
}

void RegisterScreen::CheckBill() {
    const CartFamily& family = CartFamily::Family(shop_.cartFamily);
    std::array<std::int32_t, kCartSlots> subtotals{};
    for (int slot = 0; slot < kCartSlots; ++slot) {
        subtotals[slot] = ReadCartFile(family.cartFiles[slot]).subtotal;
    }
    const std::int32_t budget = ReadBudgetFile(family.budgetFile).budget;
    std::int32_t sougoukei = 0;  // the bill
    for (std::int32_t subtotal : subtotals) sougoukei = CheckedAdd(sougoukei, subtotal);
    kingaku_ = sougoukei;
    if (sougoukei > budget) {
        RefusePayment(budget);
    } else {
        OpenPayment();
    }
}

void RegisterScreen::RefusePayment(std::int32_t budget) {
    SetCountsEnabled(false);
    SoundCue(*player_, cues::kWrong);
    ShowMark(QStringLiteral("×"), kRed);
    const QString budgetText = Slot(budget);
    const auto withBudget = [&](const QString& line) {
        return line.contains(QStringLiteral("%1")) ? line.arg(budgetText) : line;
    };
    ShowLines(withBudget(look_.refusalFirstLine), withBudget(look_.refusalSecondLine), kRed);
}

void RegisterScreen::OpenPayment() {
    SoundCue(*player_, cues::kRight);
    ShowMark(QStringLiteral("◎"), kBlue);
    SetCountsEnabled(true);
    SetTextColor(firstLine_, kBlue);
    firstLine_->setText(look_.paymentPrompt);
    counts_[0]->setFocus();
}

void RegisterScreen::CheckPayment() {
    RunHandler(services_, [this] {
        double money = 0;
        for (int i = 0; i < 9; ++i) {
            money += LeadingNumber(counts_[i]->text().toStdString()) * kMoneyValues[i];
        }
        const std::int32_t otsuri = RoundToLong(money - kingaku_);
        if (otsuri < 0) {
            SoundCue(*player_, cues::kWrong);
            ShowMark(QStringLiteral("×"), kRed);
            ShowLines(kNotEnoughFirst, kNotEnoughSecond, kRed);
            return;
        }
        // The sum is checked before anything on the screen changes.
        const std::int32_t shiharai = otsuri > 0 ? CheckedAdd(kingaku_, otsuri) : kingaku_;
        SoundCue(*player_, cues::kRight);
        ShowMark(QStringLiteral("◎"), kBlue);
        SetCountsEnabled(false);
        if (otsuri == 0) {
            ShowLines(QStringLiteral("「%1 円 ちょうどのお支払いですね。」").arg(Slot(kingaku_)),
                      kThanks, kBlue);
        } else {
            ShowLines(
                QStringLiteral("「%1 円 お預かりします。%2 円 のお釣りをお受け取りください。」")
                    .arg(Slot(shiharai), Slot(otsuri)),
                kThanks, kBlue);
        }
    });
}

void RegisterScreen::EndShopping() {
    RunHandler(services_, [this] {
        SoundCue(*player_, cues::kEndQuestion);
        if (!services_.AskYesNo(this, QStringLiteral("お買い物ソフト「ミナトン」"),
                                QStringLiteral("終わります。いいですか？"))) {
            return;
        }
        for (const char* cartFile : CartFamily::Family(shop_.cartFamily).cartFiles) {
            ResetCartFile(cartFile);
        }
        hide();
        services_.EndProgram();
    });
}

}  // namespace minaton
