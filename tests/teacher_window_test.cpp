// The teacher's window as a teacher meets it: on a small screen, with the lists filling it.
#include "teacher/teacher_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include "platform/screen_scale.h"
#include "record/record_store.h"
#include "record/trip_events.h"
#include "record/trip_recorder.h"
#include "tests/support/fake_teacher_services.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// The smallest size the window will accept must leave at least 20 pixels of width and 40 of height
// spare inside kSmallestTeacherWindow.
TEST(TeacherWindow, FitsASmallScreenAtTheScaleItStartsAt) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    const QSize least = window.minimumSizeHint();
    EXPECT_LE(least.width(), kSmallestTeacherWindow.width() - 20);
    EXPECT_LE(least.height(), kSmallestTeacherWindow.height() - 40);
    // A 1366 x 768 screen with the desktop at twice the size: the program starts at 1.
    EXPECT_EQ(FittingScale({kSmallestTeacherWindow}, QSize(1366, 768), 2.0), 1.0);
    // On a 1920 x 1080 screen the smallest window still fits at the desktop's 1.5, so that scale
    // is kept rather than dropped to 1.
    EXPECT_EQ(FittingScale({kSmallestTeacherWindow}, QSize(1920, 1080), 1.5), 1.5);
}

// Each combo box must have exactly one Label relation, and the sorted label names must be two 児童生徒
// and one 売り場, so exactly three boxes carry labels.
TEST(TeacherWindow, ItsChoiceBoxesAreLabelledByWhatTheyChooseAndSayTheirChoice) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    const QList<QComboBox*> boxes = window.findChildren<QComboBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    QStringList labels;
    for (QComboBox* box : boxes) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(spoken, nullptr);
        // A screen reader says the label the box is related to, then the choice, which it
        // takes from the box's name (there is no other way to it on this platform).
        const auto related = spoken->relations(QAccessible::Label);
        // The box's accessible name is streamed so a failing assertion says which box lacks its
        // label.
        ASSERT_EQ(related.size(), 1) << box->accessibleName().toStdString();
        labels << related.front().first->text(QAccessible::Name);
        // A box with no current text has no choice to speak, so only boxes showing a choice are
        // checked for it.
        if (!box->currentText().isEmpty()) {
            EXPECT_EQ(spoken->text(QAccessible::Name), box->currentText());
        }
    }
    // Sorting makes the comparison independent of the order in which findChildren returns the
    // boxes.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("児童生徒"), QStringLiteral("児童生徒"),
                                   QStringLiteral("売り場")}));
}

TEST(TeacherWindow, TodaysListFillsTheWindowWithEveryTripAndItsComputer) {
    testing::WorkDir dir;
    // Thirty trips by pupil-0 to pupil-29 spread over five computers by i % 5, so pupil-7 is on
    // pc-2, and each trip notes a budget of 1000.
    for (int i = 0; i < 30; ++i) {
        TripRecorder trip(kRecordFile, QStringLiteral("grocer"), QStringLiteral("pupil-%1").arg(i),
                          QStringLiteral("pc-%1").arg(i % 5));
        trip.Note(trip_events::BudgetSet(1000));
    }
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    window.resize(1100, 760);
    window.show();
    // The lists of the page shown, today's.
    const auto shown = [&window](auto* kind) {
        // The argument is a null pointer used only for its type; the lambda returns the first
        // visible widget of that type, so it picks out the lists of the page that is showing.
        for (auto* widget : window.findChildren<std::remove_pointer_t<decltype(kind)>*>()) {
            if (widget->isVisible()) return widget;
        }
        // A null of the asked-for pointer type when no widget of that kind is visible.
        return decltype(kind){};
    };
    QTableView* today = shown(static_cast<QTableView*>(nullptr));
    ASSERT_NE(today, nullptr);
    // The rows may arrive after the window is shown, so the test polls until all 30 are in rather
    // than counting once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 30; }));
    QStringList headings;
    for (int column = 0; column < today->model()->columnCount(); ++column) {
        headings << today->model()->headerData(column, Qt::Horizontal).toString();
    }
    // The 計算機 heading is the column that names each trip's computer.
    EXPECT_TRUE(headings.contains(QStringLiteral("計算機")));
    QListWidget* timeline = shown(static_cast<QListWidget*>(nullptr));
    ASSERT_NE(timeline, nullptr);
    // Today's list must be at least twice the timeline's height in the 1100 x 760 window.
    EXPECT_GE(today->height(), 2 * timeline->height()) << "the list is squeezed by the timeline";
    // The list's height over one row's height is the number of rows in view, e.g. 300 pixels at 30
    // per row gives 10, the least allowed.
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
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    window.show();
    QListWidget* timeline = nullptr;
    // The last visible list found is taken as the timeline.
    for (auto* list : window.findChildren<QListWidget*>()) {
        if (list->isVisible()) timeline = list;
    }
    ASSERT_NE(timeline, nullptr);
    // The heading, the start and the budget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->count() == 3; }));
    // A budget-refused event with sequence 99 goes straight into the record while the window is
    // showing; the timeline must pick it up within 5 seconds, going from 3 entries to 4.
    RecordStore(kRecordFile)
        .AddEvent({QStringLiteral("e-later"), tripId, 99, QDateTime::currentDateTime(),
                   trip_events::kBudgetRefused,
                   trip_events::BudgetRefused(QStringLiteral("x")).detail});
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeline->count() == 4; }, 5000))
        << "the new event is not in the chosen trip's timeline";
}

// A trip begun at `started`, ended or still open, with a budget and a right payment.
void AddTrip(RecordStore& record, const QString& pupil, const QDateTime& started, bool ended) {
    // Each trip gets a fresh id without braces, so repeated calls never collide.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.AddTrip({id, pupil, QStringLiteral("pc-1"), QStringLiteral("grocer"), started});
    // A budget of 1000, then a payment of one 1000 note for a 760 bill, giving 240 change (1000 -
    // 760).
    std::vector<TripEvent> happened{
        trip_events::BudgetSet(1000),
        trip_events::Payment({{1000, QStringLiteral("1")}}, 1000, 760, trip_events::kChange, 240)};
    if (ended) happened.push_back(trip_events::TripEnded(true, QStringLiteral("終わり")));
    // Sequences start at 1, and each event is stamped one minute after the last: the budget at
    // started + 60 s, the payment at + 120 s, the end at + 180 s.
    int sequence = 0;
    for (const TripEvent& event : happened) {
        ++sequence;
        record.AddEvent({QUuid::createUuid().toString(QUuid::WithoutBraces), id, sequence,
                         started.addSecs(60 * sequence), event.kind, event.detail});
    }
}

// A missing widget fails the test with its object name, but the lookup still returns its result.
template <typename Widget>
Widget* Named(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(TeacherWindow, ItsClockExportsAndDeletingGoThroughTheDesktopItIsGiven) {
    testing::WorkDir dir;
    // Trips begin at 10:00 and 11:00 (both ended) and 12:00 (left open) today, and the window's
    // clock is set to 15:00.
    const QDateTime afternoon(QDate::currentDate(), QTime(15, 0));
    {
        RecordStore record(kRecordFile);
        AddTrip(record, QStringLiteral("はなこ"), afternoon.addSecs(-5 * 3600), true);
        AddTrip(record, QStringLiteral("たろう"), afternoon.addSecs(-4 * 3600), true);
        AddTrip(record, QStringLiteral("はなこ"), afternoon.addSecs(-3 * 3600), false);
    }
    testing::FakeTeacherServices desktop;
    desktop.now = afternoon;
    TeacherWindow window{ClassSettings{}, desktop};
    window.show();
    auto* today = Named<QTableView>(window, "todayList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 3; }));
    // By the window's clock, the trip left open three hours ago was cut off.
    QStringList states;
    for (int row = 0; row < 3; ++row) {
        states << today->model()->index(row, TripListModel::kState).data().toString();
    }
    // Only the open trip may carry the cut-off state; the two ended trips must not.
    EXPECT_EQ(states.count(QStringLiteral("途中で終わった（終わりの記録なし）")), 1)
        << states.join(QLatin1Char(' ')).toStdString();

    // A save box given up writes nothing; one answered writes the file off the window's thread.
    const QString csv = QDir::current().absoluteFilePath(QStringLiteral("class.csv"));
    // The first click comes before saveAs is set, so the save box is given up; only its title is
    // recorded.
    QTest::mouseClick(Named<QPushButton>(window, "exportCsv"), Qt::LeftButton);
    EXPECT_EQ(desktop.saveBoxes, QStringList{QStringLiteral("CSVに書き出す")});
    desktop.saveAs = csv;
    QTest::mouseClick(Named<QPushButton>(window, "exportCsv"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(csv); }));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The counts match one quoted name per recorded event: はなこ's ended trip has 3 events and her
    // open one 2, making 5, and たろう's ended trip has 3.
    EXPECT_EQ(text.count(QStringLiteral("\"はなこ\"")), 5);
    EXPECT_EQ(text.count(QStringLiteral("\"たろう\"")), 3);

    // The pupil's report, the summary alone.
    auto* pupil = Named<QComboBox>(window, "foundPupil");
    pupil->setCurrentIndex(pupil->findText(QStringLiteral("はなこ")));
    Named<QCheckBox>(window, "summaryOnly")->setChecked(true);
    desktop.saveAs = QDir::current().absoluteFilePath(QStringLiteral("hanako.pdf"));
    QTest::mouseClick(Named<QPushButton>(window, "exportPdf"), Qt::LeftButton);
    // The file is written off the window's thread, so the test waits until it has content before
    // reading it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(desktop.saveAs).size() > 0; }));
    QFile pdf(desktop.saveAs);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with the %PDF- signature.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // Deleting asks first, and No keeps everything.
    QTest::mouseClick(Named<QPushButton>(window, "deletePupil"), Qt::LeftButton);
    // With yes unset, the one question asked is answered No.
    ASSERT_EQ(desktop.questions.size(), 1);
    EXPECT_TRUE(desktop.questions.front().startsWith(QStringLiteral("はなこさんの記録をすべて")));
    // The pause gives a deletion that went ahead anyway time to reach the record before it is
    // counted.
    QTest::qWait(200);
    EXPECT_EQ(RecordStore(kRecordFile).TripIds().size(), 3u);
    desktop.yes = true;
    QTest::mouseClick(Named<QPushButton>(window, "deletePupil"), Qt::LeftButton);
    // After Yes, both of はなこ's trips go, leaving たろう's one row and one trip in the record.
    EXPECT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 1; }, 5000));
    EXPECT_EQ(RecordStore(kRecordFile).TripIds().size(), 1u);
}

}  // namespace
}  // namespace minaton
