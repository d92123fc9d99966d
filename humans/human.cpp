/*
 * Holds the table of people and runs each person's frame. Spawning fills a free record from its
 * type row; update_humans then hands the record's index through the motion, damage and handling
 * steps, which work on the shared entry in humans. Position, velocity and hp left by one step are
 * what the next one finds, so the order of calls is part of the behaviour. The state field decides
 * whether a record is skipped, falls, or gets the full run.
 */
#include "humans/human.h"

#include "humans/damage.h"
#include "humans/handling.h"
#include "humans/motion.h"
#include "humans/weapon.h"
#include "world/vector.h"

Human humans[HUMAN_MAX];
// Runs parallel to humans by index but lies outside the record, so neither human_clear nor a spawn
// resets it.
int32_t slide_timer[HUMAN_MAX];

// One type a line: texture, upper_model, hp, skill, weapon_a, weapon_b, class.
const HumanType human_types[HUMAN_TYPE_COUNT] = {
    { 0, 38,  120, 4, 18,  8, 0},  //  0
    { 0, 38,  120, 4, 18,  2, 0},  //  1
    { 1,  0,  110, 3, 22,  3, 0},  //  2
    { 1,  0,  110, 3, 22, 10, 0},  //  3
    { 1,  0,  110, 3, 22, 17, 0},  //  4
    { 2,  0,  110, 3,  4,  7, 0},  //  5
    { 2,  0,  110, 3,  4, 17, 0},  //  6
    { 3,  0,  100, 4,  3,  0, 0},  //  7
    { 4,  0,  110, 4, 22, 14, 0},  //  8
    { 5, 38,  120, 3, 22,  1, 0},  //  9
    { 6,  0, 2500, 5,  6, 12, 1},  // 10
    { 7, 31,  100, 2, 21,  0, 0},  // 11
    { 7,  0,  100, 2,  5,  0, 0},  // 12
    {23,  0,  100, 1,  0,  0, 0},  // 13
    { 9, 33,  100, 2, 21,  0, 0},  // 14
    {10,  0,  100, 1,  0,  0, 0},  // 15
    {11,  0,  100, 1, 13, 21, 0},  // 16
    {12,  0,  100, 2,  7, 13, 0},  // 17
    {13, 35,   90, 1,  0,  0, 0},  // 18
    {14,  0,  100, 1,  0,  0, 0},  // 19
    {15,  0,  100, 1,  0,  0, 0},  // 20
    {16,  0,  100, 1,  0,  0, 0},  // 21
    {11, 31,  100, 1,  0,  0, 0},  // 22
    {14, 31,  100, 1,  0,  0, 0},  // 23
    {15, 31,  100, 1,  0,  0, 0},  // 24
    {16, 31,  100, 1,  0,  0, 0},  // 25
    { 8, 36,  115, 3,  5,  9, 0},  // 26
    {17, 36,  115, 3,  5, 12, 0},  // 27
    {18, 36,  115, 3, 21, 10, 0},  // 28
    {19,  0, 1000, 1,  0,  0, 2},  // 29
    {20,  0, 1000, 1,  0,  0, 2},  // 30
    {21,  0, 1000, 1,  0,  0, 2},  // 31
    {22, 35,  950, 1,  0,  0, 2},  // 32
    {24,  0,  100, 1,  0,  0, 0},  // 33
    {24, 31,  100, 2, 22,  0, 0},  // 34
    {25,  0,   95, 2,  3,  0, 0},  // 35
    {26,  0,  100, 1,  0,  0, 0},  // 36
    {26, 31,  100, 2, 21,  0, 0},  // 37
    {27, 31,  100, 2,  6,  0, 0},  // 38
    {28,  0,  105, 4,  5, 20, 0},  // 39
    {28, 31,  105, 4, 21,  0, 0},  // 40
    {29,  0,  100, 1,  0,  0, 0},  // 41
    {29, 31,  100, 5,  3,  0, 0},  // 42
};

// The order is fixed by HumanType.texture: type 13 has texture 23, which is riiman_g.bmp.
const char* const human_texture_paths[HUMAN_TEXTURE_COUNT] = {
    "./data/model/soldier_black.bmp",
    "./data/model/soldier_green.bmp",
    "./data/model/soldier_white.bmp",
    "./data/model/hage.bmp",
    "./data/model/soldier_violet.bmp",
    "./data/model/soldier_blue.bmp",
    "./data/model/robot.bmp",
    "./data/model/gs.bmp",
    "./data/model/soldier0.bmp",
    "./data/model/police.bmp",
    "./data/model/riiman.bmp",
    "./data/model/syatu.bmp",
    "./data/model/islam.bmp",
    "./data/model/woman.bmp",
    "./data/model/civ1.bmp",
    "./data/model/civ2.bmp",
    "./data/model/civ3.bmp",
    "./data/model/soldier1.bmp",
    "./data/model/soldier2.bmp",
    "./data/model/zombie1.bmp",
    "./data/model/zombie2.bmp",
    "./data/model/zombie3.bmp",
    "./data/model/zombie4.bmp",
    "./data/model/riiman_g.bmp",
    "./data/model/riiman_k.bmp",
    "./data/model/islam2.bmp",
    "./data/model/riiman_b.bmp",
    "./data/model/syatu2.bmp",
    "./data/model/soldier3.bmp",
    "./data/model/brenk.bmp",
};

static const float SPAWN_PITCH = -0.5235987f;  // 30 degrees down

// A slot's weapon at spawn: -1 (255 as a byte) is the type's default, and numbers
// outside the table leave the slot empty.
static int spawn_weapon(int weapon, int type_default)
{
    // Must precede the range check, which would turn both values into an empty slot. The default
    // is returned unchecked, so human_types must hold valid weapon rows.
    if (weapon == -1 || weapon == 255)
        return type_default;
    return weapon >= 0 && weapon < WEAPON_COUNT ? weapon : WEAPON_NONE;
}

int spawn_human(float x, float y, float z, float yaw, int type, int side,
                int weapon_a, int weapon_b, int path_point)
{
    if (type < 0 || type >= HUMAN_TYPE_COUNT)
        return -1;
    const HumanType& type_row = human_types[type];
    int index = 0;
    // The bound is tested first, so a full table never reads past its end. Corpses are not HS_FREE
    // and keep their records.
    while (index < HUMAN_MAX && humans[index].state != HS_FREE)
        index++;
    if (index == HUMAN_MAX)
        return -1;

    // Built aside and copied in whole, so nothing of the record's previous person survives.
    Human human = {};
    human.x = x;
    human.y = y;
    human.z = z;
    human.yaw = yaw;
    human.pitch = SPAWN_PITCH;
    // Starting from zero, the legs would swing round to the aim over several frames, as
    // motion_gait closes only 15 percent of the gap each time.
    human.leg_yaw = yaw;
    human.state = HS_ACTIVE;
    human.type = (int8_t)type;
    human.side = (int8_t)side;
    human.hp = type_row.hp;
    human.slot = 1;
    human.weapon[0] = (int8_t)spawn_weapon(weapon_a, type_row.weapon_a);
    human.weapon[1] = (int8_t)spawn_weapon(weapon_b, type_row.weapon_b);
    for (int slot = 0; slot < 2; slot++) {
        int mag_size = weapon_spec(human.weapon[slot]).mag_size;
        human.mag[slot] = (uint8_t)mag_size;
        // Stored in a byte, so mag_size must stay at 127 or less: 30 gives 60, but 128 would wrap
        // to 0.
        human.reserve[slot] = (uint8_t)(mag_size * 2);
    }
    human.skill = (int8_t)type_row.skill;
    human.path_point = (int16_t)path_point;
    // The zeroed record would otherwise read as a pending hit from heading 0.
    human.hit_dir = HIT_DIR_NONE;
    humans[index] = human;
    return index;
}

int human_hit_dir(float heading)
{
    wrap_angle(heading);
    int degrees = (int)(heading * 57.29579f);
    // A heading of 3.5 wraps to about -2.783, which is -159.47 degrees and gives -159.
    return degrees <= HIT_DIR_NONE ? 180 : degrees;
}

void human_clear(void)
{
    // The other fields stay stale until a spawn overwrites the record.
    for (Human& human : humans)
        human.state = HS_FREE;
}

// The steps of an alive person, in the order in which each sees the others' work.
static void update_alive(int index)
{
    Human& human = humans[index];
    // Saved before anything moves, because motion_collide and motion_guard put the person back
    // here.
    const float old_x = human.x, old_y = human.y, old_z = human.z;
    human.move_spread = 0;
    motion_turn(index);
    motion_gait(index);
    motion_move(index);
    motion_push(index);
    damage_zombie_blow(index);
    motion_collide(index, old_x, old_y, old_z);
    motion_fall(index);
    motion_guard(index, old_x, old_y, old_z);
    handling_low_health(index);
    handling_drop(index);
    handling_actions(index);
    // Comes last so that hp lost above, as in a hard landing, counts in the same frame.
    damage_death_check(index);
}

void update_humans(void)
{
    // Order shows in pushes: person 3 pushing person 5 changes a velocity that 5 still uses this
    // frame, while person 1 feels it only in the next.
    for (int index = 0; index < HUMAN_MAX; index++) {
        Human& human = humans[index];
        if (human.state == HS_FREE)
            continue;
        // Halved before the steps, so a kick added during them stays whole until the next frame.
        human.weapon_kick *= 0.5f;
        if (human.state == HS_DYING)
            damage_dying_step(index);
        else if (human_alive(human))
            update_alive(index);
        // Counted after the steps, so a state entered there with a count of 0 reads 1 in the next
        // frame's steps.
        human.state_time++;
    }
}
