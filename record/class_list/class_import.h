// A class list taken in from a file a teacher typed into a spreadsheet
// (「名前,ふりがな[,しるし]」), in UTF-8 with or without a byte-order mark or in Shift-JIS; and
// taking what such a file or a school's roster lists into the class list.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "record/class_list/class_list.h"
#include "record/class_list/csv_rows.h"

namespace minaton {

// A pupil as the file gives them.
struct ListedPupil {
    QString id;  // the roster's sourcedId; empty in a teacher's list
    QString name;
    QString kana;          // in hiragana
    QString mark;          // a mark's key; empty: one is chosen
    bool leaving = false;  // the roster marks them to be deleted
};

struct ClassFile {
    std::vector<ListedPupil> pupils;
    QString problem;  // for the teacher, naming the line; empty when the file was read
};

// The pupils of a teacher's list in a file's bytes; a school's roster is read by
// school_roster.h.
ClassFile ParseClassFile(const QByteArray& bytes);
ClassFile ReadClassFile(const QString& path);

// Why pupils read from a file cannot be kept: one whose name or reading cannot, none on the
// tiles, or more than a class. Empty when they can.
QString WhyListedNotKept(const std::vector<ListedPupil>& pupils);

// The pupils to save so that `list` takes in `listed`: a roster's pupil by their id, a
// teacher's by name and reading; new ones after the rest with the first mark no one has (or
// in turn when every mark is taken); those leaving retired. Empty when the list has them all
// already. `newId` makes an id for a pupil of a teacher's list.
std::vector<ClassPupil> MergeIntoClass(const std::vector<ClassPupil>& list,
                                       const std::vector<ListedPupil>& listed,
                                       const std::function<QString()>& newId);

}  // namespace minaton
