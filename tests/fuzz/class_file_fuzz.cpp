// Any bytes as a class list file give either a problem and no pupils, or pupils the record can
// keep, whom the class list then takes in once: the same file again changes nothing. Read in
// two pieces, as a large file is read, its rows are those of the whole.
#include <cstdint>
#include <cstdlib>

#include "record/class_list/class_import.h"
#include "record/class_list/csv_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<QString> text = minaton::ClassFileText(bytes)) {
        std::vector<QStringList> rows;
        const minaton::RowTaker take = [&](const QStringList& row, int) { rows.push_back(row); };
        minaton::CsvParser parser(text->size() + 1);
        const qsizetype cut = size == 0 ? 0 : qsizetype(data[0]) % (text->size() + 1);
        parser.Feed(QStringView(*text).left(cut), take);
        parser.Feed(QStringView(*text).mid(cut), take);
        parser.Finish(take);
        if (rows != minaton::CsvRows(*text)) std::abort();
    }
    const minaton::ClassFile file = minaton::ParseClassFile(bytes);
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
