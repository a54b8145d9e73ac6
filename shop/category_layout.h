#pragma once

#include <QString>
#include <map>

#include "platform/twips.h"
#include "shop/shop_config.h"

namespace minaton {

// The name of a control of an array, as "Text2(3)".
QString Indexed(const char* array, int index);

// Where every visible control of a category screen sits: the reference layout with the
// screen's shift and changes applied. Keys are the controls' names ("Text2(3)", "Label6").
std::map<QString, TwipsRect> PlaceCategoryControls(const CategoryLayout& layout);

// The keyboard focus order of a category screen, by control name.
std::vector<QString> CategoryFocusOrder(FocusOrder order);

}  // namespace minaton
