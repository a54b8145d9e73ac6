/*
 * Copies what the school server keeps for the class into this computer's record. KeepServerCopy
 * opens the server, reads its class list and hands the same connection to KeepPracticeFrom, so a
 * server failure in either is caught and reported by KeepServerCopy.
 */
#include "record/server/server_copy.h"

#include "record/files/record_problems.h"
#include "record/server/school_server.h"
#include "record/store/record_store.h"

namespace minaton {

std::optional<std::vector<ClassPupil>> KeepServerCopy(const QString& service,
                                                      const QString& record) {
    std::vector<ClassPupil> list;
    try {
        SchoolServer server(service);
        list = server.ClassPupils();
        KeepPracticeFrom(server, record);
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
        return std::nullopt;
    }
    // An empty list from the server leaves the record's own list as it is, although the cards and
    // levels were already kept just above.
    if (list.empty()) return std::nullopt;
    try {
        RecordStore(record).ReplaceClassPupils(list);
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
    }
    // A record that could not be written still gives the server's list for this start.
    return OnTheTiles(list);
}

void KeepPracticeFrom(const SchoolServer& server, const QString& record) {
    const std::vector<ErrandCard> cards = server.ErrandCards();
    const std::vector<RegisterLevel> levels = server.RegisterLevels();
    if (cards.empty() && levels.empty()) return;
    try {
        RecordStore(record).ReplacePractice(cards, levels);
    } catch (const RecordFailure& failure) {
        ReportRecordProblem(QString::fromUtf8(failure.what()));
    }
}

}  // namespace minaton
