// People: the 96-record Human table, the person states, the input bits, the
// HumanType table and the person textures. Whoever drives a person writes only its
// input word; update_humans acts on it alike for the player and the AI.
#pragma once

#include <stdint.h>

enum { HUMAN_MAX = 96, HUMAN_TYPE_COUNT = 43, HUMAN_TEXTURE_COUNT = 30 };

enum { HIT_DIR_NONE = -180 };  // Human.hit_dir when no hit is pending

// Person states.
enum {
    HS_FREE = 0,       // record not in use
    HS_DEAD = 1,       // corpse
    HS_ACTIVE = 2,     // alive; the only state that fires, throws, reloads, changes, drops
    HS_RELOADING = 3,  // alive, refilling the magazine
    HS_DYING = 4,      // falling for 15 frames
    HS_CHANGING = 5    // alive, changing weapons for 10 frames
};

// Input bits of Human.input.
enum {
    IN_LOOK_UP = 0x0001,
    IN_LOOK_DOWN = 0x0002,
    IN_TURN_LEFT = 0x0004,
    IN_TURN_RIGHT = 0x0008,
    IN_FORWARD = 0x0010,
    IN_BACK = 0x0020,
    IN_STRAFE_LEFT = 0x0040,
    IN_STRAFE_RIGHT = 0x0080,
    IN_JUMP = 0x0100,
    IN_FIRE = 0x0200,
    IN_RELOAD = 0x0400,
    IN_CHANGE = 0x0800,
    IN_DROP = 0x1000,
    IN_WALK = 0x2000,
    IN_FIRE_MODE = 0x4000
};

// Human type classes.
enum { HC_NORMAL = 0, HC_ROBOT = 1, HC_ZOMBIE = 2 };

struct Human {
    float x, y, z;          // position of the feet
    float yaw;              // aim heading
    float tilt;             // body tilt while dying, positive backward
    float pitch;            // aim elevation, within +-70 degrees while alive
    float weapon_kick;      // extra elevation of arms and weapon, halved every frame
    float leg_yaw;          // heading of the legs
    float vy;               // vertical speed
    float vx, vz;           // horizontal velocity, halved every frame
    float yaw_rate, pitch_rate;  // keyboard turning and looking speeds
    int8_t leg_frame;       // 0 standing, 1-12 running, 13-20 walking
    int8_t leg_count;       // sub-counter advancing leg_frame
    uint8_t gait;           // 0 standing, 1 running, 2 walking
    uint8_t state;          // HS_*
    uint8_t state_time;     // frames in the state, wrapping at 256
    int8_t type;            // HumanType row
    int8_t side;            // team
    int16_t hp;             // hit points
    int8_t slot;            // weapon slot in hand, 0 or 1
    int8_t shot_delay;      // frames until the weapon may fire again
    int8_t spread;          // accuracy penalty, steps of 0.15 degree
    int8_t move_spread;     // this frame's movement penalty
    int8_t weapon[2];       // WeaponSpec row per slot; 0 = empty
    uint8_t mag[2];         // rounds in the magazine per slot
    uint8_t reserve[2];     // spare rounds per slot
    uint16_t input;         // IN_* bits of this frame
    int8_t skill;           // AI skill 0-5; 0 = the AI leaves the person alone
    int16_t path_point;     // point the AI heads for
    int16_t hit_dir;        // degrees toward the last hit; -180 = none pending
};

struct HumanType {
    int16_t texture;        // person texture list index
    int16_t upper_model;    // model of the upper body
    int16_t hp;
    int16_t skill;
    int16_t weapon_a;       // default weapon of slot 0
    int16_t weapon_b;       // default weapon of slot 1
    int16_t type_class;     // HC_*
};

extern Human humans[HUMAN_MAX];  // a person keeps its index for the whole mission
extern const HumanType human_types[HUMAN_TYPE_COUNT];
extern const char* const human_texture_paths[HUMAN_TEXTURE_COUNT];  // by HumanType.texture
// Per person: above 0 while sliding down a steep slope; kept from one mission to the next.
extern int32_t slide_timer[HUMAN_MAX];

// The class of a person's type (HC_*); a type outside the table counts as HC_NORMAL.
inline int human_class(const Human& human)
{
    return human.type >= 0 && human.type < HUMAN_TYPE_COUNT ? human_types[human.type].type_class
                                                            : (int)HC_NORMAL;
}

// Alive: moving, and able to fire, reload and change weapons.
inline int human_alive(const Human& human)
{
    return human.state == HS_ACTIVE || human.state == HS_RELOADING || human.state == HS_CHANGING;
}

// Mission start: creates a person in the lowest free record, in HS_ACTIVE with slot 1
// in hand, full magazines and two more in reserve, looking 30 degrees down, and
// returns its index. A weapon of -1 (or 255) takes the type's default; any other
// weapon outside 0-22 gives an empty slot. A type outside 0-42, or a full table,
// writes nothing and returns -1.
int spawn_human(float x, float y, float z, float yaw, int type, int side,
                int weapon_a, int weapon_b, int path_point);

// The hit_dir of a blow or blast coming from the heading: wrapped to -pi..pi, in
// whole degrees truncated toward zero, with -180 or less stored as 180 so that -180
// keeps meaning "no hit pending". Bullets and zombie blows pass their own heading +
// pi, bomb blasts the heading from the person toward the blast.
int human_hit_dir(float heading);

// Mission start: frees every record.
void human_clear(void);

// Once per frame, in play and behind the opening and the menu, after the drivers have
// written the input words and before grenades, bullets and items move: every used
// record in index order, alive people through motion, the zombie blow, weapon
// handling and the death check; dying people fall; everyone counts state_time.
void update_humans(void);
