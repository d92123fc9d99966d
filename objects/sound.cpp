#include "objects/sound.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include "platform/platform.h"
#include "platform/sound/ezds.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "world/path.h"

enum { SOUND_PATH_MAX = 1024 };

static const char* const sound_files[SOUND_FIXED_COUNT] = {
    "./data/sound/bang1.wav",
    "./data/sound/bang2.wav",
    "./data/sound/bang3.wav",
    "./data/sound/bang4.wav",
    "./data/sound/hit1.wav",
    "./data/sound/hit2.wav",
    "./data/sound/hit3.wav",
    "./data/sound/bang.wav",
    "./data/sound/hyu.wav",
    "./data/sound/ka.wav",
    "./data/sound/can.wav",
    "./data/sound/cco.wav",
    "./data/sound/dan.wav",
    "./data/sound/bang5.wav",
};

static char library_path[SOUND_PATH_MAX];
static void* sound_library;
static DSinitFunction ds_init;
static DSloadFunction ds_load;
static DSplayFunction ds_play;
static DSreleaseFunction ds_release;
static DSendFunction ds_end;
static DSverFunction ds_ver;

void sound_set_library_path(const char* path)
{
    library_path[0] = 0;
    if (path && snprintf(library_path, sizeof library_path, "%s", path) >= (int)sizeof library_path)
        library_path[0] = 0;
}

// The module is opened by its full path only: a bare name would let whatever
// folder the game is started from supply code.
int sound_library_load(void)
{
    char default_path[SOUND_PATH_MAX];
    const char* path = library_path;
    if (!path[0]) {
        if (snprintf(default_path, sizeof default_path, "%sezds.so", platform_program_folder()) >=
            (int)sizeof default_path)
            return 0;
        path = default_path;
    }
    sound_library_free();
    sound_library = platform_library_open(path);
    if (!sound_library)
        return 0;
    ds_init = (DSinitFunction)platform_library_symbol(sound_library, "DSinit");
    ds_load = (DSloadFunction)platform_library_symbol(sound_library, "DSload");
    ds_play = (DSplayFunction)platform_library_symbol(sound_library, "DSplay");
    ds_release = (DSreleaseFunction)platform_library_symbol(sound_library, "DSrelease");
    ds_end = (DSendFunction)platform_library_symbol(sound_library, "DSend");
    ds_ver = (DSverFunction)platform_library_symbol(sound_library, "DSver");
    // A module without all six would be called through a null pointer later.
    if (!ds_init || !ds_load || !ds_play || !ds_release || !ds_end || !ds_ver) {
        sound_library_free();
        return 0;
    }
    return 1;
}

void sound_library_free(void)
{
    platform_library_close(sound_library);
    sound_library = nullptr;
    ds_init = nullptr;
    ds_load = nullptr;
    ds_play = nullptr;
    ds_release = nullptr;
    ds_end = nullptr;
    ds_ver = nullptr;
}

void sound_start(void)
{
    if (!sound_library)
        return;
    // No window handle: the module's audio device does not need one here.
    config.sound_on = (uint8_t)ds_init(nullptr);
    if (!config.sound_on)
        return;
    for (int slot = 0; slot < SOUND_FIXED_COUNT; slot++)
        sound_load(slot, sound_files[slot]);
}

void sound_end(void)
{
    if (sound_library)
        ds_end();
}

void sound_load(int slot, const char* path)
{
    if (!sound_library)
        return;
    char resolved[PATH_SIZE];
    path_resolve(resolved, sizeof resolved, path);
    ds_load(resolved, slot);
}

void sound_release(int slot)
{
    if (sound_library)
        ds_release(slot);
}

// Called by whatever makes a sound the player should hear, at the spot it happens.
void sound_play_at(float x, float y, float z, int slot, int base_volume)
{
    if (!config.sound_on || !sound_library)
        return;
    float dx = x - camera_x, dy = y - camera_y, dz = z - camera_z;
    float fade = 3 * sqrtf(dx * dx + dy * dy + dz * dz);
    if (!(fade < 100))  // also a position gone to infinity or NaN
        return;
    int volume = (int)((100 - fade) * (int8_t)base_volume * 0.01f);
    ds_play(slot, volume, 0);
}
