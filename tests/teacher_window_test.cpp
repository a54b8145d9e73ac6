// The teacher's window as a teacher meets it: on a small screen, with the lists filling it.
#include "teacher/teacher_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "platform/screen_scale.h"
#include "record/trip_events.h"
#include "record/trip_recorder.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

TEST(TeacherWindow, FitsASmallScreenAtTheScaleItStartsAt) {
    testing::WorkDir dir;
    TeacherWindow window{ClassSettings{}};
    const QSize least = window.minimumSizeHint();
    EXPECT_LE(least.width(), kSmallestTeacherWindow.width() - 20);
    EXPECT_LE(least.height(), kSmallestTeacherWindow.height() - 40);
    // A 1366 x 768 screen with the desktop at twice the size: the program starts at 1.
    EXPECT_EQ(FittingScale({kSmallestTeacherWindow}, QSize(1366, 768), 2.0), 1.0);
    EXPECT_EQ(FittingScale({kSmallestTeacherWindow}, QSize(1920, 1080), 1.5), 1.5);
}

TEST(TeacherWindow, ItsChoiceBoxesAreLabelledByWhatTheyChooseAndSayTheirChoice) {
    testing::WorkDir dir;
    TeacherWindow window{ClassSettings{}};
    const QList<QComboBox*> boxes = window.findChildren<QComboBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    QStringList labels;
    for (QComboBox* box : boxes) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(spoken, nullptr);
        // A screen reader says the label the box is related to, then the choice, which it
        // takes from the box's name (there is no other way to it on this platform).
        const auto related = spoken->relations(QAccessible::Label);
        ASSERT_EQ(related.size(), 1) << box->accessibleName().toStdString();
        labels << related.front().first->text(QAccessible::Name);
        if (!box->currentText().isEmpty()) {
            EXPECT_EQ(spoken->text(QAccessible::Name), box->currentText());
        }
    }
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("児童生徒"), QStringLiteral("児童生徒"),
                                   QStringLiteral("売り場")}));
}

TEST(TeacherWindow, TodaysListFillsTheWindowWithEveryTripAndItsComputer) {
    testing::WorkDir dir;
    for (int i = 0; i < 30; ++i) {
        TripRecorder trip(kRecordFile, QStringLiteral("grocer"), QStringLiteral("pupil-%1").arg(i),
                          QStringLiteral("pc-%1").arg(i % 5));
        trip.Note(trip_events::BudgetSet(1000));
    }
    TeacherWindow window{ClassSettings{}};
    window.resize(1100, 760);
    window.show();
    // The lists of the page shown, today's.
    const auto shown = [&window](auto* kind) {
        for (auto* widget : window.findChildren<std::remove_pointer_t<decltype(kind)>*>()) {
            if (widget->isVisible()) return widget;
        }
        return decltype(kind){};
    };
    QTableView* today = shown(static_cast<QTableView*>(nullptr));
    ASSERT_NE(today, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 30; }));
    QStringList headings;
    for (int column = 0; column < today->model()->columnCount(); ++column) {
        headings << today->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_TRUE(headings.contains(QStringLiteral("計算機")));
    QListWidget* timeline = shown(static_cast<QListWidget*>(nullptr));
    ASSERT_NE(timeline, nullptr);
    EXPECT_GE(today->height(), 2 * timeline->height()) << "the list is squeezed by the timeline";
    EXPECT_GE(today->height() / today->verticalHeader()->defaultSectionSize(), 10);
}

TEST(TeacherWindow, TheChosenTripsTimelineGrowsAsThePupilGoesOn) {
    testing::WorkDir dir;
    QString tripId;
    {
        TripRecorder trip(kRecordFile, QStringLiteral("grocer"), QStringLiteral("はなこ"),
                          QStringLiteral("pc-1"));
        tripId = trip.TripId();
        trip.Note(trip_events::BudgetSet(1000));
    }
    TeacherWindow window{ClassSettings{}};
    window.show();
    QListWidget* timeline = nullptr;
    for (auto* list : window.findChildren<QListWidget*>()) {
        if (list->isVisible()) timeline = list;
    }
    ASSERT_NE(timeline, nullptr);
    // The heading, the start and the budget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->count() == 3; }));
    RecordStore(kRecordFile)
        .AddEvent({QStringLiteral("e-later"), tripId, 99, QDateTime::currentDateTime(),
                   trip_events::kBudgetRefused,
                   trip_events::BudgetRefused(QStringLiteral("x")).detail});
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeline->count() == 4; }, 5000))
        << "the new event is not in the chosen trip's timeline";
}

}  // namespace
}  // namespace minaton
