// The class's settings on this computer and the school server's names; the PIN changed.
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "assets/school_name.h"
#include "record/server/school_server.h"
#include "record/store/trip_recorder.h"
#include "teacher/desk/learning_logs.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/dialogs/pin_dialog.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/teacher_controls.h"
#include "teacher/widgets/teacher_services.h"

namespace minaton {

namespace {

// Edits the class settings that desk_ holds: the pupil's name, the school name, music on the start
// screen, the home page, and the two service names on the school server. It also changes the PIN.
// Every box starts from desk_.Settings(). Fields set in the administrator's file (settings.held)
// are disabled, and a label above the note explains them. Save checks the home page and the
// service names, then copies the settings with the boxes' values and hands the copy to
// SaveSettings. ChangePin asks a PinDialog for a new PIN and passes its hash to SavePin.
class SettingsPage : public TeacherPage {
public:
    explicit SettingsPage(PageHost& host)
        : TeacherPage(QStringLiteral("設定")), desk_(host.desk), services_(host.services) {
        const ClassSettings& settings = desk_.Settings();
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        pupil_ = TextBox(QStringLiteral("この計算機で学習する児童生徒"), ThisComputersPupil());
        pupil_->setText(settings.pupil);
        school_ = TextBox(QStringLiteral("学校名"), kSchoolName);
        school_->setText(settings.school);
        homePage_ = TextBox(QStringLiteral("学校のホームページ"), QStringLiteral("https://…"));
        homePage_->setText(settings.homePage);
        music_ = new QCheckBox(QStringLiteral("はじめの画面で音楽を流す"));
        music_->setChecked(settings.music);
        music_->setMinimumHeight(kTallControl);
        server_ = TextBox(QStringLiteral("記録を送る先"));
        server_->setText(settings.server);
        teacherServer_ =
            TextBox(QStringLiteral("先生が記録を読む先"), QStringLiteral("空なら上と同じ"));
        teacherServer_->setText(settings.teacherServer);
        form->addRow(QStringLiteral("この計算機で学習する児童生徒"), pupil_);
        form->addRow(QStringLiteral("学校名（はじめの画面とレジ）"), school_);
        form->addRow(QString(), music_);
        form->addRow(QStringLiteral("学校のホームページ（学習ログ）"), homePage_);
        layout->addLayout(form);
        // The server is set up once for the school by whoever looks after its computers.
        auto* server = new QGroupBox(QStringLiteral("学校のサーバー（管理者の方が設定します）"));
        auto* serverForm = new QFormLayout(server);
        serverForm->addRow(QStringLiteral("記録を送る先"), server_);
        serverForm->addRow(QStringLiteral("先生が記録を読む先"), teacherServer_);
        auto* serverNote = new QLabel(QStringLiteral(
            "空のままなら、記録はこの計算機の中だけに残ります。入れる名前は、管理者の方が"
            "学校のサーバーを用意したときに決めたものです（説明書の「学校のサーバーにつなぐ」）"
            "。"));
        serverNote->setWordWrap(true);
        serverForm->addRow(serverNote);
        layout->addWidget(server);
        auto* note =
            new QLabel(QStringLiteral("変えた設定は、次にプログラムを始めたときから使われます。"));
        note->setWordWrap(true);
        layout->addWidget(note);
        auto* actions = new QHBoxLayout;
        auto* save = TallButton(QStringLiteral("設定を保存する"), QStringLiteral("saveSettings"));
        auto* pin = TallButton(QStringLiteral("暗証番号を変える"), QStringLiteral("changePin"));
        // What the administrator's file holds is shown, never changed here.
        const HeldBySystem& held = settings.held;
        // Each held field is disabled, and a label names the administrator's file.
        if (held.Any()) {
            pupil_->setEnabled(!held.pupil);
            school_->setEnabled(!held.school);
            homePage_->setEnabled(!held.homePage);
            music_->setEnabled(!held.music);
            server_->setEnabled(!held.server);
            teacherServer_->setEnabled(!held.teacherServer);
            // The PIN button is also disabled when the PIN is held.
            pin->setEnabled(!held.pin);
            auto* byAdministrator = new QLabel(
                QStringLiteral(
                    "灰色の欄は、管理者が決めた設定です（%1）。ここでは変えられません。%2")
                    .arg(
                        settings.files.system,
                        held.pin ? QStringLiteral("暗証番号も管理者が決めています。") : QString()));
            // Plain text, so the file path is shown exactly as written.
            byAdministrator->setTextFormat(Qt::PlainText);
            byAdministrator->setWordWrap(true);
            // Placed just above the note about when changed settings take effect.
            layout->insertWidget(layout->indexOf(note), byAdministrator);
        }
        actions->addWidget(save);
        actions->addWidget(pin);
        actions->addStretch(1);
        layout->addLayout(actions);
        layout->addStretch(1);
        connect(save, &QPushButton::clicked, this, [this] { Save(); });
        connect(pin, &QPushButton::clicked, this, [this] { ChangePin(); });
    }

private:
    void Save() {
        if (const QString page = homePage_->text().trimmed();
            !page.isEmpty() && !IsHomePage(page)) {
            desk_.Tell(
                QStringLiteral("学校のホームページは https:// で始まるアドレスにしてください。"));
            homePage_->setFocus();
            return;
        }
        // Each service name may be empty, which the note says keeps records on this computer only;
        // otherwise it must pass IsServiceName. The first bad box gets focus and nothing is saved.
        for (QLineEdit* box : {server_, teacherServer_}) {
            const QString service = box->text().trimmed();
            if (!service.isEmpty() && !IsServiceName(service)) {
                desk_.Tell(QStringLiteral("接続の名前には、英数字と - _ . だけが使えます。"));
                box->setFocus();
                return;
            }
        }
        // Starts from the current settings, so values this page does not show, such as held and
        // files, are kept.
        ClassSettings changed = desk_.Settings();
        // The pupil and school names are kept as typed; the other text fields are trimmed.
        changed.pupil = pupil_->text();
        changed.school = school_->text();
        changed.homePage = homePage_->text().trimmed();
        changed.music = music_->isChecked();
        changed.server = server_->text().trimmed();
        changed.teacherServer = teacherServer_->text().trimmed();
        // On failure, the message names the user's settings file.
        if (!desk_.SaveSettings(changed)) {
            desk_.Tell(QStringLiteral("設定を保存できませんでした（%1）。")
                           .arg(desk_.Settings().files.user));
            return;
        }
        desk_.Tell(QStringLiteral("設定を保存しました。"));
    }

    void ChangePin() {
        // Checked again here, even though the button is disabled when the PIN is held.
        if (desk_.Settings().held.pin) {
            desk_.Tell(QStringLiteral("暗証番号は管理者が決めています。ここでは変えられません。"));
            return;
        }
        PinDialog dialog(PinDialog::New{}, this);
        if (!services_.Run(dialog)) return;
        // Only the dialog's hash is saved; a cancelled dialog returns earlier and changes nothing.
        desk_.Tell(desk_.SavePin(dialog.Hash())
                       ? QStringLiteral("暗証番号を変えました。")
                       : QStringLiteral("暗証番号を保存できませんでした。"));
    }

    TeacherDesk& desk_;
    TeacherServices& services_;
    QLineEdit* pupil_;
    QLineEdit* school_;
    QLineEdit* homePage_;
    QCheckBox* music_;
    QLineEdit* server_;
    QLineEdit* teacherServer_;
};

}  // namespace

TeacherPage* MakeSettingsPage(PageHost& host) { return new SettingsPage(host); }

}  // namespace minaton
