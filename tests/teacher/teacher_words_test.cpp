// The record's problems in the teacher's words.
#include "teacher/desk/teacher_words.h"

#include <gtest/gtest.h>

namespace minaton {
namespace {

// Each pair holds a message in its technical form and a phrase that ForTeacher's text must
// contain. Some lines start with a date and time, and that prefix must be gone from the result.
// The message already in Japanese keeps its words. The unforeseen one still gets a phrase.
TEST(TeacherWords, EveryProblemIsSaidInJapaneseWithTheTechnicalWordsLeftBehind) {
    const std::pair<const char*, const char*> lines[] = {
        {"school server: minaton: ERROR:  permission denied for table trips", "読めません"},
        {"school server: minaton: connection to server on socket \"/tmp/s/.s.PGSQL.5432\" "
         "failed: No such file or directory",
         "つながりません"},
        {"2026-12-13 10:00:00 school server: minaton: fe_sendauth: no password supplied",
         "パスワード"},
        {"2026-12-13 10:00:00 learning-record.sqlite: is a link, which is not followed",
         "ふつうのファイルではありません"},
        {"INSERT OR IGNORE INTO events (id) VALUES (?): database is locked", "少しあとで"},
        {"school server: its tables are older than version 2; run server_schema.sql on it again",
         "server_schema.sql"},
        {"2026-12-13 10:00:00 学習の記録がこわれていたので a.sqlite に移し、新しい記録を始めました",
         "学習の記録がこわれていたので"},
        {"2026-12-13 10:00:00 ./learning-record-pending-x.json: set aside as .unreadable: an id "
         "twice",
         "受け取れない記録"},
        {"something nobody foresaw", "うまくいかないこと"},
    };
    for (const auto& [technical, expected] : lines) {
        const QString said = ForTeacher(QString::fromUtf8(technical));
        EXPECT_TRUE(said.contains(QString::fromUtf8(expected))) << technical;
        // QString::contains is case-sensitive here. That lets the schema case keep the lowercase
        // "server_schema.sql" that the teacher needs while still showing no uppercase "SQL".
        for (const char* jargon : {"ERROR", "SQL", "INSERT", "socket", "2026-12-13"}) {
            EXPECT_FALSE(said.contains(QLatin1String(jargon))) << technical;
        }
    }
}

}  // namespace
}  // namespace minaton
