/*
 * Defines the built-in resource paths of the three decorative pictures and the cashier, with a
 * Japanese caption for each decorative picture, declared extern in the header for sharing.
 */
#include "assets/decoration.h"

namespace minaton {

const QString kCrestPicture = QStringLiteral(":/minaton/pictures/crest.jpg");
const QString kEmblemPicture = QStringLiteral(":/minaton/pictures/emblem.jpg");
const QString kMascotPicture = QStringLiteral(":/minaton/pictures/mascot.jpg");
const QString kCrestName = QStringLiteral("飾りの絵：学校のしるし");
const QString kEmblemName = QStringLiteral("飾りの絵：お店のマーク（買い物かご）");
const QString kMascotName = QStringLiteral("飾りの絵：お店のマスコット");

const QString kCashierPicture = QStringLiteral(":/minaton/pictures/cashier.jpg");

}  // namespace minaton
