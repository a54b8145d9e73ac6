#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace minaton {

// A label that tells the pupil what just happened (a refusal, the register's sentences, its
// mark). A screen reader hears each new message at once, as a notification, without the pupil
// moving the focus to it.
void MakeMessageLine(QLabel* line);

// Puts `text` on the line, with `spoken` as what a screen reader says for it when the text
// alone does not say it, and announces it: every time, also when it repeats the last message,
// since the pupil has just done the same thing again. A message shown while its window is not
// yet active (as a screen opens) is announced once the window is, since a screen reader drops
// what it cannot place. An empty text clears the line silently.
void ShowMessage(QLabel* line, const QString& text, const QString& spoken = QString());

// Hides a window left for good as the window alone, without telling a screen reader of each of
// its controls going: told of some fifty at once, a screen reader drops the next messages as a
// flood. (Of a window not on the screen, nothing is told at all.)
void HideForGood(QWidget* window);

}  // namespace minaton
