#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <functional>
#include <vector>

#include "platform/screen.h"
#include "record/class_list/class_list.h"

namespace minaton {

// One pupil's tile: their mark, their name and its reading, large enough to hit.
class PupilTile : public QAbstractButton {
    Q_OBJECT
public:
    // `picture` is the pupil's photo or mark at the size a tile shows it (TilePictures).
    PupilTile(const ClassPupil& pupil, const QPixmap& picture, bool photo, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const ClassPupil pupil_;
    QPixmap mark_;
    bool photo_ = false;  // the teacher's photo of the pupil rather than their mark
};

// Each pupil's picture for their tile at `ratio` device pixels to a point, in the list's
// order: their photo where it reads, else their mark; `photo` says which.
struct TilePicture {
    QImage image;
    bool photo = false;
};
std::vector<TilePicture> TilePictures(const std::vector<ClassPupil>& pupils, qreal ratio);

// 「だれが かいものを しますか？」: a pupil of the class list chooses their tile with the mouse, or
// with Tab or the arrows and Enter, and the title screen opens for them.
class PupilTilesScreen : public Screen {
    Q_OBJECT
public:
    PupilTilesScreen(ScreenChanger& changer, PlatformServices& services,
                     const std::vector<ClassPupil>& pupils,
                     std::function<void(const ClassPupil&)> chosen);

private:
    void Opening() override;
    // The question is told once the window is there to tell it in.
    bool OpensOnceDrawn() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tile `rows` rows and `columns` columns from the one with the focus.
    void MoveFocus(int rows, int columns);

    QLabel* question_;
    std::vector<PupilTile*> tiles_;
    int columns_ = 1;
};

}  // namespace minaton
