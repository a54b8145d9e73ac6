// What the teacher sets for the practice: errand cards (おつかいメモ), each a short list of what
// to buy in one shop, and the coins and notes the register offers a pupil. Both are kept in the
// record (on the school server when one is set) and read by the shops as they start.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "common/money.h"

namespace minaton {

// "【ハム】" as "ハム": how an item is read out, and may be written in a teacher's file.
QString WithoutBrackets(const QString& item);

struct ErrandLine {
    QString item;  // as the shop's screen names it: "【りんご】"
    int count = 0;

    bool operator==(const ErrandLine&) const = default;
};

struct ErrandCard {
    QString id;
    QString name;  // 「おやつを買う」
    QString shop;  // the program: "grocer"
    std::vector<ErrandLine> lines;
    std::optional<std::int32_t> budget;  // none: the pupil sets it
    std::vector<QString> pupils;         // class ids; none: the whole class, on every computer
    int position = 0;
    bool withdrawn = false;  // no longer given; the record keeps the trips made with it

    bool operator==(const ErrandCard&) const = default;
    bool GivenTo(const QString& pupilId) const;
};

// The most lines a card holds, the largest count of a line and the largest budget.
inline constexpr int kMostErrandLines = 8;
inline constexpr int kLargestErrandCount = 99;
inline constexpr std::int32_t kLargestErrandBudget = 1'000'000;

// Why a card cannot be kept as it is; empty when it can.
QString WhyNotKept(const ErrandCard& card);

// Which coins and notes the register offers: bit i for row i of the money table.
inline constexpr std::uint16_t kEveryCoinAndNote = 0x1ff;

struct RegisterLevel {
    QString pupilId;  // empty: the class's, for every pupil without their own
    std::uint16_t offered = kEveryCoinAndNote;  // a pupil's 0: as the class's

    bool operator==(const RegisterLevel&) const = default;
};

// A level that offers nothing cannot be paid with.
bool IsOfferable(std::uint16_t offered);

// The level of the pupil with `pupilId`: their own, else the class's, else every coin and note.
std::uint16_t OfferedTo(const std::vector<RegisterLevel>& levels, const QString& pupilId);

// The cards a pupil has for `shop`, not withdrawn, in the list's order.
std::vector<ErrandCard> CardsFor(const std::vector<ErrandCard>& cards, const QString& shop,
                                 const QString& pupilId);

// How the cart came out against the card, line by line, and what was bought beyond it.
struct ErrandMatch {
    struct Line {
        QString item;
        int wanted = 0;
        int bought = 0;
    };
    std::vector<Line> lines;   // the card's, in its order
    std::vector<Line> extras;  // bought, not on the card (wanted 0)

    bool Matched() const;
    // The first line that differs: the card's before the extras.
    const Line* FirstDifference() const;
    int Differences() const;
};

// `bought`: the cart's counts by item, items of none left out.
ErrandMatch MatchCart(const ErrandCard& card, const std::map<QString, int>& bought);

// The practice of a pupil in a shop, as the shop finds it in the record as it starts.
struct ShopPractice {
    std::optional<ErrandCard> card;  // the first the pupil has not yet done
    std::uint16_t offered = kEveryCoinAndNote;
};

}  // namespace minaton
