// Every shop of the set, in the order of the launcher's menu.
#pragma once

#include <QString>
#include <span>
#include <string_view>

#include "shop/shop_config.h"

namespace minaton {

struct ShopEntry {
    const char* program;      // "grocer": the program, and the folder of its data and pictures
    const char* menuEntry;    // the launcher's menu entry that starts it
    const char* menuCaption;  // what that entry says
    const ShopConfig& (*configuration)();

    // The name the launcher starts it by, as "grocer.exe".
    QString ProgramFile() const { return QString::fromLatin1(program) + QStringLiteral(".exe"); }
};

std::span<const ShopEntry> Shops();

// Throws std::out_of_range for a program that is no shop.
const ShopEntry& ShopNamed(std::string_view program);

}  // namespace minaton
