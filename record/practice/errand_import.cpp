/*
 * Reads a teacher's CSV of errand cards into ErrandCard values and works out which kept cards it
 * changes. ReadErrandFile caps the read and hands the bytes to ParseErrandFile. ParseErrandFile
 * decodes the text, checks the header, then walks the rows, grouping them by card name into cards
 * in the order each name first appears. The first bad row ends the parse, returning no cards and
 * one problem naming its line. MergeErrandCards then compares the parsed cards with the kept ones
 * and returns only those to save.
 */
#include "record/practice/errand_import.h"

#include <algorithm>

#include "record/class_list/class_import.h"
#include "record/files/record_files.h"

namespace minaton {

namespace {

// A class's cards fit in far less.
constexpr qint64 kLargestFile = 1024 * 1024;

// The number comes from the row's entry in the line numbers CsvRows gives, so the teacher sees a
// line of their own file, as in "3行目: …".
QString LineProblem(int line, const QString& what) {
    return QStringLiteral("%1行目: %2").arg(line).arg(what);
}

// A row shorter than the header reads as empty in its missing cells rather than going out of
// range, so a row with no budget column means no budget.
QString Cell(const QStringList& row, int column) {
    return column < row.size() ? row[column].trimmed() : QString();
}

// A whole number from 1 to `most` written in ASCII or full-width digits, or -1.
int WholeNumber(QString text, int most) {
    // Full-width digits are mapped onto ASCII first, so "１２" and "12" read alike; U+FF13 becomes
    // '3'.
    for (QChar& c : text) {
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(c.unicode() - 0xFF10 + '0');
    }
    // Thousands separators are dropped, so "1,000" reads as 1000; a minus sign, a decimal point or
    // a space still fails the check below.
    text.remove(QLatin1Char(','));
    // Nine digits at most keeps toInt within int range before the bound is checked; zero and
    // anything above `most` also give -1.
    if (text.isEmpty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return -1;
    }
    const int value = text.toInt();
    return value >= 1 && value <= most ? value : -1;
}

// The item as the shop's screen names it, found with or without its brackets.
QString ItemNamed(const std::vector<QString>& items, const QString& written) {
    // "りんご" and "【りんご】" are both searched for as "【りんご】", an exact match against the shop's names;
    // an unknown item gives an empty string.
    const QString bracketed =
        QStringLiteral("【") + WithoutBrackets(written).trimmed() + QStringLiteral("】");
    const auto found = std::find(items.begin(), items.end(), bracketed);
    return found == items.end() ? QString() : *found;
}

}  // namespace

// The whole file is taken or none of it: every early return carries an empty card list and a
// single problem.
ErrandFile ParseErrandFile(const QByteArray& bytes, const ShopItems& items) {
    const std::optional<QString> text = ClassFileText(bytes);
    if (!text) return {{}, QStringLiteral("文字コードが UTF-8 でも Shift-JIS でもありません")};
    std::vector<int> lineNumbers;
    const std::vector<QStringList> rows = CsvRows(*text, &lineNumbers);
    const QStringList header = {QStringLiteral("card"), QStringLiteral("shop"),
                                QStringLiteral("item"), QStringLiteral("count"),
                                QStringLiteral("budget")};
    if (rows.empty()) return {{}, QStringLiteral("メモが1枚もありません")};
    QStringList first;
    // Header cells are compared trimmed and in order, so " card, shop,…" passes but a reordered or
    // renamed column does not.
    for (const QString& name : rows.front()) first << name.trimmed();
    if (first != header) {
        return {{},
                LineProblem(lineNumbers.front(),
                            QStringLiteral("見出しは card,shop,item,count,budget にしてください"))};
    }
    ErrandFile file;
    // Where each card's budget was first written, to name a line that differs.
    std::map<QString, int> budgetLine;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        const int line = lineNumbers[i];
        const auto problem = [&](const QString& what) {
            return ErrandFile{{}, LineProblem(line, what)};
        };
        // Fewer cells than the header are allowed, and Cell fills them in as empty; more are
        // refused.
        if (row.size() > header.size()) return problem(QStringLiteral("列が多すぎます"));
        const QString name = Cell(row, 0);
        const QString shop = Cell(row, 1);
        if (name.isEmpty()) return problem(QStringLiteral("メモの名前（card）がありません"));
        // The shop must be a key of `items` exactly; the message lists the known shops in the
        // map's sorted order.
        const auto shopItems = items.find(shop);
        if (shopItems == items.end()) {
            QStringList shops;
            for (const auto& shopAndItems : items) shops << shopAndItems.first;
            return problem(
                QStringLiteral("売り場（shop）「%1」はありません。%2 のどれかにしてください")
                    .arg(shop, shops.join(QStringLiteral("、"))));
        }
        const QString item = ItemNamed(shopItems->second, Cell(row, 2));
        if (item.isEmpty()) {
            return problem(
                QStringLiteral("品物（item）「%1」は %2 にありません").arg(Cell(row, 2), shop));
        }
        const int count = WholeNumber(Cell(row, 3), kLargestErrandCount);
        if (count < 0) {
            return problem(QStringLiteral("数（count）は 1〜%1 の整数にしてください")
                               .arg(kLargestErrandCount));
        }
        std::optional<std::int32_t> budget;
        if (const QString written = Cell(row, 4); !written.isEmpty()) {
            const int yen = WholeNumber(written, kLargestErrandBudget);
            if (yen < 0) {
                return problem(QStringLiteral("予算（budget）は 1〜%1 の整数か、空にしてください")
                                   .arg(kLargestErrandBudget));
            }
            budget = yen;
        }
        // Rows join a card by name alone; a name seen again with another shop is refused below, so
        // each name stands for one card in the file.
        auto card = std::find_if(file.cards.begin(), file.cards.end(),
                                 [&](const ErrandCard& c) { return c.name == name; });
        if (card == file.cards.end()) {
            // Checked as the record will keep it, with an id in place of the one it gets.
            const ErrandCard fresh{
                .id = QStringLiteral("-"), .name = name, .shop = shop, .lines = {{item, count}}};
            if (const QString why = WhyNotKept(fresh); !why.isEmpty()) return problem(why);
            // The card starts with no lines; this row's line is appended at the end of the loop,
            // like every other row's.
            file.cards.push_back({.name = name, .shop = shop});
            card = std::prev(file.cards.end());
        } else if (card->shop != shop) {
            return problem(QStringLiteral("メモ「%1」の売り場が前の行とちがいます").arg(name));
        }
        if (budget) {
            if (card->budget && *card->budget != *budget) {
                return problem(QStringLiteral("メモ「%1」の予算が %2行目とちがいます")
                                   .arg(name, QString::number(budgetLine[name])));
            }
            if (!card->budget) budgetLine[name] = line;
            card->budget = budget;
        }
        if (std::any_of(card->lines.begin(), card->lines.end(),
                        [&](const ErrandLine& l) { return l.item == item; })) {
            return problem(QStringLiteral("メモ「%1」に %2 が2回あります").arg(name, item));
        }
        // Checked before appending, so the ninth row of a card is refused and a card stops at
        // kMostErrandLines.
        if (static_cast<int>(card->lines.size()) == kMostErrandLines) {
            return problem(QStringLiteral("メモ「%1」の品物が %2 より多くなります")
                               .arg(name, QString::number(kMostErrandLines)));
        }
        card->lines.push_back({item, count});
    }
    // A file holding only its header is refused, like an empty one.
    if (file.cards.empty()) return {{}, QStringLiteral("メモが1枚もありません")};
    return file;
}

ErrandFile ReadErrandFile(const QString& path, const ShopItems& items) {
    QByteArray bytes;
    if (QString problem; !ReadWhole(path, kLargestFile, &bytes, &problem)) return {{}, problem};
    return ParseErrandFile(bytes, items);
}

// Returns the changes only: new cards, and kept cards whose lines or budget differ. Kept cards
// that `read` does not name are left out, and so left as they are.
std::vector<ErrandCard> MergeErrandCards(const std::vector<ErrandCard>& cards,
                                         const std::vector<ErrandCard>& read,
                                         const std::function<QString()>& newId) {
    // New cards are placed after the largest kept position, withdrawn cards included: positions 0,
    // 3 and 1 give 4, 5, … to the new cards, in the file's order.
    int nextPosition = 0;
    for (const ErrandCard& card : cards) nextPosition = std::max(nextPosition, card.position + 1);
    std::vector<ErrandCard> changed;
    for (const ErrandCard& entry : read) {
        // A withdrawn card never matches, so a file naming it again adds a new card with a new id.
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const ErrandCard& card) {
            return !card.withdrawn && card.shop == entry.shop && card.name == entry.name;
        });
        if (found == cards.end()) {
            ErrandCard added = entry;
            added.id = newId();
            added.position = nextPosition++;
            changed.push_back(std::move(added));
            continue;
        }
        // A replaced card keeps its kept position and withdrawn flag as well; only its lines and
        // budget come from the file.
        if (found->lines == entry.lines && found->budget == entry.budget) continue;
        ErrandCard replaced = *found;
        replaced.lines = entry.lines;
        replaced.budget = entry.budget;
        changed.push_back(std::move(replaced));
    }
    return changed;
}

}  // namespace minaton
