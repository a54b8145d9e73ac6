#pragma once

#include <QString>

#include "assets/decoration.h"
#include "platform/form.h"
#include "record/class_list/class_list.h"

namespace minaton {

namespace title_controls {
inline const QString kGuide = QStringLiteral("Command1");  // 学習を始める前に読んでください！
inline const QString kExit = QStringLiteral("Command2");   // 終了
inline const QString kExitEntry = QStringLiteral("mend");  // the menu's 終了
// With a class list: the pupil who chose their tile, and the way back to the tiles.
inline const QString kPupilMark = QStringLiteral("PupilMark");
inline const QString kPupilName = QStringLiteral("PupilName");
inline const QString kChangePupilEntry = QStringLiteral("mchange");  // ほかの人に かわる
}  // namespace title_controls

// The launcher's title and menu screen; the menu lists every shop of the registry. With
// `chosen`, the pupil's mark and name stand in the top right corner, where no control is, and
// the menu leads back to the tiles.
FormTable TitleForm(const QString& school = kSchoolName, const ClassPupil* chosen = nullptr);

}  // namespace minaton
