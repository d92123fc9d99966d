// The sound module: fifteen slots of wave sounds mixed by SDL2_mixer at 44.1 kHz
// stereo. Every call is harmless before a successful DSinit and after DSend, so the
// game may load and release its add-on sound whether sound is on or not.
#include "platform/sound/ezds.h"

#include <sys/stat.h>

#include <SDL.h>
#include <SDL_mixer.h>

// Sixty-four voices: a firefight of several automatic weapons with their hits and
// passing bullets stays well below it; past it the oldest voice gives way.
enum { DS_RATE = 44100, DS_SPEAKERS = 2, DS_BUFFER_FRAMES = 1024, DS_VOICES = 64,
       DS_VERSION = 100 };

static int ready;
static Mix_Chunk* slots[DS_SLOT_COUNT];

static int slot_valid(int slot)
{
    return slot >= 0 && slot < DS_SLOT_COUNT;
}

// Volume 0-100 to the mixer's 0-128 amplitude along a square law: loudness grows
// about as the amplitude to the power 0.6, so the square makes equal volume steps
// sound like about equal loudness steps (50 is about half as loud as 100).
static int volume_to_amplitude(int volume)
{
    if (volume <= 0)
        return 0;
    if (volume > 100)
        volume = 100;
    int amplitude = (volume * volume * MIX_MAX_VOLUME + 5000) / 10000;
    return amplitude > 0 ? amplitude : 1;
}

int DSinit(void* window)
{
    (void)window;
    if (ready)
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    if (Mix_OpenAudio(DS_RATE, AUDIO_S16SYS, DS_SPEAKERS, DS_BUFFER_FRAMES) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    Mix_AllocateChannels(DS_VOICES);
    ready = 1;
    return 1;
}

int DSload(const char* path, int slot)
{
    if (!ready || !slot_valid(slot) || !path)
        return 0;
    DSrelease(slot);
    // Only a regular file: a pipe of the name an add-on gives would wait for a writer.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    slots[slot] = Mix_LoadWAV(path);
    return slots[slot] != nullptr;
}

int DSplay(int slot, int volume, int reserved)
{
    (void)reserved;
    if (!ready || !slot_valid(slot) || !slots[slot])
        return 0;
    // Every voice busy: the oldest sound gives way. A voice number of -1 would
    // address every channel at once, so a voice that freed up meanwhile is taken.
    int voice = Mix_GroupAvailable(-1);
    if (voice < 0) {
        voice = Mix_GroupOldest(-1);
        if (voice < 0)
            voice = Mix_GroupAvailable(-1);
        if (voice < 0)
            return 0;
        Mix_HaltChannel(voice);
    }
    Mix_Volume(voice, volume_to_amplitude(volume));
    return Mix_PlayChannel(voice, slots[slot], 0) >= 0;
}

void DSrelease(int slot)
{
    if (!slot_valid(slot) || !slots[slot])
        return;
    // Freeing a chunk first stops every voice that plays it.
    Mix_FreeChunk(slots[slot]);
    slots[slot] = nullptr;
}

void DSend(void)
{
    if (!ready)
        return;
    Mix_HaltChannel(-1);
    for (int slot = 0; slot < DS_SLOT_COUNT; slot++)
        DSrelease(slot);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ready = 0;
}

int DSver(void)
{
    return DS_VERSION;
}
