// Every shop of the set, in the order of the launcher's menu: its names and its data, kept side
// by side in shops/registry.cpp. Every list of the shops is read from here.
#pragma once

#include <QString>
#include <span>
#include <string_view>

namespace minaton {

struct ShopConfig;

struct ShopEntry {
    const char* program;      // "grocer": the program, and the folder of its data and pictures
    const char* menuEntry;    // the launcher's menu entry that starts it
    const char* menuCaption;  // what that entry says, and the shop's name for the pupils

    // The name the launcher starts it by, as "grocer.exe".
    QString ProgramFile() const { return QString::fromLatin1(program) + QStringLiteral(".exe"); }
    QString Caption() const { return QString::fromUtf8(menuCaption); }

    // The shop's data, in shops/<program>/shop.cpp.
    const ShopConfig& (*data)();

    const ShopConfig& configuration() const { return data(); }
};

std::span<const ShopEntry> Shops();

// Throws std::out_of_range for a program that is no shop.
const ShopEntry& ShopNamed(std::string_view program);

// The shop's name for the pupils ("食品売り場"), from its program name; a program that is no
// shop of this set (a newer one's) keeps its program name.
QString ShopCaption(const QString& program);

}  // namespace minaton
