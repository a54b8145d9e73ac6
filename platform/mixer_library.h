// SDL2 and SDL2_mixer, loaded on the first sound rather than at start-up: they pull in some
// forty libraries (sound servers, synthesizers, codecs) that a program showing its first window
// does not need.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace minaton {

struct MixerLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_RWFromFile) RWFromFile;
    decltype(&Mix_Init) Init;
    decltype(&Mix_SetSoundFonts) SetSoundFonts;
    decltype(&Mix_SetTimidityCfg) SetTimidityCfg;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_GetChunk) GetChunk;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_FreeMusic) FreeMusic;
};

// The libraries with the audio device open, or null when either is missing or no device opens.
const MixerLibrary* Mixer();

}  // namespace minaton
