#include "shop/category_screen.h"

#include <algorithm>

#include "assets/decoration.h"
#include "common/numbers.h"
#include "common/store.h"
#include "shop/category_layout.h"

namespace minaton {

namespace {

const QString kNegativeMessage = QStringLiteral("負の数は不適です！");
const QString kFractionMessage = QStringLiteral("小数は不適です！");

// "【ハム】" is read out as "ハム".
QString SpokenName(const char* bracketedName) {
    QString name = QString::fromUtf8(bracketedName);
    if (name.startsWith(u'【') && name.endsWith(u'】')) name = name.mid(1, name.size() - 2);
    return name;
}

}  // namespace

CategoryScreen::CategoryScreen(const CategoryConfig& config, const QString& caption,
                               ScreenChanger& changer, PlatformServices& services)
    : ScreenWindow(caption, {config.windowLeft, config.windowTop, 13335, 9345}),
      config_(config),
      changer_(changer),
      services_(services),
      player_(services.NewSoundPlayer()) {
    setObjectName(FormName(config.screen));
    BuildControls();
    SetFocusOrder();
}

CategoryScreen::~CategoryScreen() = default;

void CategoryScreen::BuildControls() {
    const std::map<QString, TwipsRect> at = PlaceCategoryControls(config_.layout);
    auto place = [&](const QString& name) { return at.at(name); };

    AddPicture(this, QStringLiteral("Image2"), place(QStringLiteral("Image2")), kEmblemPicture,
               true, kEmblemName);
    AddLabel(this, QStringLiteral("Label3"), place(QStringLiteral("Label3")),
             QString::fromUtf8(config_.title),
             {.points = config_.titleFontSize, .alignment = Qt::AlignHCenter, .border = true});
    AddPicture(this, QStringLiteral("Image1"), place(QStringLiteral("Image1")), kMascotPicture,
               true, kMascotName);
    AddLabel(this, QStringLiteral("Label7"), place(QStringLiteral("Label7")),
             QStringLiteral("※表示価格には消費税が含まれています。"),
             {.points = 12, .color = kBlue});
    message_ =
        AddLabel(this, QStringLiteral("Label6"), place(QStringLiteral("Label6")), {},
                 {.points = 15.75, .bold = true, .color = kRed, .alignment = Qt::AlignHCenter});

    for (int i = 0; i < 8; ++i) {
        const ItemSlot& item = config_.items[i];
        const QString name = SpokenName(item.name);
        const QString unit = QString::fromUtf8(item.unit);
        AddLabel(this, Indexed("Label1", i), place(Indexed("Label1", i)),
                 QString::fromUtf8(item.name),
                 {.points = 12, .bold = true, .alignment = Qt::AlignHCenter});
        AddPicture(this, Indexed("Image4", i), place(Indexed("Image4", i)),
                   QString::fromUtf8(item.picture), true,
                   QStringLiteral("%1の絵（%2）").arg(name, QString::fromUtf8(item.priceCaption)));
        AddLabel(this, Indexed("Label4", i), place(Indexed("Label4", i)),
                 QString::fromUtf8(item.priceCaption), {.points = 14.25, .bold = true});
        quantityBoxes_[i] =
            AddTypingBox(this, Indexed("Text2", i), place(Indexed("Text2", i)), 14.25,
                         QStringLiteral("%1（%2）を買う数、単位は%3")
                             .arg(name, QString::fromUtf8(item.priceCaption), unit));
        AddLabel(this, Indexed("Label5", i), place(Indexed("Label5", i)), unit, {.points = 14.25});
        connect(quantityBoxes_[i], &QLineEdit::textChanged, message_, &QLabel::clear);
    }

    AddPicture(this, QStringLiteral("Image3"), place(QStringLiteral("Image3")), kCrestPicture,
               false, kCrestName);
    auto* checkout = AddButton(this, QStringLiteral("Command3"), place(QStringLiteral("Command3")),
                               QStringLiteral("レジへ"), 15.75);
    AddLabel(this, QStringLiteral("Label2(0)"), place(QStringLiteral("Label2(0)")),
             QStringLiteral("※ 買いたい物の数を"), {.points = 14.25});
    AddLabel(this, QStringLiteral("Label2(1)"), place(QStringLiteral("Label2(1)")),
             QStringLiteral("半角"), {.points = 15.75, .bold = true, .color = kRed});
    AddLabel(this, QStringLiteral("Label2(2)"), place(QStringLiteral("Label2(2)")),
             QStringLiteral("で入力してください！"), {.points = 14.25});
    auto* back = AddButton(this, QStringLiteral("Command1"), place(QStringLiteral("Command1")),
                           QStringLiteral("戻る"), 15.75);
    auto* next = AddButton(this, QStringLiteral("Command4"), place(QStringLiteral("Command4")),
                           QStringLiteral("次へ"), 15.75);
    next->setVisible(config_.nextTarget.has_value());

    connect(back, &QPushButton::clicked, this, [this] { Leave(config_.backTarget); });
    connect(next, &QPushButton::clicked, this, [this] {
        if (config_.nextTarget) Leave(*config_.nextTarget);
    });
    connect(checkout, &QPushButton::clicked, this, &CategoryScreen::GoToRegister);
}

void CategoryScreen::SetFocusOrder() {
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (const QString& name : CategoryFocusOrder(config_.focusOrder)) {
        auto* control = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (control == nullptr || control->isHidden()) continue;
        if (previous != nullptr) setTabOrder(previous, control);
        if (first == nullptr) first = control;
        previous = control;
    }
    if (first != nullptr) first->setFocus();
}

void CategoryScreen::LoadCart() {
    const CartFile cart = ReadCartFile(config_.cartFile);
    for (int i = 0; i < 8; ++i) {
        quantityBoxes_[i]->setText(QString::fromStdString(cart.quantityTexts[i]));
    }
}

double CategoryScreen::Quantity(int slot) const {
    return LeadingNumber(quantityBoxes_[slot]->text().toStdString());
}

CategoryScreen::QuantityCheck CategoryScreen::CheckQuantities() const {
    std::array<double, 8> q{};
    for (int i = 0; i < 8; ++i) q[i] = Quantity(i);
    // Every box is tested for a negative number before any is tested for a fraction.
    if (std::any_of(q.begin(), q.end(), [](double x) { return x < 0; })) {
        return QuantityCheck::NegativeQuantity;
    }
    if (!std::all_of(q.begin(), q.end(), IsWhole)) return QuantityCheck::FractionalQuantity;
    return QuantityCheck::QuantitiesOk;
}

std::int32_t CategoryScreen::ComputeSubtotal() const {
    double sum = 0;
    for (int i = 0; i < 8; ++i) sum += Quantity(i) * config_.items[i].unitPrice;
    return RoundToLong(sum);
}

void CategoryScreen::SaveAndGo(ScreenName target) {
    CartFile cart;
    cart.subtotal = ComputeSubtotal();
    for (int i = 0; i < 8; ++i) cart.quantityTexts[i] = quantityBoxes_[i]->text().toStdString();
    WriteCartFile(config_.cartFile, cart);
    changer_.GoToScreen(target);
}

bool CategoryScreen::RefuseWrongQuantities() {
    const QuantityCheck check = CheckQuantities();
    if (check == QuantityCheck::QuantitiesOk) return false;
    SoundCue(*player_, cues::kWrong);
    message_->setText(check == QuantityCheck::NegativeQuantity ? kNegativeMessage
                                                               : kFractionMessage);
    return true;
}

void CategoryScreen::Leave(ScreenName target) {
    RunHandler(services_, [&] {
        if (RefuseWrongQuantities()) return;
        SaveAndGo(target);
    });
}

void CategoryScreen::GoToRegister() {
    RunHandler(services_, [&] {
        if (RefuseWrongQuantities()) return;
        SoundCue(*player_, cues::kCheckoutQuestion);
        if (!services_.AskYesNo(this, QStringLiteral("ミナトン"),
                                QStringLiteral("お支払いです。いいですか？"))) {
            return;
        }
        SaveAndGo(kRegisterScreen);
    });
}

}  // namespace minaton
