/*
 * Decodes class and roster files and splits them into CSV rows. CsvParser works through the text
 * one character at a time and may be fed it in pieces. It hands each finished row that is not
 * blank to a RowTaker, along with the line where the row began. CsvRows runs the parser over a
 * whole string. EachCsvRow runs it over a file read in chunks, cut at line feeds and decoded a
 * line at a time, and stops when the taker returns false. A leading UTF-8 byte-order mark is
 * dropped on both paths.
 */
#include "record/class_list/csv_rows.h"

#include <unistd.h>

#include <QFile>
#include <QStringDecoder>

#include "common/shift_jis.h"
#include "record/files/record_files.h"

namespace minaton {

namespace {

// This is both the read size and the longest run without a line feed that EachCsvRow allows.
constexpr qint64 kChunk = 1024 * 1024;

// The UTF-8 byte-order mark, three bytes long, which is why callers remove(0, 3).
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Whether the whole file is UTF-8, read a chunk at a time.
bool IsUtf8(QFile& file) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) break;
        (void)utf8.decode(chunk).operator QString();
        if (utf8.hasError()) return false;
    }
    return !utf8.hasError();
}

}  // namespace

// Names are trimmed. When two columns share a name, emplace keeps the first.
CsvHeader::CsvHeader(const QStringList& names) {
    for (int i = 0; i < names.size(); ++i) columns_.emplace(names[i].trimmed(), i);
}

// The order of `names` is their priority: the first name present wins, even if a later one comes
// earlier in the header.
int CsvHeader::Find(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        if (auto found = columns_.find(QString::fromUtf8(name)); found != columns_.end()) {
            return found->second;
        }
    }
    return -1;
}

// Returns false as soon as the current row passes longestRow_ characters, leaving the parser
// mid-row. Each character counts, line breaks included. A CR followed by LF makes one break. After
// a quote inside quotes, the next character decides: a second quote is a literal quote, and
// anything else closes the quoting and is read as unquoted. For example, "a""b",c gives a"b and c.
bool CsvParser::Feed(QStringView text, const RowTaker& take) {
    for (const QChar c : text) {
        if (++rowSize_ > longestRow_) return false;
        if (afterReturn_) {
            afterReturn_ = false;
            if (c == u'\n') continue;
        }
        if (quoteInQuotes_) {
            quoteInQuotes_ = false;
            if (c == u'"') {
                field_ += c;
                continue;
            }
            quoted_ = false;
        }
        if (quoted_) {
            if (c == u'"') {
                quoteInQuotes_ = true;
            } else {
                // Breaks inside quotes still advance line_, so the next row reports the right
                // line. Only LF counts here, so a quoted CRLF adds one.
                if (c == u'\n') ++line_;
                field_ += c;
            }
            continue;
        }
        // A quote opens quoting only at a field's start. In a"b the quote stays part of the field.
        if (c == u'"' && !started_) {
            quoted_ = true;
            started_ = true;
            anything_ = true;
        } else if (c == u',') {
            EndField();
            anything_ = true;
        } else if (c == u'\r' || c == u'\n') {
            afterReturn_ = c == u'\r';
            EndRow(take);
            rowLine_ = ++line_;
        } else {
            field_ += c;
            started_ = true;
            // Whitespace alone does not make a row count, so lines of blanks are skipped like
            // empty ones.
            if (!c.isSpace()) anything_ = true;
        }
    }
    return true;
}

// If the text ended with a line break, the row is already empty and nothing more is taken.
// Clearing the quote flags ends an unclosed quote here.
void CsvParser::Finish(const RowTaker& take) {
    EndRow(take);
    quoted_ = quoteInQuotes_ = afterReturn_ = false;
}

void CsvParser::EndField() {
    row_ << field_;
    field_.clear();
    started_ = false;
}

// The last field is always ended first, so a row ending in a comma gets a trailing empty field.
void CsvParser::EndRow(const RowTaker& take) {
    EndField();
    if (anything_) take(row_, rowLine_);
    row_.clear();
    rowSize_ = 0;
    anything_ = false;
}

// Valid UTF-8 is tried first. Only if it fails are the same bytes, without the byte-order mark,
// converted from Shift-JIS (CP932). nullopt means neither worked.
std::optional<QString> ClassFileText(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.startsWith(kByteOrderMark)) body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    if (std::optional<std::string> converted = Cp932ToUtf8(
            std::string_view(body.constData(), static_cast<std::size_t>(body.size())))) {
        return QString::fromStdString(*converted);
    }
    return std::nullopt;
}

// The row limit is one more than the whole text, so Feed cannot refuse. That is why its result is
// not checked.
std::vector<QStringList> CsvRows(const QString& text, std::vector<int>* lines) {
    std::vector<QStringList> rows;
    const RowTaker take = [&](const QStringList& row, int line) {
        rows.push_back(row);
        if (lines) lines->push_back(line);
    };
    CsvParser parser(text.size() + 1);
    parser.Feed(text, take);
    parser.Finish(take);
    return rows;
}

// Opens the file through OpenPlainFile and checks its size before reading anything. IsUtf8 then
// judges the encoding once for the whole file, and the file is read again from the start. Each
// complete line is decoded and fed, and what is left after the last line feed is fed at the end.
// Every failure comes back as text, and an empty string means success.
QString EachCsvRow(const QString& path, qint64 largest, const RowsTaker& take) {
    qint64 size = 0;
    QString problem;
    const int fd = OpenPlainFile(path, &size, &problem);
    // A failure without a message of its own is reported as the file being gone.
    if (fd < 0) return problem.isEmpty() ? path + QStringLiteral(": is gone") : problem;
    QFile file;
    // Without a successful open, QFile has not taken the descriptor, so it is closed here by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return path + QStringLiteral(": ") + file.errorString();
    }
    if (size > largest) return path + QStringLiteral(": larger than %1 bytes").arg(largest);
    const bool utf8 = IsUtf8(file);
    if (!file.seek(0)) return path + QStringLiteral(": ") + file.errorString();
    CsvParser parser;
    bool going = true;
    // Once `take` says stop, rows still coming from the same feed are ignored, and the read loop
    // ends.
    const RowTaker taking = [&](const QStringList& row, int line) {
        if (going) going = take(row, line);
    };
    // Neither encoding has a line feed inside a character, so each line decodes on its own.
    const auto feed = [&](QByteArrayView bytes) -> QString {
        QString text;
        if (utf8) {
            text = QString::fromUtf8(bytes);
        } else if (std::optional<std::string> converted = Cp932ToUtf8(
                       std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())))) {
            text = QString::fromStdString(*converted);
        } else {
            return QStringLiteral("文字コードが UTF-8 でも Shift-JIS でもありません");
        }
        if (!parser.Feed(text, taking)) {
            return QStringLiteral("行が長すぎます（引用符が閉じていないかもしれません）");
        }
        return {};
    };
    // Read a chunk at a time and cut into lines here: a file's own line reading asks the
    // system for one byte at a time.
    QByteArray pending;
    bool first = true;
    while (going) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) break;
        pending += chunk;
        // The byte-order mark is looked for once, as soon as three bytes have arrived. A shorter
        // file is checked after the loop instead.
        if (first && pending.size() >= 3) {
            if (pending.startsWith(kByteOrderMark)) pending.remove(0, 3);
            first = false;
        }
        qsizetype start = 0;
        // Each complete line, up to and including its line feed, is fed in turn. A line that
        // cannot be decoded or parsed ends the reading with its problem.
        for (qsizetype end = pending.indexOf('\n'); end >= 0 && going;
             end = pending.indexOf('\n', start)) {
            if (QString why = feed(QByteArrayView(pending).sliced(start, end + 1 - start));
                !why.isEmpty()) {
                return why;
            }
            start = end + 1;
        }
        // The unfinished line is kept for the next chunk. If it grows past kChunk with no line
        // feed, for example a 2 MiB line, reading stops.
        pending.remove(0, start);
        if (pending.size() > kChunk) {
            return QStringLiteral("%1 バイトより長い行があります").arg(kChunk);
        }
    }
    if (file.error() != QFileDevice::NoError) {
        return path + QStringLiteral(": ") + file.errorString();
    }
    // After an early stop the last row is not flushed, since the taker asked for no more.
    if (!going) return {};
    // A file under three bytes never reached the check inside the loop.
    if (first && pending.startsWith(kByteOrderMark)) pending.remove(0, 3);
    // The bytes after the final line feed, if any, are fed. Finish then hands over a last row that
    // has no line break.
    if (QString why = feed(pending); !why.isEmpty()) return why;
    parser.Finish(taking);
    return {};
}

}  // namespace minaton
