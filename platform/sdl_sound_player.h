#pragma once

#include <memory>
#include <string>

#include "common/sound_cue.h"

namespace minaton {

// The sound player of one screen over SDL2_mixer: WAVE files as mixer chunks on a channel of
// their own, MIDI files as the mixer's music. Anything that goes wrong gives silence.
class SdlSoundPlayer : public SoundPlayer {
public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void SetFileName(const std::string& fileName) override;
    void Execute(PlayerCommand command) override;

private:
    struct Media;
    void Open();
    void Start();
    void Stop();
    void Close();

    std::string fileName_;
    std::unique_ptr<Media> media_;
};

}  // namespace minaton
