// Screens described as tables: one row per control, built into a window by one builder.
#pragma once

#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/twips.h"

class QWidget;

namespace minaton {

inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);

enum class ControlKind { Label, Picture, TypingBox, Button, Outline, Line };

struct TextLook {
    double points = 9;
    bool bold = false;
    QColor color;  // invalid: the system's text colour
    Qt::Alignment alignment = Qt::AlignLeft;
    bool border = false;
    QColor background;  // invalid: the window's own
};

// A control's name: a single control ("Label6") or an element of a control array
// ("Text2", 3), which the window knows as "Text2(3)".
struct ControlName {
    ControlName() = default;
    ControlName(const char* single) : array(QString::fromLatin1(single)) {}
    ControlName(const QString& single) : array(single) {}
    ControlName(const char* arrayName, int element)
        : array(QString::fromLatin1(arrayName)), index(element) {}

    QString array;
    int index = -1;

    QString Full() const;
    // "Label4" names every element of its array as well as itself.
    bool Covers(const ControlName& other) const;
    bool operator==(const ControlName&) const = default;
};

struct ControlRow {
    ControlKind kind = ControlKind::Label;
    ControlName name;  // as the screen's code knows it: "Label3", ("Text2", 3)
    QString shown;     // the window's name for it when a shop renames it, else empty
    TwipsRect at;
    QString text;           // a label's or button's text
    TextLook look;          // a box or button uses only look.points
    QString picture;        // resource of a picture
    bool stretched = true;  // a picture fills its box; otherwise it keeps its natural size
    QString spoken;         // what a screen reader says for a box or a picture
    bool visible = true;

    QString ObjectName() const { return shown.isEmpty() ? name.Full() : shown; }
};

// The kinds of row a form table is written with.
ControlRow Label(const ControlName& name, const TwipsRect& at, const QString& text,
                 const TextLook& look);
ControlRow Picture(const ControlName& name, const TwipsRect& at, const QString& resource,
                   const QString& spoken);
// A picture at its own size in the box's corner, or framed in the box when `framed`.
ControlRow NaturalPicture(const ControlName& name, const TwipsRect& at, const QString& resource,
                          const QString& spoken, bool framed = false);
ControlRow Box(const ControlName& name, const TwipsRect& at, double points, const QString& spoken);
ControlRow Button(const ControlName& name, const TwipsRect& at, const QString& text, double points);
ControlRow Outline(const ControlName& name, const TwipsRect& at);
// A horizontal line `at.width` long.
ControlRow Line(const ControlName& name, const TwipsRect& at);

// A menu of the menu bar; an entry captioned "-" is a separator line.
struct MenuTable {
    struct Entry {
        QString name;
        QString caption;
    };
    QString name;
    QString caption;
    std::vector<Entry> entries;
};

struct FormTable {
    QString name;  // "Form1"
    QString caption;
    TwipsRect clientArea;  // where the client area sits on the desktop, and its size
    std::vector<ControlRow> controls;
    // Tab order by control name.
    std::vector<QString> focusOrder;
    // A menu bar above the client area, which keeps its size.
    std::optional<MenuTable> menu;

    ControlRow& Control(const QString& name);
};

// How one screen differs from the form it is made from. A patch names one control
// (("Image4", 5)), every element of an array ("Label4") or, with no name, every control.
struct FormPatch {
    ControlName control;
    int dx = 0;
    int dy = 0;
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QString> text;
    QString renameTo;
};

FormPatch Shift(int dx, int dy);
FormPatch Place(const ControlName& control, std::optional<int> left,
                std::optional<int> width = std::nullopt);
FormPatch At(const ControlName& control, const TwipsRect& at);
FormPatch Retext(const ControlName& control, const QString& text);
FormPatch Rename(const ControlName& control, const QString& newName);

// Patch lists joined in order.
std::vector<FormPatch> Join(std::initializer_list<std::vector<FormPatch>> lists);

// Applies the patches in order; a patch naming no control of the form is a mistake in the data.
void ApplyPatches(FormTable& form, const std::vector<FormPatch>& patches);

// The controls of a form as built into a window, by the names the screen's code knows them by.
using BuiltControls = std::map<QString, QWidget*>;

// The control a screen opens with the focus on: its first box as it reads, top to bottom and
// left to right, or its first button where it has none; null where it has neither.
const ControlRow* OpeningControl(const FormTable& form);

// Creates the controls on `area` at their places, sets the tab order and the first focus.
BuiltControls BuildControls(QWidget* area, const FormTable& form);

}  // namespace minaton
