/*
 * Builds the screen where a pupil picks their own tile from the class list. TilePictures decodes
 * each distinct picture once, split over two threads, and returns one picture per pupil in list
 * order. The screen's constructor turns these into pixmaps at the window's pixel ratio and places
 * a PupilTile for each pupil. Each tile paints its picture above the name and its reading, and
 * clips the picture to a circle when it is a photo. Arrow keys reach the screen through an event
 * filter on every tile and move the focus by row and column, and a click passes that pupil to the
 * chosen callback.
 */
#include "lobby/pupil_tiles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>
#include <thread>

#include "assets/mark_pictures.h"
#include "lobby/forms/tiles_form.h"
#include "platform/controls.h"
#include "platform/message_line.h"

namespace minaton {

namespace {

// Side of the square each picture is fitted into, in logical pixels; paintEvent also places the
// name line from it.
constexpr int kMarkPixels = 88;
const QColor kTileColor(255, 248, 238);  // the pictures' cream
const QColor kTileEdge(74, 55, 40);      // the pictures' outline brown
const QColor kPressedColor(239, 226, 206);

}  // namespace

std::vector<TilePicture> TilePictures(const std::vector<ClassPupil>& pupils, qreal ratio) {
    // In device pixels: at a ratio of 1.5 the square is 132 by 132.
    const QSize size = QSize(kMarkPixels, kMarkPixels) * ratio;
    // One picture to make for each mark in the class, and for each photo.
    std::vector<std::size_t> pictureOf(pupils.size());
    std::vector<std::size_t> madeFrom;  // a pupil who has that picture
    std::map<QString, std::size_t> markPicture;
    // Pupils who share a mark share one decoded picture. With marks A, B, A and no photos,
    // madeFrom holds pupils 0 and 1, and pictureOf is 0, 1, 0.
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        // Every photo gets its own entry, even when two photos hold the same bytes.
        if (!pupils[i].photo.isEmpty()) {
            pictureOf[i] = madeFrom.size();
            madeFrom.push_back(i);
            continue;
        }
        const auto [at, added] = markPicture.try_emplace(pupils[i].mark, madeFrom.size());
        if (added) madeFrom.push_back(i);
        pictureOf[i] = at->second;
    }
    // Decoded and scaled on two threads: forty tiles one by one held the first drawing 20 ms.
    std::vector<TilePicture> made(madeFrom.size());
    // Each thread takes every second entry, one starting at 0 and the other at 1, so the two never
    // write the same element of made. While both run, pupils and madeFrom are only read.
    const auto make = [&](std::size_t first) {
        for (std::size_t k = first; k < made.size(); k += 2) {
            const ClassPupil& pupil = pupils[madeFrom[k]];
            QImage image;
            // A photo that fails to decode falls back to the pupil's mark, and photo stays false,
            // so the tile draws it without the round frame.
            const bool photo = !pupil.photo.isEmpty() && image.loadFromData(pupil.photo);
            if (!photo) image.load(MarkPicture(pupil.mark), "PNG");
            // Scaled as a pixmap would be, from premultiplied colours.
            if (image.hasAlphaChannel()) image.convertTo(QImage::Format_ARGB32_Premultiplied);
            // KeepAspectRatio fits the picture inside the square, so a wide photo comes out
            // shorter than size.
            made[k] = {image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation), photo};
        }
    };
    // made is read only after join, once both halves are filled.
    std::thread second(make, 1);
    make(0);
    second.join();
    std::vector<TilePicture> pictures;
    pictures.reserve(pupils.size());
    // Index i of the result belongs to pupils[i], which is how the screen's constructor pairs
    // them.
    for (const std::size_t k : pictureOf) pictures.push_back(made[k]);
    return pictures;
}

PupilTile::PupilTile(const ClassPupil& pupil, const QPixmap& picture, bool photo, QWidget* parent)
    : QAbstractButton(parent), pupil_(pupil), mark_(picture), photo_(photo) {
    setObjectName(QStringLiteral("Tile_") + pupil.id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const PupilMark* mark = MarkNamed(pupil.mark);
    QString spoken = pupil.name;
    // The reading is spoken only when it differs from the name, so a name already written in kana
    // is not read twice.
    if (!pupil.kana.isEmpty() && pupil.kana != pupil.name)
        spoken += QStringLiteral("、") + pupil.kana;
    // A null from MarkNamed leaves the mark out of what is spoken.
    if (mark != nullptr) spoken += QStringLiteral("、しるし ") + mark->name;
    setAccessibleName(spoken);
    setText(pupil.name);
}

void PupilTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the two-pixel edge is not cut off at the widget's border.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(kTileEdge, 2));
    painter.setBrush(isDown() ? kPressedColor : kTileColor);
    painter.drawRoundedRect(box, 10, 10);
    // The pixmap carries its device pixel ratio, so this is its logical size; the picture is
    // centred across the tile and placed 8 pixels down.
    const QSize markSize = mark_.deviceIndependentSize().toSize();
    const QRect markBox(QPoint((width() - markSize.width()) / 2, 8), markSize);
    if (photo_) {
        // A photo in a round frame, as the marks sit on their discs.
        QPainterPath round;
        round.addEllipse(markBox);
        // save and restore limit the circular clip to the photo, so the ring and the text below
        // are drawn whole.
        painter.save();
        painter.setClipPath(round);
        painter.drawPixmap(markBox.topLeft(), mark_);
        painter.restore();
        painter.setPen(QPen(kTileEdge, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(markBox);
    } else {
        painter.drawPixmap(markBox.topLeft(), mark_);
    }
    QFont nameFont = font();
    nameFont.setPointSizeF(12);
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    // The name starts below the full square, not below the picture's own height (8 + 88 + 4 =
    // 100), so names line up across tiles even when a photo was scaled shorter.
    const int nameTop = 8 + kMarkPixels + 4;
    const QFontMetrics nameMetrics(nameFont);
    // Both lines keep a 4-pixel margin on each side and end with an ellipsis when too long.
    painter.drawText(QRect(4, nameTop, width() - 8, nameMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     nameMetrics.elidedText(pupil_.name, Qt::ElideRight, width() - 8));
    QFont kanaFont = font();
    kanaFont.setPointSizeF(9);
    painter.setFont(kanaFont);
    const QFontMetrics kanaMetrics(kanaFont);
    painter.drawText(QRect(4, nameTop + nameMetrics.height(), width() - 8, kanaMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     kanaMetrics.elidedText(pupil_.kana, Qt::ElideRight, width() - 8));
}

void PupilTile::keyPressEvent(QKeyEvent* event) {
    // Enter chooses as Space does.
    if (!PressOnEnter(*this, event)) QAbstractButton::keyPressEvent(event);
}

PupilTilesScreen::PupilTilesScreen(ScreenChanger& changer, PlatformServices& services,
                                   const std::vector<ClassPupil>& pupils,
                                   std::function<void(const ClassPupil&)> chosen)
    : Screen(TilesForm(pupils), changer, services),
      question_(FindMessageLine(tiles_controls::kQuestion)) {
    // The tiles share the question label's parent, and that widget's pixel ratio sets the
    // pictures' resolution.
    QWidget* area = question_->parentWidget();
    const qreal ratio = area->devicePixelRatioF();
    const std::vector<TilePicture> pictures = TilePictures(pupils, ratio);
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        QPixmap picture = QPixmap::fromImage(pictures[i].image);
        // With the ratio set, the pixmap is drawn at its logical size rather than its pixel size.
        picture.setDevicePixelRatio(ratio);
        auto* tile = new PupilTile(pupils[i], picture, pictures[i].photo, area);
        tile->setGeometry(TilePlace(i, pupils.size()).ToPixels());
        // The screen sees each key before the tile does, so arrows move between tiles.
        tile->installEventFilter(this);
        connect(tile, &QAbstractButton::clicked, this,
                [this, chosen, pupil = pupils[i]] { Handle([&] { chosen(pupil); }); });
        tiles_.push_back(tile);
    }
    // MoveFocus steps a row by this count.
    columns_ = TileColumns(pupils.size());
}

void PupilTilesScreen::Opening() {
    if (!tiles_.empty()) tiles_.front()->setFocus();
    // A pupil who listens hears the question too, not only the first tile: a screen reader
    // speaks a message that comes, not one that was there.
    ShowMessage(question_, tiles_controls::kQuestionText);
}

bool PupilTilesScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
                MoveFocus(0, -1);
                // Returning true keeps the arrow from reaching the tile itself.
                return true;
            case Qt::Key_Right:
                MoveFocus(0, 1);
                return true;
            case Qt::Key_Up:
                MoveFocus(-1, 0);
                return true;
            case Qt::Key_Down:
                MoveFocus(1, 0);
                return true;
            default:
                break;
        }
    }
    return Screen::eventFilter(watched, event);
}

void PupilTilesScreen::MoveFocus(int rows, int columns) {
    // When the focus is on no tile, the arrows do nothing.
    const auto at = std::find(tiles_.begin(), tiles_.end(), focusWidget());
    if (at == tiles_.end()) return;
    const int here = static_cast<int>(at - tiles_.begin());
    // With 5 columns and 10 tiles, Right from tile 4 gives 5, the first tile of the next row. Down
    // from tile 3 gives 8, while Down from tile 7 gives 12, which is out of range, so the focus
    // stays where it is.
    const int there = here + rows * columns_ + columns;
    // Left and right go on through the rows; up and down stop at the first and last row.
    if (there >= 0 && there < static_cast<int>(tiles_.size())) tiles_[there]->setFocus();
}

}  // namespace minaton
