#include "platform/program_main.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/desktop_services.h"
#include "platform/end_signals.h"
#include "platform/screen.h"
#include "platform/screen_scale.h"

namespace minaton {

namespace {

// Watches every event of the application until a window is first exposed: that exposure is
// drawn while it is handled, and the step is queued behind it. A window covered as it opens is
// never exposed; the step then runs after two seconds all the same.
class FirstDrawing : public QObject {
public:
    explicit FirstDrawing(std::function<void()> step) : step_(std::move(step)) {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(std::chrono::seconds(2), this, [this] { RunOnce(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { RunOnce(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void RunOnce() {
        if (!step_) return;
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> step = std::exchange(step_, nullptr);
        step();
        deleteLater();
    }

    std::function<void()> step_;
};

}  // namespace

void AfterFirstDrawing(std::function<void()> step) {
    new FirstDrawing(std::move(step));  // deletes itself once the step has run
}

int RunProgram(int argc, char** argv, const char* name,
               const std::function<std::vector<FormTable>()>& forms,
               const std::function<std::unique_ptr<ScreenFlow>(PlatformServices&)>& open,
               const std::function<void()>& atEnd) {
    // The font configuration takes some 6 ms to read, and the first screen cannot be laid out
    // without it: it is read while the application connects to the display.
    std::thread fontConfiguration([] { FcInit(); });
    // The application takes its own options out of argv; a restart needs them all.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    fontConfiguration.join();
    PrepareApplication(application);
    std::vector<QSize> windows;
    for (const FormTable& form : forms()) windows.push_back(WindowSizeOf(form));
    RestartAtFittingScale(windows, arguments.data());
    EndOnSignals();
    DesktopServices services;
    std::unique_ptr<ScreenFlow> flow;
    RunHandler(services, [&] { flow = open(services); });
    // A program's first question box took some 6 ms more than later ones (its classes' first
    // use, the translations, its fonts), over a frame for the pupil who asked: one is made
    // and thrown away while the pupil reads the first screen.
    AfterFirstDrawing([] {
        QTimer::singleShot(std::chrono::milliseconds(250), [] {
            const std::unique_ptr<QMessageBox> box = MakeQuestionBox(nullptr, {}, {});
            box->adjustSize();
        });
    });
    const int code = QApplication::exec();
    // The pupil's windows go before any wait at the end, and the window system is told at once:
    // a request left in the buffer would keep them on the screen through that wait.
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QGuiApplication::sync();
    if (atEnd) atEnd();
    return code;
}

EndingDeadline::EndingDeadline()
    : goneBy_(std::chrono::steady_clock::now() + std::chrono::milliseconds(1800)) {}

std::chrono::milliseconds EndingDeadline::Left(std::chrono::milliseconds least) const {
    return std::max(least, std::chrono::duration_cast<std::chrono::milliseconds>(
                               goneBy_ - std::chrono::steady_clock::now()));
}

void EndLeavingServerThreads() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace minaton
