#include "platform/screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>

#include "platform/focus_ring.h"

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

QWidget* Screen::FormArea(const FormTable& form) {
    if (!form.menu) return this;
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(form.menu->caption);
    menu->setObjectName(form.menu->name);
    menu->setFont(QApplication::font());
    for (const MenuTable::Entry& entry : form.menu->entries) {
        QAction* action = entry.caption == QStringLiteral("-") ? menu->addSeparator()
                                                               : menu->addAction(entry.caption);
        action->setObjectName(entry.name);
    }
    // The menu bar sits above the form's own area, which keeps its size.
    const QRect area = form.clientArea.ToPixels();
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(0, 0, area.width(), barHeight);
    auto* formArea = new QWidget(this);
    formArea->setObjectName(QStringLiteral("FormArea"));
    formArea->setGeometry(0, barHeight, area.width(), area.height());
    setGeometry(area.adjusted(0, 0, 0, barHeight));
    setFixedSize(area.width(), area.height() + barHeight);
    return formArea;
}

void Screen::Activate() {
    Handle([this] { Opening(); });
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
