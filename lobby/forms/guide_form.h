#pragma once

#include <QString>

#include "platform/form.h"

namespace minaton {

namespace guide_controls {
inline const QString kBack = QStringLiteral("Command1");  // 戻る
}  // namespace guide_controls

// The instructions page.
FormTable GuideForm();

}  // namespace minaton
