// Any bytes in a cart file give either a StoreFailure or a cart that, written back, reads back
// the same (texts holding a double quote excepted: the file format does not escape it).
#include <cstdlib>

#include "common/store.h"
#include "tests/fuzz/file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = FuzzFile("kudamono.txt");
    PutFile(path, data, size);
    minaton::CartFile cart;
    try {
        cart = minaton::ReadCartFile(path);
    } catch (const minaton::StoreFailure&) {
        return 0;
    }
    for (const std::string& text : cart.quantityTexts) {
        if (text.find('"') != std::string::npos) return 0;
    }
    minaton::WriteCartFile(path, cart);
    if (!(minaton::ReadCartFile(path) == cart)) std::abort();
    return 0;
}
