// Plays cues through the real player on SDL's disk audio driver, which writes every mixed
// sample to a file, so the test can tell sound from silence.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/sound_cue.h"
#include "platform/sdl_sound_player.h"

namespace minaton {
namespace {

// The file SDL writes; set per test run by the test command.
std::string DiskFile() {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    return file != nullptr ? file : "sdlaudio.raw";
}

std::size_t LoudSamples() {
    FinishSoundCommands();
    Mix_CloseAudio();  // flushes and closes the disk file
    SDL_Quit();
    std::ifstream in(DiskFile(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::size_t loud = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (sample > 256 || sample < -256) ++loud;
    }
    return loud;
}

void PlayFor(const std::string& file, CueMode mode, std::chrono::milliseconds time) {
    SdlSoundPlayer player;
    SoundCue(player, file, mode, true);
    std::this_thread::sleep_for(time);
}

// Each test runs in a process of its own (see the test command), as SDL opens the device once.
TEST(SdlSound, AChimeWritesSound) {
    PlayFor(std::string(MINATON_SOUND_DIR) + "/Chimes.wav", CueMode::Sound,
            std::chrono::milliseconds(600));
    EXPECT_GT(LoudSamples(), 1000u);
}

// Loading the sound libraries and the synthesizer takes several frames; the window's thread
// never waits for it.
TEST(SdlSound, TheMusicWritesSoundAndTheCueReturnsAtOnce) {
    SdlSoundPlayer player;
    const auto start = std::chrono::steady_clock::now();
    SoundCue(player, std::string(MINATON_SOUND_DIR) + "/smusic.mid", CueMode::Play, true);
    const auto cueTime = std::chrono::steady_clock::now() - start;
    EXPECT_LT(cueTime, std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_GT(LoudSamples(), 1000u);
}

TEST(SdlSound, AMissingFileWritesNothingAndRaisesNothing) {
    PlayFor("no-such-sound.wav", CueMode::Sound, std::chrono::milliseconds(300));
    EXPECT_EQ(LoudSamples(), 0u);
}

TEST(SdlSound, AnUnplayableFileIsSilent) {
    {
        std::ofstream out("broken.wav", std::ios::binary);
        out << "RIFF not really a wave file";
    }
    PlayFor("broken.wav", CueMode::Sound, std::chrono::milliseconds(300));
    EXPECT_EQ(LoudSamples(), 0u);
}

}  // namespace
}  // namespace minaton
