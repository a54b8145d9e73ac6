#include "assets/decoration.h"

namespace minaton {

const QString kCrestPicture = QStringLiteral(":/minaton/pictures/crest.jpg");
const QString kEmblemPicture = QStringLiteral(":/minaton/pictures/emblem.jpg");
const QString kMascotPicture = QStringLiteral(":/minaton/pictures/mascot.jpg");
const QString kCrestName = QStringLiteral("飾りの絵：学校のしるし");
const QString kEmblemName = QStringLiteral("飾りの絵：お店のマーク（買い物かご）");
const QString kMascotName = QStringLiteral("飾りの絵：お店のマスコット");

const QString kSchoolName = QStringLiteral("みなと特別支援学校");
const QString kCashierPicture = QStringLiteral(":/minaton/pictures/cashier.jpg");

QString MoneyPicture(int yen) { return QStringLiteral(":/minaton/pictures/money/yen%1.jpg").arg(yen); }

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/minaton/icon/app-icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace minaton
