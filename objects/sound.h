// Audible sound through the run-time sound module ezds.so (platform/sound): fifteen
// slots of wave files, played with a volume that falls with the distance from the
// camera. What the computer-controlled people hear is the noise table (noise.h).
#pragma once

// The sound slots, by what they are played for.
enum SoundSlot {
    SS_BANG1 = 0,          // weapon shots (the weapon table's sound column)
    SS_BANG2 = 1,
    SS_BANG3 = 2,
    SS_BANG4 = 3,
    SS_HIT_BLOCK = 4,      // a bullet hits a block, two times in three
    SS_HIT_PERSON = 5,     // a person is hit
    SS_HIT_BLOCK_2 = 6,    // a bullet hits a block, one time in three
    SS_EXPLOSION = 7,
    SS_BULLET_PASS = 8,    // a bullet passes close to the camera
    SS_SUPPRESSED = 9,     // shots of suppressed weapons
    SS_CAN = 10,           // hits on cans and computers
    SS_GRENADE_BOUNCE = 11,
    SS_THUD = 12,          // hits on chairs, boxes and cones
    SS_BANG5 = 13,         // weapon shots
    SS_ADDON = 14,         // named by an add-on mission's extra object file
    SOUND_SLOT_COUNT = 15,
    SOUND_FIXED_COUNT = 14  // slots loaded at start-up
};

// Where sound_library_load finds the module: by default the program's own folder +
// "ezds.so". Tests point it at a module of their own; a null path restores the
// default. Only a full path is ever opened.
void sound_set_library_path(const char* path);
// Start-up: loads the module and looks up its six functions; 1 on success, 0 when
// the module is missing or lacks one of them (nothing is then kept open).
int sound_library_load(void);
// Shutdown: unloads the module; later calls to this subject do nothing.
void sound_library_free(void);
// Start-up with sound_on set: initialises the module (its result replaces sound_on
// for the rest of the run) and, when that worked, loads slots 0-13.
void sound_start(void);
// Shutdown with sound_on set: ends the module.
void sound_end(void);
// Loads a wave file into a slot; the add-on article's sound (slot 14) is loaded so
// whether sound is on or not, and the module ignores it while sound is off.
void sound_load(int slot, const char* path);
// Empties a slot (slot 14 before each extra object file is read).
void sound_release(int slot);
// Plays a slot as heard from the camera: full base volume at the camera, fading to
// nothing at about 33 units; the base volume is read as a signed byte. Nothing is
// played while sound_on is 0.
void sound_play_at(float x, float y, float z, int slot, int base_volume);
