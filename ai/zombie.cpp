#include "ai/zombie.h"

#include <math.h>

#include "ai/ai.h"
#include "shell/random.h"
#include "world/vector.h"

const float ai_zombie_lead[4] = {0.13f, 0.1f, 0.17f, 0.05f};

enum { ZOMBIE_STRIKE_FRAMES = 50, ZOMBIE_LUNGE_DELAY = 20 };

// Within reach and facing the target: the grip stops it, drags it towards the spot
// in front of the zombie and shakes its aim.
static void zombie_seize(const Human& zombie, Human& target)
{
    target.vx *= 0.1f;
    target.vz *= 0.1f;
    target.vy *= 0.8f;
    float dx = zombie.x + 0.5f * sinf(zombie.yaw) - target.x;
    float dz = zombie.z + 0.5f * cosf(zombie.yaw) - target.z;
    float heading = atan2_safe(dx, dz), pull = sqrtf(dx * dx + dz * dz);
    if (pull > 0.042f)
        pull = 0.042f;
    target.vx += pull * sinf(heading);
    target.vz += pull * cosf(heading);
    target.pitch += (random_next() % 61 - 30) * 0.1f * AI_DEGREE;
    target.yaw += (random_next() % 61 - 30) * 0.1f * AI_DEGREE;
}

// Combat: chase the point the target is heading for, lunge when near, seize, strike.
static void zombie_fight(Human& zombie, Human& target)
{
    zombie.input &= ~(IN_TURN_LEFT | IN_TURN_RIGHT);
    ai_hold_pitch(zombie, -14, -10);
    float hd = ai_horizontal_distance(zombie, target.x, target.z);
    float lead = hd * 28.571428f;
    if (lead > 180)
        lead = 180;
    lead *= ai_zombie_lead[zombie.type % 4];
    float bearing = ai_bearing(zombie, target.x + 2 * lead * target.vx,
                               target.z + 2 * lead * target.vz);
    if (bearing < 0 && random_next() % 6 != 1)
        zombie.input |= IN_TURN_LEFT;
    if (bearing > 0 && random_next() % 6 != 1)
        zombie.input |= IN_TURN_RIGHT;
    float off = fabsf(bearing);
    if (off < 25 * AI_DEGREE) {
        if (off < 15 * AI_DEGREE && hd < 2.4f && zombie.shot_delay < ZOMBIE_LUNGE_DELAY) {
            zombie.input &= ~IN_WALK;
            zombie.input |= IN_FORWARD;  // the lunge, the only run a zombie makes
        } else {
            zombie.input |= IN_WALK;
        }
    }
    if (zombie.pitch > -20 * AI_DEGREE && hd < 0.9f && fabsf(zombie.y - target.y) < 1.0f &&
        fabsf(ai_bearing(zombie, target.x, target.z)) < ((0.9f - hd) * 30 + 20) * AI_DEGREE)
        zombie_seize(zombie, target);
    int delay = zombie.shot_delay - 1;
    if (delay <= 0) {
        zombie.input |= IN_FIRE;  // the blow
        delay = ZOMBIE_STRIKE_FRAMES;
    }
    zombie.shot_delay = (int8_t)delay;
}

void ai_zombie_override(int index)
{
    Human& zombie = humans[index];
    const AiRecord& ai = ai_records[index];
    zombie.input &= ~(IN_BACK | IN_STRAFE_LEFT | IN_STRAFE_RIGHT | IN_FIRE);
    if (zombie.input & IN_FORWARD) {
        zombie.input &= ~IN_FORWARD;
        zombie.input |= IN_WALK;
    }
    zombie.input &= ~(IN_LOOK_UP | IN_LOOK_DOWN);
    if (ai.mode == AI_PATROL || ai.mode == AI_ALERT) {
        ai_hold_pitch(zombie, -62, -58);  // wandering, it stares at the ground
        return;
    }
    if (ai.target >= 0 && ai.target < HUMAN_MAX)
        zombie_fight(zombie, humans[ai.target]);
}
