#include "shop/budget_screen.h"

#include "assets/decoration.h"
#include "common/numbers.h"
#include "common/store.h"

namespace minaton {

BudgetScreen::BudgetScreen(const ShopConfig& shop, ScreenChanger& changer,
                           PlatformServices& services)
    : ScreenWindow(shop.budgetCaption, {4920, 3960, 7440, 3495}),
      shop_(shop),
      changer_(changer),
      services_(services),
      player_(services.NewSoundPlayer()) {
    setObjectName(FormName(kBudgetScreen));
    AddLabel(this, QStringLiteral("Label1"), {360, 240, 4935, 375}, shop.budgetQuestion,
             {.points = 14.25});
    AddLabel(this, QStringLiteral("Label2"), {360, 720, 4455, 375},
             QStringLiteral("（いくらまで買うことができますか？）"), {.points = 14.25});
    AddPicture(this, QStringLiteral("Image1"), {5160, 120, 1005, 840}, kEmblemPicture, true,
               kEmblemName);
    AddPicture(this, QStringLiteral("Image2"), {6240, 120, 975, 810}, kMascotPicture, true,
               kMascotName);
    AddLabel(this, QStringLiteral("Label3"), {360, 1320, 1215, 375}, QStringLiteral("予算金額"),
             {.points = 14.25, .bold = true});
    amount_ = AddTypingBox(this, QStringLiteral("Text1"), {1680, 1320, 1575, 375}, 12,
                           QStringLiteral("予算金額（円）"));
    AddLabel(this, QStringLiteral("Label4"), {3360, 1320, 375, 375}, QStringLiteral("円"),
             {.points = 14.25, .bold = true, .alignment = Qt::AlignHCenter});
    AddLabel(this, QStringLiteral("Label5"), {360, 1920, 1695, 375}, QStringLiteral("※予算金額を"),
             {.points = 14.25, .color = kBlue});
    AddLabel(this, QStringLiteral("Label7"), {2040, 1920, 615, 375}, QStringLiteral("半角"),
             {.points = 14.25, .color = kRed});
    AddLabel(this, QStringLiteral("Label8"), {2640, 1920, 3015, 375},
             QStringLiteral("数字で入力してください。"), {.points = 14.25, .color = kBlue});
    AddPicture(this, QStringLiteral("Image3"), {240, 2520, 630, 615}, kCrestPicture, false,
               kCrestName);
    message_ = AddLabel(this, QStringLiteral("Label6"), {1080, 2640, 4095, 375}, {},
                        {.points = 14.25, .color = kRed});
    auto* next = AddButton(this, QStringLiteral("Command1"), {5640, 2520, 1335, 615},
                           QStringLiteral("次へ"), 15.75);

    setTabOrder(amount_, next);
    amount_->setFocus();
    connect(amount_, &QLineEdit::textChanged, message_, &QLabel::clear);
    connect(next, &QPushButton::clicked, this, &BudgetScreen::CheckBudget);
}

BudgetScreen::~BudgetScreen() = default;

void BudgetScreen::CheckBudget() {
    RunHandler(services_, [&] {
        const double amount = LeadingNumber(amount_->text().toStdString());
        if (amount > 0 && IsWhole(amount)) {
            const BudgetFile budget{RoundToLong(amount)};
            WriteBudgetFile(CartFamily::Family(shop_.cartFamily).budgetFile, budget);
            changer_.GoToScreen(shop_.firstCategory);
            return;
        }
        SoundCue(*player_, cues::kWrong);
        message_->setText(QStringLiteral("予算金額を入力してください！"));
    });
}

}  // namespace minaton
