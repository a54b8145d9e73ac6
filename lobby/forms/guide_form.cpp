/*
 * Builds the instructions form as a table: eleven fixed text lines, then a crest picture, the 戻る
 * button and two more pictures, with Tab stopping only at 戻る.
 */
#include "lobby/forms/guide_form.h"

#include "assets/decoration.h"

namespace minaton {

namespace {

// In reading order; each line keeps its own index.
struct GuideLine {
    // Index within the Label1 control array; lines are listed by height on the page, so indexes
    // run out of order, 9 coming second.
    int index;
    // Left, top, width and height in twips; each line sits 360 below the one before.
    TwipsRect at;
    const char* text;
};

// clang-format off
const GuideLine kLines[] = {
    {0,  {240, 240, 5295, 375},  "【食品売り場で買い物をする場合について】"},
    {9,  {600, 720, 8895, 375},  "　まず初めに、［メニュー］をクリックして、［食品売り場］を選択します。"},
    {1,  {600, 1080, 8895, 375}, "　食品売り場に行く前に予算を入力します。"},
    {2,  {600, 1440, 8895, 375}, "　食品売り場は、「くだもの」、「野菜」、「お肉」、「お魚」、「ハム・卵・チーズ」、"},
    {3,  {600, 1800, 8895, 375}, "「ソーセージ」、「パン」、「お菓子」に分かれています。"},
    {10, {960, 2160, 8535, 375}, "各食品の表示価格には消費税が含まれています。"},
    {4,  {720, 2520, 8895, 375}, "　それぞれの売り場で買い物をして、最後にレジで支払います。"},
    {5,  {720, 2880, 8895, 375}, "　予算をオーバーしていたら、買い物をやり直すか予算を再設定しなければ"},
    {8,  {720, 3240, 8895, 375}, "なりません。"},
    {7,  {720, 3600, 9015, 375}, "　硬貨やお札をどのように組み合わせて支払えば良いでしょうか。"},
    {6,  {720, 3960, 8895, 375}, "　買い物が終わったら、フードコートで食事やお茶をしませんか？"},
};
// clang-format on

}  // namespace

FormTable GuideForm() {
    FormTable form{.name = QStringLiteral("Form2"),
                   .caption = QStringLiteral("お買い物ソフト「ミナトン」 for Windows"),
                   .clientArea = {5100, 2205, 9990, 6090},
                   .focusOrder = {guide_controls::kBack}};
    for (const GuideLine& line : kLines) {
        // Every line shares the name Label1, told apart by index, and one 14.25-point font.
        form.controls.push_back(Label({"Label1", line.index}, line.at, QString::fromUtf8(line.text),
                                      {.points = 14.25}));
    }
    // Appended after the labels, so the controls keep the text lines first.
    form.controls.insert(
        form.controls.end(),
        {
            Picture("Image3", {480, 4800, 885, 825}, kCrestPicture, kCrestName),
            Button("Command1", {4680, 5040, 1335, 615}, QStringLiteral("戻る"), 15.75),
            Picture("Image1", {6960, 4560, 1245, 1185}, kEmblemPicture, kEmblemName),
            Picture("Image2", {8400, 4560, 1245, 1185}, kMascotPicture, kMascotName),
        });
    return form;
}

}  // namespace minaton
