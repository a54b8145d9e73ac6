#include "platform/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "assets/decoration.h"
#include "platform/error_report.h"
#include "platform/fonts.h"
#include "platform/program_start.h"
#include "platform/sdl_sound_player.h"

namespace minaton {

void PrepareApplication(QApplication& application) {
    // The standard buttons read はい / いいえ whatever the machine's language.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
    // The same look on every desktop; most already use it, and a second copy costs start-up time.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QApplication::setWindowIcon(ProgramIcon());
    // Menus and question boxes in the screens' Japanese font too, rather than a Latin default
    // that borrows its Japanese from another family (and costs a second font at start-up).
    QApplication::setFont(ScreenFont(9));
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    // Plain はい and いいえ, without the pictures some styles put on standard buttons.
    for (QAbstractButton* button : box->buttons()) button->setIcon(QIcon());
    return box;
}

bool DesktopServices::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    return MakeQuestionBox(parent, title, text)->exec() == QMessageBox::Yes;
}

std::unique_ptr<SoundPlayer> DesktopServices::NewSoundPlayer() {
    return std::make_unique<SdlSoundPlayer>();
}

void DesktopServices::StartProgram(const QString& fileName) {
    StartProgramBeside(fileName, QCoreApplication::applicationDirPath());
}

void ShowFatalError(const std::string& logLine, const QString& message) {
    std::cerr << QCoreApplication::applicationName().toStdString() << ": " << logLine << std::endl;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), message, QMessageBox::Ok);
    box.exec();
    // Every file was written whole before this point, so nothing is left to tidy.
    std::fflush(nullptr);
    std::_Exit(1);
}

void DesktopServices::ReportFatal(const std::exception& failure) {
    ShowFatalError(failure.what(), FailureMessage(failure));
}

void DesktopServices::EndProgram() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    QCoreApplication::exit(0);
}

}  // namespace minaton
