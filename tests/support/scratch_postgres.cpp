/*
 * Runs a throwaway PostgreSQL server for tests in a temporary folder that holds its data, Unix
 * socket, log and libpq service and password files. The constructor starts a watchdog, runs
 * initdb, writes the client files, starts the server and loads the schema and login roles, and
 * shuts everything down again if any step throws. Every program runs through Run with PG* settings
 * stripped; under root, server programs run as nobody through setpriv. Shutdown kills the watchdog
 * and then stops the server at once.
 */
#include "tests/support/scratch_postgres.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <pwd.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <algorithm>
#include <stdexcept>

namespace minaton::testing {

namespace {

constexpr int kTimeoutMs = 120'000;

[[noreturn]] void Fail(const QString& message) {
    throw std::runtime_error("ScratchPostgres: " + message.toStdString());
}

// Runs in the child before exec. The server outlives the process that starts it, and must not
// hold this process's descriptors open (a death test's pipe, for one), so none is inherited.
void CloseInheritedOnExec() {
    // Marks every descriptor from 3 up as close-on-exec in one call. Where that call fails, each
    // of the first 65536 descriptors is marked one by one.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    for (int fd = 3; fd < 65536; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

QString FindBinDir() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest first: "15" before "9.6".
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        // Compares only the part before the first dot, as a number, so 15 sorts before 9.6; a
        // plain string sort would put 9.6 first.
        return a.section('.', 0, 0).toInt() > b.section('.', 0, 0).toInt();
    });
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + "/bin");
        // The first version whose bin holds an executable initdb is used; with none, construction
        // fails.
        if (QFileInfo(bin + "/initdb").isExecutable()) return bin;
    }
    Fail(QStringLiteral("no PostgreSQL server programs in /usr/lib/postgresql/*/bin"));
}

// Without PG* settings of the caller's, so that nothing reaches past the scratch server.
QProcessEnvironment CleanEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        // Drops every variable starting with PG, such as PGHOST or PGPASSWORD, which libpq would
        // otherwise apply to every connection.
        if (name.startsWith(QStringLiteral("PG"))) environment.remove(name);
    }
    // English messages, which the tests look for.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

void WriteFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    // Fails when the file cannot be opened, is written short, or cannot take the permissions,
    // which are set after the content is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.setPermissions(permissions)) {
        Fail("cannot write " + path + ": " + file.errorString());
    }
}

void AppendToFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
        Fail("cannot add to " + path + ": " + file.errorString());
    }
}

// Quotes a value for postgresql.conf: /tmp/a'b becomes '/tmp/a''b', and each backslash is doubled.
QString ConfString(QString value) {
    value.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("''"));
    return '\'' + value + '\'';
}

// Escapes one field of the password file, where colons separate the fields: a:b becomes a\:b.
QString PassField(QString value) {
    value.replace('\\', QStringLiteral("\\\\")).replace(':', QStringLiteral("\\:"));
    return value;
}

// Returns at most the last 4000 bytes of the log, or empty if it cannot be read, so that an error
// message stays short.
QString LastOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return QString::fromUtf8(bytes.right(4000));
}

}  // namespace

ScratchPostgres::ScratchPostgres()
    : dir_(QDir::tempPath() + QStringLiteral("/minaton-pg-XXXXXX")), bin_(FindBinDir()) {
    if (!dir_.isValid()) Fail("no temporary folder: " + dir_.errorString());
    // initdb and postgres refuse to run as root.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) Fail(QStringLiteral("running as root, and there is no user nobody"));
        const group* nogroup = getgrnam("nogroup");
        switchUser_ = true;
        serverUid_ = nobody->pw_uid;
        serverGid_ = nogroup != nullptr ? nogroup->gr_gid : nobody->pw_gid;
        if (chown(QFile::encodeName(dir_.path()).constData(), serverUid_, serverGid_) != 0) {
            Fail("cannot give " + dir_.path() + " to nobody");
        }
    }
    // Picks a port from 54000 to 54999 by process id: pid 12345 gives 54345. With no TCP
    // listening, the port only goes into the socket's file name.
    port_ = 54000 + static_cast<int>(getpid() % 1000);
    const QByteArray socket =
        QFile::encodeName(dir_.filePath(".s.PGSQL." + QString::number(port_)));
    // A Unix socket path must fit in sockaddr_un's sun_path along with its terminating zero, so a
    // long TMPDIR is refused here rather than at server start.
    if (socket.size() >= static_cast<qsizetype>(sizeof(sockaddr_un{}.sun_path))) {
        Fail("the socket path " + QString::fromLocal8Bit(socket) +
             " is too long; set a shorter TMPDIR");
    }
    ownerPassword_ = QUuid::createUuid().toString(QUuid::WithoutBraces);

    try {
        // The watchdog comes first, so the folder is still cleaned up if this process dies partway
        // through setup.
        StartWatchdog();
        InitCluster();
        WriteClientFiles();
        Start();
        const QString owner = QStringLiteral("service=") + kOwnerService;
        // Connects to the postgres database because minaton does not exist yet; a dbname given
        // here overrides the service's.
        RequirePsql(owner + " dbname=postgres", {"-c", "CREATE DATABASE minaton"},
                    "creating database minaton");
        RequirePsql(owner, {"-f", QStringLiteral(MINATON_SERVER_SCHEMA)},
                    "running " MINATON_SERVER_SCHEMA);
        // The login roles join minaton_pupils and minaton_teachers, which must exist by then, so
        // this runs after the schema file.
        RequirePsql(
            owner,
            {"-c", "CREATE ROLE minaton_pc LOGIN PASSWORD 'pc-secret' IN ROLE minaton_pupils", "-c",
             "CREATE ROLE minaton_teacher LOGIN PASSWORD 'teacher-secret' "
             "IN ROLE minaton_teachers"},
            "creating the login roles");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the shutdown happens here before
        // the exception is rethrown.
        Shutdown();
        throw;
    }
}

ScratchPostgres::~ScratchPostgres() { Shutdown(); }

QString ScratchPostgres::ServiceFile() const { return dir_.filePath("pg_service.conf"); }
QString ScratchPostgres::PasswordFile() const { return dir_.filePath("pgpass"); }
QString ScratchPostgres::LogFile() const { return dir_.filePath("server.log"); }
QString ScratchPostgres::DataDir() const { return dir_.filePath("data"); }

QProcessEnvironment ScratchPostgres::ClientEnvironment() const {
    QProcessEnvironment environment = CleanEnvironment();
    environment.insert(QStringLiteral("PGSERVICEFILE"), ServiceFile());
    environment.insert(QStringLiteral("PGPASSFILE"), PasswordFile());
    return environment;
}

void ScratchPostgres::UseForThisProcess() const {
    qputenv("PGSERVICEFILE", QFile::encodeName(ServiceFile()));
    qputenv("PGPASSFILE", QFile::encodeName(PasswordFile()));
}

// Returns psql's standard output on success and its error text otherwise, with trailing newlines
// removed; with -A and -t, SELECT 1 gives "1". ok, when given, receives whether psql exited with
// 0.
QString ScratchPostgres::Psql(const QString& service, const QString& sql, bool* ok) const {
    const Outcome outcome = RunPsql("service=" + service, {"-c", sql});
    if (ok != nullptr) *ok = outcome.ok;
    QString text = outcome.ok ? outcome.out : outcome.err;
    while (text.endsWith('\n')) text.chop(1);
    return text;
}

// Appends a section to the service file and, only when a password is given, a matching line to the
// password file. The host is the socket folder.
void ScratchPostgres::AddService(const QString& service, const QString& user,
                                 const QString& password, const QString& database) const {
    AppendToFile(ServiceFile(),
                 QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=%4\nuser=%5\n\n")
                     .arg(service, dir_.path(), QString::number(port_), database, user)
                     .toUtf8());
    if (!password.isEmpty()) {
        AppendToFile(PasswordFile(), (PassField(dir_.path()) + ':' + QString::number(port_) +
                                      ":*:" + PassField(user) + ':' + PassField(password) + '\n')
                                         .toUtf8());
    }
}

void ScratchPostgres::Stop() {
    const Outcome outcome =
        RunAsServerUser({bin_ + "/pg_ctl", "stop", "-w", "-m", "fast", "-D", DataDir()});
    if (!outcome.ok) Fail("pg_ctl stop: " + outcome.err + outcome.out);
}

// Waits up to 60 seconds for the server to come up; on failure the message carries the end of the
// server log.
void ScratchPostgres::Start() {
    const Outcome outcome = RunAsServerUser(
        {bin_ + "/pg_ctl", "start", "-w", "-t", "60", "-D", DataDir(), "-l", LogFile()});
    if (!outcome.ok) {
        Fail("pg_ctl start: " + outcome.err + outcome.out + "\nserver log:\n" + LastOf(LogFile()));
    }
}

qint64 ScratchPostgres::ServerPid() const {
    QFile pidFile(DataDir() + "/postmaster.pid");
    if (!pidFile.open(QIODevice::ReadOnly)) return 0;
    // The first line of postmaster.pid is the server's process id. The result is 0 when the file
    // is absent, which Shutdown takes to mean that no server is running.
    return pidFile.readLine().trimmed().toLongLong();
}

QStringList ScratchPostgres::AsServerUser(QStringList command) const {
    if (!switchUser_) return command;
    // setpriv sets the real and effective ids to the server user and drops supplementary groups
    // before it runs the command.
    return QStringList{"setpriv", "--reuid=" + QString::number(serverUid_),
                       "--regid=" + QString::number(serverGid_), "--clear-groups", "--"} +
           command;
}

ScratchPostgres::Outcome ScratchPostgres::Run(const QStringList& command,
                                              const QProcessEnvironment& environment) const {
    QProcess process;
    process.setChildProcessModifier(CloseInheritedOnExec);
    process.setProcessEnvironment(environment);
    // The server's user may not enter the caller's working directory.
    process.setWorkingDirectory(dir_.path());
    // A command that fails to start, or that runs past kTimeoutMs and is killed, gives ok false, a
    // message in err and nothing in out.
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted(kTimeoutMs)) {
        return {false, {}, command.first() + ": " + process.errorString()};
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {false, {}, command.join(' ') + ": timed out"};
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QString err = QString::fromUtf8(process.readAllStandardError());
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // A failure with nothing on stderr still gets a message that carries the exit code.
    if (!ok && err.isEmpty())
        err = command.first() + " exited with " + QString::number(process.exitCode());
    return {ok, out, err};
}

ScratchPostgres::Outcome ScratchPostgres::RunAsServerUser(const QStringList& command) const {
    return Run(AsServerUser(command), CleanEnvironment());
}

ScratchPostgres::Outcome ScratchPostgres::RunPsql(const QString& connection,
                                                  const QStringList& arguments) const {
    // -X skips psqlrc, and -A with -t prints bare unaligned rows. ON_ERROR_STOP makes an SQL error
    // end psql with a non-zero code, which Run reports as a failure.
    return Run(
        QStringList{bin_ + "/psql", "-X", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", connection} +
            arguments,
        ClientEnvironment());
}

void ScratchPostgres::RequirePsql(const QString& connection, const QStringList& arguments,
                                  const QString& what) const {
    const Outcome outcome = RunPsql(connection, arguments);
    if (!outcome.ok) Fail(what + ": " + outcome.err);
}

void ScratchPostgres::InitCluster() {
    // The owner's password reaches initdb through a file only its owner may read; under root the
    // file is given to nobody. It is removed as soon as initdb ends, whether or not initdb worked.
    const QString passwordFile = dir_.filePath("initdb-password");
    WriteFile(passwordFile, ownerPassword_.toUtf8() + '\n', QFile::ReadOwner | QFile::WriteOwner);
    if (switchUser_ &&
        chown(QFile::encodeName(passwordFile).constData(), serverUid_, serverGid_) != 0) {
        Fail("cannot give " + passwordFile + " to nobody");
    }
    const Outcome outcome = RunAsServerUser(
        {bin_ + "/initdb", "-D", DataDir(), "--auth=scram-sha-256", "--username=postgres",
         "--pwfile=" + passwordFile, "--encoding=UTF8", "--locale=C", "--no-sync"});
    QFile::remove(passwordFile);
    if (!outcome.ok) {
        Fail("initdb: " + outcome.err +
             (switchUser_ ? QStringLiteral("(initdb runs as nobody, who must reach TMPDIR)") : ""));
    }

    // In the configuration rather than pg_ctl -o, which goes through a shell.
    QFile conf(DataDir() + "/postgresql.conf");
    // These lines are appended after initdb's own settings, and later lines win: no TCP listening,
    // the socket in the scratch folder, and fsync off, which together with --no-sync avoids waits
    // on the disk.
    const QString settings =
        "\nlisten_addresses = ''\nunix_socket_directories = " + ConfString(dir_.path()) +
        "\nport = " + QString::number(port_) + "\nfsync = off\n";
    if (!conf.open(QIODevice::Append) || conf.write(settings.toUtf8()) < 0) {
        Fail("cannot add to " + conf.fileName() + ": " + conf.errorString());
    }
}

void ScratchPostgres::WriteClientFiles() {
    struct Login {
        const char* service;
        const char* user;
        QString password;
    };
    // The first two logins match the roles the constructor creates after the schema; the owner
    // uses the password given to initdb.
    const Login logins[] = {{kPupilService, "minaton_pc", QStringLiteral("pc-secret")},
                            {kTeacherService, "minaton_teacher", QStringLiteral("teacher-secret")},
                            {kOwnerService, "postgres", ownerPassword_}};
    QString services;
    QString passwords;
    for (const Login& login : logins) {
        services += QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=minaton\nuser=%4\n\n")
                        .arg(login.service, dir_.path(), QString::number(port_), login.user);
        // Any database: the owner's first connection is to "postgres".
        passwords += PassField(dir_.path()) + ':' + QString::number(port_) + ":*:" + login.user +
                     ':' + PassField(login.password) + '\n';
    }
    WriteFile(ServiceFile(), services.toUtf8(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // libpq ignores a password file that others may read.
    WriteFile(PasswordFile(), passwords.toUtf8(), QFile::ReadOwner | QFile::WriteOwner);
}

void ScratchPostgres::StartWatchdog() {
    // Waits for the end of its input, which comes when this process ends; a destructor that
    // runs kills it first. In a session of its own, like the server, so that a test runner
    // killing the test's process group leaves it to clean up.
    const QString script =
        QStringLiteral("dir=$1; shift; read -r line; \"$@\"; rm -rf -- \"$dir\"");
    watchdog_ = std::make_unique<QProcess>();
    watchdog_->setChildProcessModifier(CloseInheritedOnExec);
    watchdog_->setProcessEnvironment(CleanEnvironment());
    watchdog_->setWorkingDirectory(QStringLiteral("/"));
    watchdog_->setStandardOutputFile(QProcess::nullDevice());
    watchdog_->setStandardErrorFile(QProcess::nullDevice());
    watchdog_->start(
        QStringLiteral("setsid"),
        QStringList{"sh", "-c", script, "scratch-postgres-watchdog", dir_.path()} +
            AsServerUser({bin_ + "/pg_ctl", "stop", "-w", "-m", "immediate", "-D", DataDir()}));
    if (!watchdog_->waitForStarted(kTimeoutMs)) Fail("setsid: " + watchdog_->errorString());
}

void ScratchPostgres::Shutdown() {
    if (watchdog_ != nullptr) {
        // Killed first, so it cannot stop the server or delete the folder while the steps below
        // run.
        watchdog_->kill();
        watchdog_->waitForFinished();
        watchdog_.reset();
    }
    if (ServerPid() != 0) {
        // Immediate mode, with the outcome left unchecked so that nothing throws here; this runs
        // from the destructor and after a failed setup.
        RunAsServerUser({bin_ + "/pg_ctl", "stop", "-w", "-m", "immediate", "-D", DataDir()});
    }
}

}  // namespace minaton::testing
