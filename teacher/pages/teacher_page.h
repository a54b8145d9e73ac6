// A page of the teacher's window: its own controls and handlers over the desk. A new page is a
// file of its own and a line in page_list.cpp.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace minaton {

class TeacherDesk;
struct DeskOutcome;
class TeacherServices;
class TeacherPage;

// What a page is given: the desk, the desktop's boxes and clock, and the window around it.
struct PageHost {
    TeacherDesk& desk;
    TeacherServices& services;
    // Where the pupils' programs are, to see which are running.
    QString programFolder;
    // Brings a page to the front.
    std::function<void(TeacherPage*)> show;
};

class TeacherPage : public QWidget {
public:
    explicit TeacherPage(QString title) : title_(std::move(title)) {}
    // The title of its tab.
    const QString& Title() const { return title_; }
    // The teacher has come to the page.
    virtual void Arrived() {}

private:
    const QString title_;
};

using MakePage = TeacherPage* (*)(PageHost& host);

// What pages tell of a change they asked the desk for: `done`, or `failed` and why.
std::function<void(const DeskOutcome&)> Telling(TeacherDesk& desk, const QString& done,
                                                const QString& failed);

// Whether to go on with taking something off (a pupil off the list, a card withdrawn): the
// teacher is asked `question` only when `takingOff`, since putting back loses nothing.
bool MayTakeOff(QWidget* parent, TeacherServices& services, bool takingOff, const QString& title,
                const QString& question);

// The words of taking in a file the teacher chooses; `changed` has a %1 for how many.
struct ImportWords {
    QString title;
    QString refused;
    QString same;
    QString changed;
    QString failed;
};
// Tells the teacher how taking in a file went.
std::function<void(const DeskOutcome&)> TellingImported(TeacherDesk& desk,
                                                        const ImportWords& words);
// Asks the teacher for a CSV file, takes it in with `import` and tells them how it went.
void ImportChosenFile(QWidget* parent, TeacherDesk& desk, TeacherServices& services,
                      const ImportWords& words,
                      void (TeacherDesk::*import)(const QString& path,
                                                  std::function<void(const DeskOutcome&)> done));

// The pages in the order of their tabs.
const std::vector<MakePage>& TeacherPages();

}  // namespace minaton
