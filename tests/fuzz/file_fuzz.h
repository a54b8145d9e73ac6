// Shared by the file reader targets: the input becomes a file in a private folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

inline const std::string& FuzzFile(const char* name) {
    static const std::string path = [name] {
        char folder[] = "/tmp/minaton-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        return std::string(folder) + "/" + name;
    }();
    return path;
}

inline void PutFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
