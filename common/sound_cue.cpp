/*
 * Drives a screen's sound player in a fixed command order: optionally stop, then close, name the
 * file, open, and play in the cue's mode; the Cue overload passes its fields on.
 */
#include "common/sound_cue.h"

namespace minaton {

void SoundCue(SoundPlayer& player, const std::string& fileName, CueMode mode, bool stopFirst) {
    if (stopFirst) player.Execute(PlayerCommand::Stop);
    player.Execute(PlayerCommand::Close);
    player.SetFileName(fileName);
    player.Execute(PlayerCommand::Open);
    player.Execute(mode == CueMode::Play ? PlayerCommand::Play : PlayerCommand::Sound);
}

void SoundCue(SoundPlayer& player, const Cue& cue) {
    SoundCue(player, cue.fileName, cue.mode, cue.stopFirst);
}

void StopSound(SoundPlayer& player) { player.Execute(PlayerCommand::Stop); }

}  // namespace minaton
