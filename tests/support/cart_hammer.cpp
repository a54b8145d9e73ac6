// Writes or reads one cart file as fast as it can, through the real file layer:
//   cart_hammer write FILE A|B COUNT   writes the cart of writer A or B COUNT times
//   cart_hammer read FILE STOPFILE     reads until STOPFILE exists; fails on any read that is
//                                      not a whole cart of the reset, of A or of B
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "common/store.h"

namespace {

// Long texts, so that a write that is not atomic would be caught half done.
minaton::CartFile CartOf(char writer) {
    minaton::CartFile cart;
    for (int i = 0; i < minaton::kQuantityBoxes; ++i) {
        cart.quantityTexts[i] = std::string(300, writer) + "数" + std::to_string(i);
    }
    cart.subtotal = writer == 'A' ? 1111 : 2222;
    return cart;
}

bool Exists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 5) {
        const minaton::CartFile cart = CartOf(argv[3][0]);
        for (long n = std::atol(argv[4]); n > 0; --n) minaton::WriteCartFile(argv[2], cart);
        return 0;
    }
    if (mode == "read" && argc == 4) {
        const minaton::CartFile a = CartOf('A'), b = CartOf('B'), reset{};
        long reads = 0;
        while (!Exists(argv[3])) {
            try {
                const minaton::CartFile cart = minaton::ReadCartFile(argv[2]);
                if (!(cart == a || cart == b || cart == reset)) {
                    std::cerr << "read a cart that nobody wrote\n";
                    return 1;
                }
            } catch (const minaton::StoreFailure& failure) {
                std::cerr << "read failed: " << failure.what() << "\n";
                return 1;
            }
            ++reads;
        }
        std::cout << reads << " whole reads\n";
        return 0;
    }
    std::cerr << "usage: cart_hammer write FILE A|B COUNT | read FILE STOPFILE\n";
    return 2;
}
