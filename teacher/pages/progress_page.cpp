// Each pupil's weeks as a plot: how many tries a right payment took, and how often it was exact.
#include <QComboBox>
#include <QDateEdit>
#include <QVBoxLayout>

#include "teacher/desk/teacher_desk.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/progress_plot.h"
#include "teacher/widgets/teacher_controls.h"

namespace minaton {

namespace {

// Plots one pupil's progress week by week over a chosen period. Show keeps only the trips whose
// pupil matches the name in the pupil box and passes them, with the period, to WeeklyProgress,
// whose weeks the plot draws. It runs again whenever the pupil or either date changes, and also
// when trips change, after the pupil box has been refilled from the desk's pupils.
constexpr int kWeeksShown = 12;

class ProgressPage : public TeacherPage {
public:
    explicit ProgressPage(TeacherDesk& desk)
        : TeacherPage(QStringLiteral("週ごとの成長")), desk_(desk) {
        auto* layout = new QVBoxLayout(this);
        const QDate today = desk_.Now().date();
        // The period starts on the last kWeeksShown weeks: 7 × (12 − 1) = 77 days back from today,
        // which is today's week and the eleven before it.
        const PupilAndPeriod filter =
            AddPupilAndPeriod(layout, today.addDays(-7 * (kWeeksShown - 1)), today);
        pupil_ = filter.pupil;
        pupil_->setObjectName(QStringLiteral("progressPupil"));
        from_ = filter.from;
        to_ = filter.to;
        plot_ = new ProgressPlot;
        layout->addWidget(plot_, 1);
        connect(pupil_, &QComboBox::currentIndexChanged, this, [this] { Show(); });
        for (QDateEdit* box : {from_, to_}) {
            connect(box, &QDateEdit::dateChanged, this, [this] { Show(); });
        }
        connect(&desk_, &TeacherDesk::TripsChanged, this, [this] {
            const std::set<QString>& pupils = desk_.Pupils();
            KeepChoices(pupil_, QStringList(pupils.begin(), pupils.end()));
            Show();
        });
    }

private:
    void Show() {
        std::vector<TripSummary> trips;
        for (const TripSummary& trip : desk_.Trips().Trips()) {
            if (trip.pupil == pupil_->currentText()) trips.push_back(trip);
        }
        plot_->SetWeeks(WeeklyProgress(trips, from_->date(), to_->date()));
    }

    TeacherDesk& desk_;
    QComboBox* pupil_;
    QDateEdit* from_;
    QDateEdit* to_;
    ProgressPlot* plot_;
};

}  // namespace

TeacherPage* MakeProgressPage(PageHost& host) { return new ProgressPage(host.desk); }

}  // namespace minaton
