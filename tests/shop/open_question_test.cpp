// A screen reader or a switch can still press a screen's buttons while its Yes/No question is
// open (the box keeps only the mouse and the keyboard away); the screen takes no other action
// until the question is answered.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QTest>

#include "common/store.h"
#include "lobby/forms/title_form.h"
#include "lobby/launcher.h"
#include "shop/forms/budget_form.h"
#include "shop/forms/category_form.h"
#include "shop/forms/register_form.h"
#include "shop/shop_program.h"
#include "tests/support/driving.h"
#include "tests/support/fake_services.h"
#include "tests/support/shops.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

namespace category = category_controls;
namespace checkout = register_controls;
using testing::FakeServices;

// The press a screen reader asks for, through Qt's accessibility interface.
void PressAsAScreenReader(QWidget& screen, const QString& button) {
    // An ASSERT here ends only this helper, not the calling test.
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(testing::ButtonOf(screen, button));
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits for the animated click to be delivered before anything is checked.
    QTest::qWait(250);  // the press is animated
}

class OpenQuestion : public ::testing::Test {
protected:
    // A budget of 5000 is saved so the register has a budget to check payments against.
    void SetUp() override {
        dir.ResetFamily(1);
        WriteBudgetFile("yosan.txt", {5000});
    }
    QWidget& Current(ScreenFlow& flow) {
        // A replaced screen is deleted later. Flushing deferred deletes first means comparing
        // addresses shows whether the flow really moved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *flow.CurrentScreen();
    }

    testing::WorkDir dir;
    FakeServices services;
};

TEST_F(OpenQuestion, TheCheckoutQuestionKeepsTheCategoryScreen) {
    ShopProgram shop(testing::Grocer(), services, services.trip);
    shop.GoToScreen(ScreenName::Form1);
    QWidget& fruit = Current(shop);
    // Runs while the checkout question is open. All three buttons are pressed, including checkout
    // again.
    services.whileAsking = [&] {
        PressAsAScreenReader(fruit, category::kBack);
        PressAsAScreenReader(fruit, category::kNext);
        PressAsAScreenReader(fruit, category::kCheckout);
    };
    services.answers = {false};
    testing::ClickButton(fruit, category::kCheckout);
    EXPECT_EQ(&Current(shop), &fruit);
    // Pressing checkout during the question must not ask a second time.
    EXPECT_EQ(services.questions.size(), 1u) << "a second question over the first";
    EXPECT_TRUE(services.fatalFailures.empty());
}

TEST_F(OpenQuestion, TheEndQuestionKeepsTheRegister) {
    ShopProgram shop(testing::Grocer(), services, services.trip);
    shop.GoToScreen(kRegisterScreen);
    QWidget& register_ = Current(shop);
    const std::string before = dir.Bytes("kudamono.txt");
    // Presses Back and Pay while the end question is open. Only the two cues of opening the
    // register and of asking may follow.
    services.whileAsking = [&] {
        PressAsAScreenReader(register_, checkout::kBack);
        PressAsAScreenReader(register_, checkout::kPay);
    };
    services.answers = {false};
    testing::ClickButton(register_, checkout::kEnd);
    EXPECT_EQ(&Current(shop), &register_);
    EXPECT_EQ(services.CuesPlayed(), (std::vector<std::string>{"Chimes.wav", "endpinpon.wav"}))
        << "the payment was judged meanwhile";
    EXPECT_EQ(dir.Bytes("kudamono.txt"), before);
    EXPECT_FALSE(services.ended);
}

TEST_F(OpenQuestion, TheExitQuestionKeepsTheTitleScreen) {
    Launcher launcher(services);
    launcher.GoToScreen(kTitleScreen);
    QWidget& title = Current(launcher);
    services.whileAsking = [&] {
        // Triggers every shop's menu entry as well as the guide button, and no program may start.
        PressAsAScreenReader(title, title_controls::kGuide);
        for (const ShopEntry& shop : Shops()) {
            title.findChild<QAction*>(QString::fromLatin1(shop.menuEntry))->trigger();
        }
    };
    services.answers = {false};
    testing::ClickButton(title, title_controls::kExit);
    EXPECT_EQ(&Current(launcher), &title);
    EXPECT_TRUE(services.startedPrograms.empty());
    EXPECT_FALSE(services.ended);
    // Once answered, the screen works again.
    services.whileAsking = nullptr;
    PressAsAScreenReader(title, title_controls::kGuide);
    EXPECT_NE(&Current(launcher), &title);
}

}  // namespace
}  // namespace minaton
