/*
 * Turns one technical problem line into a sentence for a teacher. A leading time stamp is removed,
 * and a line that then starts with a Japanese character is already in the teacher's words, so it
 * is returned as it stands. Any other line is matched, ignoring case, against the patterns of the
 * table in order; the first match gives the sentence, and a line matching none gets a general one.
 */
#include "teacher/desk/teacher_words.h"

#include <QRegularExpression>

namespace minaton {

QString ForTeacher(const QString& technical) {
    // A line of the problems file starts with its time; the record's own Japanese lines are
    // already in the teacher's words.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    // The range covers Japanese punctuation, kana and the common ideographs, and only the line's
    // first character is tested.
    static const QRegularExpression japanese(QStringLiteral("^[\\x{3000}-\\x{9fff}]"));
    const QString line = QString(technical).remove(stamp);
    if (japanese.match(line).hasMatch()) return line;
    struct Meaning {
        const char* pattern;
        const char* sentence;
    };
    // Order matters, since the first match wins: a line saying "connection to server … failed:
    // password authentication failed" matches the password row before the connection row.
    static const Meaning meanings[] = {
        {"permission denied",
         "この接続の名前では、学級の記録を読めません。先生の計算機の「先生が記録を読む先」に、"
         "先生用の接続の名前を入れてください。"},
        {"password authentication failed|no password supplied|password",
         "学校のサーバーのパスワードが合いません。管理者の方は .pgpass を確かめてください。"},
        {"definition of service|service file|is no service name",
         "学校のサーバーの接続の名前が見つかりません。管理者の方は pg_service.conf "
         "を確かめてください。"},
        {"connection to server|could not connect|timeout expired|could not translate host|"
         "Connection refused|server closed the connection|no connection",
         "学校のサーバーにつながりません。サーバーが動いているか、ネットワークを確かめてください。"
         "つながると、記録は自動で送られます。"},
        {"older than version|run server_schema.sql",
         "学校のサーバーの表が、このソフトより古い版です。管理者の方は server_schema.sql "
         "をもう一度実行してください。"},
        {"newer than this program",
         "記録が、このソフトより新しい版で作られています。ソフトを新しくしてください。"},
        {"database is locked|busy", "ほかのプログラムが記録を使っていたので、少しあとで書きます。"},
        {"set aside as \\.unreadable",
         "待っていた記録のファイルに、受け取れない記録がありました。そのファイルは "
         ".unreadable をつけて残し、ほかの記録はそのまま入れました。"},
        {"records waited in",
         "記録をすぐに書けなかったので、別のファイルに残しました。次にソフトを開いたときに"
         "記録に入ります。"},
        {"is a link|not a regular file",
         "記録のファイルが、ふつうのファイルではありません（リンクやフォルダなど）。"
         "記録は書かずに、買い物はそのまま続けました。"},
        {"less than 1 MiB free|No space left",
         "ディスクの空きが少ないので、記録を書けませんでした。買い物はそのまま続けました。"},
        {"check_violation|must be|refused|violates",
         "学校のサーバーが、記録の一部を受け取りませんでした（内容がおかしい記録）。"},
    };
    for (const Meaning& meaning : meanings) {
        // Each row's expression is built again on every call; only the two above are kept as
        // statics.
        const QRegularExpression pattern(QString::fromUtf8(meaning.pattern),
                                         QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(line).hasMatch()) return QString::fromUtf8(meaning.sentence);
    }
    return QStringLiteral("記録の読み書きで、うまくいかないことがありました。");
}

}  // namespace minaton
