// The weapon table: 23 rows of 29 int16 columns, constant data read by row. Row 0
// is the empty hand, 13 the thrown bomb, 15 the carried case.
#pragma once

#include <stdint.h>

enum { WEAPON_COUNT = 23 };

// Rows handled specially by weapon handling, items, events and drawing.
enum {
    WEAPON_NONE = 0,          // the empty hand: never fires, holds spread at 0
    WEAPON_GLOCK_SEMI = 4,    // swapped with WEAPON_GLOCK_FULL by IN_FIRE_MODE
    WEAPON_CASE_BOMB = 13,    // thrown, not fired; one in the hand, the rest in reserve
    WEAPON_CASE = 15,         // carried only (mission events look for it); never fires
    WEAPON_GLOCK_FULL = 16,
    WEAPON_SV98 = 17,         // one round a magazine: a reload after every shot
    WEAPON_M870 = 19          // six pellets a shot
};

// WeaponSpec.scope.
enum {
    SCOPE_NONE = 0,    // no zoom: the zoom is cleared every frame
    SCOPE_LOW = 1,     // 30-degree zoomed view; the player's zoomed shots kick the aim
    SCOPE_SNIPER = 2,  // 15-degree zoomed view; shots kick the aim, unzoomed spread 20
    SCOPE_ZOOM = 3     // zoom key slows the mouse only; the view stays at 65 degrees
};

struct WeaponSpec {
    int16_t power;          //  0 damage power of the bullet
    int16_t penetration;    //  1
    int16_t fire_interval;  //  2 frames between shots
    int16_t bullet_speed;   //  3 steps of 0.25 unit per frame
    int16_t mag_size;       //  4
    int16_t reload_time;    //  5 frames
    int16_t recoil;         //  6
    int16_t spread_min;     //  7
    int16_t spread_max;     //  8
    int16_t hold_x, hold_y, hold_z;        //  9-11 hundredths, aim frame
    int16_t muzzle_x, muzzle_y, muzzle_z;  // 12-14
    int16_t eject_x, eject_y, eject_z;     // 15-17
    int16_t arm_model;      // 18 arms drawn with it: 8, 9 or 27
    int16_t semi_auto;      // 19 one shot per press
    int16_t scope;          // 20 0 none, 1 low power, 2 sniper, 3 zoom without optics
    int16_t texture;        // 21
    int16_t model;          // 22
    int16_t scale;          // 23 percent
    int16_t eject_up;       // 24 units of 0.012
    int16_t eject_side;     // 25 units of 0.012
    int16_t sound;          // 26 sound slot of the shot
    int16_t sound_volume;   // 27 percent
    int16_t suppressed;     // 28
};
static_assert(sizeof(WeaponSpec) == 29 * 2, "29 int16 columns");

extern const WeaponSpec weapon_specs[WEAPON_COUNT];
// HUD names; rows 0 and 15 are padded with spaces to 12 characters.
extern const char* const weapon_names[WEAPON_COUNT];

// The row of a weapon number; numbers outside the table (from a bad mission file)
// read as the empty hand.
inline const WeaponSpec& weapon_spec(int weapon)
{
    return weapon_specs[weapon >= 0 && weapon < WEAPON_COUNT ? weapon : 0];
}
