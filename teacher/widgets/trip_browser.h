// A list of trips with the chosen trip's timeline below it; the list takes most of the room,
// and the timeline grows as the pupil goes on.
#pragma once

#include <QSplitter>

#include "teacher/desk/teacher_desk.h"

class QListWidget;
class QTableView;

namespace minaton {

class TripBrowser : public QSplitter {
public:
    // `name` is what a screen reader calls the list; `objectName` names the list and, with
    // "Timeline" for "List", its timeline.
    TripBrowser(TeacherDesk& desk, TripFilter* trips, const QString& name,
                const QString& objectName, QWidget* parent = nullptr);

    QTableView* List() const { return list_; }
    // The trip chosen, or none.
    QString Chosen() const;
    // The newest trip is chosen when none is, so the timeline is never blank by chance.
    void ChooseFirstIfNone();

private:
    void ShowTimeline();

    TeacherDesk& desk_;
    TripFilter* trips_;
    QTableView* list_;
    QListWidget* timeline_;
};

}  // namespace minaton
