#include "platform/sdl_sound_player.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/mixer_library.h"

namespace minaton {

namespace {

bool IsMidi(const std::string& fileName) {
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.ends_with(".mid") || lower.ends_with(".midi");
}

// The mixer has one music stream; this is the music that last started on it.
Mix_Music* g_startedMusic = nullptr;

bool IsReadableFile(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

struct SdlSoundPlayer::Media {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    int channel = -1;

    ~Media() {
        if (chunk != nullptr) Mixer()->FreeChunk(chunk);  // halts its channel too
        if (music != nullptr) {
            Mixer()->FreeMusic(music);  // halts the music if it is ours
            if (g_startedMusic == music) g_startedMusic = nullptr;
        }
    }
};

SdlSoundPlayer::SdlSoundPlayer() = default;
SdlSoundPlayer::~SdlSoundPlayer() { Close(); }

void SdlSoundPlayer::SetFileName(const std::string& fileName) { fileName_ = fileName; }

void SdlSoundPlayer::Execute(PlayerCommand command) {
    switch (command) {
        case PlayerCommand::Stop:
            Stop();
            break;
        case PlayerCommand::Close:
            Close();
            break;
        case PlayerCommand::Open:
            Open();
            break;
        case PlayerCommand::Play:
        case PlayerCommand::Sound:
            Start();
            break;
    }
}

void SdlSoundPlayer::Open() {
    Close();
    // A missing file never opens the device, so it plays nothing at all.
    if (fileName_.empty() || !IsReadableFile(fileName_)) return;
    const MixerLibrary* mixer = Mixer();
    if (mixer == nullptr) return;
    auto media = std::make_unique<Media>();
    if (IsMidi(fileName_)) {
        media->music = mixer->LoadMUS(fileName_.c_str());
        if (media->music == nullptr) return;
    } else {
        media->chunk = mixer->LoadWAV_RW(mixer->RWFromFile(fileName_.c_str(), "rb"), 1);
        if (media->chunk == nullptr) return;
    }
    media_ = std::move(media);
}

void SdlSoundPlayer::Start() {
    if (!media_) return;
    if (media_->music != nullptr) {
        if (Mixer()->PlayMusic(media_->music, 0) == 0) g_startedMusic = media_->music;
    } else {
        Stop();
        media_->channel = Mixer()->PlayChannelTimed(-1, media_->chunk, 0, -1);
    }
}

void SdlSoundPlayer::Stop() {
    if (!media_) return;
    if (media_->music != nullptr) {
        if (g_startedMusic == media_->music) Mixer()->HaltMusic();
    } else if (media_->channel >= 0 && Mixer()->GetChunk(media_->channel) == media_->chunk) {
        Mixer()->HaltChannel(media_->channel);
    }
}

void SdlSoundPlayer::Close() {
    Stop();
    media_.reset();
}

}  // namespace minaton
