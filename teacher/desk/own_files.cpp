#include "teacher/desk/own_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <optional>
#include <utility>

#include "common/sound_cue.h"
#include "common/store.h"
#include "record/files/record_files.h"
#include "record/files/record_problems.h"
#include "record/store/record_store.h"
#include "shops/shop_names.h"

namespace minaton {

namespace {

// Where a path leads, written out: links followed as a write through them would follow them,
// even to a file not there yet, and every "." and ".." gone.
QString PlaceOf(const QString& path) {
    QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops) {
        info = QFileInfo(info.symLinkTarget());
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// The file's device and inode, through links; nothing when there is none.
std::optional<std::pair<dev_t, ino_t>> IdentityOf(const QString& path) {
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0) return std::nullopt;
    return std::make_pair(file.st_dev, file.st_ino);
}

// The names of the data folder's own files that come and go: the record's pending, damaged and
// problems files (and anything else it may keep beside itself), the settings' drafts and the
// carts' hidden temporaries.
const QRegularExpression kComingAndGoing(QStringLiteral(
    "^(learning-record.*|teacher-settings.*|teacher-pin-state.*|\\..*\\.txt\\..*)$"));

QStringList OwnFiles(const SettingsFiles& files, const QDir& data, const QString& programFolder) {
    QStringList own = DatabaseFiles(data.filePath(kRecordFile));
    own << data.filePath(kProblemsFile) << files.user << files.system << files.PinStateFile()
        << files.ProblemsFile();
    for (int family : {1, 2}) {
        const CartFamily& carts = CartFamily::Family(family);
        for (const char* cart : carts.cartFiles) own << data.filePath(QString::fromLatin1(cart));
        own << data.filePath(QString::fromLatin1(carts.budgetFile));
    }
    QStringList programs{QStringLiteral("lobby"), QStringLiteral("teacher"),
                         QStringLiteral("minaton")};
    for (const ShopEntry& shop : Shops()) programs << QString::fromLatin1(shop.program);
    for (const QString& program : programs) {
        own << data.filePath(program) << QDir(programFolder).filePath(program);
    }
    for (const char* sound : kSoundFiles) own << data.filePath(QString::fromLatin1(sound));
    own << QStringLiteral("/proc/self/exe");
    // How the programs reach the school server, where libpq looks for it.
    const QString home = QDir::homePath();
    own << qEnvironmentVariable("PGSERVICEFILE", home + QStringLiteral("/.pg_service.conf"))
        << qEnvironmentVariable("PGPASSFILE", home + QStringLiteral("/.pgpass"));
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (kComingAndGoing.match(name).hasMatch()) own << data.filePath(name);
    }
    return own;
}

}  // namespace

QString WhyNotExportTo(const QString& path, const SettingsFiles& files, const QString& dataFolder,
                       const QString& programFolder) {
    const QDir data(QDir::current().absoluteFilePath(dataFolder));
    const QString place = PlaceOf(path);
    const auto identity = IdentityOf(path);
    const auto refusal = [&](const QString& own) {
        return QStringLiteral(
                   "%1 は、このソフトが使うファイル（%2）なので、書き出せません。"
                   "別の名前にしてください。何も書いていません。")
            .arg(QDir::toNativeSeparators(path), QFileInfo(own).fileName());
    };
    // One yet to come: the name alone tells it.
    const QFileInfo placed(place);
    if (placed.path() == data.canonicalPath() &&
        kComingAndGoing.match(placed.fileName()).hasMatch()) {
        return refusal(place);
    }
    for (const QString& own : OwnFiles(files, data, programFolder)) {
        const QString ownPlace = PlaceOf(own);
        if (ownPlace == place || (identity && IdentityOf(own) == identity)) {
            return refusal(ownPlace);
        }
    }
    return {};
}

}  // namespace minaton
