#include "assets/mark_pictures.h"

namespace minaton {

QString MarkPicture(const QString& key) {
    return QStringLiteral(":/minaton/pictures/marks/%1.png").arg(key);
}

}  // namespace minaton
