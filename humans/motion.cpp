#include "humans/motion.h"

#include <math.h>

#include "humans/human.h"
#include "objects/noise.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "world/block.h"
#include "world/vector.h"

int extra_probes;

static const float TURN_STEP = 0.013962631225585937f;   // 0.8 degree a frame, added to the rates
static const float RATE_DECAY = 0.8f;
static const float DEGREE = 0.017453289f;
static const float PITCH_LIMIT = 1.2217302f;           // 70 degrees up or down
static const float EIGHTH_TURN = 0.785398f;
static const float QUARTER_TURN = 1.570796f;
static const float HALF_TURN = 3.141592f;
static const float STEEP = 0.872664451599121f;         // 50 degrees: too steep to stand on

// +step for one bit, -step for the other, and the rate stops dead for both or neither.
static void steer(float& rate, uint16_t input, uint16_t plus, uint16_t minus)
{
    int both_or_neither = !(input & plus) == !(input & minus);
    if (both_or_neither)
        rate = 0;
    else
        rate += (input & plus) ? TURN_STEP : -TURN_STEP;
}

// Step 3b.
void motion_turn(int index)
{
    Human& human = humans[index];
    steer(human.pitch_rate, human.input, IN_LOOK_UP, IN_LOOK_DOWN);
    steer(human.yaw_rate, human.input, IN_TURN_RIGHT, IN_TURN_LEFT);
    human.yaw += human.yaw_rate;
    human.pitch += human.pitch_rate;
    human.yaw_rate *= RATE_DECAY;
    human.pitch_rate *= RATE_DECAY;
    if (index == player_index) {
        human.yaw -= mouse_dx * mouse_sensitivity * DEGREE;
        human.pitch += mouse_dy * mouse_sensitivity * DEGREE;
    }
    if (human.pitch > PITCH_LIMIT)
        human.pitch = PITCH_LIMIT;
    if (human.pitch < -PITCH_LIMIT)
        human.pitch = -PITCH_LIMIT;
}

// A row of the gait table: the first row whose bits are all set is taken. The person
// accelerates along heading yaw + turn (backward for a negative acceleration) and
// the legs ease toward yaw + turn.
struct GaitRow {
    uint16_t bits;
    uint8_t gait;
    int8_t leg_step;
    int8_t move_spread;
    float noise_radius;   // 0: silent
    float turn;
    float acceleration;
};

enum { GAIT_STAND = 0, GAIT_RUN = 1, GAIT_WALK = 2 };

static const GaitRow gait_table[] = {
    // bits                          gait       step spread noise  turn           acceleration
    {IN_WALK,                        GAIT_WALK,  1,   4,    0,     0,             0.035f},
    {IN_FORWARD | IN_STRAFE_LEFT,    GAIT_RUN,   4,   8,    4.0f,  -EIGHTH_TURN,  0.06f},
    {IN_FORWARD | IN_STRAFE_RIGHT,   GAIT_RUN,   4,   8,    4.0f,  EIGHTH_TURN,   0.06f},
    {IN_FORWARD,                     GAIT_RUN,   4,   8,    4.0f,  0,             0.07f},
    {IN_BACK | IN_STRAFE_LEFT,       GAIT_RUN,  -2,   6,    3.0f,  EIGHTH_TURN,   -0.038f},
    {IN_BACK | IN_STRAFE_RIGHT,      GAIT_RUN,  -2,   6,    3.0f,  -EIGHTH_TURN,  -0.038f},
    {IN_BACK,                        GAIT_RUN,  -2,   6,    3.0f,  0,             -0.038f},
    {IN_STRAFE_LEFT,                 GAIT_RUN,   3,   7,    3.5f,  -QUARTER_TURN, 0.05f},
    {IN_STRAFE_RIGHT,                GAIT_RUN,   3,   7,    3.5f,  QUARTER_TURN,  0.05f},
};

enum { RUN_FIRST_FRAME = 1, RUN_LAST_FRAME = 12, WALK_FIRST_FRAME = 13, WALK_LAST_FRAME = 20 };

// The running cycle is frames 1-12. A person coming from a walking pose (13-20) or
// from standing (0) starts the cycle afresh, so the frame never leaves the leg table.
static void run_legs(Human& human)
{
    if (human.leg_count > 6) {
        human.leg_frame++;
        if (human.leg_frame > RUN_LAST_FRAME)
            human.leg_frame = RUN_FIRST_FRAME;
        human.leg_count = 0;
    }
    if (human.leg_count < 0) {
        human.leg_frame--;
        if (human.leg_frame < RUN_FIRST_FRAME)
            human.leg_frame = RUN_LAST_FRAME;
        human.leg_count = 6;
    }
}

// Walking shows a new pose every third count, 24 counts a cycle.
static void walk_legs(Human& human)
{
    if (human.leg_count == 24) {
        human.leg_frame = WALK_LAST_FRAME;
        human.leg_count = 0;
    } else if (human.leg_count > 0 && human.leg_count % 3 == 0 && human.leg_count <= 21) {
        human.leg_frame = (int8_t)(WALK_FIRST_FRAME + human.leg_count / 3 - 1);
    }
}

// Step 3c.
void motion_gait(int index)
{
    Human& human = humans[index];
    const GaitRow* row = nullptr;
    for (const GaitRow& candidate : gait_table)
        if ((human.input & candidate.bits) == candidate.bits) {
            row = &candidate;
            break;
        }
    float leg_target = human.yaw;
    if (!row) {
        human.gait = GAIT_STAND;
        human.move_spread = 0;
        human.leg_frame = 0;
    } else {
        human.gait = row->gait;
        human.leg_count = (int8_t)(human.leg_count + row->leg_step);
        human.move_spread = row->move_spread;
        if (row->noise_radius > 0)
            noise_add(human.x, human.y, human.z, row->noise_radius, human.side + 1);
        float heading = human.yaw + row->turn;
        human.vx += sinf(heading) * row->acceleration;
        human.vz += cosf(heading) * row->acceleration;
        leg_target = heading;
        if (row->gait == GAIT_RUN)
            run_legs(human);
        else
            walk_legs(human);
    }
    human.leg_yaw = human.leg_yaw * 0.85f + leg_target * 0.15f;
}

// Step 3d.
void motion_move(int index)
{
    Human& human = humans[index];
    human.x += human.vx;
    human.z += human.vz;
    human.vx *= 0.5f;
    human.vz *= 0.5f;
}

// Step 3e: both get the push; it shows in the next frame's move.
void motion_push(int index)
{
    Human& human = humans[index];
    for (int j = 0; j < HUMAN_MAX; j++) {
        Human& other = humans[j];
        if (j == index || !human_alive(other))
            continue;
        Vec3 apart = {human.x - other.x, 0, human.z - other.z};
        // Most people are far apart on one axis: no square root for them.
        if (fabsf(apart.x) >= 0.5f || fabsf(apart.z) >= 0.5f ||
            fabsf(human.y - other.y) >= 1.95f)
            continue;
        float distance = vec3_length(apart);
        if (distance >= 0.5f)
            continue;
        vec3_normalize(apart);
        float push = (0.5f - distance) * 0.45f;
        human.vx += apart.x * push;
        human.vz += apart.z * push;
        other.vx -= apart.x * push;
        other.vz -= apart.z * push;
    }
}

// The cache slots of a person's body points in block_slide: seven a person.
enum {
    PROBE_HEAD = 0, PROBE_LOW_WAIST = 1, PROBE_FEET = 2, PROBE_AHEAD = 3,
    PROBE_SIDE = 4, PROBE_OTHER_SIDE = 5, PROBE_CHEST = 6, PROBES_PER_PERSON = 7
};
enum { KEEP_HEIGHT = 0, NO_RISE = 1, MOVED_HEIGHT = 2 };

static const float STEP_HEIGHT = 0.32f;

// 1 when a block holds the point at the feet's height but not the point a step higher.
static int ledge_below_step(float x, float y, float z)
{
    return block_point_inside(x, y, z) && !block_point_inside(x, y + STEP_HEIGHT, z);
}

// 1 when the face, or the open air below (-1), is gentle enough to stand on.
static int face_gentle(int face)
{
    static const Vec3 up = {0, 1, 0};
    return face == -1 || vec3_angle(block_face_normals[face], up) < STEEP;
}

// Step 3g.
void motion_collide(int index, float old_x, float old_y, float old_z)
{
    Human& human = humans[index];
    const Vec3 old = {old_x, old_y, old_z};
    Vec3 n = {human.x - old_x, human.y - old_y, human.z - old_z};
    if (vec3_length(n) <= 0 && human.vy == 0)
        return;
    vec3_normalize(n);
    const int slot = PROBES_PER_PERSON * index;
    float& x = human.x;
    float& y = human.y;
    float& z = human.z;

    if (block_slide(Vec3{x, y + 2.0f, z}, x, y, z, old, slot + PROBE_HEAD, NO_RISE) &&
        human.vy > 0)
        human.vy = 0;
    block_slide(Vec3{x, y, z}, x, y, z, old, slot + PROBE_FEET, KEEP_HEIGHT);
    block_slide(Vec3{x + n.x * 0.28f, y + 1.0f, z + n.z * 0.28f}, x, y, z, old,
                slot + PROBE_AHEAD, MOVED_HEIGHT);
    // The side points swap the components without negating one: they lie ahead on
    // the diagonals rather than square to the move.
    block_slide(Vec3{x + n.z * 0.28f, y + 1.0f, z + n.x * 0.28f}, x, y, z, old,
                slot + PROBE_SIDE, MOVED_HEIGHT);
    block_slide(Vec3{x - n.z * 0.28f, y + 1.0f, z - n.x * 0.28f}, x, y, z, old,
                slot + PROBE_OTHER_SIDE, MOVED_HEIGHT);
    if (extra_probes) {
        block_slide(Vec3{x, y + 0.9f, z}, x, y, z, old, slot + PROBE_LOW_WAIST, MOVED_HEIGHT);
        block_slide(Vec3{x, y + 1.3f, z}, x, y, z, old, slot + PROBE_CHEST, MOVED_HEIGHT);
    }

    if (y < -10.0f)
        human.hp = 0;

    // A ledge below the step height in front of a moving person is climbed, and so is
    // one the feet have sunk into: a landing can leave them just below a step's top,
    // and near its front edge the point ahead is already past it while every move
    // still ends with the feet inside, which the feet's slide undoes. The cheap tests
    // come first; the block queries only for someone who may climb.
    float ahead_x = x + n.x * 0.2f, ahead_z = z + n.z * 0.2f;
    if ((fabsf(human.vx) >= 0.02f || fabsf(human.vz) >= 0.02f) && slide_timer[index] <= 0 &&
        (ledge_below_step(ahead_x, y, ahead_z) || ledge_below_step(x, y, z)) &&
        face_gentle(block_segment_hit(Vec3{x, y, z}, Vec3{x, y - 0.12f, z}, nullptr))) {
        y += 0.04f;
        human.vy *= 0.2f;
    }

    if (block_segment_blocked(Vec3{x, y + 1.8f, z}, Vec3{x, y + 0.2f, z})) {
        x = old_x;
        z = old_z;
    }
    if (block_point_inside(x, y + 1.94f, z) &&
        block_point_inside(x + human.vx * 11, y + 1.94f, z + human.vz * 11)) {
        x = old_x;
        y = old_y;
        z = old_z;
    }
}

// The player stands on the four points around the feet, tried close in and then a
// little wider; everybody else on the point under the feet or just behind it.
static int standing(int index)
{
    const Human& human = humans[index];
    const float foot_y = human.y - 0.05f;
    if (index == player_index) {
        static const float turns[4] = {0, HALF_TURN, EIGHTH_TURN, -EIGHTH_TURN};
        static const float radii[2] = {0.015f, 0.05f};
        for (float r : radii) {
            int all = 1;
            for (float turn : turns) {
                float a = human.yaw + turn;
                if (!block_point_inside(human.x + sinf(a) * r, foot_y, human.z + cosf(a) * r)) {
                    all = 0;
                    break;
                }
            }
            if (all)
                return 1;
        }
        return 0;
    }
    return block_point_inside(human.x, foot_y, human.z) ||
           block_point_inside(human.x - sinf(human.yaw) * 0.03f, foot_y,
                              human.z - cosf(human.yaw) * 0.03f);
}

static const uint16_t MOVE_BITS = IN_FORWARD | IN_BACK | IN_STRAFE_LEFT | IN_STRAFE_RIGHT | IN_WALK;

// On a slope of 50 degrees or more the person slides down along the face, held back
// where the slide would run into a block, and cannot jump or step up for 8 frames.
static void slide_down_steep(int index)
{
    Human& human = humans[index];
    int face = block_segment_hit(Vec3{human.x, human.y + 0.25f, human.z},
                                 Vec3{human.x, human.y - 0.1f, human.z}, nullptr);
    if (face == -1 || face_gentle(face))
        return;
    const Vec3& normal = block_face_normals[face];
    float slope = vec3_angle(normal, Vec3{0, 1, 0});
    human.vx = normal.x * 0.12f;
    human.vz = normal.z * 0.12f;
    human.vy = -0.05f * sinf(slope);
    if (block_point_inside(human.x + human.vx * 3, human.y + human.vy * 3, human.z + human.vz * 3)) {
        human.vy = 0;
        if (block_point_inside(human.x + human.vx * 3, human.y, human.z + human.vz * 3))
            human.vx = human.vz = 0;
    }
    slide_timer[index] = 8;
}

static const float GRAVITY = 0.0066f;      // per sub-step
static const float FALL_LIMIT = -0.7f;
static const float SAFE_LANDING = 0.38f;   // landing speed that still costs nothing
static const float JUMP_SPEED = 0.22f;

// Step 3h.
void motion_fall(int index)
{
    Human& human = humans[index];
    if (slide_timer[index] > 0)
        slide_timer[index]--;
    for (int sub_step = 0; sub_step < 3; sub_step++) {
        human.y += human.vy * 0.33f;
        if (!standing(index)) {
            human.vy -= GRAVITY;
            if (human.vy < FALL_LIMIT)
                human.vy = FALL_LIMIT;
            human.move_spread = 22;
            continue;
        }
        if (human.vy < -SAFE_LANDING)
            human.hp = (int16_t)(int)(human.hp - ((-human.vy - SAFE_LANDING) * 375 +
                                                  (float)(random_next() % 5)));
        human.vy = 0;
        if ((human.input & IN_JUMP) && slide_timer[index] <= 0)
            human.vy = JUMP_SPEED;
        int chance = random_next() % 4 == 0;
        if (chance || (human.input & MOVE_BITS) || slide_timer[index] > 0)
            slide_down_steep(index);
        break;
    }
}

// Step 3i.
void motion_guard(int index, float old_x, float old_y, float old_z)
{
    Human& human = humans[index];
    Vec3 moved = {human.x - old_x, human.y - old_y, human.z - old_z};
    Vec3 level = {moved.x, 0, moved.z};
    Vec3 velocity = {human.vx * 2, 0, human.vz * 2};
    int impossible =
        vec3_length(moved) > 1.2f || vec3_length(level) - vec3_length(velocity) > 0.1f ||
        (index == player_index &&
         block_segment_blocked(Vec3{old_x, old_y + 1.7f, old_z},
                               Vec3{human.x, human.y + 1.7f, human.z}));
    if (impossible) {
        human.x = old_x;
        human.y = old_y;
        human.z = old_z;
    }
}
