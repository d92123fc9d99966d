#include "ai/ai.h"

#include <math.h>

#include "ai/combat.h"
#include "ai/zombie.h"
#include "humans/weapon.h"
#include "objects/noise.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "world/block.h"
#include "world/point.h"

AiRecord ai_records[HUMAN_MAX];
int ai_drives_player;

// The word the AI left an autoplayed player: player control rebuilds the player's
// word from the keys before the AI frame, and the bits the AI holds must outlast that.
static uint16_t autoplay_input;

const AiSkill ai_skill_table[AI_SKILL_COUNT] = {
    // steadiness, trigger_odds, vigilance, tolerance_steps
    {1, 99, 1, 0},   // 0: never driven
    {1, 18, 2, 2},   // 1
    {2, 16, 3, 0},   // 2
    {3, 14, 4, -1},  // 3
    {4, 12, 5, -2},  // 4
    {5, 10, 6, -3},  // 5
};

// Release odds of patrol and alert, in the order of ai_release.
static const uint8_t patrol_releases[9] = {5, 12, 12, 12, 12, 15, 15, 18, 18};
static const uint8_t alert_releases[9] = {5, 10, 10, 10, 10, 14, 14, 20, 20};

// The sight search of one mode: limits in degrees and world units.
struct SightColumn {
    int extra_samples;          // samples beyond 4 x vigilance
    float close_bearing, close_elevation;
    float far_range, far_per_vigilance;  // range at vigilance 2, and per step more
    float sniper_bonus, low_scope_bonus; // far range of a scope 2 / scope 1 weapon
    float far_bearing, far_elevation;
};
static const SightColumn patrol_sight = {0, 55, 30, 35, 1.2f, 5, 2.5f, 30, 20};
static const SightColumn alert_sight = {4, 65, 40, 42, 1.5f, 8, 4, 40, 25};

enum {
    RETURN_FRAMES = 200,        // walking back after leaving patrol
    RETURN_EXTENSION = 133,     // more when alerted again on the way back
    RETURN_FRAMES_MAX = 333,
    SEARCH_CALM_FRAMES = 60,    // alert may calm down from here on, 1 in 50 a frame
    SEARCH_GIVE_UP_FRAMES = 160 // and surely does here
};

// --- Helpers shared by the steps ---

int ai_chance(int n, int remainder)
{
    return random_next() % n == remainder;
}

void ai_release(Human& human, const uint8_t odds[9])
{
    static const uint16_t bits[9] = {IN_FIRE,       IN_FORWARD,      IN_BACK,
                                     IN_STRAFE_LEFT, IN_STRAFE_RIGHT, IN_LOOK_UP,
                                     IN_LOOK_DOWN,  IN_TURN_LEFT,    IN_TURN_RIGHT};
    for (int i = 0; i < 9; i++)
        if (ai_chance(odds[i], 0))
            human.input &= ~bits[i];
}

float ai_bearing(const Human& human, float x, float z)
{
    float bearing = atan2_safe(human.x - x, human.z - z) - (human.yaw + AI_HALF_TURN);
    wrap_angle(bearing);
    return bearing;
}

void ai_steer(Human& human, float bearing, float dead_zone)
{
    if (bearing < -dead_zone)
        human.input |= IN_TURN_LEFT;
    if (bearing > dead_zone)
        human.input |= IN_TURN_RIGHT;
}

void ai_hold_pitch(Human& human, float low, float high)
{
    if (human.pitch < low * AI_DEGREE)
        human.input |= IN_LOOK_UP;
    if (human.pitch > high * AI_DEGREE)
        human.input |= IN_LOOK_DOWN;
}

int ai_hand_slot(const Human& human)
{
    return human.slot & 1;
}

int ai_hand_weapon(const Human& human)
{
    return human.weapon[ai_hand_slot(human)];
}

int ai_other_loaded(const Human& human)
{
    int other = 1 - ai_hand_slot(human);
    return human.mag[other] + human.reserve[other] > 0;
}

void ai_ammunition(Human& human, int odds, int modulus, int limit, int drops_case)
{
    int hand = ai_hand_slot(human);
    if (human.mag[hand] != 0 || !ai_chance(odds, 1))
        return;
    if (human.reserve[hand] > 0 && random_next() % modulus <= limit)
        human.input |= IN_RELOAD;
    else if (ai_other_loaded(human))
        human.input |= IN_CHANGE;
    else if (human.reserve[hand] == 0 && (drops_case || human.weapon[hand] != WEAPON_CASE))
        human.input |= IN_DROP;
}

float ai_horizontal_distance(const Human& human, float x, float z)
{
    float dx = human.x - x, dz = human.z - z;
    return sqrtf(dx * dx + dz * dz);
}

float ai_distance(const Human& a, const Human& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

float ai_sight_elevation(const Human& human, const Human& other)
{
    float hd = ai_horizontal_distance(human, other.x, other.z);
    float error = atan2_safe(hd, human.y - other.y) - (human.tilt + AI_HALF_TURN / 2);
    wrap_angle(error);
    return error;
}

float ai_aim_elevation(const Human& human, float hd, float dy)
{
    float error = atan2_safe(hd, dy) - (human.tilt + human.pitch + AI_HALF_TURN / 2);
    wrap_angle(error);
    return error;
}

int ai_line_of_sight(const Human& a, const Human& b)
{
    Vec3 from = {a.x, a.y + AI_EYE_HEIGHT, a.z}, to = {b.x, b.y + AI_EYE_HEIGHT, b.z};
    return !block_segment_blocked(from, to);
}

int ai_probe_inside(const Human& human, float r, float offset, float height)
{
    float heading = human.yaw + offset;
    return block_point_inside(human.x + r * sinf(heading), human.y + height,
                              human.z + r * cosf(heading));
}

int ai_in_game(const Human& human)
{
    return human.state != HS_FREE && human.state != HS_DEAD;
}

int ai_enemy(const Human& human, int index)
{
    const Human& other = humans[index];
    return ai_in_game(other) && other.side != human.side;
}

int ai_zombie(const Human& human)
{
    return human.type >= 0 && human.type < HUMAN_TYPE_COUNT &&
           human_types[human.type].type_class == HC_ZOMBIE;
}

// --- Points ---

// The point at path_point when it is a loaded point of the kind, else null.
static const PointRecord* current_point(const Human& human, int kind)
{
    if (!point_valid(human.path_point) || points[human.path_point].kind != kind)
        return nullptr;
    return &points[human.path_point];
}

// The action of the current point, or -1 when it is no path point.
static int current_action(const Human& human)
{
    const PointRecord* point = current_point(human, PT_PATH);
    return point ? point->p1 : -1;
}

// The person an ACT_FOLLOW point follows: the one spawned from the person point its
// p2 names, or -1 when that leads nowhere (no such point, or nobody spawned from it).
static int follow_leader(const PointRecord& point)
{
    if (!point_valid(point.p2))
        return -1;
    const PointRecord& person = points[point.p2];
    if (person.kind != PT_PERSON && person.kind != PT_PERSON_EMPTY)
        return -1;
    if (person.p3 < 0 || person.p3 >= HUMAN_MAX || humans[person.p3].state == HS_FREE)
        return -1;
    return person.p3;
}

static void go_on(Human& human, AiRecord& ai, int next)
{
    human.path_point = (int16_t)next;
    ai.wait_counter = 0;
}

// The bearing of a heading: how far the person would turn to face it.
static float heading_bearing(const Human& human, float heading)
{
    float bearing = heading - human.yaw;
    wrap_angle(bearing);
    return bearing;
}

// --- Patrol ---

static void patrol_follow(Human& human, const PointRecord& point)
{
    int leader = follow_leader(point);
    if (leader < 0)
        return;
    const Human& lead = humans[leader];
    float hd = ai_horizontal_distance(human, lead.x, lead.z);
    if (hd <= 1.8f) {
        if (ai_chance(65, 1))
            human.input |= IN_TURN_LEFT;
        if (ai_chance(65, 1))
            human.input |= IN_TURN_RIGHT;
        return;
    }
    float bearing = ai_bearing(human, lead.x, lead.z);
    ai_steer(human, bearing, 0);
    if (fabsf(bearing) >= 20 * AI_DEGREE)
        return;
    human.input |= hd > 2.4f ? IN_FORWARD : IN_WALK;
    // Something in the way at chest height: step round it on a free side.
    if (!ai_probe_inside(human, 0.6f, 0, 1.0f))
        return;
    if (!ai_probe_inside(human, 0.6f, -45 * AI_DEGREE, 1.0f))
        human.input |= IN_STRAFE_LEFT;
    else if (!ai_probe_inside(human, 0.6f, 45 * AI_DEGREE, 1.0f))
        human.input |= IN_STRAFE_RIGHT;
}

static void patrol_throw(Human& human, AiRecord& ai, const PointRecord& point)
{
    human.input = 0;
    int in_hand = ai_hand_weapon(human);
    if (in_hand != WEAPON_CASE_BOMB) {
        if (human.weapon[1 - ai_hand_slot(human)] == WEAPON_CASE_BOMB)
            human.input = IN_CHANGE;
        else
            go_on(human, ai, point.p2);  // nothing to throw
    }
    if (!point_valid(human.path_point))
        return;
    const PointRecord& aim = points[human.path_point];
    float bearing = ai_bearing(human, aim.x, aim.z);
    ai_steer(human, bearing, 0);
    float hd = ai_horizontal_distance(human, aim.x, aim.z);
    float elevation = ai_aim_elevation(human, hd, human.y + AI_EYE_HEIGHT - aim.y);
    if (elevation > 0)
        human.input |= IN_LOOK_UP;
    if (elevation < 0)
        human.input |= IN_LOOK_DOWN;
    if (fabsf(bearing) < 1.5f * AI_DEGREE && fabsf(elevation) < 1.5f * AI_DEGREE &&
        in_hand == WEAPON_CASE_BOMB) {
        human.input |= IN_FIRE;
        go_on(human, ai, aim.p2);
    }
}

// A guard's idle turning, and now and then a turn back towards the point's angle.
static void patrol_look_around(Human& human, const PointRecord& point)
{
    if (ai_chance(85, 1))
        human.input |= IN_TURN_LEFT;
    if (ai_chance(85, 1))
        human.input |= IN_TURN_RIGHT;
    if (ai_chance(80, 1))
        ai_steer(human, heading_bearing(human, point.angle), 0);
}

// Every action but follow and throw: walk or run to the point, then act there.
static void patrol_go_to(Human& human, AiRecord& ai, const PointRecord& point)
{
    int action = point.p1;
    if (ai_horizontal_distance(human, point.x, point.z) > 0.5f) {
        human.input = 0;
        float bearing = ai_bearing(human, point.x, point.z);
        ai_steer(human, bearing, 0.5f * AI_DEGREE);
        float off = fabsf(bearing);
        if (action == ACT_RUN) {
            if (off < 50 * AI_DEGREE)
                human.input |= IN_FORWARD;
        } else if (off < (action == ACT_WALK ? 6 : 4) * AI_DEGREE) {
            human.input |= IN_WALK;
        }
        return;
    }
    switch (action) {
    case ACT_WALK:
    case ACT_RUN:
        go_on(human, ai, point.p2);
        break;
    case ACT_GUARD:
        patrol_look_around(human, point);
        break;
    case ACT_HOLD:
        patrol_look_around(human, point);
        if (ai.wait_counter != 0)
            go_on(human, ai, point.p2);
        break;
    case ACT_FACE_WAIT:
        ai_steer(human, heading_bearing(human, point.angle), 2.5f * AI_DEGREE);
        if (++ai.wait_counter >= AI_FACE_WAIT_FRAMES)
            go_on(human, ai, point.p2);
        break;
    default:
        break;
    }
}

static void patrol_path(Human& human, AiRecord& ai)
{
    // A branch resolves one level a frame: the point it picks is acted on now,
    // unless it is a branch again.
    if (const PointRecord* branch = current_point(human, PT_BRANCH))
        go_on(human, ai, ai_chance(2, 0) ? branch->p1 : branch->p2);
    const PointRecord* point = current_point(human, PT_PATH);
    if (!point)
        return;  // the end of the path, or a reference that leads nowhere: stand
    if (point->p1 == ACT_FOLLOW)
        patrol_follow(human, *point);
    else if (point->p1 == ACT_THROW)
        patrol_throw(human, ai, *point);
    else
        patrol_go_to(human, ai, *point);
}

// Walking back to where the person left patrol; overrides the path's bits.
static void patrol_return(Human& human, AiRecord& ai)
{
    if (ai.return_timer <= 0)
        return;
    human.input = 0;
    ai.return_timer--;
    if (ai_horizontal_distance(human, ai.return_x, ai.return_z) < 0.35f) {
        ai.return_timer = 0;
        return;
    }
    float bearing = ai_bearing(human, ai.return_x, ai.return_z);
    ai_steer(human, bearing, 0);
    if (fabsf(bearing) >= 2 * AI_DEGREE)
        return;
    human.input |= IN_FORWARD;
    if (!ai_chance(2, 0))
        return;
    int left = ai_probe_inside(human, 0.5f, -60 * AI_DEGREE, 1.0f);
    int right = ai_probe_inside(human, 0.5f, 60 * AI_DEGREE, 1.0f);
    if (!left && right)
        human.input |= IN_STRAFE_LEFT;
    if (left && !right)
        human.input |= IN_STRAFE_RIGHT;
}

// 1 when the segment 0.42 ahead at the height above the feet enters a block.
static int blocked_ahead(const Human& human, float height)
{
    Vec3 from = {human.x, human.y + height, human.z};
    Vec3 to = {human.x + 0.42f * sinf(human.yaw), from.y, human.z + 0.42f * cosf(human.yaw)};
    return block_segment_blocked(from, to);
}

// A low obstacle ahead with room above it: jump.
static void patrol_jump(Human& human)
{
    if (!(human.input & (IN_FORWARD | IN_WALK)) || !ai_chance(16, 0))
        return;
    if ((blocked_ahead(human, 1.0f) || blocked_ahead(human, 0.32f)) &&
        !blocked_ahead(human, 1.3f))
        human.input |= IN_JUMP;
}

// Pushing on without getting anywhere: try a random way out.
static void patrol_unstick(Human& human, const AiRecord& ai)
{
    if (!(human.input & (IN_FORWARD | IN_WALK)))
        return;
    if (!(sqrtf(human.vx * human.vx + human.vz * human.vz) > 0.01f))
        return;
    float dx = human.x - ai.prev_x, dy = human.y - ai.prev_y, dz = human.z - ai.prev_z;
    if (!(sqrtf(dx * dx + dy * dy + dz * dz) < 0.005f) || !ai_chance(28, 0))
        return;
    human.input &= ~(IN_FORWARD | IN_WALK);
    if (ai_chance(2, 0))
        human.input |= IN_BACK;
    if (ai_chance(2, 0))
        human.input |= ai_chance(2, 0) ? IN_STRAFE_LEFT : IN_STRAFE_RIGHT;
    if (ai_chance(3, 0))
        human.input |= IN_JUMP;
    human.input |= ai_chance(2, 0) ? IN_TURN_LEFT : IN_TURN_RIGHT;
}

// Up to N sampled persons, stopping at the first enemy seen: close combat within
// the close limits, ranged combat (on a last even chance) within the far ones. The
// segment test, the dearest, runs only for a candidate the other checks let through.
static void sight_search(int index, const SightColumn& column)
{
    Human& human = humans[index];
    AiRecord& ai = ai_records[index];
    int vigilance = ai_skill_table[human.skill].vigilance;
    int scope = weapon_spec(ai_hand_weapon(human)).scope;
    float far_range = column.far_range + column.far_per_vigilance * (vigilance - 2) +
                      (scope == SCOPE_SNIPER ? column.sniper_bonus
                       : scope == SCOPE_LOW  ? column.low_scope_bonus
                                             : 0);
    int samples = 4 * vigilance + column.extra_samples;
    for (int i = 0; i < samples; i++) {
        int candidate = random_next() % HUMAN_MAX;
        if (!ai_enemy(human, candidate))
            continue;
        const Human& other = humans[candidate];
        float d3 = ai_distance(human, other);
        if (!(d3 < AI_CLOSE_RANGE) && !(d3 < far_range))
            continue;
        float bearing = fabsf(ai_bearing(human, other.x, other.z));
        float elevation = fabsf(ai_sight_elevation(human, other));
        int close = d3 < AI_CLOSE_RANGE && bearing < column.close_bearing * AI_DEGREE &&
                    elevation < column.close_elevation * AI_DEGREE;
        int far = d3 < far_range && bearing < column.far_bearing * AI_DEGREE &&
                  elevation < column.far_elevation * AI_DEGREE;
        if ((!close && !far) || !ai_line_of_sight(human, other))
            continue;
        if (close || ai_chance(2, 1)) {
            ai.mode = close ? AI_CLOSE_COMBAT : AI_RANGED_COMBAT;
            ai.target = (int8_t)candidate;
            return;
        }
    }
}

// A dead comrade close in front alerts, whatever the sight search found.
static void patrol_fallen_comrade(Human& human, AiRecord& ai)
{
    const Human& other = humans[random_next() % HUMAN_MAX];
    if (other.state != HS_DEAD || other.side != human.side)
        return;
    if (fabsf(ai_bearing(human, other.x, other.z)) < 40 * AI_DEGREE &&
        ai_distance(human, other) < 2.2f) {
        human.input &= ~(IN_FORWARD | IN_WALK);
        ai.mode = AI_ALERT;
    }
}

static void patrol_step(int index)
{
    Human& human = humans[index];
    AiRecord& ai = ai_records[index];
    ai_release(human, patrol_releases);
    patrol_path(human, ai);
    patrol_return(human, ai);
    if (current_action(human) != ACT_THROW)
        ai_hold_pitch(human, -32, -28);  // a patrol looks about 30 degrees down
    int hand = ai_hand_slot(human);
    if (human.mag[hand] == 0) {
        if (human.reserve[hand] > 0)
            human.input |= IN_RELOAD;
        else if (human.weapon[hand] != WEAPON_CASE)
            human.input |= IN_DROP;
    }
    if (human.weapon[hand] == WEAPON_NONE) {
        human.input &= ~IN_LOOK_UP;
        human.input |= IN_LOOK_DOWN;
    }
    if (noise_heard(human.side, human.x, human.y + AI_EYE_HEIGHT, human.z))
        ai.mode = AI_ALERT;
    patrol_jump(human);
    patrol_unstick(human, ai);
    sight_search(index, patrol_sight);
    patrol_fallen_comrade(human, ai);
    if (ai.mode != AI_PATROL) {
        // Alerted again on the way back: the old post, a little longer.
        if (ai.return_timer == 0) {
            ai.return_timer = RETURN_FRAMES;
            ai.return_x = human.x;
            ai.return_z = human.z;
        } else {
            int frames = ai.return_timer + RETURN_EXTENSION;
            ai.return_timer = (int16_t)(frames < RETURN_FRAMES_MAX ? frames : RETURN_FRAMES_MAX);
        }
    }
}

// --- Alert ---

static void alert_step(int index)
{
    Human& human = humans[index];
    AiRecord& ai = ai_records[index];
    ai_release(human, alert_releases);
    const PointRecord* point = current_point(human, PT_PATH);
    if (point && point->p1 == ACT_HOLD)
        ai.wait_counter = 1;  // the hold point lets the person go on in patrol
    ai_hold_pitch(human, -2, 2);
    if (human.hit_dir != HIT_DIR_NONE) {
        float bearing = heading_bearing(human, human.hit_dir * AI_DEGREE);
        ai_steer(human, bearing, 0);
        if (fabsf(bearing) < 2 * AI_DEGREE)
            human.hit_dir = HIT_DIR_NONE;
    } else {
        if (!(human.input & IN_TURN_RIGHT) && ai_chance(20, 1))
            human.input |= IN_TURN_LEFT;
        if (!(human.input & IN_TURN_LEFT) && ai_chance(20, 1))
            human.input |= IN_TURN_RIGHT;
    }
    ai_ammunition(human, 10, 5, 3, 0);
    if (ai_hand_weapon(human) == WEAPON_NONE) {
        human.input &= ~IN_LOOK_UP;
        human.input |= IN_LOOK_DOWN;
    }
    sight_search(index, alert_sight);
    if (ai_chance(3, 0) && point && point->p1 == ACT_FOLLOW) {
        int leader = follow_leader(*point);
        if (leader >= 0 &&
            ai_horizontal_distance(human, humans[leader].x, humans[leader].z) > 2.5f)
            ai.mode = AI_PATROL;  // the leader walked off: follow again
    }
    if (human.hit_dir == HIT_DIR_NONE) {
        ai.search_timer++;
        if (ai.search_timer >= SEARCH_CALM_FRAMES && ai_chance(50, 0))
            ai.mode = AI_PATROL;
        if (ai.search_timer >= SEARCH_GIVE_UP_FRAMES)
            ai.mode = AI_PATROL;
    }
}

// --- The frame ---

static int ai_driven(int index)
{
    const Human& human = humans[index];
    if (!ai_in_game(human) || (index == player_index && !ai_drives_player))
        return 0;
    return human.skill >= 1 && human.skill < AI_SKILL_COUNT;
}

static void person_frame(int index)
{
    Human& human = humans[index];
    AiRecord& ai = ai_records[index];
    human.input &= ~(IN_JUMP | IN_RELOAD | IN_CHANGE | IN_DROP | IN_FIRE_MODE);
    if (weapon_spec(ai_hand_weapon(human)).semi_auto)
        human.input &= ~IN_FIRE;  // a fresh press for every shot
    if (ai_chance(3, 0))
        human.input &= ~IN_WALK;
    switch (ai.mode) {
    case AI_PATROL:
        patrol_step(index);
        break;
    case AI_ALERT:
        alert_step(index);
        break;
    case AI_CLOSE_COMBAT:
        ai_close_combat(index);
        break;
    case AI_RANGED_COMBAT:
        ai_ranged_combat(index);
        break;
    default:
        break;
    }
    if (ai.mode != AI_ALERT)
        ai.search_timer = 0;
    if (ai_hand_weapon(human) == WEAPON_CASE) {
        human.input &= ~IN_LOOK_UP;
        human.input |= IN_LOOK_DOWN;  // carrying the case, the person looks down
    }
    if (ai_zombie(human))
        ai_zombie_override(index);
    ai.prev_x = human.x;
    ai.prev_y = human.y;
    ai.prev_z = human.z;
}

void ai_update(int run)
{
    if (!run) {
        for (AiRecord& ai : ai_records) {
            ai.mode = AI_PATROL;
            ai.search_timer = 0;
            ai.wait_counter = 0;
            ai.return_timer = 0;
        }
        autoplay_input = 0;
        return;
    }
    for (int index = 0; index < HUMAN_MAX; index++) {
        if (!ai_driven(index))
            continue;
        if (index != player_index) {
            person_frame(index);
            continue;
        }
        humans[index].input = autoplay_input;
        person_frame(index);
        autoplay_input = humans[index].input;
    }
    noise_clear();
}
