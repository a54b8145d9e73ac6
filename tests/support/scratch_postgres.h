// A PostgreSQL server of a test's own: a temporary folder, a Unix socket in it and no network,
// the school server's schema in database "minaton", and a login for the pupils' computers and
// one for the teacher, reached through a libpq service file and password file.
#pragma once

#include <sys/types.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QProcess;

namespace minaton::testing {

class ScratchPostgres {
public:
    // Services of ServiceFile(), all in database "minaton".
    static constexpr char kPupilService[] = "minaton";            // minaton_pc, pupils' role
    static constexpr char kTeacherService[] = "minaton-teacher";  // minaton_teacher
    static constexpr char kOwnerService[] = "minaton-owner";      // superuser postgres

    // Brings the server up, ready. Throws std::runtime_error with what failed.
    ScratchPostgres();
    // Stops the server at once and removes the folder.
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres&) = delete;
    ScratchPostgres& operator=(const ScratchPostgres&) = delete;

    QString ServiceFile() const;
    QString PasswordFile() const;
    // The server's log, for a failing test to show.
    QString LogFile() const;
    // This process's environment with PGSERVICEFILE and PGPASSFILE set and no other PG* setting:
    // for programs a test starts.
    QProcessEnvironment ClientEnvironment() const;
    // Sets PGSERVICEFILE and PGPASSFILE here, for Qt's QPSQL driver ("service=minaton").
    void UseForThisProcess() const;

    // psql's unaligned rows, without the last line break; on failure its error messages, and
    // *ok false.
    QString Psql(const QString& service, const QString& sql, bool* ok = nullptr) const;

    // Adds a service to ServiceFile() for `user` in `database`, with the user's password in
    // PasswordFile() when one is given: for the logins and databases a test makes itself.
    // Throws std::runtime_error.
    void AddService(const QString& service, const QString& user, const QString& password = {},
                    const QString& database = QStringLiteral("minaton")) const;

    // Takes the server down (fast shutdown) and brings it back. Throw std::runtime_error.
    void Stop();
    void Start();
    // The postmaster's process id, or 0 when the server is down.
    qint64 ServerPid() const;

private:
    struct Outcome {
        bool ok = false;
        QString out;
        QString err;
    };

    QString DataDir() const;
    QStringList AsServerUser(QStringList command) const;
    Outcome Run(const QStringList& command, const QProcessEnvironment& environment) const;
    Outcome RunAsServerUser(const QStringList& command) const;
    Outcome RunPsql(const QString& connection, const QStringList& arguments) const;
    void RequirePsql(const QString& connection, const QStringList& arguments,
                     const QString& what) const;
    void InitCluster();
    void WriteClientFiles();
    void StartWatchdog();
    void Shutdown();

    QTemporaryDir dir_;
    QString bin_;
    bool switchUser_ = false;
    uid_t serverUid_ = 0;
    gid_t serverGid_ = 0;
    int port_ = 0;
    QString ownerPassword_;
    // Stops the server and removes the folder should this process die without the destructor.
    std::unique_ptr<QProcess> watchdog_;
};

}  // namespace minaton::testing
