#include "platform/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "assets/program_icon.h"
#include "platform/error_report.h"
#include "platform/fonts.h"
#include "platform/program_start.h"
#include "platform/screen_window.h"
#include "platform/sdl_sound_player.h"
#include "platform/window_keeper.h"

namespace minaton {

namespace {

// Menu entries a pupil can hit: every entry at least 44 pixels high, with room to spare.
class ClassroomStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item != nullptr &&
            item->menuItemType != QStyleOptionMenuItem::Separator) {
            size.setHeight(std::max(size.height(), kDecisionHeight));
            // Room on both sides, which the style's own measure leaves too short for large type.
            size.setWidth(size.width() + kDecisionHeight);
        }
        return size;
    }
};

}  // namespace

void PrepareApplication(QApplication& application) {
    // The standard buttons read はい / いいえ whatever the machine's language.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
    // The same look on every desktop.
    QApplication::setStyle(new ClassroomStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setWindowIcon(ProgramIcon());
    // Menus, questions and error boxes in large type, in the screens' Japanese font rather than
    // a Latin default that borrows its Japanese from another family.
    QApplication::setFont(ScreenFont(kDecisionPoints));
}

namespace {

// A question or error box drawn like the screens: its own title bar and border, no frame from
// the window manager, so nothing rolls it up, minimises or closes it, and it stays with the
// pupil as the screens do.
class PupilBox : public QMessageBox {
public:
    PupilBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
             QWidget* parent)
        : QMessageBox(icon, title, text, buttons, parent,
                      Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint),
          titleBar_(new TitleBar(this)) {
        setContentsMargins(ScreenWindow::kBorder, ScreenWindow::kBorder + TitleBar::kHeight,
                           ScreenWindow::kBorder, ScreenWindow::kBorder);
    }

protected:
    void showEvent(QShowEvent* event) override {
        KeepWithPupil(*this);
        QMessageBox::showEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        titleBar_->setGeometry(ScreenWindow::kBorder, ScreenWindow::kBorder,
                               width() - 2 * ScreenWindow::kBorder, TitleBar::kHeight);
        QMessageBox::resizeEvent(event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange) {
            titleBar_->update();
            update();
        }
        QMessageBox::changeEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QMessageBox::paintEvent(event);
        ScreenWindow::PaintBorder(*this);
    }

private:
    TitleBar* titleBar_;
};

}  // namespace

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text, BoxFrame frame) {
    constexpr auto kButtons = QMessageBox::Yes | QMessageBox::No;
    auto box =
        frame == BoxFrame::kOwn
            ? std::make_unique<PupilBox>(QMessageBox::NoIcon, title, text, kButtons, parent)
            : std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, kButtons, parent);
    box->setDefaultButton(QMessageBox::Yes);
    box->setTextFormat(Qt::PlainText);
    // Plain はい and いいえ, without the pictures some styles put on standard buttons, and large
    // enough for any pupil to hit.
    for (QAbstractButton* button : box->buttons()) {
        button->setIcon(QIcon());
        button->setMinimumSize(2 * kDecisionHeight + 24, kDecisionHeight);
    }
    return box;
}

bool DesktopServices::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    return MakeQuestionBox(parent, title, text)->exec() == QMessageBox::Yes;
}

std::unique_ptr<SoundPlayer> DesktopServices::NewSoundPlayer() {
    return std::make_unique<SdlSoundPlayer>();
}

void DesktopServices::StartProgram(const QString& fileName) {
    // The program's screens stay above this one's.
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kStayAboveVariable),
                       QString::number(QCoreApplication::applicationPid()));
    StartProgramBeside(fileName, QCoreApplication::applicationDirPath(), environment);
}

namespace {
std::function<void()>& LastStep() {
    static std::function<void()> step;
    return step;
}
}  // namespace

void BeforeFatalExit(std::function<void()> step) { LastStep() = std::move(step); }

void ShowFatalError(const std::string& logLine, const QString& message) {
    std::cerr << QCoreApplication::applicationName().toStdString() << ": " << logLine << std::endl;
    PupilBox box(QMessageBox::Critical, QStringLiteral("エラー"), message, QMessageBox::Ok,
                 nullptr);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (LastStep()) LastStep()();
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
