#include "platform/sdl_sound_player.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "platform/mixer_library.h"

namespace minaton {

namespace {

bool IsMidi(const std::string& fileName) {
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.ends_with(".mid") || lower.ends_with(".midi");
}

bool IsReadableFile(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Carries out the commands of every player, one after the other, off the window's thread.
class SoundThread {
public:
    static SoundThread& Instance() {
        // Never destroyed: a command may still run while the program ends.
        static SoundThread& thread = *new SoundThread;
        return thread;
    }

    void Post(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    SoundThread() {
        std::thread([this] { Run(); }).detach();
    }

    [[noreturn]] void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
};

// The mixer has one music stream; this is the music that last started on it. Only the sound
// thread touches it.
Mix_Music* g_startedMusic = nullptr;

}  // namespace

// What one player holds; only the sound thread touches it.
struct SdlSoundPlayer::State {
    std::string fileName;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    int channel = -1;

    ~State() { Close(); }

    void Open() {
        Close();
        // A missing file never opens the device, so it plays nothing at all.
        if (fileName.empty() || !IsReadableFile(fileName)) return;
        const MixerLibrary* mixer = Mixer();
        if (mixer == nullptr) return;
        if (IsMidi(fileName)) {
            music = mixer->LoadMUS(fileName.c_str());
        } else {
            chunk = mixer->LoadWAV_RW(mixer->RWFromFile(fileName.c_str(), "rb"), 1);
        }
    }

    void Start() {
        if (music != nullptr) {
            if (Mixer()->PlayMusic(music, 0) == 0) g_startedMusic = music;
        } else if (chunk != nullptr) {
            Stop();
            channel = Mixer()->PlayChannelTimed(-1, chunk, 0, -1);
        }
    }

    void Stop() {
        if (music != nullptr) {
            if (g_startedMusic == music) Mixer()->HaltMusic();
        } else if (chunk != nullptr && channel >= 0 && Mixer()->GetChunk(channel) == chunk) {
            Mixer()->HaltChannel(channel);
        }
    }

    void Close() {
        Stop();
        if (chunk != nullptr) Mixer()->FreeChunk(chunk);  // halts its channel too
        if (music != nullptr) {
            Mixer()->FreeMusic(music);  // halts the music if it is ours
            if (g_startedMusic == music) g_startedMusic = nullptr;
        }
        chunk = nullptr;
        music = nullptr;
        channel = -1;
    }
};

SdlSoundPlayer::SdlSoundPlayer() : state_(std::make_shared<State>()) {}

// The state goes with the last command that holds it, on the sound thread.
SdlSoundPlayer::~SdlSoundPlayer() {
    SoundThread::Instance().Post([state = std::move(state_)] { state->Close(); });
}

void SdlSoundPlayer::SetFileName(const std::string& fileName) {
    SoundThread::Instance().Post([state = state_, fileName] { state->fileName = fileName; });
}

void SdlSoundPlayer::Execute(PlayerCommand command) {
    SoundThread::Instance().Post([state = state_, command] {
        switch (command) {
            case PlayerCommand::Stop:
                state->Stop();
                break;
            case PlayerCommand::Close:
                state->Close();
                break;
            case PlayerCommand::Open:
                state->Open();
                break;
            case PlayerCommand::Play:
            case PlayerCommand::Sound:
                state->Start();
                break;
        }
    });
}

void FinishSoundCommands() {
    std::promise<void> done;
    SoundThread::Instance().Post([&done] { done.set_value(); });
    done.get_future().wait();
}

}  // namespace minaton
