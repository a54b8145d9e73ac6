// The private PostgreSQL server the school server's tests stand on: its logins, its rights as
// the schema grants them, and that it goes away with the test.
#include "tests/support/scratch_postgres.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>

namespace minaton::testing {
namespace {

constexpr const char* kPupil = ScratchPostgres::kPupilService;
constexpr const char* kTeacher = ScratchPostgres::kTeacherService;

// A trip the pupils' computer sends, with a fixed id so that sending it again conflicts.
const QString kSendTrip = QStringLiteral(
    "INSERT INTO trips VALUES ('3f1e6c1a-0000-4000-8000-000000000001', 'p', 'c', 'grocer', "
    "now()) ON CONFLICT DO NOTHING");

// Gone, or a zombie nobody has reaped yet (the container's first process reaps late).
bool ProcessGone(qint64 pid) {
    if (kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

bool GoneWithin(qint64 pid, const QString& folder, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!(ProcessGone(pid) && !QDir(folder).exists())) {
        if (timer.elapsed() > milliseconds) return false;
        QThread::msleep(50);
    }
    return true;
}

class ScratchPostgresTest : public ::testing::Test {
protected:
    QString Required(const QString& service, const QString& sql) {
        bool ok = false;
        const QString out = server.Psql(service, sql, &ok);
        EXPECT_TRUE(ok) << sql.toStdString() << "\n" << out.toStdString();
        return out;
    }

    ScratchPostgres server;
};

TEST_F(ScratchPostgresTest, PupilsMayOnlyAddAndTheTeacherReadsAndDeletes) {
    EXPECT_EQ(Required(kTeacher, "SELECT count(*) FROM trips"), "0");
    EXPECT_EQ(Required(kPupil, kSendTrip), "INSERT 0 1");
    // Sent again: skipped, which must not need the right to read.
    EXPECT_EQ(Required(kPupil, kSendTrip), "INSERT 0 0");
    EXPECT_EQ(Required(kPupil,
                       "INSERT INTO trips VALUES (gen_random_uuid(), 'p', 'c', 'grocer', now()) "
                       "ON CONFLICT DO NOTHING"),
              "INSERT 0 1");

    for (const char* sql : {"SELECT count(*) FROM trips", "SELECT * FROM events",
                            "DELETE FROM trips", "UPDATE trips SET pupil = 'q'"}) {
        bool ok = true;
        const QString error = server.Psql(kPupil, sql, &ok);
        EXPECT_FALSE(ok) << sql;
        EXPECT_TRUE(error.contains("permission denied")) << sql << "\n" << error.toStdString();
    }

    EXPECT_EQ(Required(kTeacher, "SELECT count(*) FROM trips WHERE pupil = 'p'"), "2");
    EXPECT_EQ(Required(kTeacher, "DELETE FROM trips"), "DELETE 2");
}

TEST_F(ScratchPostgresTest, AStoppedServerRefusesAndComesBackWithItsRows) {
    Required(kPupil, kSendTrip);
    const qint64 first = server.ServerPid();
    ASSERT_NE(first, 0);

    server.Stop();
    EXPECT_EQ(server.ServerPid(), 0);
    bool ok = true;
    const QString error = server.Psql(kTeacher, "SELECT 1", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains("No such file or directory")) << error.toStdString();

    server.Start();
    EXPECT_NE(server.ServerPid(), 0);
    EXPECT_EQ(Required(kTeacher, "SELECT count(*) FROM trips"), "1");
}

TEST_F(ScratchPostgresTest, QtSqlReachesTheServerThroughTheServiceFile) {
    Required(kPupil, kSendTrip);
    server.UseForThisProcess();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "scratch");
        db.setConnectOptions(QStringLiteral("service=minaton-teacher"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT shop FROM trips")))
            << query.lastError().text().toStdString();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "grocer");
        EXPECT_FALSE(query.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("scratch"));
}

TEST(ScratchPostgresLifetime, TheServerAndItsFolderGoWithTheObject) {
    qint64 pid = 0;
    QString folder;
    {
        ScratchPostgres server;
        pid = server.ServerPid();
        folder = QFileInfo(server.ServiceFile()).path();
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(QDir(folder).exists());
    }
    // The postmaster removes its pid file, which pg_ctl waits for, just before it exits.
    EXPECT_TRUE(GoneWithin(pid, folder, 5'000)) << "postmaster " << pid;
}

TEST(ScratchPostgresLifetime, ATestThatDiesLeavesNoServerBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is this program run again, so it learns the note's name from the environment.
    if (!qEnvironmentVariableIsSet("SCRATCH_POSTGRES_NOTE")) {
        qputenv("SCRATCH_POSTGRES_NOTE",
                QFile::encodeName(QDir::tempPath()) + "/scratch-postgres-death-" +
                    QByteArray::number(QCoreApplication::applicationPid()));
    }
    const QString note = qEnvironmentVariable("SCRATCH_POSTGRES_NOTE");
    // The child dies without running any destructor, as a crashed or killed test would.
    EXPECT_EXIT(
        {
            ScratchPostgres server;
            QFile file(note);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray::number(server.ServerPid()) + '\n' +
                           QFileInfo(server.ServiceFile()).path().toUtf8());
            }
            file.close();
            _exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readLine().trimmed().toLongLong();
    const QString folder = QString::fromUtf8(file.readLine());
    file.remove();
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(GoneWithin(pid, folder, 10'000))
        << "postmaster " << pid << " in " << folder.toStdString();
}

}  // namespace
}  // namespace minaton::testing
