#include "platform/window_keeper.h"

#include <QtGui/qguiapplication_platform.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace minaton {

namespace {

constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;
// Client messages say they come from a pager, the kind of sender every window manager obeys.
constexpr std::uint32_t kFromPager = 2;
constexpr std::uint32_t kRemove = 0;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name) {
    static QHash<QByteArray, xcb_atom_t> known;
    if (const auto found = known.constFind(name); found != known.constEnd()) return *found;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    if (reply == nullptr) return XCB_ATOM_NONE;
    known.insert(name, reply->atom);
    return reply->atom;
}

void SetProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 xcb_atom_t type, std::span<const std::uint32_t> values) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

std::vector<std::uint32_t> ReadProperty(xcb_connection_t* connection, xcb_window_t window,
                                        xcb_atom_t property) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &free);
    if (reply == nullptr || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + count};
}

// A request to the window manager about `window`, as the window-manager standard has clients
// send them once a window is mapped.
void AskWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t message,
                      std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = message;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection, 0, Root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Where a window is on the screen in truth: after a move the window manager refused, Qt's own
// idea may differ.
QRect RealGeometry(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> size(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> place(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, Root(connection), 0, 0),
            nullptr),
        &free);
    if (size == nullptr || place == nullptr) return {};
    return {place->dst_x, place->dst_y, size->width, size->height};
}

// Whether `pid` runs the launcher beside this program under this account: the environment
// names a process, which is followed only when it is truly that, never this program itself nor
// another program that happens to have the number.
bool IsOurLauncher(std::uint32_t pid) {
    if (pid == 0 || pid == static_cast<std::uint32_t>(QCoreApplication::applicationPid())) {
        return false;
    }
    const QByteArray process = "/proc/" + QByteArray::number(pid);
    struct stat owner {};
    if (::stat(process.constData(), &owner) != 0 || owner.st_uid != ::getuid()) return false;
    struct stat running {};
    struct stat launcher {};
    const QByteArray beside =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/lobby"));
    return ::stat((process + "/exe").constData(), &running) == 0 &&
           ::stat(beside.constData(), &launcher) == 0 && running.st_dev == launcher.st_dev &&
           running.st_ino == launcher.st_ino;
}

// The launcher that started this program, whose windows its screens stay above; 0 for none.
std::uint32_t LauncherProcess() {
    bool ok = false;
    const std::uint32_t pid = qEnvironmentVariable(kStayAboveVariable).toUInt(&ok);
    return ok && IsOurLauncher(pid) ? pid : 0;
}

// The launcher's windows, bottom to top, among every window the window manager stacks.
struct LauncherInStack {
    std::vector<std::uint32_t> stack;  // bottom to top
    std::ptrdiff_t top = -1;           // the launcher's topmost window in it, if any
};

// `pids` keeps each window's process between calls: a window's owner never changes, and the
// stack changes at every raise. Windows gone from the stack are forgotten, their ids free again.
LauncherInStack FindLauncher(xcb_connection_t* connection, std::uint32_t launcher,
                             QHash<xcb_window_t, std::uint32_t>& pids) {
    LauncherInStack found;
    found.stack =
        ReadProperty(connection, Root(connection), Atom(connection, "_NET_CLIENT_LIST_STACKING"));
    const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");
    QHash<xcb_window_t, std::uint32_t> known;
    for (std::size_t i = 0; i < found.stack.size(); ++i) {
        const xcb_window_t window = found.stack[i];
        auto pid = pids.constFind(window);
        if (pid == pids.constEnd()) {
            const std::vector<std::uint32_t> read = ReadProperty(connection, window, pidAtom);
            pid = pids.insert(window, read.empty() ? 0 : read[0]);
        }
        known.insert(window, *pid);
        if (*pid == launcher) found.top = static_cast<std::ptrdiff_t>(i);
    }
    pids.swap(known);
    return found;
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_atom_t feature) {
    const std::vector<std::uint32_t> supported =
        ReadProperty(connection, Root(connection), Atom(connection, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

// Asks for `window` to be stacked just above `sibling`: as a pager does where the window
// manager takes that, else as a plain request.
void RestackAbove(xcb_connection_t* connection, xcb_window_t window, xcb_window_t sibling) {
    const xcb_atom_t restack = Atom(connection, "_NET_RESTACK_WINDOW");
    if (WindowManagerSupports(connection, restack)) {
        AskWindowManager(connection, window, restack,
                         {kFromPager, sibling, XCB_STACK_MODE_ABOVE, 0, 0});
    } else {
        // Raised to the top: some window managers take no sibling from a client.
        const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
}

class WindowKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    static WindowKeeper& Instance() {
        static auto* keeper = new WindowKeeper;  // lives as long as the application
        return *keeper;
    }

    void Keep(QWidget& window, xcb_connection_t* connection) {
        // Once Qt has mapped the window, which clears the hint, and the window manager has
        // stacked it.
        stayAbove_.start();
        const auto id = static_cast<xcb_window_t>(window.winId());
        if (kept_.contains(id)) return;
        kept_.insert(id, &window);
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, this, [this, id] { kept_.remove(id); });
        // Also what the root says of "show desktop".
        const xcb_window_t root = Root(connection);
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root),
                                            nullptr),
            &free);
        if (attributes != nullptr &&
            (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
            const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        xcb_connection_t* connection = Connection();
        if (connection == nullptr) return false;
        if (change->window == Root(connection)) {
            if (change->atom == Atom(connection, "_NET_SHOWING_DESKTOP")) BackFromDesktop();
            // A window mapped, gone or raised: perhaps the launcher came up over a screen.
            if (change->atom == Atom(connection, "_NET_CLIENT_LIST_STACKING")) StayAboveLauncher();
        } else if (kept_.contains(change->window)) {
            KeepWindow(connection, change->window, change->atom);
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        (void)watched;
        if (event->type() == QEvent::Move) pullBack_.start();
        return false;
    }

private:
    WindowKeeper() {
        pullBack_.setSingleShot(true);
        // Once the window manager's move is over, or it would move the window straight back.
        pullBack_.setInterval(300);
        connect(&pullBack_, &QTimer::timeout, this, [this] { PullBackOntoScreen(); });
        stayAbove_.setSingleShot(true);
        stayAbove_.setInterval(100);
        connect(&stayAbove_, &QTimer::timeout, this, [this] { StayAboveLauncher(); });
        qApp->installNativeEventFilter(this);
    }

    bool AnyKeptInSight() const {
        return std::any_of(kept_.begin(), kept_.end(), [](const QPointer<QWidget>& window) {
            return window != nullptr && window->isVisible();
        });
    }

    void BackFromDesktop() {
        xcb_connection_t* connection = Connection();
        const xcb_window_t root = Root(connection);
        const xcb_atom_t showing = Atom(connection, "_NET_SHOWING_DESKTOP");
        const std::vector<std::uint32_t> value = ReadProperty(connection, root, showing);
        if (value.empty() || value[0] == 0 || !AnyKeptInSight()) return;
        AskWindowManager(connection, root, showing, {0, 0, 0, 0, 0});
        xcb_flush(connection);
        // Some window managers minimise every window for "show desktop"; the screens come back
        // from that on their own.
    }

    void KeepWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
        const QPointer<QWidget> widget = kept_.value(window);
        if (widget == nullptr || !widget->isVisible()) return;
        const xcb_atom_t desktop = Atom(connection, "_NET_WM_DESKTOP");
        const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
        if (property == desktop) {
            const std::vector<std::uint32_t> on = ReadProperty(connection, window, desktop);
            if (!on.empty() && on[0] != kEveryDesktop) {
                AskWindowManager(connection, window, desktop, {kEveryDesktop, kFromPager, 0, 0, 0});
            }
        } else if (property == state) {
            const std::vector<std::uint32_t> states = ReadProperty(connection, window, state);
            const xcb_atom_t shaded = Atom(connection, "_NET_WM_STATE_SHADED");
            if (std::find(states.begin(), states.end(), shaded) != states.end()) {
                AskWindowManager(connection, window, state, {kRemove, shaded, 0, kFromPager, 0});
            }
        } else {
            return;
        }
        xcb_flush(connection);
    }

    void PullBackOntoScreen() {
        xcb_connection_t* connection = Connection();
        if (connection == nullptr) return;
        bool asked = false;
        for (auto kept = kept_.cbegin(); kept != kept_.cend(); ++kept) {
            const QWidget* window = kept.value();
            if (window == nullptr || !window->isVisible()) continue;
            const QRect now = RealGeometry(connection, kept.key());
            if (now.isEmpty()) continue;
            const QScreen* screen = QGuiApplication::screenAt(now.center());
            if (screen == nullptr) screen = window->screen();
            if (screen == nullptr) continue;
            // Window-system pixels: the screen's are logical ones.
            const qreal ratio = window->devicePixelRatioF();
            const QRect logical = screen->availableGeometry();
            const QRect available(
                QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
            QRect within = now;
            within.moveLeft(std::max(available.left(),
                                     std::min(now.left(), available.right() + 1 - now.width())));
            within.moveTop(std::max(available.top(),
                                    std::min(now.top(), available.bottom() + 1 - now.height())));
            if (within == now) continue;
            const std::array<std::uint32_t, 2> place{static_cast<std::uint32_t>(within.x()),
                                                     static_cast<std::uint32_t>(within.y())};
            xcb_configure_window(connection, kept.key(), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                                 place.data());
            asked = true;
        }
        if (!asked) return;
        xcb_flush(connection);
        // Looked at again: a window manager still holding the window refuses the move.
        pullBack_.start();
    }

    // Each screen is transient for the launcher's window of the moment, and stacked above it
    // again whenever the launcher comes up over it: a click on the launcher, a new screen of
    // the launcher's.
    void StayAboveLauncher() {
        xcb_connection_t* connection = Connection();
        const std::uint32_t launcher = LauncherProcess();
        if (connection == nullptr || launcher == 0) return;
        const LauncherInStack found = FindLauncher(connection, launcher, pids_);
        if (found.top < 0) return;
        const xcb_window_t above = found.stack[static_cast<std::size_t>(found.top)];
        const std::array<std::uint32_t, 1> parent{above};
        // A launcher raised again and again (by a window manager, by another program) is
        // followed a few times a second at most.
        const qint64 sinceRestack =
            lastRestack_.isValid() ? lastRestack_.elapsed() : kRestackEvery.count();
        bool restacked = false;
        for (auto kept = kept_.cbegin(); kept != kept_.cend(); ++kept) {
            const QWidget* window = kept.value();
            if (window == nullptr || !window->isVisible() || window->windowType() != Qt::Window)
                continue;
            const std::vector<std::uint32_t> now =
                ReadProperty(connection, kept.key(), XCB_ATOM_WM_TRANSIENT_FOR);
            if (now.empty() || now[0] != above) {
                SetProperty(connection, kept.key(), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            parent);
            }
            const auto at = std::find(found.stack.begin(), found.stack.end(), kept.key());
            if (at == found.stack.end() || at - found.stack.begin() >= found.top) continue;
            if (sinceRestack < kRestackEvery.count()) {
                stayAbove_.start(static_cast<int>(kRestackEvery.count() - sinceRestack));
                continue;
            }
            RestackAbove(connection, kept.key(), above);
            restacked = true;
        }
        if (restacked) lastRestack_.start();
        xcb_flush(connection);
    }

    static constexpr std::chrono::milliseconds kRestackEvery{250};

    QHash<xcb_window_t, QPointer<QWidget>> kept_;
    QTimer pullBack_;
    QTimer stayAbove_;
    QHash<xcb_window_t, std::uint32_t> pids_;  // of the windows stacked, as last seen
    QElapsedTimer lastRestack_;
};

// No frame, and moving as the only function, in the Motif hints most window managers read: Qt
// asks for no frame but leaves the functions, so minimise and close stay in their window menus
// and keys.
void AskForMovingOnly(xcb_connection_t* connection, xcb_window_t window) {
    constexpr std::uint32_t kFunctions = 1 << 0;
    constexpr std::uint32_t kDecorations = 1 << 1;
    constexpr std::uint32_t kMove = 1 << 2;
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, kMove, 0, 0, 0};
    const xcb_atom_t motif = Atom(connection, "_MOTIF_WM_HINTS");
    SetProperty(connection, window, motif, motif, hints);
}

}  // namespace

void KeepWithPupil(QWidget& window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    AskForMovingOnly(connection, id);
    // On every workspace, so that changing workspace (a key, the wheel on the desktop) never
    // takes the window from the pupil.
    const std::array<std::uint32_t, 1> everyDesktop{kEveryDesktop};
    SetProperty(connection, id, Atom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                everyDesktop);
    WindowKeeper::Instance().Keep(window, connection);
}

}  // namespace minaton
