/*
 * Shared helpers that the teacher's pages use to ask the desk for a change and to tell the teacher
 * how it went. Telling and TellingImported build callbacks that turn a DeskOutcome into one
 * message through desk.Tell. ImportChosenFile asks the services for a file and passes it to the
 * chosen desk import, together with a TellingImported callback. MayTakeOff puts a confirmation in
 * front of removals only.
 */
#include "teacher/pages/teacher_page.h"

#include "teacher/desk/teacher_desk.h"
#include "teacher/widgets/teacher_services.h"

namespace minaton {

std::function<void(const DeskOutcome&)> Telling(TeacherDesk& desk, const QString& done,
                                                const QString& failed) {
    // The desk is captured by reference, so it must outlive the callback. The refused text passed
    // to Said is left empty.
    return [&desk, done, failed](const DeskOutcome& outcome) {
        desk.Tell(outcome.Said(done, {}, failed));
    };
}

bool MayTakeOff(QWidget* parent, TeacherServices& services, bool takingOff, const QString& title,
                const QString& question) {
    // Short-circuits, so the services are asked nothing when the change is not a removal.
    return !takingOff || services.Confirm(parent, title, question);
}

void ImportChosenFile(QWidget* parent, TeacherDesk& desk, TeacherServices& services,
                      const ImportWords& words,
                      void (TeacherDesk::*import)(const QString& path,
                                                  std::function<void(const DeskOutcome&)> done)) {
    const QString path =
        services.OpenFileName(parent, words.title, QStringLiteral("CSV (*.csv *.txt)"));
    // An empty path means no file was chosen, so the desk is never called.
    if (path.isEmpty()) return;
    (desk.*import)(path, TellingImported(desk, words));
}

std::function<void(const DeskOutcome&)> TellingImported(TeacherDesk& desk,
                                                        const ImportWords& words) {
    // The words are captured as a copy, so the caller's ImportWords may go out of scope before the
    // outcome arrives.
    return [&desk, words](const DeskOutcome& outcome) {
        const QString taken = outcome.taken.isEmpty()
                                  ? QString()
                                  : QStringLiteral("（学級「%1」）").arg(outcome.taken);
        // Suppose 3 rows changed and taken is "1組". The message is then changed.arg(3) followed by
        // "（学級「1組」）". With 0 rows changed, `same` is used without a number.
        desk.Tell(outcome.Said(
            (outcome.count == 0 ? words.same : QString(words.changed).arg(outcome.count)) + taken,
            words.refused, words.failed));
    };
}

}  // namespace minaton
