#pragma once

#include <QString>

#include "assets/decoration.h"
#include "platform/form.h"

namespace minaton {

namespace title_controls {
inline const QString kGuide = QStringLiteral("Command1");  // 学習を始める前に読んでください！
inline const QString kExit = QStringLiteral("Command2");   // 終了
inline const QString kExitEntry = QStringLiteral("mend");  // the menu's 終了
}  // namespace title_controls

// The launcher's title and menu screen; the menu lists every shop of the registry.
FormTable TitleForm(const QString& school = kSchoolName);

}  // namespace minaton
