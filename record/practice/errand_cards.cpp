/*
 * Decides which errand cards can be kept and given to a pupil at a shop, which register level
 * applies to the pupil, and how a bought cart compares with a card. WhyNotKept gates cards,
 * CardsFor filters them and orders them by position, OfferedTo picks a pupil's set of coins and
 * notes, and MatchCart fills an ErrandMatch with per-line differences and extras.
 */
#include "record/practice/errand_cards.h"

#include <algorithm>

#include "record/class_list/class_list.h"

namespace minaton {

// Strips one pair of 【】 only when both are present, so 【A】 gives A while 【A stays unchanged.
QString WithoutBrackets(const QString& item) {
    if (item.startsWith(u'【') && item.endsWith(u'】')) return item.mid(1, item.size() - 2);
    return item;
}

bool ErrandCard::GivenTo(const QString& pupilId) const {
    return pupils.empty() || std::find(pupils.begin(), pupils.end(), pupilId) != pupils.end();
}

// Runs id, name, shop, line count, each line, budget and pupils in that order and returns the
// first failure's message, or an empty string; only the name check passes true as a fourth
// argument to FitsField.
QString WhyNotKept(const ErrandCard& card) {
    if (!FitsField(card.id, 1, 100)) {
        return QStringLiteral("メモの番号は 1〜100 文字で、制御文字なしにしてください");
    }
    if (!FitsField(card.name, 1, 60, true)) {
        return QStringLiteral("メモの名前は 1〜60 文字で、制御文字なしにしてください");
    }
    if (!FitsField(card.shop, 1, 40)) {
        return QStringLiteral("売り場がありません");
    }
    if (card.lines.empty() || card.lines.size() > kMostErrandLines) {
        return QStringLiteral("品物は 1〜%1 つにしてください").arg(kMostErrandLines);
    }
    for (const ErrandLine& line : card.lines) {
        if (!FitsField(line.item, 1, 60)) {
            return QStringLiteral("品物の名前がありません");
        }
        if (line.count < 1 || line.count > kLargestErrandCount) {
            return QStringLiteral("%1の数は 1〜%2 にしてください")
                .arg(line.item, QString::number(kLargestErrandCount));
        }
        // An item listed twice rejects the card, so MatchCart never meets a second line for an
        // item it has already taken from the cart.
        const auto same =
            std::count_if(card.lines.begin(), card.lines.end(),
                          [&](const ErrandLine& other) { return other.item == line.item; });
        if (same > 1) return QStringLiteral("%1が 2 回あります").arg(line.item);
    }
    if (card.budget && (*card.budget < 1 || *card.budget > kLargestErrandBudget)) {
        return QStringLiteral("予算は 1〜%1 円にしてください").arg(kLargestErrandBudget);
    }
    for (const QString& pupil : card.pupils) {
        if (!FitsField(pupil, 1, 100)) {
            return QStringLiteral("渡す人の番号がまちがっています");
        }
    }
    return {};
}

bool IsOfferable(std::uint16_t offered) {
    return (offered & kEveryCoinAndNote) != 0 && (offered & ~kEveryCoinAndNote) == 0;
}

// A pupil's own offerable level wins outright; otherwise the last offerable class-wide one
// applies, else every coin and note. For example, with {"", A} and {"p1", B}, p1 gets B and p2
// gets A.
std::uint16_t OfferedTo(const std::vector<RegisterLevel>& levels, const QString& pupilId) {
    std::uint16_t offered = kEveryCoinAndNote;
    for (const RegisterLevel& level : levels) {
        if (!IsOfferable(level.offered)) continue;
        if (!pupilId.isEmpty() && level.pupilId == pupilId) return level.offered;
        if (level.pupilId.isEmpty()) offered = level.offered;
    }
    return offered;
}

// Only cards that pass WhyNotKept are kept, and the stable sort leaves cards with equal positions
// in their incoming order.
std::vector<ErrandCard> CardsFor(const std::vector<ErrandCard>& cards, const QString& shop,
                                 const QString& pupilId) {
    std::vector<ErrandCard> given;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(given),
                 [&](const ErrandCard& card) {
                     return !card.withdrawn && card.shop == shop && card.GivenTo(pupilId) &&
                            WhyNotKept(card).isEmpty();
                 });
    std::stable_sort(given.begin(), given.end(), [](const ErrandCard& a, const ErrandCard& b) {
        return a.position < b.position;
    });
    return given;
}

bool ErrandMatch::Matched() const { return Differences() == 0; }

const ErrandMatch::Line* ErrandMatch::FirstDifference() const {
    for (const Line& line : lines) {
        if (line.bought != line.wanted) return &line;
    }
    return extras.empty() ? nullptr : &extras.front();
}

int ErrandMatch::Differences() const {
    const auto differing = std::count_if(
        lines.begin(), lines.end(), [](const Line& line) { return line.bought != line.wanted; });
    return static_cast<int>(differing + extras.size());
}

// For example, a card of apple×2 and milk×1 against the cart {apple:2, bread:1} gives apple 2/2,
// milk 1/0 and the extra bread 0/1, so Differences is 2; cart items with a count of 0 become no
// extra.
ErrandMatch MatchCart(const ErrandCard& card, const std::map<QString, int>& bought) {
    ErrandMatch match;
    std::map<QString, int> left = bought;
    for (const ErrandLine& line : card.lines) {
        const auto found = left.find(line.item);
        const int count = found == left.end() ? 0 : found->second;
        if (found != left.end()) left.erase(found);
        match.lines.push_back({line.item, line.count, count});
    }
    for (const auto& [item, count] : left) {
        if (count != 0) match.extras.push_back({item, 0, count});
    }
    return match;
}

}  // namespace minaton
