// The record written out as CSV: one line an event, opened safely by spreadsheet programs.
#include "teacher/desk/teacher_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include "tests/support/sample_trips.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

using namespace testing;  // the sample trips

TEST(TripCsv, OpensInSpreadsheetsWithEveryEventOnALineAndOutsideTextKeptInert) {
    // One detail looks like a spreadsheet formula; the other holds double quotes, a comma and a
    // line break.
    TripRecord trip = Trip({events::BudgetRefused(QStringLiteral("=1+2")),
                            events::BudgetRefused(QStringLiteral("say \"hi\",\nthen"))});
    // A name starting with @ is expected as '@はなこ, the leading apostrophe keeping a spreadsheet
    // from reading it as a formula.
    trip.start.pupil = QStringLiteral("@はなこ");
    // A trip with no events still gets one line; it starts with its own id twice ("t2","t2") where
    // an event line has the event id, then the trip id.
    const TripRecord empty = Trip({}, kMorning.addSecs(600), QStringLiteral("t2"));
    const QByteArray csv = TripsCsv({trip, empty});
    // The file begins with the UTF-8 byte order mark EF BB BF, which mid(3) skips before decoding.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(csv.mid(3));
    // Lines end in CRLF, while the break inside the quoted detail is a bare \n, so splitting on
    // CRLF keeps that field whole and the final CRLF leaves an empty fifth piece.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);  // the heading, two events, the trip without events, and ""
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"記録のid\",\"買い物のid\",\"児童生徒\"")));
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("\"t1-e1\",\"t1\",\"'@はなこ\",\"pc1\",\"食品売り場\"")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"予算に「=1+2」と入れましたが")));
    // Quotes inside a field are doubled, and the comma and line break stay inside the quoted
    // field.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("say \"\"hi\"\",\nthen")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("\"t2\",\"t2\",")));
    EXPECT_TRUE(lines[4].isEmpty());
}

// Trips added in two batches and then finished must give exactly the bytes TripsCsv gives for all
// three at once.
TEST(TripCsv, AFileWrittenInLotsIsTheSameAndNothingButAFileIsReplaced) {
    testing::WorkDir dir;
    std::vector<TripRecord> trips;
    for (int i = 0; i < 3; ++i) {
        trips.push_back(Trip({events::BudgetSet(1000 + i)}, kMorning.addSecs(600 * i),
                             QStringLiteral("t%1").arg(i)));
    }
    {
        // Kept in its own scope so the writer is gone before the file is read back.
        TripsCsvFile file(QStringLiteral("lots.csv"));
        file.Add({trips[0], trips[1]});
        file.Add({trips[2]});
        QString problem;
        ASSERT_TRUE(file.Finish(&problem)) << problem.toStdString();
        EXPECT_EQ(file.Trips(), 3);
    }
    QFile written(QStringLiteral("lots.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), TripsCsv(trips));

    // A pipe in the way is reported and left as it is, never replaced by the file.
    ASSERT_EQ(mkfifo("pipe.csv", 0600), 0);
    TripsCsvFile file(QStringLiteral("pipe.csv"));
    file.Add({trips[0]});
    QString problem;
    EXPECT_FALSE(file.Finish(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("not a regular file"))) << problem.toStdString();
    struct stat info {};
    ASSERT_EQ(lstat("pipe.csv", &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace minaton
