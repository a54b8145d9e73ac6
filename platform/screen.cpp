#include "platform/screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <algorithm>

#include "platform/focus_ring.h"
#include "platform/message_line.h"

namespace minaton {

Screen::Screen(const FormTable& form, ScreenChanger& changer, PlatformServices& services)
    : ScreenWindow(form.caption, form.clientArea), changer_(changer), services_(services) {
    setObjectName(form.name);
    QWidget* area = FormArea(form);
    controls_ = BuildControls(area, form);
    focusRing_ = new FocusRing(area);
}

void Screen::showEvent(QShowEvent* event) {
    ScreenWindow::showEvent(event);
    focusRing_->Follow(focusWidget());
}

Screen::~Screen() = default;

int MenuBarHeight(const FormTable& form) {
    if (!form.menu) return 0;
    QMenuBar bar;
    bar.addMenu(form.menu->caption);
    return bar.sizeHint().height();
}

QSize WindowSizeOf(const FormTable& form) {
    return ScreenWindow::WindowSizeFor(form.clientArea.ToPixels().size() +
                                       QSize(0, MenuBarHeight(form)));
}

QWidget* Screen::FormArea(const FormTable& form) {
    QWidget* client = ClientArea();
    if (!form.menu) return client;
    auto* bar = new QMenuBar(client);
    QMenu* menu = bar->addMenu(form.menu->caption);
    menu->setObjectName(form.menu->name);
    menu->setFont(QApplication::font());
    for (const MenuTable::Entry& entry : form.menu->entries) {
        QAction* action = entry.caption == QStringLiteral("-") ? menu->addSeparator()
                                                               : menu->addAction(entry.caption);
        action->setObjectName(entry.name);
    }
    // F10 opens the menu, as on most desktops, beside Alt and its key.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, bar,
            [bar, menu] { bar->setActiveAction(menu->menuAction()); });
    // The menu bar sits above the form's own area, which keeps its size.
    const QSize area = form.clientArea.ToPixels().size();
    const int barHeight = MenuBarHeight(form);
    bar->setGeometry(0, 0, area.width(), barHeight);
    auto* formArea = new QWidget(client);
    formArea->setObjectName(QStringLiteral("FormArea"));
    formArea->setGeometry(0, barHeight, area.width(), area.height());
    ResizeClientArea(area + QSize(0, barHeight));
    return formArea;
}

QLabel* Screen::FindMessageLine(const QString& name) const {
    auto* line = Find<QLabel>(name);
    MakeMessageLine(line);
    return line;
}

void Screen::Activate() {
    Handle([this] {
        Opening();
        // A control the opening closed (a register that refuses payment closes its boxes) hands
        // the focus on along the Tab order.
        HandFocusOnPast();
        // The opening may move the focus before the window is active, which no focus change
        // tells the ring.
        focusRing_->Follow(focusWidget());
    });
}

void Screen::HandFocusOnPast(const std::vector<QWidget*>& closing) {
    const auto closes = [&closing](QWidget* control) {
        return !control->isEnabled() ||
               std::find(closing.begin(), closing.end(), control) != closing.end();
    };
    QWidget* focus = focusWidget();
    if (focus == nullptr || !closes(focus)) return;
    for (QWidget* next = focus->nextInFocusChain(); next != focus;
         next = next->nextInFocusChain()) {
        if (!closes(next) && next->isVisibleTo(this) && (next->focusPolicy() & Qt::TabFocus) != 0) {
            next->setFocus();
            return;
        }
    }
}

void Screen::OnClick(const QString& button, std::function<void()> handler) {
    connect(Find<QAbstractButton>(button), &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { HandleUnlessAsking(handler); });
}

void Screen::OnMenu(const QString& entry, std::function<void()> handler) {
    auto* action = findChild<QAction*>(entry);
    if (action == nullptr) throw std::logic_error("no menu entry " + entry.toStdString());
    connect(action, &QAction::triggered, this,
            [this, handler = std::move(handler)] { HandleUnlessAsking(handler); });
}

void Screen::HandleUnlessAsking(const std::function<void()>& handler) {
    // The question box keeps the mouse and the keyboard from the screen, but a screen reader or
    // a switch can still press its buttons; the screen waits for the answer first.
    if (asking_) return;
    Handle(handler);
}

void Screen::Handle(const std::function<void()>& handler) { RunHandler(services_, handler); }

void Screen::PlayCue(const Cue& cue) {
    if (!player_) player_ = services_.NewSoundPlayer();
    SoundCue(*player_, cue);
}

// A player that never played has nothing to stop.
void Screen::StopCue() {
    if (player_) StopSound(*player_);
}

bool Screen::AskAfterCue(const Cue& cue, const QString& title, const QString& text) {
    PlayCue(cue);
    asking_ = true;
    const struct Asked {
        bool& asking;
        ~Asked() { asking = false; }
    } asked{asking_};
    return services_.AskYesNo(this, title, text);
}

void Screen::EndProgram() {
    hide();
    services_.EndProgram();
}

}  // namespace minaton
