// AI combat: the trigger and its tolerance, fire modes, the bomb's aim point, the
// distance limits and the exits, empty hands, the ledge guard and ammunition.
#include <math.h>

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "humans/weapon.h"
#include "tests/support/ai_fixture.h"

namespace {

// Puts one fighter against one enemy and checks what the AI writes in a frame: the fighter's input
// word and its record's mode. In most tests arena() lays out the pair, fight() forces the target
// and mode, ai_update(1) runs a frame, and the result is read back; count() packs that loop for
// tests that only tally input bits. Only the AI runs here, so nobody moves and a frame can be
// repeated under the same conditions. Behaviour left to chance is checked against wide bands over
// many frames, while what a rule forbids must occur in no frame at all.
class AiCombat : public AiFixture {
protected:
    // Indices into humans, -1 until a test has spawned somebody. count() uses both without a
    // check, so arena() has to run first.
    int fighter = -1, enemy = -1;

    // The fighter at the origin facing +z, aiming level, and its enemy at the
    // distance and bearing (degrees), standing still and not driven.
    void arena(float distance, float degrees = 0, int type = 5)
    {
        fighter = person(0, 0, 0, 0, type);
        // A spawned person does not start level but about 30 degrees down, which alone would put
        // the aim outside the trigger tolerances measured below.
        humans[fighter].pitch = 0;
        enemy = person_at(distance, degrees, 1);
        // Skill 0 keeps the controller from driving the enemy, so it neither fights back nor gets
        // input of its own.
        humans[enemy].skill = 0;
    }
    // Frames run from the input word given, each in the mode against the enemy; how
    // many end with every bit of bits set and none of absent.
    int count(int frames, int mode, uint16_t bits, uint16_t absent = 0, uint16_t input = 0)
    {
        int n = 0;
        for (int frame = 0; frame < frames; frame++) {
            // Mode, target and input are put back before the frame because the update may change
            // all three: a fight that ended by chance, or a bit held over from the last frame,
            // would otherwise spoil the rest of the count.
            fight(fighter, enemy, mode);
            humans[fighter].input = input;
            ai_update(1);
            uint16_t got = humans[fighter].input;
            // With bits 0 the first half holds for any word, so count(50, mode, 0, turns) tallies
            // the frames with neither turn bit. With IN_DROP as bits and the other two actions as
            // absent, only a drop on its own counts.
            n += (got & bits) == bits && (got & absent) == 0;
        }
        return n;
    }
};

// The fire bit is put in by hand before each frame, so what is left afterwards shows whether the
// AI let go. An automatic weapon let go 1 frame in 5 keeps the bit in about 80 of 100 frames,
// hence the band from 66 to 94; a semi-automatic one must lose it in all 100.
TEST_F(AiCombat, ASemiAutomaticTriggerIsReleasedEveryFrameAndAnAutomaticOneHeld)
{
    const int weapons[] = {WEAPON_GLOCK_SEMI, 5, 2, 7, WEAPON_GLOCK_FULL, 20};
    for (int weapon : weapons) {
        world_clear();
        fighter = person(0, 0);
        humans[fighter].weapon[1] = (int8_t)weapon;
        int held = 0;
        for (int frame = 0; frame < 100; frame++) {
            ai_records[fighter].mode = AI_ALERT;  // alert never pulls the trigger
            humans[fighter].input = IN_FIRE;
            ai_update(1);
            held += (humans[fighter].input & IN_FIRE) != 0;
        }
        // The expectation follows the weapon table, so a weapon whose semi_auto entry changes is
        // held to the other rule without an edit here.
        if (weapon_specs[weapon].semi_auto) {
            EXPECT_EQ(held, 0) << weapon;
        } else {
            EXPECT_GT(held, 65) << weapon;  // released 1 in 5
            EXPECT_LT(held, 95) << weapon;
        }
    }
}

// Cases come in pairs on either side of one limit. At close range skill 3 with weapon 7 allows 8 -
// 0.5 = 7.5 degrees, so 7.3 must fire and 7.7 must not; at range the same person is allowed 3.8,
// tested with 3.6 and 4.0. A new case should keep its error clear of the limit, because the angle
// is worked out in floats.
TEST_F(AiCombat, TheTriggerIsPulledOnlyWithinTheToleranceOfSkillAndScope)
{
    struct Case {
        int mode, skill, weapon;
        float degrees;  // aim error
        int fires;
    };
    const Case cases[] = {
        {AI_CLOSE_COMBAT, 3, 7, 7.3f, 1},   // 8 - 0.5
        {AI_CLOSE_COMBAT, 3, 7, 7.7f, 0},
        {AI_CLOSE_COMBAT, 1, 7, 8.8f, 1},   // 8 + 1
        {AI_CLOSE_COMBAT, 1, 7, 9.2f, 0},
        {AI_CLOSE_COMBAT, 5, 2, 2.3f, 1},   // sniper scope: 4 - 1.5
        {AI_CLOSE_COMBAT, 5, 2, 2.7f, 0},
        {AI_CLOSE_COMBAT, 2, 20, 5.8f, 1},  // low scope: 6
        {AI_CLOSE_COMBAT, 2, 20, 6.2f, 0},
        {AI_RANGED_COMBAT, 3, 7, 3.6f, 1},  // 4 - 0.2
        {AI_RANGED_COMBAT, 3, 7, 4.0f, 0},
        {AI_RANGED_COMBAT, 5, 17, 1.2f, 1}, // 2 - 0.6
        {AI_RANGED_COMBAT, 5, 17, 1.6f, 0},
        {AI_RANGED_COMBAT, 1, 20, 3.2f, 1}, // 3 + 0.4
        {AI_RANGED_COMBAT, 1, 20, 3.6f, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        // 10 and 30 lie on either side of the change of mode at 20, so the fighter is not taken
        // out of the tested mode by its distance.
        arena(c.mode == AI_CLOSE_COMBAT ? 10.0f : 30.0f, c.degrees);
        humans[fighter].skill = (int8_t)c.skill;
        humans[fighter].weapon[1] = (int8_t)c.weapon;
        int shots = count(300, c.mode, IN_FIRE);
        // Odds of 1 in 19 to 1 in 10 give about 15 to 30 shots in 300 frames. The band halves the
        // lower figure, 15 / 2 = 7 in whole numbers, and doubles the upper one to 60, so one pair
        // of limits serves all skills and weapons.
        if (c.fires) {
            // One frame in trigger_odds (+1 ranged): 10 to 19.
            EXPECT_GT(shots, 300 / 19 / 2) << c.mode << " skill " << c.skill << " at " << c.degrees;
            EXPECT_LT(shots, 300 / 10 * 2) << c.mode << " skill " << c.skill << " at " << c.degrees;
        } else {
            EXPECT_EQ(shots, 0) << c.mode << " skill " << c.skill << " at " << c.degrees;
        }
    }
}

TEST_F(AiCombat, AGlockIsSwitchedToFullAutomaticCloseAndBackToSemiAtRange)
{
    struct Case {
        int mode, weapon, switches;
    };
    const Case cases[] = {
        {AI_CLOSE_COMBAT, WEAPON_GLOCK_SEMI, 1},  {AI_CLOSE_COMBAT, WEAPON_GLOCK_FULL, 0},
        {AI_RANGED_COMBAT, WEAPON_GLOCK_FULL, 1}, {AI_RANGED_COMBAT, WEAPON_GLOCK_SEMI, 0},
        {AI_CLOSE_COMBAT, 7, 0},                  {AI_RANGED_COMBAT, 7, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        arena(c.mode == AI_CLOSE_COMBAT ? 10.0f : 30.0f);
        humans[fighter].weapon[1] = (int8_t)c.weapon;
        // A single frame is enough because the switch is not left to chance: count() returns 1
        // when that frame asks for it and 0 when it does not.
        EXPECT_EQ(count(1, c.mode, IN_FIRE_MODE), c.switches) << c.mode << " " << c.weapon;
    }
}

// The bomb's aim point differs from a bullet's, so the same pitch needs opposite corrections. At
// 10 units the bomb wants atan(1.2 / 10) = 6.8 degrees down: from -3 the fighter looks down, from
// -10 up, while weapon 7 at -3 looks up. At 30 it wants atan(4 / 30) = 7.6 up, which the pitches
// 6.8 and 8.4 close in on from both sides.
TEST_F(AiCombat, TheBombIsAimedBelowANearTargetAndAboveAFarOne)
{
    struct Case {
        int mode;
        float distance, pitch;  // degrees
        int weapon;
        uint16_t look;
    };
    const Case cases[] = {
        // Near: 1.2 below the feet at 10, 6.8 degrees down.
        {AI_CLOSE_COMBAT, 10, -3, WEAPON_CASE_BOMB, IN_LOOK_DOWN},
        {AI_CLOSE_COMBAT, 10, -10, WEAPON_CASE_BOMB, IN_LOOK_UP},
        {AI_CLOSE_COMBAT, 10, -3, 7, IN_LOOK_UP},
        // Far: 4 above the feet at 30, 7.6 degrees up.
        {AI_RANGED_COMBAT, 30, 5, WEAPON_CASE_BOMB, IN_LOOK_UP},
        {AI_RANGED_COMBAT, 30, 10, WEAPON_CASE_BOMB, IN_LOOK_DOWN},
        {AI_RANGED_COMBAT, 30, 6.8f, WEAPON_CASE_BOMB, IN_LOOK_UP},
        {AI_RANGED_COMBAT, 30, 8.4f, WEAPON_CASE_BOMB, IN_LOOK_DOWN},
        {AI_RANGED_COMBAT, 30, 5, 7, IN_LOOK_DOWN},
    };
    for (const Case& c : cases) {
        world_clear();
        arena(c.distance);
        humans[fighter].weapon[1] = (int8_t)c.weapon;
        // One round keeps the weapon from counting as empty, which would bring in the reload,
        // change and drop handling.
        humans[fighter].mag[1] = 1;
        humans[fighter].pitch = c.pitch * AI_DEGREE;
        // Exclusive or with both look bits leaves the opposite one: up becomes down and down
        // becomes up.
        uint16_t other = c.look ^ (IN_LOOK_UP | IN_LOOK_DOWN);
        EXPECT_GT(count(50, c.mode, c.look), 25) << c.mode << " " << c.pitch << " " << c.weapon;
        EXPECT_EQ(count(50, c.mode, other), 0) << c.mode << " " << c.pitch << " " << c.weapon;
    }
}

// The fighter aims where the enemy will be. Close up, a speed of 1 is led by 1.5 units, atan(1.5 /
// 10) = 8.5 degrees, so a fighter facing 7.5 turns right and one facing 9.5 turns left. At 30 the
// lead is 0.12 x 30 = 3.6 frames, 1.8 units at speed 0.5, or 3.4 degrees.
TEST_F(AiCombat, ShotsLeadAMovingTargetAndTheBombDoesNot)
{
    struct Case {
        int mode;
        float distance, vx;
        int weapon;
        uint16_t turn;
        float yaw;  // degrees the fighter faces
    };
    const Case cases[] = {
        {AI_CLOSE_COMBAT, 10, 1, 7, IN_TURN_RIGHT, 0},
        {AI_CLOSE_COMBAT, 10, -1, 7, IN_TURN_LEFT, 0},
        {AI_RANGED_COMBAT, 30, 0.5f, 7, IN_TURN_RIGHT, 0},
        {AI_RANGED_COMBAT, 30, -0.5f, 7, IN_TURN_LEFT, 0},
        {AI_CLOSE_COMBAT, 10, 1, WEAPON_CASE_BOMB, 0, 0},
        // Led by 1.5 frames close, 1.5 x 1 at 10: 8.5 degrees right.
        {AI_CLOSE_COMBAT, 10, 1, 7, IN_TURN_RIGHT, 7.5f},
        {AI_CLOSE_COMBAT, 10, 1, 7, IN_TURN_LEFT, 9.5f},
        // Led by 0.12 frames a unit at range, 3.6 x 0.5 at 30: 3.4 degrees right.
        {AI_RANGED_COMBAT, 30, 0.5f, 7, IN_TURN_RIGHT, 2.9f},
        {AI_RANGED_COMBAT, 30, 0.5f, 7, IN_TURN_LEFT, 3.9f},
    };
    for (const Case& c : cases) {
        world_clear();
        arena(c.distance);
        humans[fighter].yaw = c.yaw * AI_DEGREE;
        humans[fighter].weapon[1] = (int8_t)c.weapon;
        humans[fighter].mag[1] = 1;
        // Only the speed is set. Nothing here moves the enemy, so the lead stays the same through
        // all 50 frames.
        humans[enemy].vx = c.vx;
        const uint16_t turns = IN_TURN_LEFT | IN_TURN_RIGHT;
        if (c.turn) {
            EXPECT_GT(count(50, c.mode, c.turn), 25) << c.mode << " " << c.vx;
            EXPECT_EQ(count(50, c.mode, turns & ~c.turn), 0) << c.mode << " " << c.vx;
        } else {
            // Without a lead the fighter already faces its target, so no frame may hold a turn
            // bit.
            EXPECT_EQ(count(50, c.mode, 0, turns), 50) << c.mode << " " << c.vx;
        }
    }
}

// Both limits belong to the mode being left: at exactly 20 close combat stays close and ranged
// stays ranged, so a target standing there does not make the mode flip back and forth, and at
// exactly 62 the fight goes on.
TEST_F(AiCombat, TheModesChangeAtExactlyTheirDistances)
{
    struct Case {
        int mode;
        float distance;
        int after;
    };
    const Case cases[] = {
        {AI_CLOSE_COMBAT, 20, AI_CLOSE_COMBAT},    {AI_CLOSE_COMBAT, 20.01f, AI_RANGED_COMBAT},
        {AI_RANGED_COMBAT, 20, AI_RANGED_COMBAT},  {AI_RANGED_COMBAT, 19.99f, AI_CLOSE_COMBAT},
        {AI_RANGED_COMBAT, 62, AI_RANGED_COMBAT},  {AI_RANGED_COMBAT, 62.01f, AI_ALERT},
    };
    for (const Case& c : cases) {
        world_clear();
        arena(c.distance);
        for (int frame = 0; frame < 5; frame++) {
            fight(fighter, enemy, c.mode);
            ai_update(1);
            EXPECT_EQ(ai_records[fighter].mode, c.after) << c.mode << " at " << c.distance;
        }
    }
}

// The recheck happens by chance, so 600 frames each start again from the first target. Only the
// enemy 5 degrees aside may be picked; the one at atan(6.5 / 10) = 33 degrees up and the one 55 to
// the side never. With the first target at 70 the mode becomes alert even in a frame that picks
// the near one, because the old distance still decides.
TEST_F(AiCombat, TheCloseRecheckPicksANearerEnemyButAFarTargetStillEndsTheFight)
{
    struct Case {
        float distance;  // of the first target
        int after;
    };
    const Case cases[] = {{40, AI_CLOSE_COMBAT}, {70, AI_ALERT}};
    for (const Case& c : cases) {
        world_clear();
        arena(c.distance);
        int high = person_at(10, 0, 1, 5, 6.5f);  // 33 degrees up: not looked for
        humans[high].skill = 0;
        int wide = person_at(10, 55);              // too far to the side
        humans[wide].skill = 0;
        int near = person_at(10, 5);
        humans[near].skill = 0;
        int switched = 0;
        for (int frame = 0; frame < 600; frame++) {
            fight(fighter, enemy, AI_RANGED_COMBAT);
            ai_update(1);
            ASSERT_NE(ai_records[fighter].target, high);
            ASSERT_NE(ai_records[fighter].target, wide);
            if (ai_records[fighter].target == near) {
                switched++;
                EXPECT_EQ(ai_records[fighter].mode, c.after) << c.distance;
            } else if (c.distance > AI_RANGED_LIMIT) {
                EXPECT_EQ(ai_records[fighter].mode, AI_ALERT);
            }
        }
        EXPECT_GT(switched, 5);
    }
}

TEST_F(AiCombat, ATargetThatIsGoneEndsTheFight)
{
    // Stands for an index known only after arena() has spawned the enemy. The other targets are
    // used as written: 96 is the first index past the people, and -5 lies below them.
    const int ENEMY = 1000;  // the enemy's own index
    struct Case {
        int state;
        int target;
    };
    const Case cases[] = {{HS_DEAD, ENEMY}, {HS_FREE, ENEMY}, {HS_ACTIVE, 96}, {HS_ACTIVE, 127},
                          {HS_ACTIVE, -5}};
    const int modes[] = {AI_CLOSE_COMBAT, AI_RANGED_COMBAT};
    for (int mode : modes) {
        for (const Case& c : cases) {
            world_clear();
            arena(mode == AI_CLOSE_COMBAT ? 10.0f : 30.0f);
            humans[enemy].state = (uint8_t)c.state;
            fight(fighter, c.target == ENEMY ? enemy : c.target, mode);
            ai_update(1);
            EXPECT_EQ(ai_records[fighter].mode, AI_ALERT) << mode << " " << c.state << " " << c.target;
        }
    }
}

TEST_F(AiCombat, LostSightEndsTheFightSoon)
{
    const int modes[] = {AI_CLOSE_COMBAT, AI_RANGED_COMBAT};
    for (int mode : modes) {
        for (int wall = 0; wall < 2; wall++) {
            world_clear();
            if (wall)
                load_map({world_box(-3, 0, 5, 3, 4, 6)});
            arena(mode == AI_CLOSE_COMBAT ? 10.0f : 30.0f);
            // In 1000 frames the wall should end the fight about 25 times close and 33 times
            // ranged, against about 2 times with a clear view, so the limits 12 and 8 leave room
            // for chance on both sides.
            int exits = 0;
            for (int frame = 0; frame < 1000; frame++) {
                fight(fighter, enemy, mode);
                ai_update(1);
                exits += ai_records[fighter].mode == AI_ALERT;
            }
            // Blocked: 1 in 40 close, 1 in 30 ranged; clear: 1 in 550 or 450.
            if (wall) {
                EXPECT_GT(exits, 12) << mode;
            } else {
                EXPECT_LT(exits, 8) << mode;
            }
        }
    }
}

TEST_F(AiCombat, AnUnarmedFighterGivesUpOnAnUnarmedEnemyAndHoldsStillBeforeAnArmedOne)
{
    struct Case {
        int enemy_weapon;
        int mode;
        uint16_t look;
    };
    const Case cases[] = {{WEAPON_NONE, AI_ALERT, IN_LOOK_DOWN}, {7, AI_CLOSE_COMBAT, IN_LOOK_UP}};
    for (const Case& c : cases) {
        world_clear();
        arena(10);
        humans[fighter].weapon[1] = WEAPON_NONE;
        humans[fighter].mag[1] = humans[fighter].reserve[1] = 0;
        humans[enemy].weapon[1] = (int8_t)c.enemy_weapon;
        for (int frame = 0; frame < 20; frame++) {
            fight(fighter, enemy, AI_CLOSE_COMBAT);
            // The bits are set beforehand to show what the AI takes away: one look bit must go,
            // and before an armed enemy the forward bit too.
            humans[fighter].input = IN_FORWARD | IN_LOOK_UP | IN_LOOK_DOWN;
            ai_update(1);
            EXPECT_EQ(ai_records[fighter].mode, c.mode) << c.enemy_weapon;
            EXPECT_EQ(humans[fighter].input & (IN_LOOK_UP | IN_LOOK_DOWN), c.look) << c.enemy_weapon;
            if (c.mode == AI_CLOSE_COMBAT) {
                EXPECT_EQ(humans[fighter].input & IN_FORWARD, 0);
            }
        }
    }
}

TEST_F(AiCombat, AFighterDoesNotStepOffALedge)
{
    struct Case {
        float yaw;       // degrees; the floor ends 0.1 beyond the origin in +z
        uint16_t moving, away;
    };
    const Case cases[] = {
        {0, IN_FORWARD, IN_BACK},             // facing the edge
        {180, IN_BACK, IN_FORWARD},           // backing towards it
        {90, IN_STRAFE_LEFT, IN_STRAFE_RIGHT},  // the edge on the left
        {-90, IN_STRAFE_RIGHT, IN_STRAFE_LEFT},
    };
    for (const Case& c : cases) {
        for (int edge = 0; edge < 2; edge++) {
            world_clear();
            load_map({world_box(-20, -1, -20, 20, 0, edge ? 0.1f : 20)});
            arena(10, 180);  // the enemy behind, on the floor
            humans[fighter].yaw = c.yaw * AI_DEGREE;
            // The frame starts with the person moving towards the edge and counts only if that bit
            // is gone and its opposite is set. Guarding in half of 300 frames gives about 150,
            // well above 90; on the wide floor the same swap may happen only now and then.
            int away = count(300, AI_CLOSE_COMBAT, c.away, c.moving, c.moving);
            // The guard tests this pair in half of the frames.
            if (edge) {
                EXPECT_GT(away, 90) << c.yaw;
            } else {
                EXPECT_LT(away, 20) << c.yaw;
            }
        }
    }
}

TEST_F(AiCombat, AFighterTooCloseStopsAdvancing)
{
    load_map({floor_box()});
    arena(1.9f);
    EXPECT_EQ(count(200, AI_CLOSE_COMBAT, IN_FORWARD, 0, IN_FORWARD), 0);
    // Only the people are cleared, so the second distance is tried on the floor loaded above.
    human_clear();
    arena(2.1f);
    EXPECT_GT(count(200, AI_CLOSE_COMBAT, IN_FORWARD, 0, IN_FORWARD), 100);
}

// An empty weapon is reloaded from its reserve, else changed for a loaded one, else dropped. In
// combat this comes up 1 frame in 8: 400 / 8 = 50 drops, and 50 x 3 / 4 = 37 reloads close up.
// Patrol acts in every frame, so both its limits are 400.
TEST_F(AiCombat, AnEmptyWeaponIsReloadedChangedOrDroppedTheCaseOnlyInCombat)
{
    struct Case {
        int mode, weapon, reserve, other_loaded;
        uint16_t action;
        int low, high;  // frames of 400 with the action alone
    };
    const uint16_t actions = IN_RELOAD | IN_CHANGE | IN_DROP;
    const Case cases[] = {
        {AI_CLOSE_COMBAT, 7, 0, 0, IN_DROP, 25, 80},      // 1 in 8
        {AI_CLOSE_COMBAT, WEAPON_CASE, 0, 0, IN_DROP, 25, 80},
        {AI_CLOSE_COMBAT, 7, 0, 1, IN_CHANGE, 25, 80},
        {AI_CLOSE_COMBAT, 7, 30, 0, IN_RELOAD, 20, 60},   // and 3 in 4
        {AI_RANGED_COMBAT, 7, 30, 0, IN_RELOAD, 25, 70},  // and 4 in 5
        {AI_ALERT, 7, 0, 0, IN_DROP, 20, 65},             // 1 in 10
        {AI_ALERT, WEAPON_CASE, 0, 0, 0, 0, 0},  // never dropped outside combat
        {AI_PATROL, 7, 0, 0, IN_DROP, 400, 400},          // every frame
        {AI_PATROL, 7, 30, 0, IN_RELOAD, 400, 400},
        {AI_PATROL, WEAPON_CASE, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        // Outside combat the enemy stands behind the person, where the sight search cannot find it
        // and start a fight.
        arena(c.mode == AI_RANGED_COMBAT ? 30.0f : 10.0f, c.mode < AI_CLOSE_COMBAT ? 180 : 0);
        Human& human = humans[fighter];
        human.weapon[1] = (int8_t)c.weapon;
        human.mag[1] = 0;
        human.reserve[1] = (uint8_t)c.reserve;
        human.mag[0] = human.reserve[0] = (uint8_t)(c.other_loaded ? 5 : 0);
        if (c.action) {
            int acted = count(400, c.mode, c.action, actions & ~c.action);
            EXPECT_GE(acted, c.low) << c.mode << " " << c.weapon;
            EXPECT_LE(acted, c.high) << c.mode << " " << c.weapon;
        } else {
            EXPECT_EQ(count(400, c.mode, 0, actions), 400) << c.mode << " " << c.weapon;
        }
    }
}

}  // namespace
