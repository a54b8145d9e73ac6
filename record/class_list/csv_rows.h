// CSV as spreadsheets and schools' systems write it: quotes, doubled quotes and line breaks
// inside quotes; blank lines skipped. A file is read a line at a time, so that an export far
// larger than what is kept of it never sits in memory whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace minaton {

// A row and the line it begins on.
using RowTaker = std::function<void(const QStringList& row, int line)>;

// Rows of CSV text given to it in pieces; a piece may end anywhere, inside a quoted field too.
class CsvParser {
public:
    // False once a row has grown past `longestRow` characters: a quote left open swallows the
    // rest of a file.
    explicit CsvParser(qsizetype longestRow = 1024 * 1024) : longestRow_(longestRow) {}
    bool Feed(QStringView text, const RowTaker& take);
    // The last row, when the text does not end with a line break.
    void Finish(const RowTaker& take);

private:
    void EndField();
    void EndRow(const RowTaker& take);

    qsizetype longestRow_;
    qsizetype rowSize_ = 0;
    QStringList row_;
    QString field_;
    bool quoted_ = false;
    bool quoteInQuotes_ = false;  // a quote seen inside quotes: doubled, or the end
    bool started_ = false;        // the field has a character: a quote in it is one more
    bool anything_ = false;       // the row has a character other than the line's end
    bool afterReturn_ = false;    // a line feed next belongs to the same line break
    int line_ = 1;
    int rowLine_ = 1;
};

// Where each column of a file is, by its header's names.
class CsvHeader {
public:
    CsvHeader() = default;
    explicit CsvHeader(const QStringList& names);
    bool Has(const QString& name) const { return columns_.count(name) != 0; }
    // The first of `names` the header has, or -1.
    int Find(std::initializer_list<const char*> names) const;
    // The row's trimmed cell in `column`; empty for -1 or a short row.
    static QString In(const QStringList& row, int column) {
        return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
    }

private:
    std::map<QString, int> columns_;
};

// The files' text: UTF-8 (a byte-order mark dropped) when it is valid UTF-8, else Shift-JIS;
// nothing when it is neither.
std::optional<QString> ClassFileText(const QByteArray& bytes);

// The rows of CSV text; `lines` gets each row's line number.
std::vector<QStringList> CsvRows(const QString& text, std::vector<int>* lines = nullptr);

// Each row of the CSV file at `path` (a regular file, no link followed, at most `largest`
// bytes), in UTF-8 or Shift-JIS as ClassFileText judges it, until `take` says to stop. An
// empty string when the rows were given, else why not.
using RowsTaker = std::function<bool(const QStringList& row, int line)>;  // false: stop
QString EachCsvRow(const QString& path, qint64 largest, const RowsTaker& take);

}  // namespace minaton
