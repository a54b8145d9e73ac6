#include "record/bounds/kept_text.h"

#include <algorithm>

namespace minaton {

namespace {

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Blanks, and the characters that take no room: a name of these alone shows as no name.
bool ShowsAsNothing(QChar c) {
    const char16_t code = c.unicode();
    return c.isSpace() || (code >= 0x200b && code <= 0x200d) || code == 0x2060 || code == 0xfeff;
}

}  // namespace

bool HasControl(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return IsControl(c.unicode()); });
}

QString VisiblyTrimmed(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && ShowsAsNothing(text[first])) ++first;
    while (last > first && ShowsAsNothing(text[last - 1])) --last;
    return text.mid(first, last - first);
}

qsizetype CharacterCount(const QString& text) {
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

bool FitsField(const QString& text, qsizetype shortest, qsizetype longest, bool trimmed) {
    const qsizetype length = CharacterCount(trimmed ? VisiblyTrimmed(text) : text);
    // The whole text is bounded too: blanks around a name are kept with it.
    return length >= shortest && length <= longest && CharacterCount(text) <= longest &&
           !HasControl(text);
}

}  // namespace minaton
