// Saves a picture of every screen of every program, as a pupil sees it, into a folder:
//   screen_gallery OUT_DIR
// Screens are built with a stand-in platform in a temporary working directory and drawn
// with Qt's own renderer, so the pictures do not depend on a window manager.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "common/store.h"
#include "lobby/launcher.h"
#include "platform/desktop_services.h"
#include "shop/forms/budget_form.h"
#include "shop/forms/category_form.h"
#include "shop/forms/register_form.h"
#include "shop/shop_program.h"
#include "shops/registry.h"
#include "tests/support/fake_services.h"
#include "tests/support/work_dir.h"

namespace minaton {
namespace {

class Gallery {
public:
    explicit Gallery(QString out) : out_(std::move(out)) { QDir().mkpath(out_); }

    void Save(QWidget* screen, const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const QString path = out_ + QStringLiteral("/") + name + QStringLiteral(".png");
        screen->grab().save(path);
        std::printf("%s\n", path.toLocal8Bit().constData());
    }

private:
    QString out_;
};

QWidget* Find(QWidget* screen, const QString& name) { return screen->findChild<QWidget*>(name); }
void Type(QWidget* screen, const QString& box, const char* text) {
    qobject_cast<QLineEdit*>(Find(screen, box))->setText(QString::fromUtf8(text));
}
void Press(QWidget* screen, const QString& button) {
    qobject_cast<QPushButton*>(Find(screen, button))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShootShop(Gallery& gallery, const ShopEntry& entry) {
    namespace category = category_controls;
    namespace checkout = register_controls;
    const ShopConfig& shop = entry.configuration();
    testing::WorkDir dir;
    dir.ResetFamily(shop.cartFamily);
    testing::FakeServices services;
    ShopProgram program(shop, services, services.trip);
    program.Start();
    const QString prefix = QString::fromUtf8(entry.program) + QStringLiteral("-");
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form11-budget"));
    Type(program.CurrentScreen(), budget_controls::kAmount, "1000");
    Press(program.CurrentScreen(), budget_controls::kNext);
    const std::vector<ScreenName> chain = shop.Chain();
    for (std::size_t k = 0; k < chain.size(); ++k) {
        QWidget* screen = program.CurrentScreen();
        Type(screen, category::QuantityBox(0), "1");
        gallery.Save(screen, prefix + FormName(chain[k]));
        if (k + 1 < chain.size()) Press(screen, category::kNext);
    }
    // Over the budget: one of the first item of every screen costs more than 1000 in total
    // in some shops; make sure of it with a large quantity.
    Type(program.CurrentScreen(), category::QuantityBox(1), "20");
    services.answers = {true};
    Press(program.CurrentScreen(), category::kCheckout);
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-refused"));
    Press(program.CurrentScreen(), checkout::kBack);
    // A bill of 620 yen left in a cart that the first category does not write.
    for (const char* file : CartFamily::Family(shop.cartFamily).cartFiles) ResetCartFile(file);
    CartFile cart;
    cart.subtotal = 620;
    WriteCartFile(CartFamily::Family(shop.cartFamily).cartFiles[4], cart);
    Type(program.CurrentScreen(), category::QuantityBox(0), "");
    services.answers = {true};
    Press(program.CurrentScreen(), category::kCheckout);
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-open"));
    Type(program.CurrentScreen(), checkout::CountBox(4), "5");
    Press(program.CurrentScreen(), checkout::kPay);
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-not-enough"));
    Type(program.CurrentScreen(), checkout::CountBox(4), "");
    Type(program.CurrentScreen(), checkout::CountBox(6), "1");
    Press(program.CurrentScreen(), checkout::kPay);
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-paid"));
}

void ShootLauncher(Gallery& gallery) {
    testing::WorkDir dir;
    testing::FakeServices services;
    Launcher launcher(services);
    launcher.GoToScreen(kTitleScreen);
    gallery.Save(launcher.CurrentScreen(), QStringLiteral("lobby-Form1-title"));
    launcher.GoToScreen(kGuideScreen);
    gallery.Save(launcher.CurrentScreen(), QStringLiteral("lobby-Form2-guide"));
}

}  // namespace
}  // namespace minaton

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    minaton::PrepareApplication(application);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_gallery OUT_DIR\n");
        return 2;
    }
    minaton::Gallery gallery(QString::fromLocal8Bit(argv[1]));
    minaton::ShootLauncher(gallery);
    for (const minaton::ShopEntry& shop : minaton::Shops()) minaton::ShootShop(gallery, shop);
    return 0;
}
