#include "record/store/kept_lists.h"

#include <QFileInfo>

#include "record/files/record_problems.h"
#include "record/store/record_store.h"

namespace minaton {

std::vector<ClassPupil> ClassListHere(const QString& record) {
    // No record yet: nothing is made for it.
    if (!QFileInfo::exists(record)) return {};
    try {
        return OnTheTiles(RecordStore(record).ClassPupils());
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
        return {};
    }
}

PupilOnTrip OnTheClassList(const QString& record, PupilOnTrip pupil) {
    if (pupil.id.isEmpty() || PupilWithId(ClassListHere(record), pupil.id) != nullptr) return pupil;
    // Another pupil's trips, or a pupil the teacher took off the list, would gain this one.
    ReportRecordProblem(
        QStringLiteral("ランチャーから渡された児童生徒の番号がクラスの名簿にない（または名簿から"
                       "外されている）ので、この買い物は名前だけで記録しました"));
    pupil.id.clear();
    return pupil;
}

ShopPractice PracticeIn(const QString& record, const QString& shop, const PupilOnTrip& pupil,
                        const std::function<bool(const ErrandCard&)>& usable) {
    // No record yet: nothing is made for it, and the shop is the everyday one.
    if (!QFileInfo::exists(record)) return {};
    try {
        const RecordStore store(record);
        ShopPractice practice;
        practice.offered = OfferedTo(store.RegisterLevels(), pupil.id);
        std::vector<ErrandCard> cards = CardsFor(store.ErrandCards(), shop, pupil.id);
        // Without a card for this shop and pupil, the pupil's trips are not read at all.
        if (cards.empty()) return practice;
        const std::set<QString> done = store.ErrandCardsDone(pupil.name, pupil.id);
        for (ErrandCard& card : cards) {
            if (done.count(card.id) == 0 && usable(card)) {
                practice.card = std::move(card);
                break;
            }
        }
        return practice;
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
        return {};
    }
}

}  // namespace minaton
