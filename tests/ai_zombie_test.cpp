// Zombies: they walk, stare at the ground while wandering, lead their target by
// type, lunge only late in the strike countdown, seize a target within reach and
// strike on the countdown.
#include <math.h>

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "ai/zombie.h"
#include "tests/support/ai_fixture.h"

namespace {

const int ZOMBIE = 29;  // lead factor 0.1
const uint16_t NEVER = IN_BACK | IN_STRAFE_LEFT | IN_STRAFE_RIGHT;

class AiZombie : public AiFixture {
protected:
    int zombie = -1, victim = -1;

    // A zombie of the type at the origin facing +z in close combat with a person
    // standing at the distance and bearing (degrees), on a floor.
    void meet(float distance, float degrees = 0, int type = ZOMBIE)
    {
        world_clear();
        load_map({floor_box()});
        zombie = person(0, 0, 0, 1, type);
        humans[zombie].pitch = -12 * AI_DEGREE;
        humans[zombie].shot_delay = 40;
        victim = person_at(distance, degrees, 0);
        humans[victim].skill = 0;
        fight(zombie, victim, AI_CLOSE_COMBAT);
    }
    // One frame from an empty input word, in close combat.
    uint16_t frame(void)
    {
        fight(zombie, victim, AI_CLOSE_COMBAT);
        humans[zombie].input = 0;
        ai_update(1);
        return humans[zombie].input;
    }
};

TEST_F(AiZombie, AZombieWalksARunPathStaringAtTheGround)
{
    load_map({floor_box()});
    zombie = person(0, 0, 0, 1, ZOMBIE);
    humans[zombie].path_point = (int16_t)point(PT_PATH, 0, 10, ACT_RUN, 0);
    for (int i = 0; i < 100; i++) {
        ai_update(1);
        uint16_t input = humans[zombie].input;
        ASSERT_EQ(input & (IN_FORWARD | IN_WALK | NEVER), IN_WALK);
        ASSERT_EQ(input & (IN_LOOK_UP | IN_LOOK_DOWN), IN_LOOK_DOWN);  // -30 is too high
    }
}

TEST_F(AiZombie, AZombieHoldsItsViewLowWanderingAndNearlyLevelFighting)
{
    struct Case {
        int mode;
        float pitch;
        uint16_t look;
    };
    const Case cases[] = {
        {AI_PATROL, -65, IN_LOOK_UP},     {AI_PATROL, -60, 0},
        {AI_ALERT, -55, IN_LOOK_DOWN},    {AI_PATROL, -63, IN_LOOK_UP},
        {AI_ALERT, -57, IN_LOOK_DOWN},    {AI_CLOSE_COMBAT, -15, IN_LOOK_UP},
        {AI_CLOSE_COMBAT, -12, 0},        {AI_RANGED_COMBAT, -9, IN_LOOK_DOWN},
    };
    for (const Case& c : cases) {
        meet(c.mode == AI_RANGED_COMBAT ? 30.0f : 5.0f, 0);
        humans[zombie].pitch = c.pitch * AI_DEGREE;
        fight(zombie, victim, c.mode);
        humans[zombie].input = IN_LOOK_UP | IN_LOOK_DOWN;
        ai_update(1);
        EXPECT_EQ(humans[zombie].input & (IN_LOOK_UP | IN_LOOK_DOWN), c.look) << c.mode << " " << c.pitch;
    }
}

TEST_F(AiZombie, AZombieTurnsAloneWhenItsTargetLiesFarOffItsWay)
{
    struct Case {
        float degrees;
        uint16_t moves, turn;
    };
    const Case cases[] = {
        {0, IN_WALK, 0}, {20, IN_WALK, IN_TURN_RIGHT}, {-30, 0, IN_TURN_LEFT}, {180, 0, 0},
    };
    for (const Case& c : cases) {
        meet(5, c.degrees);
        int turned = 0, walked = 0;
        for (int i = 0; i < 60; i++) {
            uint16_t input = frame();
            ASSERT_EQ(input & (IN_FORWARD | NEVER), 0) << c.degrees;
            walked += (input & IN_WALK) != 0;
            turned += c.turn && (input & c.turn);
        }
        // Off its way only a rare forward press of the fight, made a walk, moves it.
        if (c.moves) {
            EXPECT_EQ(walked, 60) << c.degrees;
        } else {
            EXPECT_LE(walked, 3) << c.degrees;
        }
        if (c.turn) {
            EXPECT_GT(turned, 40) << c.degrees;  // 5 frames in 6
        }
    }
}

TEST_F(AiZombie, AZombieLeadsAMovingTargetByItsTypeUpToACap)
{
    struct Case {
        int type;
        float distance, vx;
        int walks;  // the predicted point lies within 25 degrees
    };
    const Case cases[] = {
        {29, 5, 0.05f, 1},   // lead 0.1: 15.9 degrees off
        {30, 5, 0.05f, 0},   // 0.17: 25.9
        {31, 5, 0.05f, 1},   // 0.05: 8.1
        {32, 5, 0.05f, 1},   // 0.13: 20.4
        {29, 10, 0.1f, 1},   // capped at 180: 19.8 (uncapped 29.7)
        {29, 10, 0.1236f, 1},  // capped at 180: 24.0 (26.3 with a lead of 200)
    };
    for (const Case& c : cases) {
        meet(c.distance, 0, c.type);
        humans[victim].vx = c.vx;
        int walked = 0;
        for (int i = 0; i < 20; i++)
            walked += (frame() & IN_WALK) != 0;
        if (c.walks) {
            EXPECT_GE(walked, 18) << c.type << " at " << c.distance;  // the fight may end by chance
        } else {
            EXPECT_LE(walked, 2) << c.type << " at " << c.distance;
        }
    }
}

TEST_F(AiZombie, AZombieLungesOnlyNearFacingAndLateInItsCountdown)
{
    struct Case {
        float distance, degrees;
        int shot_delay;
        uint16_t moves;
    };
    const Case cases[] = {
        {2, 0, 19, IN_FORWARD},  {2, 0, 20, IN_WALK},  {2, 10, 10, IN_FORWARD},
        {2, 20, 10, IN_WALK},    {2.4f, 0, 10, IN_WALK}, {2.3f, 0, 10, IN_FORWARD},
    };
    for (const Case& c : cases) {
        meet(c.distance, c.degrees);
        humans[zombie].shot_delay = (int8_t)c.shot_delay;
        EXPECT_EQ(frame() & (IN_WALK | IN_FORWARD), c.moves)
            << c.distance << " at " << c.degrees << ", delay " << c.shot_delay;
    }
}

TEST_F(AiZombie, AZombieStrikesWhenItsCountdownRunsOut)
{
    struct Case {
        int before, after;
        int strikes;
    };
    const Case cases[] = {{1, 50, 1}, {0, 50, 1}, {-100, 50, 1}, {5, 4, 0}, {127, 126, 0}};
    for (const Case& c : cases) {
        meet(1.5f);
        humans[zombie].shot_delay = (int8_t)c.before;
        EXPECT_EQ((frame() & IN_FIRE) != 0, c.strikes) << c.before;
        EXPECT_EQ(humans[zombie].shot_delay, c.after) << c.before;
    }
    // Alone, the AI's countdown strikes every 50 frames and never fires otherwise.
    meet(1.5f);
    humans[zombie].shot_delay = 0;
    int strikes = 0;
    for (int i = 0; i < 200; i++) {
        uint16_t input = frame();
        ASSERT_EQ(input & NEVER, 0);
        strikes += (input & IN_FIRE) != 0;
        if (input & IN_FIRE) {
            EXPECT_EQ(i % 50, 0);
        }
    }
    EXPECT_EQ(strikes, 4);
    // Outside combat the countdown is left to weapon handling.
    humans[victim].side = humans[zombie].side;
    ai_records[zombie].mode = AI_ALERT;
    humans[zombie].shot_delay = 1;
    ai_update(1);
    EXPECT_EQ(humans[zombie].shot_delay, 1);
    EXPECT_EQ(humans[zombie].input & IN_FIRE, 0);
}

TEST_F(AiZombie, ASeizedTargetIsStoppedDrawnInAndShaken)
{
    meet(0, 0);
    Human& target = humans[victim];
    target.x = 0.2f;
    target.z = 0.5f;
    target.vx = 1;
    target.vz = 0.5f;
    target.vy = 1;
    target.pitch = target.yaw = 0;
    frame();
    // The spot 0.5 in front of the zombie lies 0.2 to the target's -x: pulled by 0.042.
    EXPECT_NEAR(target.vx, 0.1f - 0.042f, 1e-6f);
    EXPECT_NEAR(target.vz, 0.05f, 1e-6f);
    EXPECT_NEAR(target.vy, 0.8f, 1e-6f);
    // The aim shakes by up to 3 degrees each way, in steps of a tenth.
    float widest = 0;
    for (int i = 0; i < 300; i++) {
        target.pitch = target.yaw = 0;
        target.x = 0.2f;
        target.z = 0.5f;
        frame();
        ASSERT_LE(fabsf(target.pitch), 3 * AI_DEGREE + 1e-6f);
        ASSERT_LE(fabsf(target.yaw), 3 * AI_DEGREE + 1e-6f);
        widest = fmaxf(widest, fmaxf(fabsf(target.pitch), fabsf(target.yaw)));
    }
    EXPECT_GT(widest, 2.8f * AI_DEGREE);

    // A near pull is not capped.
    target.x = 0.01f;
    target.z = 0.5f;
    target.vx = target.vz = 0;
    frame();
    EXPECT_NEAR(target.vx, -0.01f, 1e-6f);
}

TEST_F(AiZombie, OnlyATargetWithinReachInFrontAndOnTheSameLevelIsSeized)
{
    struct Case {
        const char* name;
        float x, y, z, zombie_pitch;
    };
    const Case cases[] = {
        {"too far", 0, 0, 0.95f, -12},
        {"too far off the heading", 0.5f, 0, 0.3f, -12},
        {"a level higher", 0, 1.0f, 0.5f, -12},
        {"looking down", 0, 0, 0.5f, -21},
    };
    for (const Case& c : cases) {
        meet(0, 0);
        Human& target = humans[victim];
        target.x = c.x;
        target.y = c.y;
        target.z = c.z;
        target.vx = 1;
        humans[zombie].pitch = c.zombie_pitch * AI_DEGREE;
        float pitch = target.pitch;
        frame();
        EXPECT_EQ(target.vx, 1) << c.name;
        EXPECT_EQ(target.pitch, pitch) << c.name;
    }
}

TEST_F(AiZombie, TheReachOfASeizeWidensAsTheTargetComesCloser)
{
    // Seized within (0.9 - hd) x 30 + 20 degrees of the zombie's heading.
    struct Case {
        float distance, degrees;
        int seized;
    };
    const Case cases[] = {{0.5f, 30, 1}, {0.5f, 34, 0}, {0.2f, 39, 1}, {0.2f, 43, 0}, {0.85f, -21, 1},
                          {0.85f, -23, 0}};
    for (const Case& c : cases) {
        meet(c.distance, c.degrees);
        humans[victim].vx = 1;
        frame();
        EXPECT_EQ(humans[victim].vx != 1, c.seized) << c.distance << " at " << c.degrees;
    }
}

TEST_F(AiZombie, AnUnarmedZombieKeepsFightingAnUnarmedTarget)
{
    meet(1.5f);
    humans[victim].weapon[1] = 0;
    for (int i = 0; i < 20; i++) {
        frame();
        EXPECT_EQ(ai_records[zombie].mode, AI_CLOSE_COMBAT);
    }
}

}  // namespace
