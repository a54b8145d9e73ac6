/*
 * Lets the teacher choose which coins and notes a register shows, with one picture check box per
 * kind of money in a two-row grid. Offered() reads the choice back as a mask whose bit row stands
 * for kMoney[row]. When the pupil may follow the class, an extra box greys the money boxes while
 * checked and makes Offered() return 0. accept() refuses a mask of 0 unless that box is checked.
 */
#include "teacher/dialogs/register_level_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "teacher/widgets/teacher_controls.h"

namespace minaton {

namespace {

constexpr int kMoneyIconHeight = 48;

}  // namespace

RegisterLevelDialog::RegisterLevelDialog(const QString& whose, std::uint16_t offered,
                                         bool asTheClass, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("レジで使うお金"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("%1のレジに出すお金を選びます。選ばなかったお金は、絵も入れる所も出ません。")
            .arg(whose)));
    if (asTheClass) {
        asTheClass_ = new QCheckBox(QStringLiteral("学級と同じにする(&C)"));
        asTheClass_->setObjectName(QStringLiteral("asTheClass"));
        // A value IsOfferable rejects starts the dialog following the class.
        asTheClass_->setChecked(!IsOfferable(offered));
        layout->addWidget(asTheClass_);
    }
    auto* grid = new QGridLayout;
    // placed[0] counts coins and placed[1] counts notes; money.note picks the counter, so each box
    // takes the next free column in its own row.
    std::array<int, 2> placed{};  // coins and notes so far
    for (int row = 0; row < kMoneyKinds; ++row) {
        const Money& money = kMoney[std::size_t(row)];
        auto* box = new QCheckBox(QString::fromUtf8(money.spoken));
        box->setObjectName(QStringLiteral("money%1").arg(money.yen));
        const QPixmap picture = QPixmap(QString::fromUtf8(money.picture))
                                    .scaledToHeight(kMoneyIconHeight, Qt::SmoothTransformation);
        box->setIcon(QIcon(picture));
        box->setIconSize(picture.size());
        box->setMinimumHeight(kTallControl);
        // Bit row of offered decides each box, e.g. offered 0b101 checks rows 0 and 2; a value
        // IsOfferable rejects checks every box.
        box->setChecked(!IsOfferable(offered) || (offered & (1u << row)) != 0);
        money_[std::size_t(row)] = box;
        // Coins above, notes below, as at the register.
        grid->addWidget(box, money.note ? 1 : 0, placed[money.note]++);
        if (asTheClass_ != nullptr) {
            box->setEnabled(!asTheClass_->isChecked());
            // setDisabled follows the class box, so checking it greys every money box and
            // unchecking frees them; their ticks are kept but Offered() ignores them.
            connect(asTheClass_, &QCheckBox::toggled, box, &QCheckBox::setDisabled);
        }
    }
    layout->addLayout(grid);
    problem_ = ProblemLine(QStringLiteral("levelProblem"));
    layout->addWidget(problem_);
    layout->addWidget(OkAndCancel(this));
}

std::uint16_t RegisterLevelDialog::Offered() const {
    if (asTheClass_ != nullptr && asTheClass_->isChecked()) return 0;
    std::uint16_t offered = 0;
    for (int row = 0; row < kMoneyKinds; ++row) {
        if (money_[std::size_t(row)]->isChecked()) offered |= std::uint16_t(1u << row);
    }
    return offered;
}

void RegisterLevelDialog::accept() {
    // 0 with the class box checked means the class's level and is accepted; 0 otherwise means no
    // money was chosen.
    if (Offered() == 0 && (asTheClass_ == nullptr || !asTheClass_->isChecked())) {
        problem_->setText(QStringLiteral("お金を 1 つ以上選んでください"));
        return;
    }
    QDialog::accept();
}

}  // namespace minaton
