// Stands in for the platform in screen tests: records what the screens ask for.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen_flow.h"
#include "platform/services.h"
#include "tests/support/recorded_trip.h"

namespace minaton::testing {

class FakeServices : public PlatformServices {
public:
    struct Question {
        QString title;
        QString text;
    };

    bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
    std::unique_ptr<SoundPlayer> NewSoundPlayer() override;
    void StartProgram(const QString& fileName) override;
    void ReportFatal(const std::exception& failure) override;
    void EndProgram() override;

    // The files of the cues played, in order: the file name given before each Play or Sound.
    std::vector<std::string> CuesPlayed() const;

    std::deque<bool> answers;  // what the pupil answers to the next questions
    // What happens while a question is open, before it is answered.
    std::function<void()> whileAsking;
    std::vector<Question> questions;
    std::vector<std::string> playerCommands;  // "Stop", "Close", "FileName=x", "Open", "Sound"
    std::vector<QString> startedPrograms;
    std::vector<std::string> fatalFailures;
    bool ended = false;
    RecordedTrip trip;  // what the shop's screens noted for the learning record
};

class RecordingChanger : public ScreenChanger {
public:
    void GoToScreen(ScreenName target) override { targets.push_back(target); }
    std::vector<ScreenName> targets;
};

}  // namespace minaton::testing
