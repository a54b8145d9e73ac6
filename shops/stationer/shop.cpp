/*
 * Builds the stationery shop's catalogue once and returns it by reference, on the same pattern as
 * the food section. BuildStationer makes eight SectionCategory calls whose screen and cart_slot
 * pairs match the food section's one for one, so both shops share window places, focus orders and
 * layouts through section_arrangement. What differs is the titles, the title font sizes, the
 * items, cartFamily 2, and the extra kWiderTitle patch on two screens. StationerShop stores the
 * result in a function-local static that is filled on the first call.
 */
#include "common/store.h"
#include "shops/section_arrangement.h"

namespace minaton {

namespace {

using S = ScreenName;

// Two long titles take a wider label than in the food section.
const std::vector<FormPatch> kWiderTitle{Place("Label3", {}, 3495)};

// Every category has eight items numbered １ to ８ in full-width digits. Each row carries the name,
// the price caption, the unit, the price in yen and the resource path. The caption is text set
// beside the number, not built from it, so 【定規３】 pairs "1本 130円" with 130 and both must change
// together. Units are set per item, not per category: the 定規 category mixes 組 rows and 本 rows on
// the same screen.
ShopConfig BuildStationer() {
    // Three titles, カッターナイフ, ホッチキス and ボールペン, use font size 27.75 instead of 36. カッターナイフ and シャーペン
    // also pass kWiderTitle, which SectionCategory appends after the screen's own patches.
    // cartFamily 2 differs from the food section's 1, while the cart_slot constants repeat screen
    // for screen, named as they stand. The categories keep the food section's screen order: Form1,
    // Form3, Form4, Form5, Form7, Form8, Form9, Form6.
    return ShopConfig{
        .cartFamily = 2,
        .categories = {
            SectionCategory(
                S::Form1, "えんぴつ", 36, cart_slot::kKudamono,
                {{
                    {"【えんぴつ１】", "1本 80円", "本", 80, ":/stationer/enpitsu/pencil1.jpg"},
                    {"【えんぴつ２】", "1本 70円", "本", 70, ":/stationer/enpitsu/pencil2.jpg"},
                    {"【えんぴつ３】", "1本 60円", "本", 60, ":/stationer/enpitsu/pencil3.jpg"},
                    {"【えんぴつ４】", "1本 70円", "本", 70, ":/stationer/enpitsu/pencil4.jpg"},
                    {"【えんぴつ５】", "1本 80円", "本", 80, ":/stationer/enpitsu/pencil5.jpg"},
                    {"【えんぴつ６】", "1本 60円", "本", 60, ":/stationer/enpitsu/pencil6.jpg"},
                    {"【えんぴつ７】", "1本 60円", "本", 60, ":/stationer/enpitsu/pencil7.jpg"},
                    {"【えんぴつ８】", "1本 80円", "本", 80, ":/stationer/enpitsu/pencil8.jpg"},
                }}),
            SectionCategory(
                S::Form3, "カッターナイフ", 27.75, cart_slot::kYasai,
                {{
                    {"【カッター１】", "1本 380円", "本", 380, ":/stationer/cutter/cutter1.jpg"},
                    {"【カッター２】", "1本 170円", "本", 170, ":/stationer/cutter/cutter2.jpg"},
                    {"【カッター３】", "1本 480円", "本", 480, ":/stationer/cutter/cutter3.jpg"},
                    {"【カッター４】", "1本 300円", "本", 300, ":/stationer/cutter/cutter4.jpg"},
                    // Written in hiragana, unlike its neighbours, as on the shop's own label; kept
                    // on purpose.
                    {"【かったー５】", "1本 160円", "本", 160, ":/stationer/cutter/cutter5.jpg"},
                    {"【カッター６】", "1本 200円", "本", 200, ":/stationer/cutter/cutter6.jpg"},
                    {"【カッター７】", "1本 380円", "本", 380, ":/stationer/cutter/cutter7.jpg"},
                    {"【カッター８】", "1本 210円", "本", 210, ":/stationer/cutter/cutter8.jpg"},
                }},
                kWiderTitle),
            SectionCategory(S::Form4, "シャーペン", 36, cart_slot::kOniku,
                            {{
                                {"【シャーペン１】", "1本 320円", "本", 320,
                                 ":/stationer/sharpen/mechpencil1.jpg"},
                                {"【シャーペン２】", "1本 310円", "本", 310,
                                 ":/stationer/sharpen/mechpencil2.jpg"},
                                {"【シャーペン３】", "1本 330円", "本", 330,
                                 ":/stationer/sharpen/mechpencil3.jpg"},
                                {"【シャーペン４】", "1本 350円", "本", 350,
                                 ":/stationer/sharpen/mechpencil4.jpg"},
                                {"【シャーペン５】", "1本 410円", "本", 410,
                                 ":/stationer/sharpen/mechpencil5.jpg"},
                                {"【シャーペン６】", "1本 430円", "本", 430,
                                 ":/stationer/sharpen/mechpencil6.jpg"},
                                {"【シャーペン７】", "1本 390円", "本", 390,
                                 ":/stationer/sharpen/mechpencil7.jpg"},
                                {"【シャーペン８】", "1本 210円", "本", 210,
                                 ":/stationer/sharpen/mechpencil8.jpg"},
                            }},
                            kWiderTitle),
            SectionCategory(
                S::Form5, "はさみ", 36, cart_slot::kOsakana,
                {{
                    {"【はさみ１】", "1丁 690円", "丁", 690, ":/stationer/hasami/scissors1.jpg"},
                    {"【はさみ２】", "1丁 840円", "丁", 840, ":/stationer/hasami/scissors2.jpg"},
                    {"【はさみ３】", "1丁 320円", "丁", 320, ":/stationer/hasami/scissors3.jpg"},
                    {"【はさみ４】", "1丁 330円", "丁", 330, ":/stationer/hasami/scissors4.jpg"},
                    {"【はさみ５】", "1丁 360円", "丁", 360, ":/stationer/hasami/scissors5.jpg"},
                    {"【はさみ６】", "1丁 180円", "丁", 180, ":/stationer/hasami/scissors6.jpg"},
                    {"【はさみ７】", "1丁 240円", "丁", 240, ":/stationer/hasami/scissors7.jpg"},
                    {"【はさみ８】", "1丁 350円", "丁", 350, ":/stationer/hasami/scissors8.jpg"},
                }}),
            SectionCategory(S::Form7, "ホッチキス", 27.75, cart_slot::kNomimono,
                            {{
                                {"【ホッチキス１】", "1台 310円", "台", 310,
                                 ":/stationer/stapler/stapler1.jpg"},
                                {"【ホッチキス２】", "1台 370円", "台", 370,
                                 ":/stationer/stapler/stapler2.jpg"},
                                {"【ホッチキス３】", "1台 320円", "台", 320,
                                 ":/stationer/stapler/stapler3.jpg"},
                                {"【ホッチキス４】", "1台 540円", "台", 540,
                                 ":/stationer/stapler/stapler4.jpg"},
                                {"【ホッチキス５】", "1台 330円", "台", 330,
                                 ":/stationer/stapler/stapler5.jpg"},
                                {"【ホッチキス６】", "1台 530円", "台", 530,
                                 ":/stationer/stapler/stapler6.jpg"},
                                {"【ホッチキス７】", "1台 520円", "台", 520,
                                 ":/stationer/stapler/stapler7.jpg"},
                                {"【ホッチキス８】", "1台 880円", "台", 880,
                                 ":/stationer/stapler/stapler8.jpg"},
                            }}),
            SectionCategory(
                S::Form8, "消しゴム", 36, cart_slot::kSyokuzi,
                {{
                    {"【消しゴム１】", "1個 70円", "個", 70, ":/stationer/eraser/eraser1.jpg"},
                    {"【消しゴム２】", "1個 60円", "個", 60, ":/stationer/eraser/eraser2.jpg"},
                    {"【消しゴム３】", "1個 70円", "個", 70, ":/stationer/eraser/eraser3.jpg"},
                    {"【消しゴム４】", "1個 60円", "個", 60, ":/stationer/eraser/eraser4.jpg"},
                    {"【消しゴム５】", "1個 70円", "個", 70, ":/stationer/eraser/eraser5.jpg"},
                    {"【消しゴム６】", "1個 70円", "個", 70, ":/stationer/eraser/eraser6.jpg"},
                    {"【消しゴム７】", "1個 60円", "個", 60, ":/stationer/eraser/eraser7.jpg"},
                    {"【消しゴム８】", "1個 120円", "個", 120, ":/stationer/eraser/eraser8.jpg"},
                }}),
            SectionCategory(
                S::Form9, "定規", 36, cart_slot::kDezato,
                {{
                    {"【定規１】", "1組 260円", "組", 260, ":/stationer/ruler/ruler1.jpg"},
                    {"【定規２】", "1組 430円", "組", 430, ":/stationer/ruler/ruler2.jpg"},
                    {"【定規３】", "1本 130円", "本", 130, ":/stationer/ruler/ruler3.jpg"},
                    {"【定規４】", "1組 110円", "組", 110, ":/stationer/ruler/ruler4.jpg"},
                    {"【定規５】", "1本 130円", "本", 130, ":/stationer/ruler/ruler5.jpg"},
                    {"【定規６】", "1本 170円", "本", 170, ":/stationer/ruler/ruler6.jpg"},
                    {"【定規７】", "1本 170円", "本", 170, ":/stationer/ruler/ruler7.jpg"},
                    {"【定規８】", "1本 130円", "本", 130, ":/stationer/ruler/ruler8.jpg"},
                }}),
            SectionCategory(
                S::Form6, "ボールペン", 27.75, cart_slot::kOkashi,
                {{
                    {"【ボールペン１】", "1本 170円", "本", 170,
                     ":/stationer/ballpen/ballpen1.jpg"},
                    {"【ボールペン２】", "1本 160円", "本", 160,
                     ":/stationer/ballpen/ballpen2.jpg"},
                    {"【ボールペン３】", "1本 80円", "本", 80, ":/stationer/ballpen/ballpen3.jpg"},
                    {"【ボールペン４】", "1本 150円", "本", 150,
                     ":/stationer/ballpen/ballpen4.jpg"},
                    {"【ボールペン５】", "1本 140円", "本", 140,
                     ":/stationer/ballpen/ballpen5.jpg"},
                    {"【ボールペン６】", "1本 140円", "本", 140,
                     ":/stationer/ballpen/ballpen6.jpg"},
                    {"【ボールペン７】", "1本 180円", "本", 180,
                     ":/stationer/ballpen/ballpen7.jpg"},
                    {"【ボールペン８】", "1本 230円", "本", 230,
                     ":/stationer/ballpen/ballpen8.jpg"},
                }}),
        }};
}

}  // namespace

// The registry stores this function's address in ShopEntry::data. Every call returns the same
// object, so a reference taken once stays valid for the rest of the program.
const ShopConfig& StationerShop() {
    // Built on first use under the language's thread-safe static initialisation. An exception from
    // BuildStationer, such as SectionCategory's std::logic_error for an unplaced screen, leaves
    // the static unset, and the next call builds it again.
    static const ShopConfig shop = BuildStationer();
    return shop;
}

}  // namespace minaton
