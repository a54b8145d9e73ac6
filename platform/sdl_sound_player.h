#pragma once

#include <memory>
#include <string>

#include "common/sound_cue.h"

namespace minaton {

// The sound player of one screen over SDL2_mixer: WAVE files as mixer chunks on a channel of
// their own, MIDI files as the mixer's music. Anything that goes wrong gives silence.
//
// Commands return at once: they are carried out in order on one sound thread for the whole
// program, as loading the sound libraries and the MIDI synthesizer takes longer than a frame.
class SdlSoundPlayer : public SoundPlayer {
public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void SetFileName(const std::string& fileName) override;
    void Execute(PlayerCommand command) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Waits until the sound thread has carried out every command given so far.
void FinishSoundCommands();

}  // namespace minaton
