/*
 * Resolves a mark key to its built-in resource, and a pupil's picture to their photo or their
 * mark.
 */
#include "assets/mark_pictures.h"

namespace minaton {

QString MarkPicture(const QString& key) {
    return QStringLiteral(":/minaton/pictures/marks/%1.png").arg(key);
}

QPixmap PupilPicture(const QByteArray& photo, const QString& mark, bool* isPhoto) {
    QPixmap picture;
    // Empty photo bytes and bytes that fail to decode both fall back on the mark picture.
    const bool fromPhoto = !photo.isEmpty() && picture.loadFromData(photo);
    if (!fromPhoto) picture.load(MarkPicture(mark));
    if (isPhoto != nullptr) *isPhoto = fromPhoto;
    return picture;
}

}  // namespace minaton
