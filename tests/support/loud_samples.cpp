// Counts the samples louder than a whisper in raw 16-bit audio written by SDL's disk driver,
// from a byte offset on: `loud_samples FILE [OFFSET]`.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: loud_samples FILE [OFFSET]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cout << 0 << "\n";
        return 0;
    }
    const long offset = argc > 2 ? std::atol(argv[2]) : 0;
    in.seekg(offset & ~1L);
    long loud = 0;
    char bytes[2];
    while (in.read(bytes, 2)) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]) |
                                                      (static_cast<unsigned char>(bytes[1]) << 8));
        if (sample > 256 || sample < -256) ++loud;
    }
    std::cout << loud << "\n";
    return 0;
}
