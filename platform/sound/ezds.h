// The sound module's exports, exactly as the game looks them up by name: C linkage,
// 32-bit integers. The module is built from platform/sound as ezds.so beside the
// program; the game opens it at run time and calls nothing else.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Sound slots 0-14; any other slot number is ignored.
enum { DS_SLOT_COUNT = 15 };

#define DS_EXPORT __attribute__((visibility("default")))

// Opens the audio device. The window is not needed here and may be null. Returns 1
// when sound is ready (also when it already was), 0 when no audio device opens.
DS_EXPORT int DSinit(void* window);
// Loads a wave file into a slot, replacing what it held. Returns 1 when the slot can
// be played; 0 for a file that does not load, a bad slot or before DSinit.
DS_EXPORT int DSload(const char* path, int slot);
// Starts a slot at volume 0-100 (clamped) and returns at once; the third argument
// is reserved and always 0. Returns 1 when the sound started.
DS_EXPORT int DSplay(int slot, int volume, int reserved);
// Empties a slot, stopping it where it sounds; harmless for an empty slot.
DS_EXPORT void DSrelease(int slot);
// Stops every sound, empties every slot and closes the audio device.
DS_EXPORT void DSend(void);
// The module's version, 100 for 1.00.
DS_EXPORT int DSver(void);

typedef int (*DSinitFunction)(void* window);
typedef int (*DSloadFunction)(const char* path, int slot);
typedef int (*DSplayFunction)(int slot, int volume, int reserved);
typedef void (*DSreleaseFunction)(int slot);
typedef void (*DSendFunction)(void);
typedef int (*DSverFunction)(void);

#ifdef __cplusplus
}
#endif
