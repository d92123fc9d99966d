// The settings file config.dat: 47 bytes, one unsigned byte per setting, written by
// the settings tool (tools/config) and read once at start-up.
#pragma once

#include <stdint.h>

enum { CONFIG_SIZE = 47, KEY_LIST_COUNT = 75 };

struct Config {
    uint8_t key_look_up;       //  0 held: IN_LOOK_UP
    uint8_t key_look_down;     //  1 held: IN_LOOK_DOWN
    uint8_t key_turn_left;     //  2 held: IN_TURN_LEFT
    uint8_t key_turn_right;    //  3 held: IN_TURN_RIGHT
    uint8_t key_forward;       //  4 held: IN_FORWARD
    uint8_t key_back;          //  5 held: IN_BACK
    uint8_t key_strafe_left;   //  6 held: IN_STRAFE_LEFT
    uint8_t key_strafe_right;  //  7 held: IN_STRAFE_RIGHT
    uint8_t key_walk;          //  8 held: IN_WALK
    uint8_t key_jump;          //  9 pressed: IN_JUMP
    uint8_t key_reload;        // 10 pressed: IN_RELOAD
    uint8_t key_drop;          // 11 pressed: IN_DROP
    uint8_t key_zoom;          // 12 pressed: toggles zoom_on
    uint8_t key_fire_mode;     // 13 pressed: IN_FIRE_MODE
    uint8_t key_switch;        // 14 pressed: IN_CHANGE
    uint8_t key_weapon_1;      // 15 pressed in slot 1: IN_CHANGE
    uint8_t key_weapon_2;      // 16 pressed in slot 0: IN_CHANGE
    uint8_t key_fire;          // 17 IN_FIRE, held or pressed by weapon
    uint8_t mouse_speed;       // 18 sensitivity x 0.01 (x 0.006 zoomed)
    uint8_t full_screen;       // 19 non-zero: full screen
    uint8_t sound_on;          // 20 non-zero: sound; cleared when it cannot start
    uint8_t effects;           // 21 non-zero: richer effects and wall marks
    uint8_t brightness;        // 22 white overlay alpha = low 8 bits of value x 5
    uint8_t invert_mouse;      // 23 non-zero: vertical mouse inverted
    uint8_t frame_skip;        // 24 non-zero: frames that are multiples of 3 not drawn
    uint8_t sight_style;       // 25 aiming mark: 0 characters, 1 lines, other none
    uint8_t reserved[21];      // 26-46
};
static_assert(sizeof(Config) == CONFIG_SIZE, "config.dat is 47 bytes");

extern Config config;

// Reads the settings file into config. A short file leaves the missing bytes 0.
// Returns 0, after the message box "config data open failed", when it is not a
// readable regular file (a folder or a device of that name included); config is
// then left as it was.
int read_config(const char* path);
// The file's bytes, as read_config and the settings tool read them: 1 for a readable
// regular file, the missing bytes of a short one 0; 0 otherwise, with errno saying
// why and the bytes untouched.
int config_file_read(const char* path, uint8_t bytes[CONFIG_SIZE]);

// The virtual-key code of a key index, or 0 for an index outside the key list (a
// bad settings file binds such a key to nothing).
int config_key_code(int key_index);

// Key names for the settings tool ("W", "SPACE", "MOUSE_LEFT", "NUMPAD_0" ...).
const char* config_key_name(int key_index);
// The key index of a name (any letter case), or -1.
int config_key_index(const char* name);
