// A class list taken in from a file: a school's roster in OneRoster's users.csv (the Japan
// profile's kana columns read where present), or a list a teacher typed into a spreadsheet
// (「名前,ふりがな[,しるし]」), in UTF-8 with or without a byte-order mark or in Shift-JIS.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "record/class_list/class_list.h"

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

// The files' text: UTF-8 (a byte-order mark dropped) when it is valid UTF-8, else Shift-JIS;
// nothing when it is neither.
std::optional<QString> ClassFileText(const QByteArray& bytes);

// The rows of CSV text, quotes and doubled quotes as spreadsheets write them; blank lines
// skipped. `lines` gets each row's line number.
std::vector<QStringList> CsvRows(const QString& text, std::vector<int>* lines = nullptr);

// The pupils of a file's bytes. A roster without a role column names its students in
// `roles` (its roles.csv), when given.
ClassFile ParseClassFile(const QByteArray& bytes, const std::optional<QByteArray>& roles = {});
// The file at `path`, with roles.csv beside it when it is a roster that needs one.
ClassFile ReadClassFile(const QString& path);

// The pupils to save so that `list` takes in `listed`: a roster's pupil by their id, a
// teacher's by name and reading; new ones after the rest with the first mark no one has (or
// in turn when every mark is taken); those leaving retired. Empty when the list has them all
// already. `newId` makes an id for a pupil of a teacher's list.
std::vector<ClassPupil> MergeIntoClass(const std::vector<ClassPupil>& list,
                                       const std::vector<ListedPupil>& listed,
                                       const std::function<QString()>& newId);

}  // namespace minaton
