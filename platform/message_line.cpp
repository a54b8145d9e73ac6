#include "platform/message_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <vector>

namespace minaton {

namespace {

const char* const kMessageLine = "minatonMessageLine";
const char* const kGoneForGood = "minatonGoneForGood";

bool IsMessageLine(const QObject* object) {
    return object != nullptr && object->property(kMessageLine).toBool();
}

// Qt's own interface for a label says "label"; a screen reader speaks a notification when it
// shows, wherever the focus is.
class MessageLineAccessible : public QAccessibleWidget {
public:
    explicit MessageLineAccessible(QLabel* line)
        : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        const auto* line = static_cast<const QLabel*>(widget());
        return line->accessibleName().isEmpty() ? line->text() : line->accessibleName();
    }
};

QAccessibleInterface* MessageLineInterface(const QString&, QObject* object) {
    auto* line = qobject_cast<QLabel*>(object);
    if (line == nullptr || !IsMessageLine(line)) return nullptr;
    return new MessageLineAccessible(line);
}

bool Announceable(const QLabel& line) {
    return !line.text().isEmpty() && line.isVisible() && line.window()->isActiveWindow();
}

void Announce(QLabel* line) {
    // Qt has told of the new name; a notification shown anew is what a screen reader speaks.
    QAccessibleEvent shown(line, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Qt tells of every control shown with its window, the empty lines too, before the window is
// active: a screen reader then says a bare "notification", or drops a message it cannot place.
// A line is told of only once it has a message and its window is the pupil's.
QAccessible::UpdateHandler& QtHandler() {
    static QAccessible::UpdateHandler handler = nullptr;
    return handler;
}

void PassOn(QAccessibleEvent* event) {
    // Qt's own handler is not reachable by a pointer: standing aside lets it take the event.
    const QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(QtHandler());
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ours);
}

void FilterUpdates(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ObjectShow) {
        const auto* line = qobject_cast<const QLabel*>(event->object());
        if (line != nullptr && IsMessageLine(line) && !Announceable(*line)) return;
    }
    if (const auto* control = qobject_cast<const QWidget*>(event->object());
        control != nullptr && !control->isWindow()) {
        // A window not on the screen tells nothing of its controls: not the names given as a
        // screen is built, nor each control going with a screen left for good. Some fifty at
        // once, and a screen reader drops the next messages as a flood.
        const QWidget* window = control->window();
        if (!window->isVisible() || window->property(kGoneForGood).toBool()) return;
    }
    PassOn(event);
}

void FilterUpdatesOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(MessageLineInterface);
        QtHandler() = QAccessible::installUpdateHandler(FilterUpdates);
        return true;
    }();
    (void)installed;
}

// The messages a window shows, announced in order once it is active and its focus has settled.
class WaitingMessages : public QObject {
public:
    static void Add(QLabel* line) {
        QWidget* window = line->window();
        WaitingMessages* waiting = nullptr;
        for (QObject* child : window->children()) {
            if (auto* found = dynamic_cast<WaitingMessages*>(child)) waiting = found;
        }
        if (waiting == nullptr) waiting = new WaitingMessages(window);
        waiting->Remove(line);
        waiting->lines_.emplace_back(line);
        if (window->isActiveWindow() && !waiting->soon_.isActive()) waiting->soon_.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::WindowActivate) soon_.start();
        return false;
    }

private:
    explicit WaitingMessages(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
        // Told a moment after whatever moved the focus with it (a button locked, a window
        // activated): a screen reader speaking the new focus stops what it was saying, so the
        // message comes after it.
        soon_.setSingleShot(true);
        soon_.setInterval(std::chrono::milliseconds(150));
        connect(&soon_, &QTimer::timeout, this, [this] { AnnounceWaiting(); });
    }
    void AnnounceWaiting() {
        if (!static_cast<QWidget*>(parent())->isActiveWindow()) return;  // told on activation
        std::vector<QPointer<QLabel>> lines;
        lines.swap(lines_);
        // A line emptied or hidden meanwhile has nothing to say any more.
        for (const QPointer<QLabel>& line : lines) {
            if (line != nullptr && Announceable(*line)) Announce(line);
        }
    }
    void Remove(const QLabel* line) {
        std::erase_if(lines_, [line](const QPointer<QLabel>& waiting) { return waiting == line; });
    }

    std::vector<QPointer<QLabel>> lines_;
    QTimer soon_;
};

}  // namespace

void MakeMessageLine(QLabel* line) {
    FilterUpdatesOnce();
    line->setProperty(kMessageLine, true);
}

void HideForGood(QWidget* window) {
    FilterUpdatesOnce();
    window->setProperty(kGoneForGood, true);
    window->hide();
}

void ShowMessage(QLabel* line, const QString& text, const QString& spoken) {
    line->setText(text);
    if (line->accessibleName() != spoken) line->setAccessibleName(spoken);
    if (text.isEmpty() || !line->isVisible()) return;
    WaitingMessages::Add(line);
}

}  // namespace minaton
