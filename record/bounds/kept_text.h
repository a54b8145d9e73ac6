// What a text kept in the record may be, on this computer and on the school server alike: every
// field is judged by one rule before it is kept, so that nothing this computer keeps is refused
// by the server later.
#pragma once

#include <QString>

namespace minaton {

// A control character (C0, DEL or C1), or a mark that reorders or hides text (the bidirectional
// embeddings, overrides and isolates), which no kept text may hold.
bool HasControl(const QString& text);

// The text without what shows as nothing at either end: blanks and zero-width characters.
QString VisiblyTrimmed(const QString& text);

// The number of characters as the server counts them (a pair of surrogates is one).
qsizetype CharacterCount(const QString& text);

// Whether `text` has `shortest` to `longest` characters (counted visibly trimmed when `trimmed`)
// and no control.
bool FitsField(const QString& text, qsizetype shortest, qsizetype longest, bool trimmed = false);

}  // namespace minaton
