// Sound cues: how every screen drives its invisible sound player.
#pragma once

#include <string>

namespace minaton {

enum class PlayerCommand { Stop, Close, Open, Play, Sound };

// A screen's sound player (MMControl1): given a file name and then commands, carried out at once.
// It never fails towards its caller: a missing or unplayable file or no device means silence.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void SetFileName(const std::string& fileName) = 0;
    virtual void Execute(PlayerCommand command) = 0;
};

enum class CueMode { Play, Sound };

struct Cue {
    const char* fileName;
    CueMode mode;
    bool stopFirst;
};

// Every sound file the programs play, read from the working directory.
inline constexpr const char* kSoundFiles[] = {"smusic.mid", "endpinpon.wav", "Chimes.wav",
                                              "Chimes2.wav"};

// Every cue the programs play.
namespace cues {
inline constexpr Cue kLauncherMusic{"smusic.mid", CueMode::Play, true};
inline constexpr Cue kLauncherQuestion{"endpinpon.wav", CueMode::Play, false};
inline constexpr Cue kCheckoutQuestion{"endpinpon.wav", CueMode::Sound, true};
inline constexpr Cue kEndQuestion{"endpinpon.wav", CueMode::Sound, false};
inline constexpr Cue kRight{"Chimes.wav", CueMode::Sound, false};
inline constexpr Cue kWrong{"Chimes2.wav", CueMode::Sound, false};
}  // namespace cues

// Ends what the player was playing and plays the file once from its beginning.
void SoundCue(SoundPlayer& player, const std::string& fileName, CueMode mode, bool stopFirst);
void SoundCue(SoundPlayer& player, const Cue& cue);

// Ends playback; the device stays open.
void StopSound(SoundPlayer& player);

}  // namespace minaton
