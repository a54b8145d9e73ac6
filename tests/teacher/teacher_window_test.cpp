// The teacher's window as a teacher meets it: on a small screen, with the lists filling it.
#include "teacher/teacher_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include "platform/screen_scale.h"
#include "record/class_list/class_list.h"
#include "record/store/record_store.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "teacher/dialogs/errand_card_dialog.h"
#include "teacher/dialogs/pupil_dialog.h"
#include "teacher/dialogs/register_level_dialog.h"
#include "tests/support/fake_teacher_services.h"
#include "tests/support/sample_class.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

// The least size the window asks for must leave at least 20 pixels of width and 40 of height
// within kSmallestTeacherWindow.
TEST(TeacherWindow, FitsASmallScreenAtTheScaleItStartsAt) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    const QSize least = window.minimumSizeHint();
    EXPECT_LE(least.width(), kSmallestTeacherWindow.width() - 20);
    EXPECT_LE(least.height(), kSmallestTeacherWindow.height() - 40);
    // A 1366 x 768 screen with the desktop at twice the size: the program starts at 1.
    EXPECT_EQ(FittingScale({kSmallestTeacherWindow}, QSize(1366, 768), 2.0), 1.0);
    // At 1920 x 1080 the smallest window still fits at the desktop's 1.5, so that scale is kept.
    EXPECT_EQ(FittingScale({kSmallestTeacherWindow}, QSize(1920, 1080), 1.5), 1.5);
}

TEST(TeacherWindow, ItsChoiceBoxesAreLabelledByWhatTheyChooseAndSayTheirChoice) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    // Checks every combo box in the window, whichever page it is on.
    const QList<QComboBox*> boxes = window.findChildren<QComboBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    QStringList labels;
    for (QComboBox* box : boxes) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(spoken, nullptr);
        // A screen reader says the label the box is related to, then the choice, which it
        // takes from the box's name (there is no other way to it on this platform).
        const auto related = spoken->relations(QAccessible::Label);
        // Exactly one Label relation per box; the accessible name is printed to tell which box
        // failed.
        ASSERT_EQ(related.size(), 1) << box->accessibleName().toStdString();
        labels << related.front().first->text(QAccessible::Name);
        // A box with nothing chosen has nothing to say, so only its label is checked.
        if (!box->currentText().isEmpty()) {
            EXPECT_EQ(spoken->text(QAccessible::Name), box->currentText());
        }
    }
    labels.sort();
    // Sorted before comparing, so the boxes may be found in any order: two labelled 児童生徒 and one
    // 売り場.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("児童生徒"), QStringLiteral("児童生徒"),
                                   QStringLiteral("売り場")}));
}

TEST(TeacherWindow, TodaysListFillsTheWindowWithEveryTripAndItsComputer) {
    testing::WorkDir dir;
    // Thirty trips by thirty pupils on five computers, pc-0 to pc-4 by i % 5; each recorder ends
    // with its loop pass.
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
        for (auto* widget : window.findChildren<std::remove_pointer_t<decltype(kind)>*>()) {
            if (widget->isVisible()) return widget;
        }
        return decltype(kind){};
    };
    QTableView* today = shown(static_cast<QTableView*>(nullptr));
    ASSERT_NE(today, nullptr);
    // The wait lets the list fill after the window is shown instead of requiring all 30 rows at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 30; }));
    QStringList headings;
    for (int column = 0; column < today->model()->columnCount(); ++column) {
        headings << today->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_TRUE(headings.contains(QStringLiteral("計算機")));
    QListWidget* timeline = shown(static_cast<QListWidget*>(nullptr));
    ASSERT_NE(timeline, nullptr);
    // The table must be at least twice the timeline's height and hold at least ten rows at the
    // default row height.
    EXPECT_GE(today->height(), 2 * timeline->height()) << "the list is squeezed by the timeline";
    EXPECT_GE(today->height() / today->verticalHeader()->defaultSectionSize(), 10);
}

TEST(TeacherWindow, TheChosenTripsTimelineGrowsAsThePupilGoesOn) {
    testing::WorkDir dir;
    QString tripId;
    {
        TripRecorder trip(kRecordFile, QStringLiteral("grocer"), QStringLiteral("はなこ"),
                          QStringLiteral("pc-1"));
        // The id is kept so an event can later be added to this same trip straight through the
        // store, outside the window.
        tripId = trip.TripId();
        trip.Note(trip_events::BudgetSet(1000));
    }
    testing::FakeTeacherServices services;
    TeacherWindow window{ClassSettings{}, services};
    window.show();
    QListWidget* timeline = nullptr;
    for (auto* list : window.findChildren<QListWidget*>()) {
        if (list->isVisible()) timeline = list;
    }
    ASSERT_NE(timeline, nullptr);
    // The heading, the start and the budget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline->count() == 3; }));
    // An event with sequence 99 written by another store; the window must pick it up within 5 s,
    // with no action from the test.
    RecordStore(kRecordFile)
        .AddEvent({QStringLiteral("e-later"), tripId, 99, QDateTime::currentDateTime(),
                   trip_events::kBudgetRefused,
                   trip_events::BudgetRefused(QStringLiteral("x")).detail});
    EXPECT_TRUE(QTest::qWaitFor([&] { return timeline->count() == 4; }, 5000))
        << "the new event is not in the chosen trip's timeline";
}

// A trip begun at `started`, ended or still open, with a budget and a right payment.
void AddTrip(RecordStore& record, const QString& pupil, const QDateTime& started, bool ended) {
    // A fresh id per trip, so the events below attach only to this trip.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.AddTrip({id, pupil, QStringLiteral("pc-1"), QStringLiteral("grocer"), started});
    // The payment gives 1000 yen for 760 and gets 240 change, 1000 - 760.
    std::vector<TripEvent> happened{
        trip_events::BudgetSet(1000),
        trip_events::Payment({{1000, QStringLiteral("1")}}, 1000, 760, trip_events::kChange, 240)};
    // Only ended trips get an end event, so an open trip has just the budget and the payment.
    if (ended) happened.push_back(trip_events::TripEnded(true, QStringLiteral("終わり")));
    // Sequences start at 1, and each event is a minute after the one before: start + 60 s, + 120
    // s, + 180 s.
    int sequence = 0;
    for (const TripEvent& event : happened) {
        ++sequence;
        record.AddEvent({QUuid::createUuid().toString(QUuid::WithoutBraces), id, sequence,
                         started.addSecs(60 * sequence), event.kind, event.detail});
    }
}

// EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
// value; a missing widget is reported and null is returned.
template <typename Widget>
Widget* Named(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(TeacherWindow, ItsClockExportsAndDeletingGoThroughTheDesktopItIsGiven) {
    testing::WorkDir dir;
    // With 15:00 as the window's time, the trips start at 10:00, 11:00 and 12:00, and only the
    // last is left open.
    const QDateTime afternoon(QDate::currentDate(), QTime(15, 0));
    {
        RecordStore record(kRecordFile);
        AddTrip(record, QStringLiteral("はなこ"), afternoon.addSecs(-5 * 3600), true);
        AddTrip(record, QStringLiteral("たろう"), afternoon.addSecs(-4 * 3600), true);
        AddTrip(record, QStringLiteral("はなこ"), afternoon.addSecs(-3 * 3600), false);
    }
    testing::FakeTeacherServices desktop;
    // The window reads its time from the desktop it is given, so the open trip is three hours old
    // whatever the real clock says.
    desktop.now = afternoon;
    TeacherWindow window{ClassSettings{}, desktop};
    window.show();
    auto* today = Named<QTableView>(window, "todayList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 3; }));
    // By the window's clock, the trip left open three hours ago was cut off.
    QStringList states;
    for (int row = 0; row < 3; ++row) {
        // Reads each row's state column as shown text.
        states << today->model()->index(row, TripListModel::kState).data().toString();
    }
    EXPECT_EQ(states.count(QStringLiteral("途中で終わった（終わりの記録なし）")), 1)
        << states.join(QLatin1Char(' ')).toStdString();

    // A save box given up writes nothing; one answered writes the file off the window's thread.
    const QString csv = QDir::current().absoluteFilePath(QStringLiteral("class.csv"));
    // saveAs is still empty, so the save box is given up; only its title is recorded, and no file
    // must appear.
    QTest::mouseClick(Named<QPushButton>(window, "exportCsv"), Qt::LeftButton);
    EXPECT_EQ(desktop.saveBoxes, QStringList{QStringLiteral("CSVに書き出す")});
    desktop.saveAs = csv;
    QTest::mouseClick(Named<QPushButton>(window, "exportCsv"), Qt::LeftButton);
    // The file is written off the window's thread, so the test waits for it to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(csv); }));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // はなこ has two trips with 3 and 2 events, 5 lines; たろう one trip with 3 events, 3 lines.
    EXPECT_EQ(text.count(QStringLiteral("\"はなこ\"")), 5);
    EXPECT_EQ(text.count(QStringLiteral("\"たろう\"")), 3);

    // The pupil's report, the summary alone.
    auto* pupil = Named<QComboBox>(window, "foundPupil");
    // Chooses はなこ in the search page's pupil box so the report is hers.
    pupil->setCurrentIndex(pupil->findText(QStringLiteral("はなこ")));
    Named<QCheckBox>(window, "summaryOnly")->setChecked(true);
    desktop.saveAs = QDir::current().absoluteFilePath(QStringLiteral("hanako.pdf"));
    QTest::mouseClick(Named<QPushButton>(window, "exportPdf"), Qt::LeftButton);
    // Waits for a non-empty file, since it may exist before it is written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(desktop.saveAs).size() > 0; }));
    QFile pdf(desktop.saveAs);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with the bytes %PDF-.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // Deleting asks first, and No keeps everything.
    QTest::mouseClick(Named<QPushButton>(window, "deletePupil"), Qt::LeftButton);
    // yes is not set yet, so the single question is answered No.
    ASSERT_EQ(desktop.questions.size(), 1);
    EXPECT_TRUE(desktop.questions.front().startsWith(QStringLiteral("はなこさんの記録をすべて")));
    // Gives any deletion time to take place before checking that all three trips remain.
    QTest::qWait(200);
    EXPECT_EQ(RecordStore(kRecordFile).TripIds().size(), 3u);
    desktop.yes = true;
    QTest::mouseClick(Named<QPushButton>(window, "deletePupil"), Qt::LeftButton);
    // With Yes, both of はなこ's trips go, leaving たろう's one row.
    EXPECT_TRUE(QTest::qWaitFor([&] { return today->model()->rowCount() == 1; }, 5000));
    EXPECT_EQ(RecordStore(kRecordFile).TripIds().size(), 1u);
}

}  // namespace
}  // namespace minaton

namespace minaton {
namespace {

// Payment tries of a trip of the class list's pupil `id`: wrong ones, then a right one.
// With `card`, a trip by the errand card, bought as it asked when `matched`.
void ClassTrip(RecordStore& record, const ClassPupil& pupil, const QString& recordedAs,
               const QDateTime& started, int wrongTries, const ErrandCard* card = nullptr,
               bool matched = false) {
    // The trip is recorded under recordedAs but carries the pupil's id, so a renamed pupil's trips
    // can be found by id.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.AddTrip(
        {id, recordedAs, QStringLiteral("pc-1"), QStringLiteral("grocer"), started, pupil.id});
    int sequence = 0;
    // Numbers events from 1 and places each a minute after the one before, as AddTrip does above.
    const auto add = [&](const TripEvent& event) {
        ++sequence;
        record.AddEvent({QUuid::createUuid().toString(QUuid::WithoutBraces), id, sequence,
                         started.addSecs(60 * sequence), event.kind, event.detail});
    };
    // With a card, the errand is shown before any payment.
    if (card != nullptr) add(trip_events::ErrandShown(*card));
    for (int i = 0; i < wrongTries; ++i) {
        // Each wrong try pays 100 yen toward 760, marked not enough, with no change.
        add(trip_events::Payment({}, 100, 760, trip_events::kNotEnough, 0));
    }
    // The right payment: 1000 yen for 760, 240 change.
    add(trip_events::Payment({}, 1000, 760, trip_events::kChange, 240));
    if (card != nullptr) {
        std::map<QString, int> bought;
        // Adds !matched to each count: matched buys exactly what the card asks, otherwise one more
        // of each item, so MatchCart sees a difference; for two mangoes, 2 against 3.
        for (const ErrandLine& line : card->lines) bought[line.item] = line.count + !matched;
        add(trip_events::ErrandChecked(*card, MatchCart(*card, bought)));
    }
}

// The shown text of one cell.
QString Cell(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

int Rows(QTableView* table) { return table->model()->rowCount(); }

// The cell's background brush; a cell with no background gives a default QBrush, whose style is
// NoBrush.
QBrush Background(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>();
}

// The class page: each pupil's week, the pupils without a trip this week marked, a renamed
// pupil's trips under their new name everywhere, and a row opening the pupil's record.
TEST(TeacherWindow, TheClassPageShowsEachPupilsWeekAndOpensTheirRecord) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    const QDateTime now = QDateTime(QDate(2026, 12, 10), QTime(10, 0));  // a Thursday
    services.now = now;
    std::vector<ClassPupil> list = testing::SampleClass();
    list.pop_back();  // three: the last of them has no trip at all
    {
        RecordStore record(kRecordFile);
        record.SaveClassPupils(list);
        // 山田: two trips this week (3 tries, then 1), recorded under an earlier name.
        ClassTrip(record, list[0], QStringLiteral("やまだ"), now.addDays(-2), 2);
        ClassTrip(record, list[0], QStringLiteral("やまだ"), now.addSecs(-3600), 0);
        // 鈴木: only last week's.
        ClassTrip(record, list[1], list[1].name, now.addDays(-8), 0);
    }
    TeacherWindow window{ClassSettings{}, services};
    window.resize(1100, 760);
    window.show();
    auto* table = Named<QTableView>(window, "classList");
    // Waits for both the three rows and 山田's count of 2, since the counts may follow the rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Rows(table) == 3 && Cell(table, 0, 2) == QStringLiteral("2"); }));
    EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("山田 太郎"));
    // Tries per trip: (3 + 1) / 2 = 2.0.
    EXPECT_EQ(Cell(table, 0, 3), QStringLiteral("2.0"));
    EXPECT_EQ(Cell(table, 1, 2), QStringLiteral("0（今週はまだ）"));
    // The last trip, eight days back, is shown with its day and its time, 10:00.
    EXPECT_EQ(Cell(table, 1, 4), QStringLiteral("2026年12月2日 10:00"));
    EXPECT_EQ(Cell(table, 2, 4), QStringLiteral("まだありません"));
    // Rows 1 and 2 have no trip this week and get a light orange background; row 0 gets none.
    for (int row : {1, 2}) {
        EXPECT_EQ(Background(table, row, 0).color(), QColor(255, 232, 204)) << row;
    }
    EXPECT_EQ(Background(table, 0, 0).style(), Qt::NoBrush);

    // Renamed: the trips go with the pupil; the search page knows only the new name.
    services.answer = [](QDialog& dialog) {
        auto& pupil = static_cast<PupilDialog&>(dialog);
        pupil.NameBox()->setText(QStringLiteral("佐藤 太郎"));
        // The mark is chosen by its data, frog, not by its shown text.
        pupil.MarkBox()->setCurrentIndex(pupil.MarkBox()->findData(QStringLiteral("frog")));
        dialog.accept();
        // The returned value tells the window whether the dialog was accepted.
        return dialog.result() == QDialog::Accepted;
    };
    table->selectRow(0);
    Named<QPushButton>(window, "editPupil")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(table, 0, 0) == QStringLiteral("佐藤 太郎"); }));
    EXPECT_EQ(RecordStore(kRecordFile).ClassPupils()[0].mark, QStringLiteral("frog"));
    auto* pupil = Named<QComboBox>(window, "foundPupil");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pupil->findText(QStringLiteral("佐藤 太郎")) > 0; }));
    // The name the trips were recorded under is no longer offered.
    EXPECT_LT(pupil->findText(QStringLiteral("やまだ")), 0);

    // A row opens the pupil's trips, the newest chosen with its timeline.
    table->selectRow(0);
    // Emitting activated directly stands in for double-clicking the row.
    emit table->activated(table->model()->index(0, 0));
    EXPECT_EQ(pupil->currentText(), QStringLiteral("佐藤 太郎"));
    auto* found = Named<QTableView>(window, "foundList");
    EXPECT_TRUE(found->isVisible());
    // Both of the renamed pupil's trips are listed.
    EXPECT_EQ(found->model()->rowCount(), 2);
    auto* timeline = Named<QListWidget>(window, "foundTimeline");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return timeline->count() > 0 &&
               timeline->item(0)->text().startsWith(QStringLiteral("佐藤 太郎さん"));
    })) << (timeline->count() > 0 ? timeline->item(0)->text().toStdString() : "");

    // Taken off the list: gone from the page unless asked for, the trips kept.
    services.yes = true;
    // Row 1 is 鈴木, and the question is answered Yes.
    table->selectRow(1);
    Named<QPushButton>(window, "retirePupil")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(table) == 2; }));
    Named<QCheckBox>(window, "showRetired")->setChecked(true);
    EXPECT_EQ(Rows(table), 3);
    // A pupil off the list is shown again only with showRetired, with a suffix on the name.
    EXPECT_EQ(Cell(table, 1, 0), QStringLiteral("鈴木 花子（名簿から外した人）"));
    // Taking a pupil off the list keeps their trips: all three remain.
    EXPECT_EQ(RecordStore(kRecordFile).Trips().size(), 3u);

    // The CSV tells the renamed pupil's trips under the present name too.
    services.saveAs = QString::fromStdString(dir.Path("record.csv"));
    Named<QPushButton>(window, "exportCsv")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(services.saveAs); }, 5000));
    QFile csv(services.saveAs);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(csv.readAll());
    // The renamed pupil's two trips have 3 events (two wrong tries and a right one) and 1 event: 4
    // lines.
    EXPECT_EQ(lines.count(QStringLiteral("\"佐藤 太郎\"")), 4) << "a line for each of 4 events";
    EXPECT_FALSE(lines.contains(QStringLiteral("やまだ")));
}

TEST(TeacherWindow, APupilAddedOnTheClassPageGetsAMarkNoOneHasAndANameItCanKeep) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    {
        RecordStore record(kRecordFile);
        // The one pupil on the list already has the mark dog.
        record.SaveClassPupils({{QStringLiteral("s-1"),
                                 QStringLiteral("A"),
                                 {},
                                 QStringLiteral("dog"),
                                 {},
                                 0,
                                 false}});
    }
    TeacherWindow window{ClassSettings{}, services};
    window.show();
    auto* table = Named<QTableView>(window, "classList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(table) == 1; }));
    QString offered, refusal;
    services.answer = [&](QDialog& dialog) {
        auto& pupil = static_cast<PupilDialog&>(dialog);
        // Records the mark the dialog offers before anything is changed.
        offered = pupil.MarkBox()->currentData().toString();
        // A name of spaces only; accepting must keep the dialog open with a problem about the
        // name.
        pupil.NameBox()->setText(QStringLiteral("  "));
        dialog.accept();  // refused: no name
        refusal = dialog.findChild<QLabel*>(QStringLiteral("pupilProblem"))->text();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "a pupil without a name was kept";
        pupil.NameBox()->setText(QStringLiteral("B"));
        // The kana is typed in katakana, and the test expects it kept in hiragana, びー.
        pupil.KanaBox()->setText(QStringLiteral("ビー"));
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    Named<QPushButton>(window, "addPupil")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(table) == 2; }));
    EXPECT_EQ(offered, QStringLiteral("cat")) << "the dog is taken";
    EXPECT_TRUE(refusal.contains(QStringLiteral("名前"))) << refusal.toStdString();
    const std::vector<ClassPupil> kept = RecordStore(kRecordFile).ClassPupils();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].name, QStringLiteral("B"));
    EXPECT_EQ(kept[1].kana, QStringLiteral("びー"));
    // The new pupil comes after the first, at position 1, and gets a valid UUID as id.
    EXPECT_EQ(kept[1].position, 1);
    EXPECT_FALSE(QUuid::fromString(kept[1].id).isNull());
}

// The practice page: cards made from a shop's catalogue and given, what came of them per card
// and per pupil, and each pupil's coins and notes at the register.
TEST(TeacherWindow, TheErrandPageMakesCardsFromTheCatalogueAndCountsThoseDone) {
    testing::WorkDir dir;
    testing::FakeTeacherServices services;
    const QDateTime now = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
    services.now = now;
    const std::vector<ClassPupil> list = testing::SampleClass();
    // A card for two mangoes with a budget of 500 yen.
    const ErrandCard fruit{.id = QStringLiteral("card-1"),
                           .name = QStringLiteral("くだもの"),
                           .shop = QStringLiteral("grocer"),
                           .lines = {{QStringLiteral("【マンゴー】"), 2}},
                           .budget = 500};
    {
        RecordStore record(kRecordFile);
        record.SaveClassPupils(list);
        record.SaveErrandCards({fruit});
        // The first pupil buys as asked, the second does not, the third buys as asked after one
        // wrong payment; the fourth has no trip.
        ClassTrip(record, list[0], list[0].name, now.addDays(-1), 0, &fruit, true);
        ClassTrip(record, list[1], list[1].name, now.addDays(-1), 0, &fruit, false);
        ClassTrip(record, list[2], list[2].name, now.addDays(-1), 1, &fruit, true);
    }
    TeacherWindow window{ClassSettings{}, services};
    window.resize(1100, 760);
    window.show();
    auto* cards = Named<QTableView>(window, "errandCards");
    auto* pupils = Named<QTableView>(window, "errandPupils");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Column 5: two of four pupils (the first and third) bought as asked.
        return Rows(cards) == 1 && Cell(cards, 0, 5) == QStringLiteral("2 / 4");
    })) << Cell(cards, 0, 5).toStdString();
    EXPECT_EQ(Cell(cards, 0, 1), QStringLiteral("食品売り場"));
    EXPECT_EQ(Cell(cards, 0, 2), QStringLiteral("【マンゴー】 2"));
    EXPECT_EQ(Cell(cards, 0, 3), QStringLiteral("500 円"));
    EXPECT_EQ(Cell(cards, 0, 4), QStringLiteral("学級みんな"));
    // Column 6 needs both the right items and a first-try payment, so only the first pupil counts.
    EXPECT_EQ(Cell(cards, 0, 6), QStringLiteral("1 / 4")) << "the third paid on the second try";
    ASSERT_EQ(Rows(pupils), 4);
    // Per pupil: name, trips, bought as asked, paid at the first try, money offered.
    const std::vector<std::vector<QString>> byPupil = {
        {QStringLiteral("山田 太郎"), QStringLiteral("1"), QStringLiteral("1 / 1"),
         QStringLiteral("1 / 1"), QStringLiteral("ぜんぶ")},
        {QStringLiteral("鈴木 花子"), QStringLiteral("1"), QStringLiteral("0 / 1"),
         QStringLiteral("0 / 1"), QStringLiteral("ぜんぶ")},
        {QStringLiteral("高橋 一郎"), QStringLiteral("1"), QStringLiteral("1 / 1"),
         QStringLiteral("0 / 1"), QStringLiteral("ぜんぶ")},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            EXPECT_EQ(Cell(pupils, row, column), byPupil[std::size_t(row)][std::size_t(column)])
                << row << "," << column;
        }
    }

    // A card of the stationery shop for 鈴木 alone: an item from the catalogue twice, and its
    // own budget. A card without items or without anyone to give it to is refused.
    QStringList refusals;
    // The answer walks the dialog through two refusals before it is accepted: first with no items,
    // then with no one chosen.
    services.answer = [&](QDialog& dialog) {
        auto& card = static_cast<ErrandCardDialog&>(dialog);
        card.NameBox()->setText(QStringLiteral("えんぴつ"));
        card.ShopBox()->setCurrentIndex(card.ShopBox()->findData(QStringLiteral("stationer")));
        dialog.accept();
        refusals << dialog.findChild<QLabel*>(QStringLiteral("cardProblem"))->text();
        EXPECT_FALSE(card.Catalogue()->item(0)->icon().isNull()) << "the item's picture";
        card.Catalogue()->setCurrentRow(0);
        // Adding the same item twice gives one line with a count of 2, not two lines.
        card.AddChosenItem();
        card.AddChosenItem();
        card.FixedBudget()->setChecked(true);
        card.BudgetBox()->setValue(300);
        dialog.findChild<QRadioButton*>(QStringLiteral("toChosen"))->setChecked(true);
        dialog.accept();
        refusals << dialog.findChild<QLabel*>(QStringLiteral("cardProblem"))->text();
        // Checks row 1, 鈴木 (s-2), as the one pupil the card goes to.
        card.Pupils()->item(1)->setCheckState(Qt::Checked);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    Named<QPushButton>(window, "newCard")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(cards) == 2; }));
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("品物"))) << refusals[0].toStdString();
    EXPECT_TRUE(refusals[1].contains(QStringLiteral("渡す人"))) << refusals[1].toStdString();
    const std::vector<ErrandCard> kept = RecordStore(kRecordFile).ErrandCards();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].shop, QStringLiteral("stationer"));
    EXPECT_EQ(kept[1].lines, (std::vector<ErrandLine>{{QStringLiteral("【えんぴつ１】"), 2}}));
    EXPECT_EQ(kept[1].budget, 300);
    EXPECT_EQ(kept[1].pupils, std::vector<QString>{QStringLiteral("s-2")});
    EXPECT_EQ(Cell(cards, 1, 4), QStringLiteral("鈴木 花子"));
    // 鈴木 now has two cards, the fruit one and this one.
    EXPECT_EQ(Cell(pupils, 1, 1), QStringLiteral("2"));

    // The class pays with 100 yen coins and 1000 yen notes; 鈴木 with 100 yen coins alone.
    const auto choose = [&](std::vector<int> yen) {
        // Ticks exactly the money kinds whose yen value is listed and clears the others.
        services.answer = [yen = std::move(yen)](QDialog& dialog) {
            auto& level = static_cast<RegisterLevelDialog&>(dialog);
            // AsTheClass may be absent, so it is checked for null before it is cleared.
            if (level.AsTheClass() != nullptr) level.AsTheClass()->setChecked(false);
            for (int row = 0; row < kMoneyKinds; ++row) {
                level.MoneyBox(row)->setChecked(
                    std::find(yen.begin(), yen.end(), kMoney[std::size_t(row)].yen) != yen.end());
            }
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
    };
    choose({100, 1000});
    Named<QPushButton>(window, "classLevel")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Cell(pupils, 0, 4) == QStringLiteral("100円玉・1000円札"); }));
    choose({100});
    // Row 1 is 鈴木, so this level is set for that pupil alone.
    pupils->selectRow(1);
    Named<QPushButton>(window, "pupilLevel")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(pupils, 1, 4) == QStringLiteral("100円玉"); }));
    EXPECT_EQ(Cell(pupils, 0, 4), QStringLiteral("100円玉・1000円札"));
    choose({});
    Named<QPushButton>(window, "classLevel")->click();
    // No wait is needed: an empty choice is expected to leave the level as it was.
    EXPECT_EQ(Cell(pupils, 0, 4), QStringLiteral("100円玉・1000円札")) << "nothing offered";
    const std::vector<RegisterLevel> levels = RecordStore(kRecordFile).RegisterLevels();
    // The saved levels read back per pupil: s-1 keeps the class's two kinds, s-2 only its own one.
    EXPECT_EQ(OfferedTo(levels, QStringLiteral("s-1")), (1u << 4) | (1u << 6));
    EXPECT_EQ(OfferedTo(levels, QStringLiteral("s-2")), 1u << 4);

    // Withdrawn: off the page unless asked for, the trips and counts kept.
    services.yes = true;
    cards->selectRow(0);
    // Withdrawing asks first; yes is set, so the card goes from the list.
    Named<QPushButton>(window, "withdrawCard")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(cards) == 1; }));
    Named<QCheckBox>(window, "showWithdrawn")->setChecked(true);
    // Shown again only with showWithdrawn, with a suffix on its name.
    EXPECT_EQ(Cell(cards, 0, 0), QStringLiteral("くだもの（取り下げたメモ）"));
}

}  // namespace
}  // namespace minaton
