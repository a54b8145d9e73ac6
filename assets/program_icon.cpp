#include "assets/program_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace minaton {

QIcon ProgramIcon() {
    QIcon icon;
    // Every size is converted and sent to the window system with each window (the 128 drawing
    // alone cost 2 ms a window); the larger drawings are left to the installed icon theme,
    // where menus and app grids take them.
    for (int size : {16, 32, 48, 64}) {
        // Read as PNG outright: guessing the format would load and ask every image plugin.
        QImageReader reader(QStringLiteral(":/minaton/icon/app-icon-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&reader));
    }
    return icon;
}

}  // namespace minaton
