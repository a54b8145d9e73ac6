// Any bytes as a teacher's errand file give either a problem and no cards, or cards the record
// can keep, which the cards kept then take in once: the same file again changes nothing.
#include <cstdint>
#include <cstdlib>

#include "record/practice/errand_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const minaton::ShopItems items = {
        {QStringLiteral("grocer"), {QStringLiteral("【りんご】"), QStringLiteral("【バナナ】")}},
        {QStringLiteral("stationer"), {QStringLiteral("【えんぴつ１】")}},
    };
    const minaton::ErrandFile file = minaton::ParseErrandFile(bytes, items);
    if (!file.problem.isEmpty()) {
        if (!file.cards.empty()) std::abort();
        return 0;
    }
    if (file.cards.empty()) std::abort();
    int made = 0;
    const auto newId = [&made] { return QStringLiteral("id-%1").arg(++made); };
    const std::vector<minaton::ErrandCard> changed =
        minaton::MergeErrandCards({}, file.cards, newId);
    for (const minaton::ErrandCard& card : changed) {
        if (!minaton::WhyNotKept(card).isEmpty()) std::abort();
    }
    if (!minaton::MergeErrandCards(changed, file.cards, newId).empty()) std::abort();
    return 0;
}
