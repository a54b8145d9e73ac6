#include <QApplication>
#include <QLabel>

#include "platform/controls.h"
#include "platform/desktop_services.h"
#include "platform/screen_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lobby"));
    minaton::PrepareApplication(application);
    minaton::ScreenWindow title(QStringLiteral("「ミナトン」 for Windows"), {6165, 3390, 7455, 4125});
    minaton::AddLabel(&title, QStringLiteral("Label1"), {2040, 720, 3735, 615},
                      QStringLiteral("ミナトン"), {.points = 27.75, .alignment = Qt::AlignHCenter});
    title.show();
    return QApplication::exec();
}
