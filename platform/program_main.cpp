#include "platform/program_main.h"

#include <QApplication>

#include "platform/desktop_services.h"

namespace minaton {

int RunProgram(int argc, char** argv, const char* name,
               const std::function<std::unique_ptr<ScreenFlow>(PlatformServices&)>& open) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    PrepareApplication(application);
    DesktopServices services;
    std::unique_ptr<ScreenFlow> flow;
    RunHandler(services, [&] { flow = open(services); });
    return QApplication::exec();
}

}  // namespace minaton
