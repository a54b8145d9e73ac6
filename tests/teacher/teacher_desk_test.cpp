// The desk the teacher's window and command line share: each use case says how it went, the
// trips go by their pupils' present names, and a pupil's trips go under every name they had.
#include "teacher/desk/teacher_desk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

#include "record/store/record_store.h"
#include "tests/support/sample_class.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// Writes one trip straight into the record with a fresh id, computer pc-1, shop grocer and the
// current time; the optional pupilId ties the trip to a class-list pupil, and the test of renaming
// passes it so the trip can follow that pupil.
void AddTrip(const QString& pupil, const QString& pupilId = {}) {
    // The store is a temporary that lasts only for this statement, so the trip is written before
    // AddTrip returns and before any desk reads the record.
    RecordStore(kRecordFile)
        .AddTrip({QUuid::createUuid().toString(QUuid::WithoutBraces), pupil, QStringLiteral("pc-1"),
                  QStringLiteral("grocer"), QDateTime::currentDateTime(), pupilId});
}

// Writes raw bytes so a test can build a CSV byte for byte; the ASSERT_TRUE inside this void
// helper ends only the helper, not the calling test.
void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// This desk is never started, and each outcome is checked straight after its call, so each use
// case is expected to call back before it returns.
TEST(TeacherDesk, OnTheCommandLineEachUseCaseIsDoneAtOnceAndSaysHowItWent) {
    testing::WorkDir dir;
    AddTrip(QStringLiteral("はなこ"));
    AddTrip(QStringLiteral("たろう"));
    TeacherDesk desk{ClassSettings{}};
    std::optional<DeskOutcome> outcome;
    const auto keep = [&](const DeskOutcome& done) { outcome = done; };

    // Two trips were added above, so a count of 2 is one per trip.
    desk.ExportCsv(QStringLiteral("all.csv"), std::nullopt, keep);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->Done());
    EXPECT_EQ(outcome->count, 2u);
    EXPECT_TRUE(QFile::exists(QStringLiteral("all.csv")));

    // A file refused changes nothing and says why; the same file twice changes nothing more.
    Put(QStringLiteral("bad.csv"), "名前,ふりがな\nA,a\nA,a\n");
    // Clearing the outcome before each call keeps the previous result from passing the next
    // ASSERT_TRUE.
    outcome.reset();
    desk.ImportClassList(QStringLiteral("bad.csv"), {}, keep);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->Done());
    EXPECT_TRUE(outcome->refused.contains(QStringLiteral("3行目")))
        << outcome->refused.toStdString();
    // For a refused outcome, Said is expected to give the refusal prefix followed by the refusal
    // itself, never the word for done.
    EXPECT_EQ(outcome->Said(QStringLiteral("done"), QStringLiteral("refused: "), {}),
              QStringLiteral("refused: ") + outcome->refused);
    Put(QStringLiteral("class.csv"),
        "名前,ふりがな\n山田 太郎,やまだ たろう\n鈴木 花子,すずき はなこ\n");
    // The first import adds the two pupils (count 2); the same file again adds 0, and the list
    // still holds 2 afterwards.
    for (const std::size_t expected : {2u, 0u}) {
        outcome.reset();
        desk.ImportClassList(QStringLiteral("class.csv"), {}, keep);
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->Done());
        EXPECT_EQ(outcome->count, expected);
    }
    EXPECT_EQ(RecordStore(kRecordFile).ClassPupils().size(), 2u);

    // A record that fails is told in the teacher's words, not thrown.
    outcome.reset();
    // The folder does not exist, so the write cannot succeed; the desk is expected to report this
    // as an outcome that is not done.
    desk.ExportCsv(QStringLiteral("no-such-folder/all.csv"), std::nullopt, keep);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->Done());
}

// Every export of the window, to the record or the settings by any name, is refused before
// anything is read or written, and both stay whole.
TEST(TeacherDesk, TheWindowsExportsNeverReplaceTheSetsOwnFiles) {
    testing::WorkDir dir;
    AddTrip(QStringLiteral("はなこ"));
    ClassSettings settings;
    settings.school = QStringLiteral("さくら学校");
    settings.homePage = QStringLiteral("https://school.example/");
    ASSERT_TRUE(SaveClassSettings(settings));
    // sub and link.sqlite give two more ways to reach a file in the work folder: through sub/..
    // and through a symbolic link to the record file.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(kRecordFile, QStringLiteral("link.sqlite")));
    // Given a clock and started, this desk calls back later, so every outcome below is awaited
    // with qWaitFor instead of checked at once.
    TeacherDesk desk(LoadClassSettings(), [] { return QDateTime::currentDateTime(); });
    desk.Start();
    using Export = std::function<void(const QString&, TeacherDesk::Done)>;
    // Each export is wrapped to one signature so the loop below can aim all three at every target.
    const std::pair<const char*, Export> exports[] = {
        {"CSV", [&](const QString& path,
                    TeacherDesk::Done done) { desk.ExportCsv(path, std::nullopt, done); }},
        {"learning logs",
         [&](const QString& path, TeacherDesk::Done done) { desk.ExportLearningLogs(path, done); }},
        {"report", [&](const QString& path, TeacherDesk::Done done) {
             const QDate today = QDate::currentDate();
             // The range is today alone for はなこ; it hardly matters, since every target here is
             // expected to be refused before anything is read.
             desk.ExportReport({.pupil = QStringLiteral("はなこ"), .from = today, .to = today},
                               path, done);
         }}};
    for (const auto& [what, exportTo] : exports) {
        for (const QString& target : {kRecordFile, QStringLiteral("sub/../learning-record.sqlite"),
                                      QStringLiteral("link.sqlite"), kSettingsFile}) {
            SCOPED_TRACE(what + (" to " + target.toStdString()));
            std::optional<DeskOutcome> outcome;
            exportTo(target, [&](const DeskOutcome& done) { outcome = done; });
            // Allows up to 10 s for the callback before failing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
            EXPECT_TRUE(outcome->refused.contains(QStringLiteral("このソフトが使うファイル")))
                << outcome->refused.toStdString();
        }
    }
    // Three exports to four targets make twelve refusals, and the record must still hold its one
    // trip and the settings the school saved above.
    EXPECT_EQ(RecordStore(kRecordFile).Trips().size(), 1u);
    EXPECT_EQ(LoadClassSettings().school, QStringLiteral("さくら学校"));
}

TEST(TeacherDesk, TripsGoByThePupilsPresentNameAndDeletingTakesEveryNameTheyHad) {
    testing::WorkDir dir;
    // The first sample pupil, saved as the whole class list.
    const ClassPupil pupil = testing::SampleClass().front();
    RecordStore(kRecordFile).SaveClassPupils({pupil});
    // Two trips carry the pupil's id, one under an old name and one under the present name; the
    // third trip has no id and a name not on the list.
    AddTrip(QStringLiteral("old name"), pupil.id);
    AddTrip(pupil.name, pupil.id);
    AddTrip(QStringLiteral("ほか"));
    TeacherDesk desk{ClassSettings{}, [] { return QDateTime::currentDateTime(); }};
    desk.Start();
    // Collects each trip's pupil as the desk's trip list shows it, sorted so the order of trips
    // does not matter.
    const auto names = [&] {
        QStringList all;
        for (const TripSummary& trip : desk.Trips().Trips()) all << trip.pupil;
        all.sort();
        return all;
    };
    // The present name appears twice because the trip recorded as "old name" carries the pupil's
    // id and is expected under the name the pupil has now.
    QStringList expected{pupil.name, pupil.name, QStringLiteral("ほか")};
    expected.sort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return names() == expected; }, 5000))
        << names().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(desk.ClassList().size(), 1u);

    std::optional<DeskOutcome> outcome;
    // Deleting by the present name is expected to take both trips with the pupil's id (count 2),
    // leaving only ほか.
    desk.DeletePupil(pupil.name, [&](const DeskOutcome& done) { outcome = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(outcome->count, 2u) << "the trip under the old name goes too";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return names() == QStringList{QStringLiteral("ほか")}; }, 5000));
}

}  // namespace
}  // namespace minaton
