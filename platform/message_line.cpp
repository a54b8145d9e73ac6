#include "platform/message_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace minaton {

namespace {

const char* const kMessageLine = "minatonMessageLine";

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
    if (line == nullptr || !line->property(kMessageLine).toBool()) return nullptr;
    return new MessageLineAccessible(line);
}

}  // namespace

void MakeMessageLine(QLabel* line) {
    static const bool installed = [] {
        QAccessible::installFactory(MessageLineInterface);
        return true;
    }();
    (void)installed;
    line->setProperty(kMessageLine, true);
}

void ShowMessage(QLabel* line, const QString& text, const QString& spoken) {
    line->setText(text);
    if (line->accessibleName() != spoken) line->setAccessibleName(spoken);
    if (text.isEmpty() || !line->isVisible()) return;
    // Qt has told of the new name; a notification shown anew is what a screen reader speaks.
    QAccessibleEvent shown(line, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace minaton
