/*
 * Gives the spoken name of a yen piece, from the table when it holds the amount.
 */
#include "common/money.h"

#include <algorithm>

namespace minaton {

std::string SpokenMoney(int yen) {
    for (const Money& money : kMoney) {
        if (money.yen == yen) return money.spoken;
    }
    const auto smallestNote =
        std::find_if(kMoney.begin(), kMoney.end(), [](const Money& money) { return money.note; });
    // 2000 reaches 1000, the first note in the table, so it gives 2000円札.
    return std::to_string(yen) + (yen >= smallestNote->yen ? "円札" : "円玉");
}

}  // namespace minaton
