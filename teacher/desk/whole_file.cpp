/*
 * Puts a QSaveFile in place only when its flush also succeeded, and words any failure for the
 * teacher, telling a full disk apart from other errors.
 */
#include "teacher/desk/whole_file.h"

#include <QDir>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace minaton {

QString WriteFailure(const QString& where, int error, const QString& detail) {
    // A write that failed before the last may be known by its words alone.
    const bool full = error == ENOSPC || error == EDQUOT ||
                      detail == QString::fromLocal8Bit(std::strerror(ENOSPC));
    if (full) {
        return QStringLiteral(
                   "%1: ディスクがいっぱいで書けませんでした。ファイルは書いていません"
                   "（前からあったファイルはそのままです）。")
            .arg(QDir::toNativeSeparators(where));
    }
    return QStringLiteral("%1: 書けませんでした（%2）。ファイルは書いていません。")
        .arg(QDir::toNativeSeparators(where), detail);
}

bool CommitWhole(QSaveFile& file, QString* why) {
    int error = 0;
    QString detail;
    // A failed flush cancels the save, so the commit below fails and the old file stays. The
    // flush's errno and text are kept because they name the first cause.
    if (file.isOpen() && !file.flush()) {
        error = errno;
        detail = file.errorString();
        file.cancelWriting();
    }
    if (file.isOpen() && file.commit() && detail.isEmpty()) return true;
    if (detail.isEmpty()) {
        error = errno;
        detail = file.errorString();
    }
    if (why != nullptr) *why = WriteFailure(file.fileName(), error, detail);
    return false;
}

}  // namespace minaton
