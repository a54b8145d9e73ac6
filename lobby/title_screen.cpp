#include "lobby/title_screen.h"

#include <QFrame>
#include <QMenuBar>

#include "assets/decoration.h"
#include "common/store.h"
#include "lobby/launcher.h"
#include "platform/controls.h"

namespace minaton {

namespace {

constexpr TwipsRect kClientArea{6165, 3390, 7455, 4125};

// A picture box that the keyboard focus can rest on, as the screen opens with it focused.
QLabel* AddFocusablePicture(QWidget* parent, const QString& name, const TwipsRect& where,
                            const QString& resource, bool border, const QString& spoken) {
    QLabel* picture = AddPicture(parent, name, where, resource, false, spoken);
    if (border) {
        picture->setGeometry(where.ToPixels());
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picture->setLineWidth(2);
    }
    picture->setFocusPolicy(Qt::StrongFocus);
    return picture;
}

}  // namespace

TitleScreen::TitleScreen(Launcher& launcher, PlatformServices& services)
    : ScreenWindow(QStringLiteral("「ミナトン」 for Windows"), kClientArea),
      launcher_(launcher),
      services_(services),
      player_(services.NewSoundPlayer()) {
    setObjectName(QStringLiteral("Form1"));

    // The menu bar sits above the form's own area, which keeps its size.
    auto* bar = new QMenuBar(this);
    BuildMenu(bar);
    const int barHeight = bar->sizeHint().height();
    const QRect area = kClientArea.ToPixels();
    bar->setGeometry(0, 0, area.width(), barHeight);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("FormArea"));
    form->setGeometry(0, barHeight, area.width(), area.height());
    setGeometry(area.adjusted(0, 0, 0, barHeight));
    setFixedSize(area.width(), area.height() + barHeight);

    auto* shape = new QFrame(form);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(TwipsRect{120, 360, 7215, 2895}.ToPixels());
    auto* line = new QFrame(form);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setGeometry(0, 0, TwipsToPixels(7440) + 1, 1);

    AddLabel(form, QStringLiteral("Label3"), {1365, 600, 855, 495}, QStringLiteral("最新"),
             {.points = 20.25, .bold = true});
    AddLabel(form, QStringLiteral("Label1"), {2040, 720, 3735, 615}, QStringLiteral("ミナトン"),
             {.points = 27.75, .alignment = Qt::AlignHCenter});
    QLabel* crest = AddFocusablePicture(form, QStringLiteral("Picture1"), {3480, 1560, 630, 615},
                                        kCrestPicture, false, kCrestName);
    QLabel* emblem = AddFocusablePicture(form, QStringLiteral("Picture2"), {360, 1800, 1335, 1260},
                                         kEmblemPicture, true, kEmblemName);
    QLabel* mascot = AddFocusablePicture(form, QStringLiteral("Picture3"), {5760, 1800, 1335, 1260},
                                         kMascotPicture, true, kMascotName);
    AddLabel(form, QStringLiteral("Label2"), {2280, 2640, 3015, 375}, kSchoolName, {.points = 12});
    auto* guide = AddButton(form, QStringLiteral("Command1"), {240, 3480, 4095, 375},
                            QStringLiteral("学習を始める前に読んでください！"), 12);
    auto* exit = AddButton(form, QStringLiteral("Command2"), {6240, 3480, 975, 375},
                           QStringLiteral("終了"), 12);

    setTabOrder(crest, exit);
    setTabOrder(exit, emblem);
    setTabOrder(emblem, mascot);
    setTabOrder(mascot, guide);
    crest->setFocus();

    connect(guide, &QPushButton::clicked, this, [this] {
        RunHandler(services_, [this] { launcher_.ShowGuide(); });
    });
    connect(exit, &QPushButton::clicked, this, &TitleScreen::ConfirmExit);
}

TitleScreen::~TitleScreen() = default;

void TitleScreen::BuildMenu(QMenuBar* bar) {
    QMenu* menu = bar->addMenu(QStringLiteral("メニュー"));
    menu->setObjectName(QStringLiteral("m"));
    const struct {
        const char* name;
        const char* caption;
        const char* program;
    } shops[] = {{"m01", "食品売り場", "grocer.exe"},
                 {"m02", "文房具売り場", "stationer.exe"},
                 {"m101", "フードコート", "diner.exe"}};
    for (const auto& shop : shops) {
        QAction* entry = menu->addAction(QString::fromUtf8(shop.caption));
        entry->setObjectName(QString::fromLatin1(shop.name));
        const QString program = QString::fromLatin1(shop.program);
        connect(entry, &QAction::triggered, this, [this, program] { StartShop(program); });
    }
    menu->addSeparator()->setObjectName(QStringLiteral("border"));
    QAction* end = menu->addAction(QStringLiteral("終了"));
    end->setObjectName(QStringLiteral("mend"));
    connect(end, &QAction::triggered, this, &TitleScreen::ConfirmExit);
}

void TitleScreen::Activate() {
    // Runs from the event loop once the screen is drawn, so a failure is reported here.
    RunHandler(services_, [this] {
        SoundCue(*player_, cues::kLauncherMusic);
        for (int family : {1, 2}) {
            for (const char* cartFile : CartFamily::Family(family).cartFiles) {
                ResetCartFile(cartFile);
            }
        }
    });
}

void TitleScreen::StartShop(const QString& programFile) {
    RunHandler(services_, [&] {
        StopSound(*player_);
        services_.StartProgram(programFile);
    });
}

void TitleScreen::ConfirmExit() {
    RunHandler(services_, [this] {
        SoundCue(*player_, cues::kLauncherQuestion);
        if (!services_.AskYesNo(this, QStringLiteral("「ミナトン」for Windows"),
                                QStringLiteral("終わります。いいですか？"))) {
            return;
        }
        hide();
        services_.EndProgram();
    });
}

}  // namespace minaton
