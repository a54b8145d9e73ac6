/*
 * Holds screens as tables of rows and builds them into widgets. Row helpers fill chosen fields of
 * a ControlRow, and patch helpers make FormPatch values. ApplyPatches lays those patches over a
 * table's rows, matching them with ControlName::Covers, and must run before building, since the
 * widgets read only the row values. BuildControls makes one widget per row through BuildControl
 * and files it under the row's full name. It then chains the tab order from focusOrder and focuses
 * the row that OpeningControl picks.
 */
#include "platform/form.h"

#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/controls.h"
#include "platform/fonts.h"

namespace minaton {

QString ControlName::Full() const {
    // A negative index marks a single control: ("Text2", 3) gives "Text2(3)", while "Label6" stays
    // "Label6".
    return index < 0 ? array : QStringLiteral("%1(%2)").arg(array).arg(index);
}

bool ControlName::Covers(const ControlName& other) const {
    // An empty array name, as in a patch with no name, covers every control. "Label4" covers
    // ("Label4", 2), but ("Label4", 2) does not cover "Label4".
    return array.isEmpty() || (array == other.array && (index < 0 || index == other.index));
}

ControlRow Label(const ControlName& name, const TwipsRect& at, const QString& text,
                 const TextLook& look) {
    return {.kind = ControlKind::Label, .name = name, .at = at, .text = text, .look = look};
}

ControlRow Picture(const ControlName& name, const TwipsRect& at, const QString& resource,
                   const QString& spoken) {
    return {.kind = ControlKind::Picture,
            .name = name,
            .at = at,
            .picture = resource,
            .spoken = spoken};
}

ControlRow NaturalPicture(const ControlName& name, const TwipsRect& at, const QString& resource,
                          const QString& spoken, bool framed) {
    ControlRow picture = Picture(name, at, resource, spoken);
    // Unstretched, BuildPicture gives the widget the pixmap's own size unless the picture is
    // framed.
    picture.stretched = false;
    // look.border doubles as the frame flag; a framed picture keeps the row's whole box.
    picture.look.border = framed;
    return picture;
}

ControlRow Box(const ControlName& name, const TwipsRect& at, double points, const QString& spoken) {
    return {.kind = ControlKind::TypingBox,
            .name = name,
            .at = at,
            .look = {.points = points},
            .spoken = spoken};
}

ControlRow Button(const ControlName& name, const TwipsRect& at, const QString& text,
                  double points) {
    return {.kind = ControlKind::Button,
            .name = name,
            .at = at,
            .text = text,
            .look = {.points = points}};
}

ControlRow Outline(const ControlName& name, const TwipsRect& at) {
    return {.kind = ControlKind::Outline, .name = name, .at = at};
}

ControlRow Line(const ControlName& name, const TwipsRect& at) {
    return {.kind = ControlKind::Line, .name = name, .at = at};
}

ControlRow& FormTable::Control(const QString& controlName) {
    for (ControlRow& control : controls) {
        // Matches the code's name, never a rename held in shown; the first row with that full name
        // wins.
        if (control.name.Full() == controlName) return control;
    }
    throw std::logic_error("form " + name.toStdString() + " has no control " +
                           controlName.toStdString());
}

FormPatch Shift(int dx, int dy) { return {.dx = dx, .dy = dy}; }

FormPatch Place(const ControlName& control, std::optional<int> left, std::optional<int> width) {
    return {.control = control, .left = left, .width = width};
}

FormPatch At(const ControlName& control, const TwipsRect& at) {
    return {
        .control = control, .left = at.left, .top = at.top, .width = at.width, .height = at.height};
}

FormPatch Retext(const ControlName& control, const QString& text) {
    return {.control = control, .text = text};
}

FormPatch Rename(const ControlName& control, const QString& newName) {
    return {.control = control, .renameTo = newName};
}

std::vector<FormPatch> Join(std::initializer_list<std::vector<FormPatch>> lists) {
    std::vector<FormPatch> joined;
    for (const auto& list : lists) joined.insert(joined.end(), list.begin(), list.end());
    return joined;
}

namespace {

void Apply(const FormPatch& patch, ControlRow& control) {
    // An absolute left or top replaces the position and ignores dx and dy. Without one, the shift
    // adds: Shift(120, 0) moves a control at left 480 to 600.
    control.at.left = patch.left.value_or(control.at.left + patch.dx);
    control.at.top = patch.top.value_or(control.at.top + patch.dy);
    control.at.width = patch.width.value_or(control.at.width);
    control.at.height = patch.height.value_or(control.at.height);
    if (patch.text) control.text = *patch.text;
    // Only shown changes, so later patches and Control() still find the row under its old name;
    // the built widget takes the new one.
    if (!patch.renameTo.isEmpty()) control.shown = patch.renameTo;
}

}  // namespace

void ApplyPatches(FormTable& form, const std::vector<FormPatch>& patches) {
    for (const FormPatch& patch : patches) {
        bool applied = false;
        for (ControlRow& control : form.controls) {
            // A patch reaches every row it covers, so an unnamed Shift moves the whole form.
            // Patches run in list order, so a later one overrides an earlier one.
            if (!patch.control.Covers(control.name)) continue;
            Apply(patch, control);
            applied = true;
        }
        if (!applied) {
            throw std::logic_error("form " + form.name.toStdString() + " has no control " +
                                   patch.control.Full().toStdString());
        }
    }
}

namespace {

void SetLabelBackground(QLabel* label, const QColor& background) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    // Without auto-fill, the palette's Window colour is never painted behind the text.
    label->setAutoFillBackground(true);
}

QWidget* BuildLabel(QWidget* area, const ControlRow& row) {
    const TextLook& look = row.look;
    auto* label = new QLabel(row.text, area);
    // A school's name and every message are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(row.at.ToPixels());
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
    // A box counts as one line when its content height is under one and a half text lines. With a
    // 16 px line, below 24 px it keeps one line; at 24 px or more it wraps.
    const bool oneLine = 2 * label->contentsRect().height() < 3 * metrics.height();
    label->setWordWrap(!oneLine);
    if (oneLine && !row.text.isEmpty()) {
        // The frame's share of the width is added to the text width, so the text still fits inside
        // a sunken border.
        const int frame = label->width() - label->contentsRect().width();
        const auto lineWidth = [&row](const QFontMetrics& m) {
            return m.boundingRect(QRect(), Qt::AlignLeft, row.text).width();
        };
        const int needed = lineWidth(metrics) + frame;
        const int room = area->width() - label->x();
        // The label only grows, and never past the window's right edge. With needed 130, width 100
        // and room 120, it becomes 120 wide, and the spacing loop follows.
        if (needed > label->width()) label->resize(std::min(needed, room), label->height());
        if (needed > room) {
            // Even the window is too narrow: the letters move a little closer together.
            QFont font = label->font();
            // Spacing drops one percent at a time and stops at the first width that fits. If none
            // fits, the font keeps 85 %.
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
    // The metrics were taken before any change of spacing; spacing changes only the width, so the
    // height test holds.
    label->setAlignment(look.alignment | (tallerThanBox ? Qt::AlignVCenter : Qt::AlignTop));
    if (look.background.isValid()) SetLabelBackground(label, look.background);
    return label;
}

QWidget* BuildPicture(QWidget* area, const ControlRow& row) {
    auto* picture = new QLabel(area);
    picture->setAccessibleName(row.spoken);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QRect box = row.at.ToPixels();
    // The box size is passed only for a stretched picture; a natural one is asked for with an
    // empty QSize.
    const QPixmap pixmap = LoadPicture(row.picture, row.stretched ? box.size() : QSize());
    picture->setPixmap(pixmap);
    if (row.stretched || row.look.border) {
        picture->setGeometry(box);
    } else {
        // The device-independent size keeps a high-density pixmap at its logical size, not its
        // pixel count.
        picture->setGeometry(QRect(box.topLeft(), pixmap.deviceIndependentSize().toSize()));
    }
    if (row.look.border) {
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picture->setLineWidth(2);
    }
    return picture;
}

QWidget* BuildTypingBox(QWidget* area, const ControlRow& row) {
    auto* box = new minaton::TypingBox(area);
    box->setAccessibleName(row.spoken);
    box->setGeometry(row.at.ToPixels());
    box->setFont(ScreenFont(row.look.points));
    return box;
}

QWidget* BuildButton(QWidget* area, const ControlRow& row) {
    auto* button = new ScreenButton(row.text, area);
    button->setGeometry(row.at.ToPixels());
    button->setFont(ScreenFont(row.look.points));
    // Neither default nor auto-default, so no button takes the Enter key on the window's behalf.
    button->setAutoDefault(false);
    button->setDefault(false);
    // Takes the focus both by Tab and by click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* BuildOutline(QWidget* area, const ControlRow& row) {
    auto* shape = new QFrame(area);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(row.at.ToPixels());
    return shape;
}

QWidget* BuildLine(QWidget* area, const ControlRow& row) {
    auto* line = new QFrame(area);
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    // A line from (left, top) to (left + width, top) covers both end points.
    line->setGeometry(TwipsToPixels(row.at.left), TwipsToPixels(row.at.top),
                      TwipsToPixels(row.at.width) + 1, 1);
    // If the width converts to 100 px, the widget is 101 px wide, so both end points are drawn.
    return line;
}

QWidget* BuildControl(QWidget* area, const ControlRow& row) {
    switch (row.kind) {
        case ControlKind::Label:
            return BuildLabel(area, row);
        case ControlKind::Picture:
            return BuildPicture(area, row);
        case ControlKind::TypingBox:
            return BuildTypingBox(area, row);
        case ControlKind::Button:
            return BuildButton(area, row);
        case ControlKind::Outline:
            return BuildOutline(area, row);
        case ControlKind::Line:
            return BuildLine(area, row);
    }
    // Reached only for a kind value outside the listed enumerators.
    throw std::logic_error("unknown kind of control");
}

}  // namespace

const ControlRow* OpeningControl(const FormTable& form) {
    const ControlRow* first = nullptr;
    // Typing boxes are searched across all rows first; buttons count only when no visible box
    // exists. Hidden rows never take the opening focus.
    for (const ControlKind kind : {ControlKind::TypingBox, ControlKind::Button}) {
        for (const ControlRow& row : form.controls) {
            if (row.kind != kind || !row.visible) continue;
            if (first == nullptr ||
                std::pair(row.at.top, row.at.left) < std::pair(first->at.top, first->at.left)) {
                first = &row;
            }
        }
        if (first != nullptr) break;
    }
    return first;
}

BuiltControls BuildControls(QWidget* area, const FormTable& form) {
    BuiltControls built;
    for (const ControlRow& row : form.controls) {
        QWidget* control = BuildControl(area, row);
        // The object name takes the rename when there is one, while the map key stays the code's
        // name.
        control->setObjectName(row.ObjectName());
        if (!row.visible) control->setVisible(false);
        // Two rows with the same full name leave only the last one's widget in the map.
        built[row.name.Full()] = control;
    }
    QWidget* previous = nullptr;
    for (const QString& name : form.focusOrder) {
        // at() throws std::out_of_range for a name in focusOrder that no row has.
        QWidget* control = built.at(name);
        // Hidden controls are skipped, so the chain links the visible controls on either side of
        // them.
        if (control->isHidden()) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
    // Never on 戻る while there is something to type.
    const ControlRow* first = OpeningControl(form);
    // The focus is set only after the tab order, on the widget filed under the opening row's name.
    if (first != nullptr) built.at(first->name.Full())->setFocus();
    return built;
}

}  // namespace minaton
