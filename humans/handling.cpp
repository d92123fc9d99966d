#include "humans/handling.h"

#include <math.h>

#include "humans/human.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "world/vector.h"

static const float DEGREE = 0.017453289f;
static const float HALF_DEGREE = 0.00872664451599121f;  // a point of recoil kicks this much
static const float HALF_TURN = 3.141592f;
static const float SPREAD_STEP = 0.0026179934f;         // 0.15 degree a point of spread
static const float SHOULDER_HEIGHT = 1.6f;
static const float EYE_HEIGHT = 1.9f;

// Step 3j.
void handling_low_health(int index)
{
    Human& human = humans[index];
    if (human.hp < 40)
        human.move_spread += 3;
}

// Step 3k: the weapon is tossed forward from the shoulders; the empty slot stays in hand.
void handling_drop(int index)
{
    Human& human = humans[index];
    int slot = human.slot & 1;
    int weapon = human.weapon[slot];
    if (!(human.input & IN_DROP) || weapon == WEAPON_NONE || human.state != HS_ACTIVE)
        return;
    item_spawn(human.x + sinf(human.yaw) * 0.5f, human.y + SHOULDER_HEIGHT,
               human.z + cosf(human.yaw) * 0.5f, human.yaw + HALF_TURN, weapon, human.mag[slot],
               human.reserve[slot], human.yaw, 0.15f, 0);
    human.weapon[slot] = WEAPON_NONE;
    human.mag[slot] = 0;
    human.reserve[slot] = 0;
}

// A point given in hundredths in the aim frame (x right, y up, z forward from the
// shoulder), in the world.
static Vec3 aim_point(const Human& human, int x, int y, int z)
{
    Vec3 v = {x * 0.01f, y * 0.01f, z * 0.01f};
    vec3_rotate_zxy(v, 0, human.pitch, 0);
    v.y += SHOULDER_HEIGHT;
    vec3_rotate_zxy(v, 0, human.tilt, human.yaw);
    return {human.x + v.x, human.y + v.y, human.z + v.z};
}

// A deviation of the aim: a whole number of spread steps from -S to S, where S is
// the recoil and the movement spread together.
static float deviation(const Human& human)
{
    int s = human.spread + human.move_spread;
    return (float)(random_next() % (2 * s + 1) - s) * SPREAD_STEP;
}

// A bullet from the eye, not from the muzzle, so that it flies where the person looks.
static void shoot(int index, float yaw, float pitch, int speed, int power, int stat)
{
    const Human& human = humans[index];
    const WeaponSpec& spec = weapon_spec(human.weapon[human.slot & 1]);
    int bullet = bullet_spawn(human.x, human.y + EYE_HEIGHT, human.z, yaw, pitch, speed,
                              BULLET_LIFE, power, spec.penetration, human.side);
    if (index == player_index && bullet >= 0)
        bullets[bullet].stat = (uint8_t)stat;
}

// Six pellets around one deviated aim: the first within 0.09 degree of it, the others
// on a widening ring at turns of 80 degrees and more, the last three a step slower.
static void shoot_pellets(int index)
{
    const Human& human = humans[index];
    const WeaponSpec& spec = weapon_spec(human.weapon[human.slot & 1]);
    int power = (int)(spec.power * 0.26666668f);
    float yaw = human.yaw + deviation(human);
    float pitch = human.pitch + deviation(human);
    float ring = (float)(random_next() % 10) * 0.00017453288f;
    float turn = (float)(random_next() % 360) * DEGREE;
    shoot(index, yaw + cosf(turn) * ring, pitch + sinf(turn) * ring, spec.bullet_speed, power,
          BS_PLAYER_PELLET);
    for (int j = 0; j < 5; j++) {
        ring += 0.012217302f - j * 0.0013962631f;
        turn += (float)(random_next() % 80) * DEGREE + 1.3962631f;
        int speed = j < 2 ? spec.bullet_speed : spec.bullet_speed - 1;
        shoot(index, yaw + cosf(turn) * ring, pitch + sinf(turn) * ring, speed, power,
              BS_PLAYER_PELLET);
    }
}

// The empty case flies out to the right and up, scattered a little, carried along
// by the shooter's own motion.
static void eject_case(const Human& human, const WeaponSpec& spec)
{
    Vec3 at = aim_point(human, spec.eject_x, spec.eject_y, spec.eject_z);
    int a = random_next() % 41 - 20;
    int b = random_next() % 41 - 20;
    Vec3 velocity = {spec.eject_side * 0.012f, spec.eject_up * 0.012f + b * 0.001f, a * 0.001f};
    vec3_rotate_zxy(velocity, 0, human.tilt + human.pitch, human.yaw);
    velocity.x += human.vx;
    velocity.z += human.vz;
    effect_case(at, velocity, spec.power);
}

// rand % n - n / 2 tenths of a degree: the scatter of a kick.
static float kick_scatter(int n)
{
    return (float)(random_next() % n - n / 2) * 0.1f * DEGREE;
}

// Sniper rifles, and the low-power scope while the player looks through it, throw
// the aim up; every other shot widens the spread instead.
static void recoil(int index, const WeaponSpec& spec)
{
    Human& human = humans[index];
    if (spec.scope == SCOPE_SNIPER) {
        human.pitch += 3.0f * DEGREE + kick_scatter(13);
        human.yaw += kick_scatter(13);
        human.weapon_kick = 0.069813155f;
    } else if (spec.scope == SCOPE_LOW && zoom_on == 1 && index == player_index) {
        human.pitch += 1.6f * DEGREE + kick_scatter(9);
        human.yaw += kick_scatter(9);
        human.weapon_kick = spec.recoil * HALF_DEGREE;
    } else {
        human.spread = (int8_t)(human.spread + spec.recoil);
        human.weapon_kick = spec.recoil * HALF_DEGREE;
    }
}

// One trigger pull: the round, the flash, smoke and sound at the muzzle, the noise
// the others hear, the bullets, the case and the recoil.
static void fire(int index)
{
    Human& human = humans[index];
    int slot = human.slot & 1;
    const int weapon = human.weapon[slot];
    const WeaponSpec& spec = weapon_spec(weapon);
    const int player = index == player_index;
    // A sniper rifle fired from the hip is wild.
    if (spec.scope == SCOPE_SNIPER && zoom_on == 0 && player)
        human.spread = 20;
    human.mag[slot]--;
    human.shot_delay = (int8_t)spec.fire_interval;

    const Vec3 muzzle = aim_point(human, spec.muzzle_x, spec.muzzle_y, spec.muzzle_z);
    sound_play_at(muzzle.x, muzzle.y, muzzle.z, spec.sound, spec.sound_volume);
    if (spec.suppressed) {
        noise_add(muzzle.x, muzzle.y, muzzle.z, 3.0f, human.side + 1);
        effect_muzzle_flash(muzzle, 0.06f, 120);
    } else {
        noise_add(muzzle.x, muzzle.y, muzzle.z, 12.0f, human.side + 1);
        effect_muzzle_flash(muzzle, spec.power * 0.003f, 160);
    }
    const float level = cosf(human.pitch);
    const Vec3 aim = {sinf(human.yaw) * level, sinf(human.pitch), cosf(human.yaw) * level};
    effect_shot_smoke(muzzle, aim, spec.power);

    if (player)
        shots_fired++;
    if (weapon == WEAPON_M870) {
        shoot_pellets(index);
    } else {
        float pitch = human.pitch + deviation(human);
        float yaw = human.yaw + deviation(human);
        shoot(index, yaw, pitch, spec.bullet_speed, spec.power, BS_PLAYER);
    }
    eject_case(human, spec);
    recoil(index, spec);
}

// A bomb leaves the hand at 0.8 a frame and goes off in its first update; the next
// one comes from the reserve at once.
static void throw_bomb(int index)
{
    Human& human = humans[index];
    int slot = human.slot & 1;
    if ((human.input & IN_FIRE) && human.state == HS_ACTIVE && human.mag[slot] > 0 &&
        human.shot_delay == 0) {
        human.mag[slot]--;
        human.shot_delay = (int8_t)weapon_spec(WEAPON_CASE_BOMB).fire_interval;
        float pitch = human.pitch + deviation(human);
        float yaw = human.yaw + deviation(human);
        int grenade = grenade_spawn(human.x, human.y + EYE_HEIGHT, human.z, yaw, pitch, 0.8f, 1, 1);
        if (index == player_index && grenade >= 0)
            grenades[grenade].stat = 1;
        human.weapon_kick = 0.34906578f;
        if (human.reserve[slot] == 0)
            human.weapon[slot] = WEAPON_NONE;
    }
    if (human.mag[slot] == 0 && human.reserve[slot] > 0) {
        human.reserve[slot]--;
        human.mag[slot]++;
    }
}

enum { CHANGE_FRAMES = 10 };

// Step 3l. Firing comes before reloading and changing, so a person who does both in
// one frame fires first, and the end of a reload or change allows a shot only from
// the next frame.
void handling_actions(int index)
{
    Human& human = humans[index];
    const int slot = human.slot & 1;
    if (human.shot_delay > 0)
        human.shot_delay--;
    int weapon = human.weapon[slot];
    if (weapon == WEAPON_CASE_BOMB)
        throw_bomb(index);
    else if ((human.input & IN_FIRE) && weapon != WEAPON_NONE && human.state == HS_ACTIVE &&
             human.mag[slot] > 0 && human.shot_delay == 0)
        fire(index);
    weapon = human.weapon[slot];
    const WeaponSpec& spec = weapon_spec(weapon);

    if ((human.input & IN_RELOAD) && weapon != WEAPON_NONE && human.state == HS_ACTIVE &&
        human.reserve[slot] > 0) {
        human.state = HS_RELOADING;
        human.state_time = 0;
    }
    if (human.state == HS_RELOADING) {
        human.weapon_kick = -0.34906578f;
        // The rounds left in the old magazine go with it.
        if (human.state_time >= spec.reload_time) {
            if (human.reserve[slot] >= spec.mag_size) {
                human.mag[slot] = (uint8_t)spec.mag_size;
                human.reserve[slot] = (uint8_t)(human.reserve[slot] - spec.mag_size);
            } else {
                human.mag[slot] = human.reserve[slot];
                human.reserve[slot] = 0;
            }
            human.state = HS_ACTIVE;
            human.state_time = 0;
        }
    }

    if ((human.input & IN_CHANGE) && human.state == HS_ACTIVE) {
        human.state = HS_CHANGING;
        human.state_time = 0;
        human.slot = (int8_t)(1 - slot);
        if (index == player_index)
            zoom_on = 0;
    }
    if (human.state == HS_CHANGING) {
        human.weapon_kick = (2.0f * human.state_time - 20) * DEGREE;
        if (human.state_time >= CHANGE_FRAMES) {
            human.state = HS_ACTIVE;
            human.state_time = 0;
        }
    }

    int8_t& in_hand = human.weapon[human.slot & 1];
    if (human.input & IN_FIRE_MODE) {
        if (in_hand == WEAPON_GLOCK_SEMI)
            in_hand = WEAPON_GLOCK_FULL;
        else if (in_hand == WEAPON_GLOCK_FULL)
            in_hand = WEAPON_GLOCK_SEMI;
    }
    const WeaponSpec& now = weapon_spec(in_hand);
    human.spread--;
    if (human.spread < now.spread_min)
        human.spread = (int8_t)now.spread_min;
    if (human.spread > now.spread_max)
        human.spread = (int8_t)now.spread_max;
}
