// Today's trips as they happen, each with its timeline.
#include <QLabel>
#include <QVBoxLayout>

#include "teacher/desk/teacher_desk.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/trip_browser.h"

namespace minaton {

namespace {

// Lists only trips of the current date. It owns a TripFilter over the desk's trips and hands it to
// the browser by address, so narrowing the filter in Show changes what the browser lists.
class TodayPage : public TeacherPage {
public:
    explicit TodayPage(TeacherDesk& desk)
        : TeacherPage(QStringLiteral("きょうの買い物")), desk_(desk), today_(&desk.Trips()) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(
            new QLabel(QStringLiteral("きょうの買い物です。新しいことは すぐに出ます。")));
        browser_ = new TripBrowser(desk, &today_, QStringLiteral("きょうの買い物"),
                                   QStringLiteral("todayList"));
        layout->addWidget(browser_, 1);
        connect(&desk, &TeacherDesk::TripsChanged, this, [this] { Show(); });
        // Refiltering on every clock tick as well as on trip changes lets the page move on to the
        // new date once the clock passes midnight.
        connect(&desk, &TeacherDesk::Ticked, this, [this] { Show(); });
    }

private:
    void Show() {
        const QDate today = desk_.Now().date();
        today_.Choose({}, {}, today, today);
        // Runs after the filter changes, so a selection is made again when the new list left none.
        browser_->ChooseFirstIfNone();
    }

    TeacherDesk& desk_;
    TripFilter today_;
    TripBrowser* browser_;
};

}  // namespace

TeacherPage* MakeTodayPage(PageHost& host) { return new TodayPage(host.desk); }

}  // namespace minaton
