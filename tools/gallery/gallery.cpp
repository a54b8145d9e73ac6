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
#include "shop/shop_program.h"
#include "shops/diner/diner_shop.h"
#include "shops/grocer/grocer_shop.h"
#include "shops/stationer/stationer_shop.h"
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

QWidget* Find(QWidget* screen, const char* name) {
    return screen->findChild<QWidget*>(QString::fromLatin1(name));
}
void Type(QWidget* screen, const char* box, const char* text) {
    qobject_cast<QLineEdit*>(Find(screen, box))->setText(QString::fromUtf8(text));
}
void Press(QWidget* screen, const char* button) {
    qobject_cast<QPushButton*>(Find(screen, button))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShootShop(Gallery& gallery, const ShopConfig& shop) {
    testing::WorkDir dir;
    dir.ResetFamily(shop.cartFamily);
    testing::FakeServices services;
    ShopProgram program(shop, services);
    program.Start();
    const QString prefix = QString::fromUtf8(shop.program) + QStringLiteral("-");
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form11-budget"));
    Type(program.CurrentScreen(), "Text1", "1000");
    Press(program.CurrentScreen(), "Command1");
    for (std::size_t k = 0; k < shop.chain.size(); ++k) {
        QWidget* screen = program.CurrentScreen();
        Type(screen, "Text2(0)", "1");
        gallery.Save(screen, prefix + FormName(shop.chain[k]));
        if (k + 1 < shop.chain.size()) Press(screen, "Command4");
    }
    // Over the budget: one of the first item of every screen costs more than 1000 in total
    // in some shops; make sure of it with a large quantity.
    Type(program.CurrentScreen(), "Text2(1)", "20");
    services.answers = {true};
    Press(program.CurrentScreen(), "Command3");
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-refused"));
    Press(program.CurrentScreen(), "Command2");
    // A bill of 620 yen left in a cart that the first category does not write.
    for (const char* file : CartFamily::Family(shop.cartFamily).cartFiles) ResetCartFile(file);
    CartFile cart;
    cart.subtotal = 620;
    WriteCartFile(CartFamily::Family(shop.cartFamily).cartFiles[4], cart);
    Type(program.CurrentScreen(), "Text2(0)", "");
    services.answers = {true};
    Press(program.CurrentScreen(), "Command3");
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-open"));
    Type(program.CurrentScreen(), "Text3(4)", "5");
    Press(program.CurrentScreen(), "Command4");
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-not-enough"));
    Type(program.CurrentScreen(), "Text3(4)", "");
    Type(program.CurrentScreen(), "Text3(6)", "1");
    Press(program.CurrentScreen(), "Command4");
    gallery.Save(program.CurrentScreen(), prefix + QStringLiteral("Form2-paid"));
}

void ShootLauncher(Gallery& gallery) {
    testing::WorkDir dir;
    testing::FakeServices services;
    Launcher launcher(services);
    launcher.ShowTitle();
    gallery.Save(launcher.CurrentScreen(), QStringLiteral("lobby-Form1-title"));
    launcher.ShowGuide();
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
    for (const minaton::ShopConfig* shop :
         {&minaton::GrocerShop(), &minaton::StationerShop(), &minaton::DinerShop()}) {
        minaton::ShootShop(gallery, *shop);
    }
    return 0;
}
