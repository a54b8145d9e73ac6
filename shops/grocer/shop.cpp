/*
 * Builds the food section's catalogue once and hands out a reference to it. BuildGrocer makes
 * eight SectionCategory calls, one per screen, each with a title, a title font size, a cart slot
 * and eight items. SectionCategory adds the window place, focus order and layout that this shop
 * shares with the stationery shop, and throws std::logic_error for a screen it has no place for.
 * GrocerShop keeps the result in a function-local static, so the table is built on the first call
 * and every later call returns the same object.
 */
#include "common/store.h"
#include "shops/section_arrangement.h"

namespace minaton {

namespace {

using S = ScreenName;

// Each item row holds, in order, the bracketed name, the price caption shown to the pupils, the
// unit, the price in yen as a number and a Qt resource path. The caption is plain text and is not
// built from the number, so a price change means editing both: 【トマト】 reads "1個 50円" beside 50.
// Names may repeat within a category, as with three 【ハム】 and four 【ウィンナー】; those rows differ only
// by price, caption and picture.
ShopConfig BuildGrocer() {
    // The categories stand in this order: Form1, Form3, Form4, Form5, Form7, Form8, Form9, Form6,
    // with no Form2. Each screen is paired with the same cart_slot constant as in the stationery
    // shop, and cartFamily is 1 here against that shop's 2. Every title uses font size 36 except
    // ハム・卵・チーズ at 24. No category passes a titleLayout, so each screen gets only the patches its
    // form has in the section arrangement.
    return ShopConfig{
        .cartFamily = 1,
        .categories = {
            SectionCategory(
                S::Form1, "くだもの", 36, cart_slot::kKudamono,
                {{
                    {"【ドラゴンフルーツ】", "1個 120円", "個", 120,
                     ":/grocer/kudamono/dragonfruit.jpg"},
                    {"【ドリアン】", "1個 250円", "個", 250, ":/grocer/kudamono/durian.jpg"},
                    {"【ジャックフルーツ】", "1個 170円", "個", 170,
                     ":/grocer/kudamono/jackfruit.jpg"},
                    {"【マンゴー】", "1個 200円", "個", 200, ":/grocer/kudamono/mango.jpg"},
                    {"【マンゴスチン】", "1個 80円", "個", 80, ":/grocer/kudamono/mangosteen.jpg"},
                    {"【パパイヤ】", "1個 150円", "個", 150, ":/grocer/kudamono/papaya.jpg"},
                    {"【ランブータン】", "1個 90円", "個", 90, ":/grocer/kudamono/rambutan.jpg"},
                    {"【スターフルーツ】", "1個 100円", "個", 100,
                     ":/grocer/kudamono/starfruit.jpg"},
                }}),
            SectionCategory(
                S::Form3, "野菜", 36, cart_slot::kYasai,
                {{
                    {"【アスパラ】", "1束 110円", "束", 110, ":/grocer/yasai/asparagus.jpg"},
                    {"【かぼちゃ】", "1個 210円", "個", 210, ":/grocer/yasai/pumpkin.jpg"},
                    {"【じゃがいも】", "1個 70円", "個", 70, ":/grocer/yasai/potato.jpg"},
                    {"【トマト】", "1個 50円", "個", 50, ":/grocer/yasai/tomato.jpg"},
                    {"【なす】", "1個 50円", "個", 50, ":/grocer/yasai/eggplant.jpg"},
                    {"【ニンジン】", "1本 50円", "本", 50, ":/grocer/yasai/carrot.jpg"},
                    {"【ネギ】", "1束 120円", "束", 120, ":/grocer/yasai/leek.jpg"},
                    // Spelt with プ, as on the shop's own label; kept on purpose.
                    {"【プロッコリー】", "1袋 100円", "袋", 100, ":/grocer/yasai/broccoli.jpg"},
                }}),
            SectionCategory(
                S::Form4, "お肉", 36, cart_slot::kOniku,
                {{
                    {"【牛肉】", "1ﾊﾟｯｸ 980円", "ﾊﾟｯｸ", 980, ":/grocer/oniku/beef.jpg"},
                    {"【しゃぶしゃぶ用】", "1ﾊﾟｯｸ 880円", "ﾊﾟｯｸ", 880,
                     ":/grocer/oniku/shabushabu.jpg"},
                    {"【ジンギスカン】", "1ﾊﾟｯｸ 790円", "ﾊﾟｯｸ", 790, ":/grocer/oniku/lamb.jpg"},
                    {"【すき焼き用】", "1ﾊﾟｯｸ 890円", "ﾊﾟｯｸ", 890, ":/grocer/oniku/sukiyaki.jpg"},
                    {"【ステーキ用】", "1ﾊﾟｯｸ 990円", "ﾊﾟｯｸ", 990, ":/grocer/oniku/steak.jpg"},
                    {"【鳥肉】", "1ﾊﾟｯｸ 690円", "ﾊﾟｯｸ", 690, ":/grocer/oniku/chicken.jpg"},
                    {"【豚肉】", "1ﾊﾟｯｸ 720円", "ﾊﾟｯｸ", 720, ":/grocer/oniku/pork.jpg"},
                    {"【馬肉】", "1ﾊﾟｯｸ 810円", "ﾊﾟｯｸ", 810, ":/grocer/oniku/horsemeat.jpg"},
                }}),
            SectionCategory(
                S::Form5, "お魚", 36, cart_slot::kOsakana,
                {{
                    {"【エビ】", "1ﾊﾟｯｸ 480円", "ﾊﾟｯｸ", 480, ":/grocer/osakana/shrimp.jpg"},
                    {"【カニ】", "1ﾊﾟｯｸ 990円", "ﾊﾟｯｸ", 990, ":/grocer/osakana/crab.jpg"},
                    {"【サケ】", "1ﾊﾟｯｸ 790円", "ﾊﾟｯｸ", 790, ":/grocer/osakana/salmon.jpg"},
                    {"【サバ】", "1ﾊﾟｯｸ 880円", "ﾊﾟｯｸ", 880, ":/grocer/osakana/mackerel.jpg"},
                    {"【サンマ】", "1ﾊﾟｯｸ 590円", "ﾊﾟｯｸ", 590, ":/grocer/osakana/saury.jpg"},
                    {"【タコ】", "1ﾊﾟｯｸ 610円", "ﾊﾟｯｸ", 610, ":/grocer/osakana/octopus.jpg"},
                    {"【マグロ】", "1ﾊﾟｯｸ 890円", "ﾊﾟｯｸ", 890, ":/grocer/osakana/tuna.jpg"},
                    {"【コイ】", "1ﾊﾟｯｸ 590円", "ﾊﾟｯｸ", 590, ":/grocer/osakana/carp.jpg"},
                }}),
            SectionCategory(
                S::Form7, "ハム・卵・チーズ", 24, cart_slot::kNomimono,
                {{
                    {"【ハム】", "1ﾊﾟｯｸ 310円", "ﾊﾟｯｸ", 310, ":/grocer/hamu/ham1.jpg"},
                    {"【ハム】", "1ﾊﾟｯｸ 370円", "ﾊﾟｯｸ", 370, ":/grocer/hamu/ham2.jpg"},
                    {"【ハム】", "1ﾊﾟｯｸ 320円", "ﾊﾟｯｸ", 320, ":/grocer/hamu/ham3.jpg"},
                    {"【卵】", "1ﾊﾟｯｸ 240円", "ﾊﾟｯｸ", 240, ":/grocer/hamu/egg1.jpg"},
                    {"【卵】", "1ﾊﾟｯｸ 220円", "ﾊﾟｯｸ", 220, ":/grocer/hamu/egg2.jpg"},
                    {"【チーズ】", "1ﾊﾟｯｸ 390円", "ﾊﾟｯｸ", 390, ":/grocer/hamu/cheese1.jpg"},
                    {"【チーズ】", "1ﾊﾟｯｸ 350円", "ﾊﾟｯｸ", 350, ":/grocer/hamu/cheese2.jpg"},
                    {"【チーズ】", "1ﾊﾟｯｸ 330円", "ﾊﾟｯｸ", 330, ":/grocer/hamu/cheese3.jpg"},
                }}),
            SectionCategory(
                S::Form8, "ソーセージ", 36, cart_slot::kSyokuzi,
                {{
                    {"【ウィンナー】", "1ﾊﾟｯｸ 320円", "ﾊﾟｯｸ", 320, ":/grocer/sausage/wiener1.jpg"},
                    {"【ウィンナー】", "1ﾊﾟｯｸ 330円", "ﾊﾟｯｸ", 330, ":/grocer/sausage/wiener2.jpg"},
                    // The shop's own caption, with its missing ｸ and blank; kept on purpose.
                    {"【ウィンナー】", "1ﾊﾟｯ290円", "ﾊﾟｯｸ", 290, ":/grocer/sausage/wiener3.jpg"},
                    {"【ウィンナー】", "1ﾊﾟｯｸ 300円", "ﾊﾟｯｸ", 300, ":/grocer/sausage/wiener4.jpg"},
                    {"【フランクフルト】", "1ﾊﾟｯｸ 350円", "ﾊﾟｯｸ", 350,
                     ":/grocer/sausage/frankfurt1.jpg"},
                    {"【フランクフルト】", "1ﾊﾟｯｸ 360円", "ﾊﾟｯｸ", 360,
                     ":/grocer/sausage/frankfurt2.jpg"},
                    {"【フランクフルト】", "1ﾊﾟｯｸ 280円", "ﾊﾟｯｸ", 280,
                     ":/grocer/sausage/frankfurt3.jpg"},
                    {"【フランクフルト】", "1ﾊﾟｯｸ 390円", "ﾊﾟｯｸ", 390,
                     ":/grocer/sausage/frankfurt4.jpg"},
                }}),
            SectionCategory(
                S::Form9, "パン", 36, cart_slot::kDezato,
                {{
                    {"【食パン】", "1斤 450円", "斤", 450, ":/grocer/pan/loaf1.jpg"},
                    {"【食パン】", "1斤 470円", "斤", 470, ":/grocer/pan/loaf2.jpg"},
                    {"【調理パン】", "1個 120円", "個", 120, ":/grocer/pan/filled1.jpg"},
                    {"【調理パン】", "1個 110円", "個", 110, ":/grocer/pan/filled2.jpg"},
                    {"【調理パン】", "1個 150円", "個", 150, ":/grocer/pan/filled3.jpg"},
                    {"【調理パン】", "1個 170円", "個", 170, ":/grocer/pan/filled4.jpg"},
                    {"【調理パン】", "1個 140円", "個", 140, ":/grocer/pan/filled5.jpg"},
                    {"【カレーパン】", "1個 100円", "個", 100, ":/grocer/pan/curry.jpg"},
                }}),
            SectionCategory(
                S::Form6, "お菓子", 36, cart_slot::kOkashi,
                {{
                    {"【豆菓子】", "1袋 180円", "袋", 180, ":/grocer/okashi/beans.jpg"},
                    {"【ポテトチップス】", "1袋 120円", "袋", 120, ":/grocer/okashi/chips.jpg"},
                    {"【せんべい】", "1袋 170円", "袋", 170, ":/grocer/okashi/senbei.jpg"},
                    {"【あられ】", "1袋 150円", "袋", 150, ":/grocer/okashi/arare.jpg"},
                    {"【バームクーヘン】", "1本 560円", "本", 560,
                     ":/grocer/okashi/baumkuchen.jpg"},
                    {"【チョコレート】", "1箱 720円", "箱", 720, ":/grocer/okashi/chocolate.jpg"},
                    {"【まんじゅう】", "1箱 480円", "箱", 480, ":/grocer/okashi/manju.jpg"},
                    {"【ようかん】", "1本 390円", "本", 390, ":/grocer/okashi/yokan.jpg"},
                }}),
        }};
}

}  // namespace

// The registry stores this function's address in its ShopEntry and calls it on demand. Every call
// returns the one static object, so a reference taken once stays valid for the rest of the
// program.
const ShopConfig& GrocerShop() {
    // Function-local static initialisation runs once and is thread-safe. If BuildGrocer throws,
    // for example from SectionCategory meeting an unplaced screen, the exception leaves this call
    // and the next call tries the construction again.
    static const ShopConfig shop = BuildGrocer();
    return shop;
}

}  // namespace minaton
