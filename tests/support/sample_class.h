// A class of four as the tests use it: the first three with readings, each with a mark of their
// own, in the list's order.
#pragma once

#include <vector>

#include "record/class_list/class_list.h"

namespace minaton::testing {

inline std::vector<ClassPupil> SampleClass() {
    const auto pupil = [](const char* id, const char* name, const char* kana, const char* mark,
                          int position) {
        return ClassPupil{QString::fromUtf8(id),
                          QString::fromUtf8(name),
                          QString::fromUtf8(kana),
                          QString::fromUtf8(mark),
                          {},
                          position,
                          false};
    };
    return {pupil("s-1", "山田 太郎", "やまだ たろう", "dog", 0),
            pupil("s-2", "鈴木 花子", "すずき はなこ", "cat", 1),
            pupil("s-3", "高橋 一郎", "たかはし いちろう", "rocket", 2),
            pupil("s-4", "田中 さくら", "", "sun", 3)};
}

}  // namespace minaton::testing
