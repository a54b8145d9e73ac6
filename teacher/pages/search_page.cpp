// Every trip found by pupil, shop and period, each with its timeline; the trips found written
// out as CSV, a pupil's report, and a pupil's record deleted.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "shops/shop_names.h"
#include "teacher/desk/teacher_desk.h"
#include "teacher/pages/teacher_page.h"
#include "teacher/widgets/teacher_controls.h"
#include "teacher/widgets/teacher_services.h"
#include "teacher/widgets/trip_browser.h"

namespace minaton {

namespace {

// Finds trips by pupil, shop and period and lists them in a TripBrowser backed by the TripFilter
// found_, which is built on the desk's trip record. Show turns index 0 of each box, kEveryone or
// kEveryShop, into an empty string so that box filters nothing. The CSV export writes the trips
// found, while the PDF report and deleting a record need a single pupil chosen. The desk's
// PupilOpened brings this page forward through show_ and widens the period back to that pupil's
// first trip.
const QString kEveryone = QStringLiteral("（全員）");
// Index 0 of the shop box; Show passes an empty shop for it, as it does for index 0 of the pupil
// box.
const QString kEveryShop = QStringLiteral("（すべての売り場）");

class SearchPage : public TeacherPage {
public:
    explicit SearchPage(PageHost& host)
        : TeacherPage(QStringLiteral("記録をさがす")),
          desk_(host.desk),
          services_(host.services),
          show_(host.show),
          found_(&desk_.Trips()) {
        auto* layout = new QVBoxLayout(this);
        shop_ = ChoiceBox(QStringLiteral("売り場"));
        shop_->setObjectName(QStringLiteral("foundShop"));
        shop_->addItem(kEveryShop);
        // Shops are listed by their menu captions, and Show filters by the caption's text.
        for (const ShopEntry& shop : Shops()) shop_->addItem(QString::fromUtf8(shop.menuCaption));
        const QDate today = desk_.Now().date();
        const PupilAndPeriod filter = AddPupilAndPeriod(
            layout, today.addMonths(-1), today,
            {{BoxLabel(QStringLiteral("売り場"), QLatin1Char('U'), shop_)}, {shop_, 1}});
        pupil_ = filter.pupil;
        pupil_->setObjectName(QStringLiteral("foundPupil"));
        from_ = filter.from;
        to_ = filter.to;
        browser_ = new TripBrowser(desk_, &found_, QStringLiteral("見つかった買い物"),
                                   QStringLiteral("foundList"));
        layout->addWidget(browser_, 1);
        auto* actions = new QHBoxLayout;
        auto* csv = TallButton(QStringLiteral("CSVに書き出す"), QStringLiteral("exportCsv"));
        auto* pdf = TallButton(QStringLiteral("報告書（PDF）"), QStringLiteral("exportPdf"));
        auto* erase =
            TallButton(QStringLiteral("児童生徒の記録を消す"), QStringLiteral("deletePupil"));
        // The report tells every trip after its summary, unless the teacher asks for less.
        summaryOnly_ = new QCheckBox(QStringLiteral("まとめだけ"));
        summaryOnly_->setObjectName(QStringLiteral("summaryOnly"));
        actions->addWidget(csv);
        actions->addWidget(pdf);
        actions->addWidget(summaryOnly_);
        actions->addStretch(1);
        actions->addWidget(erase);
        layout->addLayout(actions);
        for (QComboBox* box : {pupil_, shop_}) {
            connect(box, &QComboBox::currentIndexChanged, this, [this] { Show(); });
        }
        for (QDateEdit* box : {from_, to_}) {
            connect(box, &QDateEdit::dateChanged, this, [this] { Show(); });
        }
        connect(csv, &QPushButton::clicked, this, [this] { ExportCsv(); });
        connect(pdf, &QPushButton::clicked, this, [this] { ExportPdf(); });
        connect(erase, &QPushButton::clicked, this, [this] { DeletePupil(); });
        // When trips change, the pupil box is refilled with kEveryone first, so index 0 keeps
        // meaning every pupil.
        connect(&desk_, &TeacherDesk::TripsChanged, this, [this] {
            const std::set<QString>& pupils = desk_.Pupils();
            KeepChoices(pupil_, QStringList{kEveryone} + QStringList(pupils.begin(), pupils.end()));
            Show();
        });
        connect(&desk_, &TeacherDesk::PupilOpened, this, &SearchPage::Open);
    }

private:
    void Show() {
        // Index 0 of either box means no filter and is passed as an empty string.
        found_.Choose(pupil_->currentIndex() > 0 ? pupil_->currentText() : QString(),
                      shop_->currentIndex() > 0 ? shop_->currentText() : QString(), from_->date(),
                      to_->date());
        browser_->ChooseFirstIfNone();
    }

    // The pupil's trips, every one the record holds, and the newest one's timeline.
    void Open(const QString& pupil) {
        // Brings this page forward before filling it.
        show_(this);
        // first starts at to_'s date and moves back to the pupil's earliest trip, by local date.
        // from_ only ever moves earlier: a trip three months before to_ widens the period to three
        // months, and a period that is already wider stays as it is.
        QDate first = to_->date();
        for (const TripSummary& trip : desk_.Trips().Trips()) {
            if (trip.pupil == pupil) first = std::min(first, trip.started.toLocalTime().date());
        }
        from_->setDate(std::min(from_->date(), first));
        // A pupil not in the box gives findText −1, which std::max turns into 0, meaning every
        // pupil.
        pupil_->setCurrentIndex(std::max(0, pupil_->findText(pupil)));
        Show();
        // Chooses the first trip found and puts focus on the list, so the keyboard can move
        // through it at once.
        if (found_.rowCount() > 0) browser_->List()->selectRow(0);
        browser_->List()->setFocus();
    }

    // The pupil chosen, or a word to the teacher to choose one `forWhat`.
    std::optional<QString> ChosenPupil(const QString& forWhat) {
        // Index 0 is every pupil, so only a real choice counts.
        if (pupil_->currentIndex() > 0) return pupil_->currentText();
        desk_.Tell(QStringLiteral("%1児童生徒を「児童生徒」で選んでください。").arg(forWhat));
        pupil_->setFocus();
        return std::nullopt;
    }

    void ExportCsv() {
        const QString path =
            services_.SaveFileName(this, QStringLiteral("CSVに書き出す"),
                                   QStringLiteral("学習の記録.csv"), QStringLiteral("CSV (*.csv)"));
        // An empty path means the teacher cancelled.
        if (path.isEmpty()) return;
        std::vector<QString> ids;
        // Only the trips the filter currently shows are written, passed by id.
        for (const TripSummary* trip : found_.Shown()) ids.push_back(trip->id);
        std::reverse(ids.begin(), ids.end());  // the oldest first, as the record keeps them
        desk_.Tell(QStringLiteral("書き出しています…"));
        // The export finishes through a callback; path is captured so the message can name the
        // file.
        desk_.ExportCsv(path, ids, [this, path](const DeskOutcome& outcome) {
            desk_.Tell(outcome.Said(QStringLiteral("%1 件の買い物を書き出しました: %2")
                                        .arg(QString::number(outcome.count), path),
                                    QStringLiteral("書き出せませんでした: "),
                                    QStringLiteral("書き出せませんでした。")));
        });
    }

    void ExportPdf() {
        const std::optional<QString> pupil = ChosenPupil(QStringLiteral("報告書の"));
        if (!pupil) return;
        const QString path = services_.SaveFileName(this, QStringLiteral("報告書（PDF）"),
                                                    QStringLiteral("学習の記録 %1.pdf").arg(*pupil),
                                                    QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return;
        desk_.Tell(QStringLiteral("報告書を作っています…"));
        // The report takes its pupil and period from the boxes; the shop box is not passed.
        desk_.ExportReport(
            {.pupil = *pupil,
             .school = desk_.Settings().School(),
             .from = from_->date(),
             .to = to_->date(),
             .trips = {},
             .tripDetails = !summaryOnly_->isChecked()},
            path, [this, path](const DeskOutcome& outcome) {
                desk_.Tell(outcome.Said(QStringLiteral("報告書を作りました: ") + path,
                                        QStringLiteral("報告書を作れませんでした: "),
                                        QStringLiteral("報告書を作れませんでした。")));
            });
    }

    void DeletePupil() {
        const std::optional<QString> pupil = ChosenPupil(QStringLiteral("記録を消す"));
        if (!pupil) return;
        if (!services_.Confirm(this, QStringLiteral("記録を消す"),
                               QStringLiteral("%1さんの記録をすべて消します。元にはもどせません。"
                                              "よろしいですか？")
                                   .arg(*pupil))) {
            return;
        }
        // The name is captured by value for the message, since the box may change before the
        // callback runs.
        desk_.DeletePupil(*pupil, [this, pupil = *pupil](const DeskOutcome& outcome) {
            desk_.Tell(outcome.Said(QStringLiteral("%1さんの記録（買い物 %2 件）を消しました。")
                                        .arg(pupil, QString::number(outcome.count)),
                                    {}, QStringLiteral("消せませんでした。")));
        });
    }

    TeacherDesk& desk_;
    TeacherServices& services_;
    // Called to bring this page forward in the window.
    std::function<void(TeacherPage*)> show_;
    // Built on the desk's trip record; holds the trips that the current choices select.
    TripFilter found_;
    QComboBox* pupil_;
    QComboBox* shop_;
    QDateEdit* from_;
    QDateEdit* to_;
    TripBrowser* browser_;
    QCheckBox* summaryOnly_;
};

}  // namespace

TeacherPage* MakeSearchPage(PageHost& host) { return new SearchPage(host); }

}  // namespace minaton
