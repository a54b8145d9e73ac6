// Builds every screen of every program in turn, opened as a pupil meets it, for checks that
// must hold on all of them. The registers open refused, with their longest texts; each shop
// also with the fullest errand card it can have.
#pragma once

#include <QWidget>
#include <functional>

namespace minaton::testing {

void ForEveryScreen(const std::function<void(QWidget& screen)>& check);

}  // namespace minaton::testing
