#include "common/shift_jis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace minaton {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns false at the first input that does not convert,
    // leaving `in` pointing at it.
    bool Convert(std::string_view& in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (!in.empty()) {
            char buffer[256];
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            in.remove_prefix(in.size() - inLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    static Converter& converter = *new Converter("CP932", "UTF-8");  // see Cp932ToUtf8
    std::string out;
    while (!converter.Convert(utf8, out)) {
        out.push_back('?');
        const std::size_t skip = Utf8SequenceLength(static_cast<unsigned char>(utf8.front()));
        utf8.remove_prefix(std::min(skip, utf8.size()));
    }
    return out;
}

bool Cp932Holds(std::string_view utf8) {
    const std::optional<std::string> form = Cp932Form(utf8);
    return form && *form == utf8;
}

std::optional<std::string> Cp932Form(std::string_view utf8) {
    static Converter& converter = *new Converter("CP932", "UTF-8");  // see Cp932ToUtf8
    std::string cp932;
    if (!converter.Convert(utf8, cp932)) return std::nullopt;
    return Cp932ToUtf8(cp932);
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    // Kept to the end of the process: closing it at exit unloads the code page module while
    // other exit handlers (LeakSanitizer's among them) still walk the loaded modules.
    static Converter& converter = *new Converter("UTF-8", "CP932");
    std::string out;
    if (!converter.Convert(cp932, out)) return std::nullopt;
    return out;
}

}  // namespace minaton
