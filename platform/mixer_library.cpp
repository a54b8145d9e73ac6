#include "platform/mixer_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <initializer_list>

namespace minaton {

namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool Load(MixerLibrary& mixer) {
    void* sdl = dlopen(MINATON_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void* mix = dlopen(MINATON_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (sdl == nullptr || mix == nullptr) return false;
    return Bind(sdl, "SDL_SetHint", mixer.SetHint) &&
           Bind(sdl, "SDL_InitSubSystem", mixer.InitSubSystem) &&
           Bind(sdl, "SDL_RWFromFile", mixer.RWFromFile) && Bind(mix, "Mix_Init", mixer.Init) &&
           Bind(mix, "Mix_SetSoundFonts", mixer.SetSoundFonts) &&
           Bind(mix, "Mix_SetTimidityCfg", mixer.SetTimidityCfg) &&
           Bind(mix, "Mix_OpenAudio", mixer.OpenAudio) &&
           Bind(mix, "Mix_AllocateChannels", mixer.AllocateChannels) &&
           Bind(mix, "Mix_LoadMUS", mixer.LoadMUS) &&
           Bind(mix, "Mix_LoadWAV_RW", mixer.LoadWAV_RW) &&
           Bind(mix, "Mix_PlayMusic", mixer.PlayMusic) &&
           Bind(mix, "Mix_PlayChannelTimed", mixer.PlayChannelTimed) &&
           Bind(mix, "Mix_HaltMusic", mixer.HaltMusic) &&
           Bind(mix, "Mix_HaltChannel", mixer.HaltChannel) &&
           Bind(mix, "Mix_GetChunk", mixer.GetChunk) &&
           Bind(mix, "Mix_FreeChunk", mixer.FreeChunk) &&
           Bind(mix, "Mix_FreeMusic", mixer.FreeMusic);
}

bool FileExists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

bool OpenDevice(const MixerLibrary& mixer) {
    // SDL would otherwise take over SIGINT and SIGTERM and leave the program running when the
    // desktop asks it to end (at logout, at shutdown).
    mixer.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (mixer.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    mixer.Init(MIX_INIT_MID);
    // The built-in MIDI synthesizer looks for its configuration in the working directory first,
    // and follows it anywhere; it is given the system's by absolute path, or none at all.
    mixer.SetTimidityCfg(FileExists("/etc/timidity/timgm6mb.cfg") ? "/etc/timidity/timgm6mb.cfg"
                                                                  : "/nonexistent/timidity.cfg");
    // The small General MIDI bank the set depends on comes first: the launcher loads its tune
    // each time its title screen opens, and the system's default bank may be a far larger one
    // (140 MB) that keeps the screen from drawing for a tenth of a second or more.
    for (const char* soundFont :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        if (FileExists(soundFont)) {
            mixer.SetSoundFonts(soundFont);
            break;
        }
    }
    if (mixer.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
    mixer.AllocateChannels(16);
    return true;
}

}  // namespace

const MixerLibrary* Mixer() {
    static const MixerLibrary* const ready = []() -> const MixerLibrary* {
        static MixerLibrary mixer{};
        return Load(mixer) && OpenDevice(mixer) ? &mixer : nullptr;
    }();
    return ready;
}

}  // namespace minaton
