#include "ai/combat.h"

#include <math.h>

#include "ai/ai.h"
#include "humans/weapon.h"
#include "shell/random.h"

// What sets the two combat modes apart, one row a mode.
struct CombatStyle {
    uint8_t releases[9];      // 1 in n clears the bit, in the order of ai_release
    uint8_t presses[4];       // 1 in n (remainder 1) sets forward, back, strafe left, right
    float back_off_range;     // nearer than this the person stops advancing
    float bomb_rise;          // bomb aim above the target's feet per unit beyond 20
    float lead, lead_per_unit;  // frames of target velocity led, fixed and per unit of d3
    int steadiness_extra;     // a correction is skipped when r % (steadiness + this) is 0
    float tolerance[3];       // degrees of summed aim error for a scope 2, 1, other
    float tolerance_step;     // degrees per tolerance_steps of the skill
    int trigger_extra;        // the trigger pulls when r % (trigger_odds + this) is 1
    int reload_modulus, reload_limit;  // an empty magazine reloads when r % modulus <= limit
    int glock_switched;       // the GLOCK row switched to the other fire mode here
    int bomb_give_up;         // 1 in n changes from the bomb to a loaded other weapon
};

static const CombatStyle close_style = {
    {7, 6, 6, 7, 7, 5, 5, 6, 6}, {80, 90, 70, 70}, 2.0f, 0.12f, 1.5f, 0, 1,
    {4, 6, 8}, 0.5f, 0, 4, 2, WEAPON_GLOCK_SEMI, 100};
static const CombatStyle ranged_style = {
    {5, 4, 4, 5, 5, 3, 3, 4, 4}, {120, 150, 130, 130}, 0, 0.4f, 0, 0.12f, 2,
    {2, 3, 4}, 0.2f, 1, 5, 3, WEAPON_GLOCK_FULL, 66};

// 1 when there is no floor 0.2 from the person at the heading offset, just below
// the soles.
static int floor_missing(const Human& human, float offset)
{
    return !ai_probe_inside(human, 0.2f, offset, -0.2f);
}

// Keeps a moving fighter from stepping off a ledge: front and back, or the sides.
static void combat_ledge_guard(Human& human)
{
    if (!ai_chance(3, 0) && !(human.input & (IN_FORWARD | IN_BACK | IN_STRAFE_LEFT | IN_STRAFE_RIGHT)))
        return;
    if (ai_chance(2, 0)) {
        if (floor_missing(human, 0)) {
            human.input &= ~IN_FORWARD;
            human.input |= IN_BACK;
        }
        if (floor_missing(human, AI_HALF_TURN)) {
            human.input &= ~IN_BACK;
            human.input |= IN_FORWARD;
        }
    } else {
        if (floor_missing(human, -AI_HALF_TURN / 2)) {
            human.input &= ~IN_STRAFE_LEFT;
            human.input |= IN_STRAFE_RIGHT;
        }
        if (floor_missing(human, AI_HALF_TURN / 2)) {
            human.input &= ~IN_STRAFE_RIGHT;
            human.input |= IN_STRAFE_LEFT;
        }
    }
}

// Empty hands against an empty-handed enemy: give up; against an armed one: hold
// still, the view raised towards it. Zombies fight with their hands.
static void combat_empty_hands(Human& human, AiRecord& ai, const Human& target)
{
    if (ai_hand_weapon(human) != WEAPON_NONE || ai_zombie(human))
        return;
    if (ai_hand_weapon(target) == WEAPON_NONE) {
        ai.mode = AI_ALERT;
        human.input &= ~IN_LOOK_UP;
        human.input |= IN_LOOK_DOWN;
    } else {
        human.input &= ~(IN_LOOK_DOWN | IN_FORWARD);
        human.input |= IN_LOOK_UP;
    }
    if (ai_chance(80, 1))
        human.input |= IN_BACK;
}

// The steps both modes share, from the footwork to the empty hands; d3 is the
// distance to the target.
static void combat_fight(Human& human, AiRecord& ai, const CombatStyle& style, float d3)
{
    static const uint16_t press_bits[4] = {IN_FORWARD, IN_BACK, IN_STRAFE_LEFT, IN_STRAFE_RIGHT};
    const Human& target = humans[ai.target];
    const AiSkill& skill = ai_skill_table[human.skill];
    ai_release(human, style.releases);
    for (int i = 0; i < 4; i++)
        if (ai_chance(style.presses[i], 1))
            human.input |= press_bits[i];
    if (d3 < style.back_off_range) {
        human.input &= ~IN_FORWARD;
        if (ai_chance(70, 1))
            human.input |= IN_BACK;
    }
    combat_ledge_guard(human);

    // The bomb is lobbed: aimed low when near, high when far. Shots lead the target.
    int in_hand = ai_hand_weapon(human);
    float aim_x = target.x, aim_y = target.y, aim_z = target.z;
    if (in_hand == WEAPON_CASE_BOMB) {
        aim_y += (d3 - AI_CLOSE_RANGE) * style.bomb_rise;
    } else {
        float lead = style.lead + style.lead_per_unit * d3;
        aim_x += lead * target.vx;
        aim_z += lead * target.vz;
    }
    int steadiness = skill.steadiness + style.steadiness_extra;
    float bearing = ai_bearing(human, aim_x, aim_z);
    if (random_next() % steadiness != 0)
        ai_steer(human, bearing, 0);
    float elevation =
        ai_aim_elevation(human, ai_horizontal_distance(human, aim_x, aim_z), human.y - aim_y);
    if (random_next() % steadiness != 0) {
        if (elevation > 0)
            human.input |= IN_LOOK_UP;
        if (elevation < 0)
            human.input |= IN_LOOK_DOWN;
    }

    int scope = weapon_spec(in_hand).scope;
    float tolerance = scope == SCOPE_SNIPER ? style.tolerance[0]
                      : scope == SCOPE_LOW  ? style.tolerance[1]
                                            : style.tolerance[2];
    tolerance += skill.tolerance_steps * style.tolerance_step;
    if (fabsf(bearing) + fabsf(elevation) < tolerance * AI_DEGREE &&
        random_next() % (skill.trigger_odds + style.trigger_extra) == 1)
        human.input |= IN_FIRE;

    ai_ammunition(human, 8, style.reload_modulus, style.reload_limit, 1);
    if (in_hand == style.glock_switched)
        human.input |= IN_FIRE_MODE;
    if (in_hand == WEAPON_CASE_BOMB && ai_chance(style.bomb_give_up, 0) && ai_other_loaded(human))
        human.input |= IN_CHANGE;
    combat_empty_hands(human, ai, target);
}

// A target index outside the table: the fight is over, as with a freed record.
static int combat_target_lost(AiRecord& ai)
{
    if (ai.target >= 0 && ai.target < HUMAN_MAX)
        return 0;
    ai.mode = AI_ALERT;
    return 1;
}

void ai_close_combat(int index)
{
    Human& human = humans[index];
    AiRecord& ai = ai_records[index];
    if (combat_target_lost(ai))
        return;
    const Human& target = humans[ai.target];
    float d3 = ai_distance(human, target);
    combat_fight(human, ai, close_style, d3);
    if (d3 > AI_CLOSE_RANGE)
        ai.mode = AI_RANGED_COMBAT;
    if (!ai_in_game(target))
        ai.mode = AI_ALERT;
    if (!ai_line_of_sight(human, target) && ai_chance(40, 1))
        ai.mode = AI_ALERT;
    if (ai_chance(550, 1))
        ai.mode = AI_ALERT;
}

// Three sampled persons: the first enemy near, in front and in sight becomes the
// target of close combat.
static void ranged_close_recheck(Human& human, AiRecord& ai)
{
    for (int i = 0; i < 3; i++) {
        int candidate = random_next() % HUMAN_MAX;
        if (!ai_enemy(human, candidate))
            continue;
        const Human& other = humans[candidate];
        if (ai_distance(human, other) < AI_CLOSE_RANGE &&
            fabsf(ai_bearing(human, other.x, other.z)) < 50 * AI_DEGREE &&
            fabsf(ai_sight_elevation(human, other)) < 26 * AI_DEGREE &&
            ai_line_of_sight(human, other)) {
            ai.mode = AI_CLOSE_COMBAT;
            ai.target = (int8_t)candidate;
            return;
        }
    }
}

void ai_ranged_combat(int index)
{
    Human& human = humans[index];
    AiRecord& ai = ai_records[index];
    if (combat_target_lost(ai))
        return;
    float d3 = ai_distance(human, humans[ai.target]);
    combat_fight(human, ai, ranged_style, d3);
    ranged_close_recheck(human, ai);
    // The exits judge the first target's distance but the current target's state.
    const Human& target = humans[ai.target];
    if (d3 < AI_CLOSE_RANGE)
        ai.mode = AI_CLOSE_COMBAT;
    if (d3 > AI_RANGED_LIMIT)
        ai.mode = AI_ALERT;
    if (!ai_in_game(target))
        ai.mode = AI_ALERT;
    if (!ai_line_of_sight(human, target) && ai_chance(30, 1))
        ai.mode = AI_ALERT;
    if (ai_chance(450, 1))
        ai.mode = AI_ALERT;
}
