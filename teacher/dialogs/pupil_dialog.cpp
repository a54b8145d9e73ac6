/*
 * Edits one pupil's name, reading, mark and photo, starting from a copy of the given pupil. That
 * copy in pupil_ holds the photo: ChoosePhoto replaces it with a centred square PNG, the clear
 * button empties it, and ShowPhoto redraws the label after each change. Pupil() merges the copy
 * with the current text boxes and mark. accept() closes only when WhyNotKept finds nothing wrong
 * with that merged pupil; otherwise it shows the reason on the problem line.
 */
#include "teacher/dialogs/pupil_dialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/mark_pictures.h"
#include "teacher/widgets/teacher_controls.h"

namespace minaton {

namespace {

// Side in pixels of the square PNG kept for every photo, whatever the source size; ShowPhoto
// scales it down into the 96-pixel label.
constexpr int kPhotoPixels = 192;

}  // namespace

PupilDialog::PupilDialog(const ClassPupil& pupil, TeacherServices& services, QWidget* parent)
    : QDialog(parent), services_(services), pupil_(pupil) {
    // An empty name gives the adding title and any other name the changing title; nothing else in
    // the form depends on it.
    setWindowTitle(pupil.name.isEmpty() ? QStringLiteral("名簿に加える")
                                        : QStringLiteral("名簿を直す"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(pupil.name);
    name_->setAccessibleName(QStringLiteral("名前"));
    kana_ = new QLineEdit(pupil.kana);
    kana_->setAccessibleName(QStringLiteral("ふりがな"));
    mark_ = new QComboBox;
    mark_->setAccessibleName(QStringLiteral("しるし"));
    mark_->setIconSize(QSize(kPupilIconPixels, kPupilIconPixels));
    // Each mark's key is stored as item data, so Pupil() reads back the key and not the shown
    // name.
    for (const PupilMark& mark : PupilMarks()) {
        mark_->addItem(QIcon(MarkPicture(mark.key)), mark.name, mark.key);
    }
    // findData gives -1 for a mark missing from the list, and max turns that into 0, so an unknown
    // or empty mark starts on the first item.
    mark_->setCurrentIndex(std::max(0, mark_->findData(pupil.mark)));
    for (QWidget* box : std::initializer_list<QWidget*>{name_, kana_, mark_}) {
        box->setMinimumHeight(kTallControl);
    }
    form->addRow(QStringLiteral("名前(&N)"), name_);
    form->addRow(QStringLiteral("ふりがな(&F)"), kana_);
    form->addRow(QStringLiteral("しるし(&S)"), mark_);
    photo_ = new QLabel;
    photo_->setFixedSize(96, 96);
    photo_->setAccessibleName(QStringLiteral("写真"));
    auto* photoRow = new QHBoxLayout;
    auto* choose = TallButton(QStringLiteral("写真をえらぶ"), QStringLiteral("choosePhoto"));
    auto* clear = TallButton(QStringLiteral("写真を消す"), QStringLiteral("clearPhoto"));
    photoRow->addWidget(photo_);
    photoRow->addWidget(choose);
    photoRow->addWidget(clear);
    photoRow->addStretch(1);
    form->addRow(QStringLiteral("写真（なくてもよい）"), photoRow);
    layout->addLayout(form);
    problem_ = ProblemLine(QStringLiteral("pupilProblem"));
    layout->addWidget(problem_);
    layout->addWidget(OkAndCancel(this));
    connect(choose, &QPushButton::clicked, this, &PupilDialog::ChoosePhoto);
    // Clearing empties the photo in the held copy only; Pupil() returns that copy with the rest of
    // the form.
    connect(clear, &QPushButton::clicked, this, [this] {
        pupil_.photo.clear();
        ShowPhoto();
    });
    // Draws the starting photo, or the placeholder text when the pupil has none.
    ShowPhoto();
}

// Starts from the held copy so the id, the photo and any field the form lacks pass through
// unchanged; the name is trimmed, and the reading is trimmed and then passed through AsHiragana.
ClassPupil PupilDialog::Pupil() const {
    ClassPupil pupil = pupil_;
    pupil.name = name_->text().trimmed();
    pupil.kana = AsHiragana(kana_->text().trimmed());
    pupil.mark = mark_->currentData().toString();
    return pupil;
}

void PupilDialog::ChoosePhoto() {
    const QString path = services_.OpenFileName(this, QStringLiteral("写真をえらぶ"),
                                                QStringLiteral("写真 (*.png *.jpg *.jpeg)"));
    // An empty path leaves the current photo and message as they are.
    if (path.isEmpty()) return;
    QImageReader reader(path);
    // With auto-transform on, read() turns the image by the orientation stored in the file before
    // the crop below.
    reader.setAutoTransform(true);
    // A camera's photo is made small at once: the tile shows it at 88 pixels.
    if (reader.size().isValid() &&
        reader.size().width() * qint64(reader.size().height()) > qint64(8000) * 8000) {
        problem_->setText(QStringLiteral("この写真は大きすぎて読めません。"));
        return;
    }
    const QImage image = reader.read();
    // A null image means decoding failed; the reader's error text is appended and the old photo is
    // kept.
    if (image.isNull()) {
        problem_->setText(QStringLiteral("写真を読めませんでした: ") + reader.errorString());
        return;
    }
    // Crops the largest centred square: 4000 by 3000 gives side 3000 and offsets 500 and 0, and
    // the crop is then scaled to 192 by 192. IgnoreAspectRatio changes nothing because the crop is
    // already square.
    const int side = std::min(image.width(), image.height());
    const QImage square =
        image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
            .scaled(kPhotoPixels, kPhotoPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The photo is kept as PNG bytes; QBuffer writes into png as save() runs.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    pupil_.photo = png;
    // A good photo clears any earlier problem message.
    problem_->clear();
    ShowPhoto();
}

// Shows the stored bytes scaled to fit the label, keeping their proportions; empty or unreadable
// bytes give the placeholder text instead.
void PupilDialog::ShowPhoto() {
    QPixmap picture;
    if (!pupil_.photo.isEmpty() && picture.loadFromData(pupil_.photo)) {
        photo_->setPixmap(
            picture.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        photo_->setText(QStringLiteral("写真なし"));
    }
}

void PupilDialog::accept() {
    // The check runs on the pupil exactly as Pupil() would return it. A non-empty reason keeps the
    // dialog open, shows the reason and puts the cursor back in the name box.
    if (const QString why = WhyNotKept(Pupil()); !why.isEmpty()) {
        problem_->setText(why);
        name_->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace minaton
