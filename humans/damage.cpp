#include "humans/damage.h"

#include <math.h>

#include "humans/human.h"
#include "objects/effect.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "shell/config.h"
#include "shell/random.h"
#include "world/vector.h"

static const float DEGREE = 0.017453289f;
static const float HALF_TURN = 3.141592f;
static const float QUARTER_TURN = 1.570796f;

static const float BLOW_REACH = 0.2f;            // reach point ahead of the zombie's feet
static const float BLOW_HEIGHT = 1.85f;
static const float BLOW_RADIUS = 0.32999998f;
static const float BODY_HEIGHT = 2.0f;

// Step 3f: every frame with IN_FIRE set is a blow; whoever drives the zombie sets its pace.
void damage_zombie_blow(int index)
{
    const Human& zombie = humans[index];
    if (human_class(zombie) != HC_ZOMBIE || !(zombie.input & IN_FIRE))
        return;
    const Vec3 reach = {zombie.x + sinf(zombie.yaw) * BLOW_REACH, zombie.y + BLOW_HEIGHT,
                        zombie.z + cosf(zombie.yaw) * BLOW_REACH};
    for (Human& victim : humans) {
        if (!human_alive(victim) || victim.side == zombie.side)
            continue;
        float dx = victim.x - reach.x, dz = victim.z - reach.z;
        if (sqrtf(dx * dx + dz * dz) >= BLOW_RADIUS || reach.y <= victim.y ||
            reach.y >= victim.y + BODY_HEIGHT)
            continue;
        victim.hp = (int16_t)(victim.hp - (15 + random_next() % 5));
        const Vec3 hit = {(zombie.x + victim.x) * 0.5f, reach.y, (zombie.z + victim.z) * 0.5f};
        if (config.effects)
            effect_blow_blood(hit);
        sound_play_at(hit.x, hit.y, hit.z, SS_HIT_PERSON, 65);
        noise_add(hit.x, hit.y, hit.z, 4.0f, NOISE_NO_SIDE);
        victim.hit_dir = (int16_t)human_hit_dir(zombie.yaw + HALF_TURN);
    }
}

// A random turn of rand % 360 whole degrees.
static float random_heading(void)
{
    return (float)(random_next() % 360) * DEGREE;
}

// Step 3m: both weapons fall from the shoulders, whatever the person was doing.
void damage_death_check(int index)
{
    Human& human = humans[index];
    if (human.hp > 0)
        return;
    human.state = HS_DYING;
    human.state_time = 0;
    for (int slot = 0; slot < 2; slot++) {
        if (human.weapon[slot] == 0)
            continue;
        float heading = random_heading();
        float direction = random_heading();
        float speed = 0.03f + (float)(random_next() % 10) * 0.01f;
        float vy = (float)(random_next() % 20) * 0.01f;
        item_spawn(human.x, human.y + 1.6f, human.z, heading, human.weapon[slot], human.mag[slot],
                   human.reserve[slot], direction, speed, vy);
        human.weapon[slot] = 0;
    }
}

static const float TILT_START = DEGREE;
static const float TILT_GAIN = 0.013089966f;     // 0.75 degree a frame counted
static const float PITCH_SWING = 0.104719736f;   // 6 degrees a frame
enum { DYING_FRAMES = 15 };

// The body tips backward from a hit in front and forward from one behind, faster
// every frame, while the view swings to straight up or down; it lies still where it
// fell, in the air too.
void damage_dying_step(int index)
{
    Human& human = humans[index];
    human.leg_yaw = human.yaw;
    float toward_hit = human.hit_dir * DEGREE - human.yaw;
    wrap_angle(toward_hit);
    if (human.tilt == 0)
        human.tilt += fabsf(toward_hit) < QUARTER_TURN ? TILT_START : -TILT_START;
    else if (human.tilt > 0)
        human.tilt += human.state_time * TILT_GAIN;
    else
        human.tilt -= human.state_time * TILT_GAIN;
    human.pitch += human.pitch > 0 ? PITCH_SWING : -PITCH_SWING;
    if (human.pitch > QUARTER_TURN)
        human.pitch = QUARTER_TURN;
    if (human.pitch < -QUARTER_TURN)
        human.pitch = -QUARTER_TURN;
    if (human.state_time >= DYING_FRAMES) {
        human.state = HS_DEAD;
        human.state_time = 0;
        if (human_class(human) == HC_ROBOT)
            effect_wreck_smoke(Vec3{human.x, human.y, human.z});
    }
}
