/*
 * Builds the register form. It has a fixed header, then for each coin or note a caption, picture,
 * count box and unit label, then the pay, back and end buttons. The money table pairs each kMoney
 * entry with its screen place at compile time. Rows whose bit is clear in `offered` are still
 * added, but hidden and left out of the focus order. The shop's patches then run, and the empty
 * errand line is added after them when asked for.
 */
#include "shop/forms/register_form.h"

#include "assets/decoration.h"

namespace minaton {

// Names the count box of a row, Text3(row), as AddMoneyRow creates it with {"Text3", row}.
QString register_controls::CountBox(int row) { return ControlName("Text3", row).Full(); }

namespace {

// Shared by the count boxes, unit labels and buttons.
constexpr double kWindowFontPoints = 15.75;

// Where each coin and note of the money table stands: its caption, picture, count box and unit.
struct MoneyPlace {
    // Caption and picture names do not follow row order (row 1 uses Image7, row 2 Image6), so each
    // entry keeps its own rather than building them from the index.
    const char* captionName;
    const char* pictureName;
    TwipsRect captionAt;
    TwipsRect pictureAt;
    TwipsRect boxAt;
    TwipsRect unitAt;
};

// clang-format off
constexpr std::array<MoneyPlace, kMoneyKinds> kPlaces{{
    {"Label10", "Image5",  {840, 4680, 1335, 255},   {840, 4920, 1320, 1200},  {840, 6240, 855, 495},   {1680, 6240, 375, 375}},
    {"Label11", "Image7",  {2400, 4680, 1335, 255},  {2400, 4920, 1320, 1200}, {2400, 6240, 855, 495},  {3240, 6240, 375, 375}},
    {"Label12", "Image6",  {3840, 4680, 1335, 255},  {3840, 4920, 1320, 1200}, {3840, 6240, 855, 495},  {4680, 6240, 375, 495}},
    {"Label13", "Image8",  {5400, 4680, 1335, 255},  {5280, 4920, 1560, 1200}, {5400, 6240, 855, 495},  {6240, 6240, 375, 495}},
    {"Label14", "Image10", {6960, 4680, 1335, 255},  {6840, 4920, 1320, 1200}, {6840, 6240, 855, 495},  {7680, 6240, 375, 495}},
    {"Label15", "Image9",  {8280, 4680, 1335, 255},  {8280, 4920, 1320, 1200}, {8280, 6240, 855, 495},  {9120, 6240, 375, 495}},
    {"Label16", "Image11", {10560, 4680, 1335, 255}, {9960, 4920, 2640, 1200}, {10680, 6240, 855, 495}, {11520, 6240, 375, 495}},
    {"Label18", "Image12", {1320, 7080, 1335, 255},  {840, 7320, 2640, 1200},  {1440, 8640, 855, 495},  {2280, 8640, 375, 495}},
    {"Label19", "Image13", {4200, 7080, 1335, 255},  {3600, 7320, 2640, 1200}, {4440, 8640, 855, 495},  {5280, 8640, 375, 495}},
}};
// clang-format on

constexpr std::array<RegisterMoney, kMoneyKinds> kRegisterMoney = [] {
    // Built once at compile time. Row i of kMoney pairs with row i of kPlaces, so both tables must
    // list coins and notes in the same order.
    std::array<RegisterMoney, kMoneyKinds> rows{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Money& money = kMoney[row];
        const MoneyPlace& place = kPlaces[row];
        // The braced values must follow RegisterMoney's field order.
        rows[row] = {money.yen,       place.captionName, money.caption, place.pictureName,
                     money.picture,   money.unit,        money.spoken,  place.captionAt,
                     place.pictureAt, place.boxAt,       place.unitAt};
    }
    return rows;
}();

// Appends exactly four controls, which the hiding loop below relies on.
void AddMoneyRow(FormTable& form, int row, const RegisterMoney& money, bool offered) {
    const QString spoken = QString::fromUtf8(money.spoken);
    const QString unit = QString::fromUtf8(money.unit);
    form.controls.push_back(Label(money.captionName, money.captionAt,
                                  QString::fromUtf8(money.caption),
                                  {.points = 12, .alignment = Qt::AlignHCenter}));
    form.controls.push_back(Picture(money.pictureName, money.pictureAt,
                                    QString::fromUtf8(money.picture),
                                    QStringLiteral("%1の絵").arg(spoken)));
    form.controls.push_back(Box({"Text3", row}, money.boxAt, kWindowFontPoints,
                                QStringLiteral("出す%1の数（%2）").arg(spoken, unit)));
    form.controls.push_back(
        Label({"Label17", row}, money.unitAt, unit, {.points = kWindowFontPoints}));
    // A coin the teacher does not offer yet is not there at all, picture and box alike.
    if (!offered) {
        // Walks back over the last four controls, which are the ones just pushed for this row.
        for (auto row = form.controls.end() - 4; row != form.controls.end(); ++row) {
            row->visible = false;
        }
    }
}

}  // namespace

// Returns the compile-time table itself, so callers see the same rows the form was built from.
const std::array<RegisterMoney, kMoneyKinds>& MoneyTable() { return kRegisterMoney; }

FormTable RegisterForm(const ShopConfig& shop, const QString& school, std::uint16_t offered,
                       bool withErrand) {
    using namespace register_controls;
    // Label2 (kMark) and the two message lines Label23 and Label3 start empty for the screen to
    // fill in.
    FormTable form{
        .name = FormName(kRegisterScreen),
        .caption = shop.windowCaption,
        .clientArea = {3135, 1140, 13230, 9525},
        .controls = {
            Label("Label27", {5280, 120, 2655, 495}, QStringLiteral("お支払い（レジ）"),
                  {.points = 18, .alignment = Qt::AlignHCenter}),
            Picture("Image3", {240, 240, 765, 720}, kCrestPicture, kCrestName),
            Picture("Image4", {5400, 600, 2205, 1995}, kCashierPicture,
                    QStringLiteral("レジの店員さんの絵")),
            Picture("Image1", {10200, 240, 1245, 1080}, kEmblemPicture, kEmblemName),
            Picture("Image2", {11640, 240, 1245, 1080}, kMascotPicture, kMascotName),
            Label("Label1", {10200, 1440, 2775, 255}, school, {.points = 11.25}),
            Label("Label2", {1200, 1080, 2655, 2655}, {},
                  {.points = 129.75,
                   .color = kBlue,
                   .alignment = Qt::AlignHCenter,
                   .border = true,
                   .background = QColor(224, 224, 224)}),
            Label("Label23", {4200, 3000, 8775, 600}, {}, {.points = 14.25, .color = kRed}),
            Label("Label3", {4200, 3600, 8775, 600}, {}, {.points = 14.25, .color = kRed}),
        }};
    for (int row = 0; row < 9; ++row) {
        // Row i is shown only when bit i of offered is set, so 0b101 shows rows 0 and 2.
        AddMoneyRow(form, row, kRegisterMoney[row], (offered & (1u << row)) != 0);
    }
    form.controls.insert(
        form.controls.end(),
        {
            Button("Command4", {10800, 7080, 1815, 1095}, QStringLiteral("支払い"),
                   kWindowFontPoints),
            Button("Command2", {6960, 7920, 1335, 1095}, QStringLiteral("戻る"), kWindowFontPoints),
            Button("Command1", {8760, 7920, 1335, 1095}, QStringLiteral("終わり"),
                   kWindowFontPoints),
        });
    // Focus runs 終わり, 戻る, then the offered count boxes in row order, then 支払い. With offered 0b101
    // that gives Command1, Command2, Text3(0), Text3(2), Command4, and hidden boxes are never
    // tabbed to.
    form.focusOrder = {kEnd, kBack};
    for (int row = 0; row < 9; ++row) {
        if ((offered & (1u << row)) != 0) form.focusOrder.push_back(CountBox(row));
    }
    form.focusOrder.push_back(kPay);
    // Patches run before the errand line exists, so they act only on the controls above.
    ApplyPatches(form, shop.registerLayout);
    // The errand line starts empty, and kErrandLine names it for the screen that fills it.
    if (withErrand) {
        // Between the sentences and the coins' captions, in every shop's layout.
        form.controls.push_back(Label(kErrandLine, {840, 4335, 12135, 330}, {},
                                      {.points = 12, .bold = true, .color = kBlue}));
    }
    return form;
}

}  // namespace minaton
