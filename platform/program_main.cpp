#include "platform/program_main.h"

#include <QApplication>

#include "platform/desktop_services.h"
#include "platform/end_signals.h"
#include "platform/screen.h"
#include "platform/screen_scale.h"

namespace minaton {

int RunProgram(int argc, char** argv, const char* name,
               const std::function<std::vector<FormTable>()>& forms,
               const std::function<std::unique_ptr<ScreenFlow>(PlatformServices&)>& open,
               const std::function<void()>& atEnd) {
    // The application takes its own options out of argv; a restart needs them all.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    PrepareApplication(application);
    std::vector<QSize> windows;
    for (const FormTable& form : forms()) windows.push_back(WindowSizeOf(form));
    RestartAtFittingScale(windows, arguments.data());
    EndOnSignals();
    DesktopServices services;
    std::unique_ptr<ScreenFlow> flow;
    RunHandler(services, [&] { flow = open(services); });
    const int code = QApplication::exec();
    if (atEnd) atEnd();
    return code;
}

}  // namespace minaton
