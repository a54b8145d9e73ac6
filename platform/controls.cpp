#include "platform/controls.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QValidator>
#include <algorithm>

#include "common/shift_jis.h"
#include "common/store.h"
#include "platform/fonts.h"

namespace minaton {

namespace {

// Keeps out of a box what its file could not hold as it stands: line breaks, which would end
// the record, and characters without a code in the file's code page, which would come back as
// "?". The rest of a paste stays, each character in the form the file gives back.
class KeepStorableText : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        if (!input.contains(u'\n') && !input.contains(u'\r') && Cp932Holds(input.toStdString())) {
            return Acceptable;
        }
        QString kept;
        int keptBeforeCursor = 0;
        for (qsizetype i = 0; i < input.size();) {
            // A character outside the basic plane takes two units.
            const qsizetype length = input[i].isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
            const QString character = input.mid(i, length);
            const bool lineBreak = character == u"\n" || character == u"\r";
            // A character the file writes in another form (〜 typed by an input method comes
            // back as ～) is shown in that form at once.
            const auto form = Cp932Form(character.toStdString());
            if (!lineBreak && form) {
                const QString stored = QString::fromStdString(*form);
                kept += stored;
                if (i < position) keptBeforeCursor += static_cast<int>(stored.size());
            }
            i += length;
        }
        input = kept;
        position = keptBeforeCursor;
        return Acceptable;
    }
};

}  // namespace

bool PressOnEnter(QAbstractButton& button, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    if (!event->isAutoRepeat()) button.click();
    return true;
}

void ScreenButton::keyPressEvent(QKeyEvent* event) {
    if (!PressOnEnter(*this, event)) QPushButton::keyPressEvent(event);
}

TypingBox::TypingBox(QWidget* parent) : QLineEdit(parent) {
    setValidator(new KeepStorableText(this));
    setMaxLength(kMaxTypedCharacters);
    setAlignment(Qt::AlignCenter);
    SetInputEnabled(true);
    // Text set from outside (a screen reader's edit goes through setText) passes no validator.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (isReadOnly()) {
            if (text != lockedText_) setText(lockedText_);
            return;
        }
        QString kept = text;
        int position = cursorPosition();
        validator()->validate(kept, position);
        if (kept == text) return;
        setText(kept);
        setCursorPosition(position);
    });
}

void TypingBox::SetInputEnabled(bool enabled) {
    setEnabled(enabled);
    // A screen reader can still edit a disabled box through the accessibility bus: the box is
    // read-only as well, and puts back its text should an edit come anyway.
    lockedText_ = text();
    setReadOnly(!enabled);
    QPalette palette = this->palette();
    const QColor background = enabled ? QColor(Qt::white) : palette.color(QPalette::Button);
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    // What a pupil typed stays as readable as before when the box no longer takes input.
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Active, QPalette::Text));
    palette.setColor(QPalette::Active, QPalette::Base, background);
    palette.setColor(QPalette::Inactive, QPalette::Base, background);
    setPalette(palette);
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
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

}  // namespace minaton
