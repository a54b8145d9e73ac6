/*
 * Turns an exception into the sentence shown when the program stops. FailureMessage tests the
 * exception against three known failure types in turn, and the first match picks the wording. A
 * store failure is worded by its kind in StoreFailureMessage. Any other exception falls back to
 * its own what() text. Every result ends with a second line saying the program ends.
 */
#include "platform/error_report.h"

#include "common/numbers.h"
#include "common/store.h"
#include "platform/program_start.h"

namespace minaton {

namespace {

QString StoreFailureMessage(const StoreFailure& failure) {
    const QString file = QString::fromStdString(failure.fileName());
    switch (failure.kind()) {
        case StoreFailure::Kind::Missing:
            return QStringLiteral("ファイル「%1」が見つかりません。").arg(file);
        case StoreFailure::Kind::Unreadable:
            return QStringLiteral("ファイル「%1」を読み込めません。").arg(file);
        case StoreFailure::Kind::NotAFile:
            return QStringLiteral("「%1」は普通のファイルではないので読み込めません。").arg(file);
        case StoreFailure::Kind::TooLarge:
            return QStringLiteral("ファイル「%1」が大きすぎます（1 MiB まで）。").arg(file);
        case StoreFailure::Kind::Truncated:
            return QStringLiteral("ファイル「%1」が途中で終わっています。").arg(file);
        case StoreFailure::Kind::BadNumber:
            // BadNumber is the only kind whose sentence also shows failure.detail(), the number's
            // text, beside the file name.
            return QStringLiteral("ファイル「%1」の数値「%2」が大きすぎます。")
                .arg(file, QString::fromStdString(failure.detail()));
        case StoreFailure::Kind::BadEncoding:
            return QStringLiteral("ファイル「%1」の文字が読み取れません。").arg(file);
        case StoreFailure::Kind::Unwritable:
            return QStringLiteral("ファイル「%1」に書き込めません。").arg(file);
    }
    // Reached only when kind() holds a value outside the listed kinds; the sentence still names
    // the file.
    return QStringLiteral("ファイル「%1」でエラーが起きました。").arg(file);
}

}  // namespace

QString FailureMessage(const std::exception& failure) {
    QString what;
    if (const auto* store = dynamic_cast<const StoreFailure*>(&failure)) {
        what = StoreFailureMessage(*store);
    } else if (const auto* overflow = dynamic_cast<const ArithmeticOverflow*>(&failure)) {
        what = QStringLiteral("数値「%1」が大きすぎて計算できません。")
                   .arg(QString::fromStdString(overflow->value()));
    } else if (const auto* start = dynamic_cast<const ProgramStartFailure*>(&failure)) {
        what = QStringLiteral("プログラム「%1」を起動できません。").arg(start->fileName());
    } else {
        // The standard what() text has no set encoding, so it is decoded with the local 8-bit
        // codec.
        what = QStringLiteral("予期しないエラーが起きました（%1）。")
                   .arg(QString::fromLocal8Bit(failure.what()));
    }
    return what + QStringLiteral("\nプログラムを終了します。");
}

}  // namespace minaton
