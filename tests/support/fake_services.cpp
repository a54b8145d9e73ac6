/*
 * Fakes the platform by appending each request to FakeServices' public fields, which tests read
 * afterwards; the sound players it hands out write into the same command log.
 */
#include "tests/support/fake_services.h"

#include <stdexcept>

namespace minaton::testing {

namespace {

class RecordingPlayer : public SoundPlayer {
public:
    // Keeps a reference to the owner's playerCommands, so the player must not outlive that
    // FakeServices.
    explicit RecordingPlayer(std::vector<std::string>& log) : log_(log) {}
    void SetFileName(const std::string& fileName) override {
        log_.push_back("FileName=" + fileName);
    }
    void Execute(PlayerCommand command) override {
        // Looked up by the command's integer value, so this order has to follow PlayerCommand's.
        static const char* const kNames[] = {"Stop", "Close", "Open", "Play", "Sound"};
        log_.push_back(kNames[static_cast<int>(command)]);
    }

private:
    std::vector<std::string>& log_;
};

}  // namespace

bool FakeServices::AskYesNo(QWidget*, const QString& title, const QString& text) {
    // Recorded before whileAsking runs and before the check for an answer, so a test still sees
    // the question when the call throws.
    questions.push_back({title, text});
    if (whileAsking) whileAsking();
    if (answers.empty())
        throw std::logic_error("the test gave no answer for: " + text.toStdString());
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

std::unique_ptr<SoundPlayer> FakeServices::NewSoundPlayer() {
    return std::make_unique<RecordingPlayer>(playerCommands);
}

void FakeServices::StartProgram(const QString& fileName) { startedPrograms.push_back(fileName); }

void FakeServices::ReportFatal(const std::exception& failure) {
    fatalFailures.push_back(failure.what());
}

void FakeServices::EndProgram() { ended = true; }

std::vector<std::string> FakeServices::CuesPlayed() const {
    std::vector<std::string> cues;
    std::string file;
    for (const std::string& command : playerCommands) {
        // 9 is the length of "FileName=". E.g. FileName=a, Open, Play, FileName=b, Sound gives
        // {"a", "b"}; a Play before any FileName gives "".
        if (command.starts_with("FileName=")) file = command.substr(9);
        if (command == "Play" || command == "Sound") cues.push_back(file);
    }
    return cues;
}

}  // namespace minaton::testing
