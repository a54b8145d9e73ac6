// Text from outside (a school's name in the settings, a pupil's name or typing in the record, a
// line of the problems file) is shown as it is wherever it appears: never read as markup, never
// a format string, never widening a window past the screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <memory>
#include <ostream>

#include "lobby/launcher.h"
#include "platform/desktop_services.h"
#include "record/files/record_problems.h"
#include "record/store/trip_recorder.h"
#include "record/trips/trip_events.h"
#include "shop/register_screen.h"
#include "teacher/desk/pupil_report.h"
#include "teacher/desk/teacher_record.h"
#include "teacher/desk/trip_story.h"
#include "teacher/teacher_window.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/fake_teacher_services.h"
#include "tests/support/shops.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace events = trip_events;
using testing::FakeServices;
using testing::Grocer;
using testing::RecordingChanger;
using testing::WorkDir;

struct OutsideText {
    const char* what;
    QString text;
};

const OutsideText kOutsideTexts[] = {
    {"markup", QStringLiteral("<b>はなこ</b><font color=red size=7>X</font>")},
    // Read as markup, this would load an endless picture and never draw.
    {"a picture without end", QStringLiteral("<img src=\"/dev/zero\">")},
    {"format places", QStringLiteral("%1 %L2 %3")},
    {"ampersands", QStringLiteral("&はなこ && たろう")},
    {"ten thousand characters", QString(10000, QChar(u'あ'))},
    {"control characters", QStringLiteral("は\tな\x01こ\x7f")},
};

void PrintTo(const OutsideText& text, std::ostream* out) { *out << text.what; }

// The teacher's window on a record of one trip by `pupil`, in the working directory.
std::unique_ptr<TeacherWindow> TeachersWindowFor(const QString& pupil) {
    {
        TripRecorder recorder(kRecordFile, QStringLiteral("grocer"), pupil, QStringLiteral("pc1"));
        recorder.Note(events::BudgetRefused(pupil));
    }
    static testing::FakeTeacherServices services;
    auto window = std::make_unique<TeacherWindow>(ClassSettings{}, services);
    window->show();
    // The record is read off the window's thread; the lists fill when it has been.
    const bool listed = QTest::qWaitFor([&] {
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            if (box->findText(pupil) >= 0) return true;
        }
        return false;
    });
    EXPECT_TRUE(listed) << "the pupil is not in the lists";
    return window;
}

// What a tooltip shows: Qt lays out one that might be markup as markup.
QString ShownTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Draws `widget` as the screen would: markup is laid out and its pictures loaded only then.
void Draw(QWidget* widget) { ASSERT_FALSE(widget->grab().isNull()); }

class OutsideTextTest : public ::testing::TestWithParam<OutsideText> {
protected:
    QString Text() const { return GetParam().text; }
    WorkDir dir;
    FakeServices services;
    RecordingChanger changer;
};

TEST_P(OutsideTextTest, TheSchoolsNameOnTheTitleScreenAndTheRegister) {
    dir.ResetFamily(1);
    dir.ResetFamily(2);
    Launcher launcher{services, Text(), false};
    launcher.GoToScreen(kTitleScreen);
    auto* title = launcher.CurrentScreen()->findChild<QLabel*>(QStringLiteral("Label2"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), Text());
    Draw(launcher.CurrentScreen());

    RegisterScreen reg(Grocer(), changer, services, services.trip, Text());
    auto* school = reg.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(school->textFormat(), Qt::PlainText);
    EXPECT_EQ(school->text(), Text());
    Draw(&reg);
}

TEST_P(OutsideTextTest, AQuestionNamingAPupil) {
    const auto question = MakeQuestionBox(nullptr, QStringLiteral("記録を消す"),
                                          Text() + QStringLiteral("さんの記録をすべて消します。"));
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    Draw(question.get());
}

TEST_P(OutsideTextTest, TheTimelineTheCsvAndThePdf) {
    const QDateTime morning = QDateTime::currentDateTime().addSecs(-600);
    TripRecord trip{
        {QStringLiteral("t1"), Text(), QStringLiteral("pc1"), QStringLiteral("grocer"), morning},
        {}};
    const TripEvent left = events::CategoryLeft(QStringLiteral("Form1"), Text(),
                                                {{QStringLiteral("【りんご】"), Text()}}, 240,
                                                QStringLiteral("Form3"));
    trip.events.push_back(
        {QStringLiteral("e1"), QStringLiteral("t1"), 1, morning, left.kind, left.detail});
    const QString sentence = Sentence(trip.events.front());
    EXPECT_TRUE(sentence.contains(QStringLiteral("「") + Text() + QStringLiteral("」の売り場")));
    EXPECT_TRUE(sentence.endsWith(QStringLiteral("（小計 240 円）。"))) << sentence.toStdString();

    const QString csv = QString::fromUtf8(TripsCsv({trip}));
    EXPECT_TRUE(csv.contains(QStringLiteral("\"小計 240 円\"")) ||
                csv.contains(QStringLiteral("（小計 240 円）")));
    EXPECT_FALSE(csv.contains(QStringLiteral("小計 %3")));

    QString problem;
    PupilReportInput input{.pupil = Text(),
                           .school = Text(),
                           .from = morning.date().addDays(-7),
                           .to = morning.date(),
                           .trips = {trip}};
    ASSERT_TRUE(WritePupilReport(QStringLiteral("report.pdf"), input, &problem))
        << problem.toStdString();
    EXPECT_GT(QFile(QStringLiteral("report.pdf")).size(), 1000);
}

TEST_P(OutsideTextTest, TheTeachersWindowListsAndLines) {
    int usualWidth = 0;
    {
        WorkDir usual;
        usualWidth = TeachersWindowFor(QStringLiteral("はなこ"))->minimumSizeHint().width();
    }
    ::testing::internal::CaptureStderr();
    ReportRecordProblem(Text());
    ::testing::internal::GetCapturedStderr();
    const auto window = TeachersWindowFor(Text());
    // The problem is said in the teacher's words, with the line itself behind them, shown as
    // it is in the tooltip and given as it is to a screen reader.
    int shown = 0;
    int tips = 0;
    const QString quoted = Text().left(100);
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QString tip = ShownTip(label->toolTip());
        if (!label->toolTip().isEmpty()) {
            ++tips;
            EXPECT_TRUE(tip.contains(quoted)) << "the tooltip shows: " << tip.toStdString();
            EXPECT_TRUE(label->accessibleDescription().contains(quoted));
        }
        if (!label->text().contains(quoted) && !tip.contains(quoted)) continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_GT(shown, 0) << "the problem line is not shown";
    EXPECT_GT(tips, 0) << "the problem line has no tooltip";
    Draw(window.get());
    EXPECT_LE(window->minimumSizeHint().width(), usualWidth) << "the text widened the window";
}

INSTANTIATE_TEST_SUITE_P(Texts, OutsideTextTest, ::testing::ValuesIn(kOutsideTexts),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.what);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

}  // namespace
}  // namespace minaton
