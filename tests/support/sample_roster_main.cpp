// Writes a sample school roster for the end-to-end tests and the benchmark:
//   sample_roster FOLDER SCHOOLS CLASSES_PER_SCHOOL PUPILS_PER_CLASS [LEFT_OUT_PUPIL_ID...]
#include <cstdio>
#include <cstdlib>

#include "tests/support/sample_roster.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: sample_roster FOLDER SCHOOLS CLASSES PUPILS [LEFT_OUT...]\n", stderr);
        return 2;
    }
    minaton::testing::SampleRoster plan{
        std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), {}};
    for (int i = 5; i < argc; ++i) plan.leftOut.insert(QString::fromLocal8Bit(argv[i]));
    minaton::testing::WriteSampleRoster(QString::fromLocal8Bit(argv[1]), plan);
    return 0;
}
