// Errand cards taken in from a CSV file a teacher wrote in a spreadsheet, with the header
// `card,shop,item,count,budget`: a card's name on each of its lines, the shop by its program
// name, the item as the shop's screen names it (brackets optional), and the budget on any line
// of the card (empty on all of them: the pupil sets it). UTF-8 or Shift-JIS.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "record/practice/errand_cards.h"

namespace minaton {

// Every shop's items as its screens name them ("【りんご】"), by the shop's program name.
using ShopItems = std::map<QString, std::vector<QString>>;

struct ErrandFile {
    std::vector<ErrandCard> cards;  // without ids, given to the class, in the file's order
    QString problem;                // naming the line; empty when the file was read
};

ErrandFile ParseErrandFile(const QByteArray& bytes, const ShopItems& items);
ErrandFile ReadErrandFile(const QString& path, const ShopItems& items);

// The cards to save so that `cards` takes in `read`: a card of the same shop and name (not
// withdrawn) is replaced, keeping its id and pupils; new ones go after the rest. Empty when
// every card is there already.
std::vector<ErrandCard> MergeErrandCards(const std::vector<ErrandCard>& cards,
                                         const std::vector<ErrandCard>& read,
                                         const std::function<QString()>& newId);

}  // namespace minaton
