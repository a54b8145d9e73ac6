#include "platform/controls.h"

#include <algorithm>

#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QKeyEvent>
#include <QPixmap>
#include <QValidator>

#include "platform/fonts.h"

namespace minaton {

namespace {

class DropLineBreaks : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input[i] == u'\n' || input[i] == u'\r') {
                input.remove(i, 1);
                if (i < position) --position;
            }
        }
        return Acceptable;
    }
};

}  // namespace

void ScreenButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TypingBox::TypingBox(QWidget* parent) : QLineEdit(parent) {
    setValidator(new DropLineBreaks(this));
    setAlignment(Qt::AlignCenter);
    SetInputEnabled(true);
}

void TypingBox::SetInputEnabled(bool enabled) {
    setEnabled(enabled);
    QPalette palette = this->palette();
    const QColor background = enabled ? QColor(Qt::white) : palette.color(QPalette::Button);
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Active, QPalette::Base, background);
    palette.setColor(QPalette::Inactive, QPalette::Base, background);
    setPalette(palette);
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* AddLabel(QWidget* parent, const QString& objectName, const TwipsRect& where,
                 const QString& text, const TextLook& look) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setGeometry(where.ToPixels());
    label->setFont(ScreenFont(look.points, look.bold));
    label->setIndent(0);
    if (look.color.isValid()) SetTextColor(label, look.color);
    if (look.border) {
        // A sunken edge keeps its own colours whatever colour the text takes.
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    }
    // A box of two lines or more wraps its text. A one-line box keeps its line whole: where
    // this font runs wider than the one the layout was made with, the box grows to the right,
    // as far as its window allows.
    const QFontMetrics metrics = label->fontMetrics();
    const bool oneLine = 2 * label->contentsRect().height() < 3 * metrics.height();
    label->setWordWrap(!oneLine);
    if (oneLine && !text.isEmpty() && parent != nullptr) {
        const int frame = label->width() - label->contentsRect().width();
        const auto lineWidth = [&text](const QFontMetrics& m) {
            return m.boundingRect(QRect(), Qt::AlignLeft, text).width();
        };
        const int needed = lineWidth(metrics) + frame;
        const int room = parent->width() - label->x();
        if (needed > label->width()) label->resize(std::min(needed, room), label->height());
        if (needed > room) {
            // Even the window is too narrow: the letters move a little closer together.
            QFont font = label->font();
            for (int percent = 99; percent >= 85; --percent) {
                font.setLetterSpacing(QFont::PercentageSpacing, percent);
                if (lineWidth(QFontMetrics(font)) + frame <= room) break;
            }
            label->setFont(font);
        }
    }
    // Text sits at the top like every label of these screens, unless the line is taller than
    // the box (a large title): then it is centred so the box trims both edges alike.
    const bool tallerThanBox = metrics.height() > label->contentsRect().height();
    label->setAlignment(look.alignment | (tallerThanBox ? Qt::AlignVCenter : Qt::AlignTop));
    if (look.background.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, look.background);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }
    return label;
}

QPixmap LoadPicture(const QString& resource, QSize shownSize) {
    const qreal density = qGuiApp->devicePixelRatio();
    // A screen shows the same pictures each time it opens; they are decoded once.
    const QString key = QStringLiteral("%1|%2x%3|%4")
                            .arg(resource)
                            .arg(shownSize.width())
                            .arg(shownSize.height())
                            .arg(density);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;

    // On a screen of twice the density the drawing's sharper twin is used where there is one.
    QString file = resource;
    if (density > 1.0) {
        QString twin = resource;
        twin.insert(twin.lastIndexOf(u'.'), QStringLiteral("@2x"));
        if (QFile::exists(twin)) file = twin;
    }
    // The format is the file's own suffix: guessing it would load and ask every image plugin.
    QImageReader reader(file, QFileInfo(file).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    // Decoding straight to the shown size keeps the decoder's work and the pixmap small.
    if (shownSize.isValid()) reader.setScaledSize(shownSize * density);
    picture = QPixmap::fromImageReader(&reader);
    picture.setDevicePixelRatio(shownSize.isValid() ? density : file == resource ? 1.0 : 2.0);
    QPixmapCache::insert(key, picture);
    return picture;
}

QLabel* AddPicture(QWidget* parent, const QString& objectName, const TwipsRect& where,
                   const QString& resource, bool stretched, const QString& accessibleName) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(objectName);
    picture->setAccessibleName(accessibleName);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QRect box = where.ToPixels();
    const QPixmap pixmap = LoadPicture(resource, stretched ? box.size() : QSize());
    picture->setPixmap(pixmap);
    picture->setGeometry(stretched ? box
                                   : QRect(box.topLeft(), pixmap.deviceIndependentSize().toSize()));
    return picture;
}

TypingBox* AddTypingBox(QWidget* parent, const QString& objectName, const TwipsRect& where,
                        double points, const QString& accessibleName) {
    auto* box = new TypingBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    box->setGeometry(where.ToPixels());
    box->setFont(ScreenFont(points));
    return box;
}

ScreenButton* AddButton(QWidget* parent, const QString& objectName, const TwipsRect& where,
                        const QString& text, double points) {
    auto* button = new ScreenButton(text, parent);
    button->setObjectName(objectName);
    button->setGeometry(where.ToPixels());
    button->setFont(ScreenFont(points));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace minaton
