/*
 * Checks the exact commands SoundCue and StopSound send to a player, which FakeServices records as
 * strings in one list.
 */
#include "common/sound_cue.h"

#include <gtest/gtest.h>

#include "tests/support/fake_services.h"

namespace minaton {
namespace {

TEST(SoundCue, ClosesOpensAndStartsInThatOrder) {
    testing::FakeServices services;
    auto player = services.NewSoundPlayer();
    SoundCue(*player, cues::kLauncherMusic);
    SoundCue(*player, cues::kWrong);
    StopSound(*player);
    // The first cue opens smusic.mid and ends with Play. The second goes straight to Close with no
    // Stop, opens Chimes2.wav and ends with Sound. StopSound adds the final Stop.
    const std::vector<std::string> expected{"Stop",
                                            "Close",
                                            "FileName=smusic.mid",
                                            "Open",
                                            "Play",  // leading stop
                                            "Close",
                                            "FileName=Chimes2.wav",
                                            "Open",
                                            "Sound",  // none
                                            "Stop"};
    EXPECT_EQ(services.playerCommands, expected);
}

}  // namespace
}  // namespace minaton
