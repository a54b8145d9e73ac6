#pragma once

#include <QWidget>

#include "platform/twips.h"

namespace minaton {

// The title bar a screen draws itself. Window managers differ in which buttons they keep on
// their own frames (some keep close and minimise whatever a window asks), so a screen asks for
// no frame at all and shows its caption here, with no buttons and no window menu.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;
    static inline const QColor kActive{36, 64, 110};      // white text on it: 10:1
    static inline const QColor kInactive{196, 202, 210};  // dark text on it: 11:1

    explicit TitleBar(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A top-level screen with a title bar but no control box. A pupil leaves a screen only through
// its buttons, so a close request from the window manager is ignored and a minimised window
// comes straight back: with no task bar a pupil could not find it again.
class ScreenWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBorder = 1;

    ScreenWindow(const QString& caption, const TwipsRect& clientArea);

    // Where the screen's controls live: the client area below the title bar.
    QWidget* ClientArea() const { return client_; }
    // The client area's place on the desktop.
    QRect ClientGeometry() const {
        return QRect(geometry().topLeft() + client_->pos(), client_->size());
    }

    // The whole window around a client area of that size.
    static QSize WindowSizeFor(const QSize& client);
    // The window's place for a client area wanted at `client`: where it is asked for when the
    // window fits in `available` there, else moved just far enough into it (to its top-left
    // corner when the window is larger).
    static QRect PlaceWithin(const QRect& client, const QRect& available);

    // The thin border round a window drawn like the screens, in the colour of its activation.
    static void PaintBorder(QWidget& window);

    // The screen's opening step, run once by the screen change after the window is shown.
    virtual void Activate() {}

    // Runs the opening step: at once, so what it fills in is there when the window is first
    // drawn, or, for a screen that waits for its drawing, right after the first drawing.
    void StartOpeningStep();

protected:
    // A screen whose opening step shows nothing and takes a while (loading music) lets its
    // window be drawn first, so the pupil never looks at an empty frame meanwhile.
    virtual bool OpensOnceDrawn() const { return false; }

    // A client area of another size (a menu bar above the form), with its top-left kept.
    void ResizeClientArea(const QSize& size);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();

    QRect wantedClient_;  // the client area's asked-for place, in logical pixels
    TitleBar* titleBar_;
    QWidget* client_;
};

}  // namespace minaton
