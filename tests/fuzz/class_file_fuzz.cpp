// Any bytes as a class list file give either a problem and no pupils, or pupils the record can
// keep, whom the class list then takes in once: the same file again changes nothing.
#include <cstdint>
#include <cstdlib>

#include "record/class_list/class_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first half as users.csv, the rest as its roles.csv, when there is a rest.
    const qsizetype split = bytes.indexOf('\0');
    const minaton::ClassFile file =
        split < 0 ? minaton::ParseClassFile(bytes)
                  : minaton::ParseClassFile(bytes.left(split), bytes.mid(split + 1));
    if (!file.problem.isEmpty()) {
        if (!file.pupils.empty()) std::abort();
        return 0;
    }
    int made = 0;
    const auto newId = [&made] { return QStringLiteral("id-%1").arg(++made); };
    const std::vector<minaton::ClassPupil> changed =
        minaton::MergeIntoClass({}, file.pupils, newId);
    for (const minaton::ClassPupil& pupil : changed) {
        if (!minaton::WhyNotKept(pupil).isEmpty()) std::abort();
    }
    if (!minaton::MergeIntoClass(changed, file.pupils, newId).empty()) std::abort();
    return 0;
}
