/*
 * Builds the teacher's main window around a TeacherDesk that the window owns. From top to bottom
 * it holds a line saying where the record is read from, a problem line that starts hidden, one tab
 * per page from TeacherPages, and a message line. The desk's Told, ProblemsFound and ReadingFrom
 * signals are connected to those lines before the desk is started. Each page receives, through a
 * PageHost, the desk, the services and a callback that brings its tab to the front.
 */
#include "teacher/teacher_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/message_line.h"
#include "teacher/desk/teacher_words.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/teacher_controls.h"

namespace minaton {

TeacherWindow::TeacherWindow(ClassSettings settings, TeacherServices& services, QWidget* parent)
    // The programs start each other from the folder they share, this one's.
    : TeacherWindow(std::move(settings), services, QCoreApplication::applicationDirPath(), parent) {
}

TeacherWindow::TeacherWindow(ClassSettings settings, TeacherServices& services,
                             const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), desk_(std::move(settings), [&services] { return services.Now(); }) {
    setWindowTitle(QStringLiteral("ミナトン 先生の画面"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    where_ = OutsideTextLine();
    layout->addWidget(where_);
    problems_ = ProblemLine();
    problems_->hide();
    layout->addWidget(problems_);
    auto* tabs = new QTabWidget;
    tabs->setAccessibleName(QStringLiteral("先生の画面"));
    PageHost host{.desk = desk_,
                  .services = services,
                  .programFolder = programFolder,
                  .show = [tabs](TeacherPage* page) { tabs->setCurrentWidget(page); }};
    // Tabs follow the order of TeacherPages, each titled by its page.
    for (MakePage make : TeacherPages()) {
        TeacherPage* page = make(host);
        tabs->addTab(page, page->Title());
    }
    connect(tabs, &QTabWidget::currentChanged, this,
            [tabs] { static_cast<TeacherPage*>(tabs->currentWidget())->Arrived(); });
    layout->addWidget(tabs, 1);
    message_ = OutsideTextLine();
    MakeMessageLine(message_);
    layout->addWidget(message_);
    setCentralWidget(central);
    // Roomy where there is room, and never past the edges of a small screen.
    const QRect room = screen()->availableGeometry();
    // On an available area of 1280×720, the window becomes 1100×660: the width keeps its 1100, and
    // the height is cut to 720 − 60.
    resize(std::min(1100, room.width() - 40), std::min(760, room.height() - 60));

    connect(&desk_, &TeacherDesk::Told, this,
            [this](const QString& message) { ShowMessage(message_, message); });
    connect(&desk_, &TeacherDesk::ProblemsFound, this, &TeacherWindow::ShowProblems);
    connect(&desk_, &TeacherDesk::ReadingFrom, this,
            [this](const QString& where) { where_->setText(QStringLiteral("記録: ") + where); });
    // Started last, after the connections, so whatever the desk emits while starting already
    // reaches the lines.
    desk_.Start();
}

// The pages go before the desk they look at.
TeacherWindow::~TeacherWindow() { delete takeCentralWidget(); }

void TeacherWindow::ShowProblems(const QStringList& problems) {
    // In the teacher's words; the technical ones for the administrator behind them.
    QStringList said;
    for (const QString& problem : problems) {
        const QString sentence = ForTeacher(problem);
        // Several technical problems can map to one teacher sentence, and each sentence is shown
        // only once. If two problems both give the same sentence, one line is shown and the
        // tooltip lists both.
        if (!said.contains(sentence)) said << sentence;
    }
    const QString text = said.join(QLatin1Char('\n'));
    const QString technical = problems.join(QLatin1Char('\n'));
    problems_->setToolTip(PlainTip(technical));
    problems_->setAccessibleDescription(technical);
    // The text is set again only when it differs, so a repeated report leaves the line untouched.
    if (problems_->text() != text) ShowMessage(problems_, text);
    // An empty list hides the line.
    problems_->setVisible(!problems.isEmpty());
}

}  // namespace minaton
