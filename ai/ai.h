// The AI controller: drives every person the player does not drive, through the
// same input word as the player's controls. Once a frame it edits each driven
// person's input word (held bits stay set until a release, most releases come by
// chance) and update_humans then acts on the word as it does for the player. Four
// modes: patrol (walk the mission's path points, listen, look), alert (stand, turn
// to a hit, look harder), close and ranged combat (ai/combat.h); zombies get their
// own overrides at the end of their frame (ai/zombie.h).
//
// Every reference the controller follows (path_point, the next points, branch
// targets, the leader of a follow point, target) is checked against its table; one
// that leads nowhere leaves the person standing in patrol, still listening and
// looking, as the end of a path does.
#pragma once

#include <stdint.h>

#include "humans/human.h"

// Path point actions: PointRecord.p1 of a PT_PATH point. Mission events (PT_RELEASE)
// set a point to ACT_WALK; the controller reads the action afresh every frame.
enum {
    ACT_WALK = 0,       // walk to the point, then go on to the next (p2)
    ACT_RUN = 1,        // run to the point, then go on
    ACT_GUARD = 2,      // walk there and stay, looking around
    ACT_FOLLOW = 3,     // follow the person spawned from the person point p2 names
    ACT_HOLD = 4,       // as ACT_GUARD until the person has once been alerted, then go on
    ACT_FACE_WAIT = 5,  // walk there, face the point's angle, wait 166 frames, go on
    ACT_THROW = 6       // stand, throw the CASE BOMB at the point, go on
    // any other value: walk there and stand without looking around
};

// AiRecord.mode.
enum { AI_PATROL = 0, AI_ALERT = 1, AI_CLOSE_COMBAT = 2, AI_RANGED_COMBAT = 3 };

enum {
    AI_SKILL_COUNT = 6,        // rows of ai_skill_table, by Human.skill; row 0 is never driven
    AI_FACE_WAIT_FRAMES = 166, // patrol frames an ACT_FACE_WAIT point holds the person
    AI_CLOSE_RANGE = 20,       // close combat below this distance, ranged beyond
    AI_RANGED_LIMIT = 62       // ranged combat gives up beyond this distance
};

constexpr float AI_DEGREE = 0.017453292f;  // radians in a degree
constexpr float AI_HALF_TURN = 3.14159265f;
constexpr float AI_EYE_HEIGHT = 1.9f;      // eye point above the feet

// One per person index, for the whole run.
struct AiRecord {
    uint8_t mode;          // AI_*; 0 at mission start; above 3 runs no mode step
    int8_t target;         // person fought in the combat modes
    int32_t search_timer;  // frames in alert with no hit_dir pending; 0 outside alert
    int32_t wait_counter;  // frames waited at an ACT_FACE_WAIT point; 1 marks an
                           // ACT_HOLD point as alerted
    int16_t return_timer;  // frames left for walking back to the return point
    float return_x, return_z;        // where the person stood when it left patrol
    float prev_x, prev_y, prev_z;    // position at the end of its previous AI frame
};

// A row of ai_skill_table.
struct AiSkill {
    int8_t steadiness;       // combat corrects the aim unless r % (steadiness + 1 or 2) is 0
    int8_t trigger_odds;     // combat pulls the trigger when r % (odds or odds + 1) is 1
    int8_t vigilance;        // sight samples a frame and a bonus to the far sight range
    int8_t tolerance_steps;  // widens (or narrows, below 0) the firing tolerance
};

extern AiRecord ai_records[HUMAN_MAX];
extern const AiSkill ai_skill_table[AI_SKILL_COUNT];

// 1: the controller drives the player's person too (the simulator's autoplay); the
// word it leaves that person is kept across player control's rebuild from the keys.
extern int ai_drives_player;

// run 0, at mission start before the people are spawned: every AI record back to
// patrol with its timers and counters at 0. Otherwise, once a frame in the opening,
// the mission select and play, before update_humans: one AI frame for every living
// person with a skill of 1 to 5 that the player does not drive, in index order, and
// then the noise table is cleared (a noise is heard in one frame at most).
void ai_update(int run);

// Helpers shared by the steps of one AI frame (the controller, combat, zombies).
// Draws take one random number each, in the order they are called.

// One draw: 1 when r % n equals the remainder.
int ai_chance(int n, int remainder);
// The releases that open the patrol, alert and combat steps: one draw per bit, in
// the order fire, forward, back, strafe left, strafe right, look up, look down, turn
// left, turn right; a draw of 1 in odds[i] with remainder 0 clears the bit.
void ai_release(Human& human, const uint8_t odds[9]);
// The angle in -pi..pi by which the person would turn to face (x, z); below 0 left.
float ai_bearing(const Human& human, float x, float z);
// Sets the turn bit towards the bearing when it lies beyond the dead zone.
void ai_steer(Human& human, float bearing, float dead_zone);
// Looks up below the low and down above the high pitch, in degrees.
void ai_hold_pitch(Human& human, float low, float high);
// The slot in hand, 0 or 1, and the weapon in it.
int ai_hand_slot(const Human& human);
int ai_hand_weapon(const Human& human);
// 1 when the other slot's magazine and reserve hold a round.
int ai_other_loaded(const Human& human);
// With an empty magazine in hand and a draw of 1 in odds (remainder 1): reload when
// there is a reserve and a draw r % modulus is at most limit, else change to a
// loaded other slot, else drop the empty weapon (the CASE only when drops_case).
void ai_ammunition(Human& human, int odds, int modulus, int limit, int drops_case);
float ai_horizontal_distance(const Human& human, float x, float z);
// Feet to feet, in three dimensions.
float ai_distance(const Human& a, const Human& b);
// How far above the person's sight line the other stands, against tilt alone.
float ai_sight_elevation(const Human& human, const Human& other);
// The aim elevation error towards a point hd away and dy below the reference height.
float ai_aim_elevation(const Human& human, float hd, float dy);
// 1 when no block stops the segment between the two eye points.
int ai_line_of_sight(const Human& a, const Human& b);
// 1 when the point r ahead at the heading offset, height above the feet, is in a block.
int ai_probe_inside(const Human& human, float r, float offset, float height);
// 1 for a record that is neither free nor dead.
int ai_in_game(const Human& human);
// 1 when index names a person in the game of another side: a sight candidate.
int ai_enemy(const Human& human, int index);
// 1 when the person's HumanType row is of the zombie class.
int ai_zombie(const Human& human);
