// Human motion: turning, the gait table and the legs, pushing apart, the block world,
// gravity, landing, jumping, sliding and the guards, on small hand-made maps.
#include "humans/motion.h"

#include <math.h>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "objects/noise.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"

namespace {

const float DEG = 0.017453289f;

class Motion : public WorldFixture {
protected:
    void TearDown() override
    {
        extra_probes = 0;
        mouse_dx = mouse_dy = 0;
        WorldFixture::TearDown();
    }

    // A soldier with empty hands, so that nothing but motion acts.
    int spawn(float x, float y, float z, float yaw = 0, int side = 1)
    {
        int index = spawn_human(x, y, z, yaw, 13, side, -1, -1, 0);
        EXPECT_GE(index, 0);
        return index;
    }

    // Frames of update_humans with the input word held.
    void run(int index, uint16_t input, int frames)
    {
        for (int i = 0; i < frames; i++) {
            humans[index].input = input;
            update_humans();
            noise_clear();
        }
    }
};

// A block whose top rises from y 0 at z 0 toward +z at the given angle, 8 wide in x.
Block ramp(float degrees)
{
    Block block = world_box(-4, -1, 0, 4, 0, 4);
    float rise = 4 * tanf(degrees * DEG) * 10;
    block.y[2] += rise;   // corners 2 and 3 are the top corners at z 4
    block.y[3] += rise;
    return block;
}

TEST_F(Motion, HoldingATurnKeySettlesAtFourDegreesAFrameAndReleaseStopsAtOnce)
{
    int p = spawn(0, 0, 0);
    const float expected[] = {0.8f, 1.44f, 1.952f, 2.3616f};
    for (float step : expected) {
        float before = humans[p].yaw;
        humans[p].input = IN_TURN_RIGHT;
        motion_turn(p);
        EXPECT_NEAR(humans[p].yaw - before, step * DEG, 1e-5f);
    }
    for (int i = 0; i < 100; i++)
        motion_turn(p);
    float before = humans[p].yaw;
    motion_turn(p);
    EXPECT_NEAR(humans[p].yaw - before, 4 * DEG, 1e-5f);

    humans[p].input = 0;
    before = humans[p].yaw;
    motion_turn(p);
    EXPECT_EQ(humans[p].yaw, before);

    humans[p].input = IN_TURN_LEFT;
    motion_turn(p);
    EXPECT_NEAR(humans[p].yaw - before, -0.8f * DEG, 1e-6f);
    humans[p].input = IN_TURN_LEFT | IN_TURN_RIGHT;
    before = humans[p].yaw;
    motion_turn(p);
    EXPECT_EQ(humans[p].yaw, before);
}

TEST_F(Motion, PitchStopsAtSeventyDegreesUpAndDown)
{
    int p = spawn(0, 0, 0);
    for (uint16_t bit : {IN_LOOK_UP, IN_LOOK_DOWN}) {
        humans[p].input = bit;
        for (int i = 0; i < 200; i++)
            motion_turn(p);
        EXPECT_FLOAT_EQ(humans[p].pitch, bit == IN_LOOK_UP ? 1.2217302f : -1.2217302f);
    }
    humans[p].input = IN_LOOK_UP | IN_LOOK_DOWN;
    motion_turn(p);
    EXPECT_FLOAT_EQ(humans[p].pitch, -1.2217302f);
    EXPECT_EQ(humans[p].pitch_rate, 0);
}

TEST_F(Motion, OnlyThePlayerTurnsWithTheMouse)
{
    int p = spawn(0, 0, 0);
    int other = spawn(5, 0, 0);
    player_index = p;
    mouse_dx = 10;
    mouse_dy = -5;
    mouse_sensitivity = 0.5f;
    motion_turn(p);
    motion_turn(other);
    EXPECT_NEAR(humans[p].yaw, -5 * DEG, 1e-6f);
    EXPECT_NEAR(humans[p].pitch, -0.5235987f - 2.5f * DEG, 1e-6f);
    EXPECT_EQ(humans[other].yaw, 0);
}

TEST_F(Motion, GaitTableRowByRow)
{
    struct Row {
        const char* name;
        uint16_t input;
        int gait, count_step, move_spread;
        float noise;          // 0: silent
        float heading;        // of the acceleration, from yaw
        float acceleration;   // negative backward
        float leg_target;     // from yaw
    };
    const float Q = 0.785398f, H = 1.570796f;
    const Row rows[] = {
        {"walk", IN_WALK, 2, 1, 4, 0, 0, 0.035f, 0},
        {"walk beats every other bit", 0x20FF, 2, 1, 4, 0, 0, 0.035f, 0},
        {"forward left", IN_FORWARD | IN_STRAFE_LEFT, 1, 4, 8, 4.0f, -Q, 0.06f, -Q},
        {"forward right", IN_FORWARD | IN_STRAFE_RIGHT, 1, 4, 8, 4.0f, Q, 0.06f, Q},
        {"forward", IN_FORWARD, 1, 4, 8, 4.0f, 0, 0.07f, 0},
        {"forward beats back", IN_FORWARD | IN_BACK, 1, 4, 8, 4.0f, 0, 0.07f, 0},
        {"back left", IN_BACK | IN_STRAFE_LEFT, 1, -2, 6, 3.0f, Q, -0.038f, Q},
        {"back right", IN_BACK | IN_STRAFE_RIGHT, 1, -2, 6, 3.0f, -Q, -0.038f, -Q},
        {"back", IN_BACK, 1, -2, 6, 3.0f, 0, -0.038f, 0},
        {"left", IN_STRAFE_LEFT, 1, 3, 7, 3.5f, -H, 0.05f, -H},
        {"left beats right", IN_STRAFE_LEFT | IN_STRAFE_RIGHT, 1, 3, 7, 3.5f, -H, 0.05f, -H},
        {"right", IN_STRAFE_RIGHT, 1, 3, 7, 3.5f, H, 0.05f, H},
        {"nothing", IN_JUMP | IN_FIRE, 0, 0, 0, 0, 0, 0, 0},
    };
    const float yaw = 0.3f;
    for (const Row& row : rows) {
        world_clear();
        int p = spawn(1, 2, 3, yaw, 4);
        Human& h = humans[p];
        h.leg_count = 2;
        h.leg_frame = 5;
        h.leg_yaw = 1.0f;
        h.move_spread = 99;
        h.input = row.input;
        motion_gait(p);
        EXPECT_EQ(h.gait, row.gait) << row.name;
        EXPECT_EQ(h.leg_count, 2 + row.count_step) << row.name;
        EXPECT_EQ(h.move_spread, row.move_spread) << row.name;
        EXPECT_NEAR(h.vx, sinf(yaw + row.heading) * row.acceleration, 1e-6f) << row.name;
        EXPECT_NEAR(h.vz, cosf(yaw + row.heading) * row.acceleration, 1e-6f) << row.name;
        EXPECT_NEAR(h.leg_yaw, 0.85f + (yaw + row.leg_target) * 0.15f, 1e-6f) << row.name;
        if (row.noise > 0) {
            EXPECT_EQ(noise_events[0].tag, 5) << row.name;
            EXPECT_FLOAT_EQ(noise_events[0].radius, row.noise) << row.name;
            EXPECT_EQ(noise_events[0].x, 1) << row.name;
            EXPECT_EQ(noise_events[0].z, 3) << row.name;
        } else {
            EXPECT_EQ(noise_events[0].tag, 0) << row.name;
        }
        EXPECT_EQ(noise_events[1].tag, 0) << row.name;
        if (row.gait == 0) {
            EXPECT_EQ(h.leg_frame, 0) << row.name;
        }
    }
}

TEST_F(Motion, RunningLegsStayInTheRunningCycle)
{
    struct Case {
        int frame, count;
        uint16_t input;
        int expected_frame, expected_count;
    };
    const Case cases[] = {
        {5, 2, IN_FORWARD, 5, 6},     // not yet past 6
        {5, 3, IN_FORWARD, 6, 0},
        {12, 4, IN_FORWARD, 1, 0},    // the cycle wraps
        {13, 4, IN_FORWARD, 1, 0},    // from a walking pose: afresh
        {14, 4, IN_FORWARD, 1, 0},
        {20, 4, IN_FORWARD, 1, 0},
        {8, 4, IN_STRAFE_RIGHT, 9, 0},
        {6, 1, IN_BACK, 5, 6},
        {1, 1, IN_BACK, 12, 6},
        {0, 1, IN_BACK, 12, 6},       // from standing: afresh, not below the table
        {5, 2, IN_BACK, 5, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        int p = spawn(0, 0, 0);
        humans[p].leg_frame = (int8_t)c.frame;
        humans[p].leg_count = (int8_t)c.count;
        humans[p].input = c.input;
        motion_gait(p);
        EXPECT_EQ(humans[p].leg_frame, c.expected_frame) << c.frame << " " << c.count;
        EXPECT_EQ(humans[p].leg_count, c.expected_count) << c.frame << " " << c.count;
    }
}

TEST_F(Motion, RunningForwardForHundredsOfFramesNeverLeavesTheLegTable)
{
    int p = spawn(0, 0, 0);
    for (int start = 13; start <= 20; start++) {
        humans[p].leg_frame = (int8_t)start;
        humans[p].input = IN_FORWARD;
        for (int i = 0; i < 600; i++) {
            humans[p].input = i % 50 < 40 ? IN_FORWARD : i % 50 < 45 ? IN_WALK : IN_BACK;
            motion_gait(p);
            ASSERT_GE(humans[p].leg_frame, 0);
            ASSERT_LE(humans[p].leg_frame, 20);
        }
    }
}

TEST_F(Motion, WalkingShowsANewPoseEveryThirdFrameAndCyclesIn24)
{
    int p = spawn(0, 0, 0);
    humans[p].input = IN_WALK;
    std::vector<int> frames;
    for (int i = 0; i < 25; i++) {
        motion_gait(p);
        frames.push_back(humans[p].leg_frame);
    }
    const std::vector<int> expected = {0,  0,  13, 13, 13, 14, 14, 14, 15, 15, 15, 16, 16,
                                       16, 17, 17, 17, 18, 18, 18, 19, 19, 19, 20, 20};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(humans[p].leg_count, 1);
}

TEST_F(Motion, HeldMovementSettlesAtTwiceTheAcceleration)
{
    struct Case {
        uint16_t input;
        float speed;
    };
    const Case cases[] = {
        {IN_FORWARD, 0.14f}, {IN_FORWARD | IN_STRAFE_RIGHT, 0.12f}, {IN_STRAFE_LEFT, 0.10f},
        {IN_BACK, 0.076f},   {IN_WALK | IN_FORWARD, 0.07f},
    };
    for (const Case& c : cases) {
        world_clear();
        int p = spawn(0, 0, 0, 0.5f);
        humans[p].input = c.input;
        float x = 0, z = 0;
        for (int i = 0; i < 40; i++) {
            x = humans[p].x;
            z = humans[p].z;
            motion_gait(p);
            motion_move(p);
        }
        EXPECT_NEAR(hypotf(humans[p].x - x, humans[p].z - z), c.speed, 1e-5f) << c.input;
    }
}

TEST_F(Motion, PeopleCloseTogetherArePushedApart)
{
    struct Case {
        const char* name;
        float dx, dy;
        int other_state;
        float push;
    };
    const Case cases[] = {
        {"a quarter apart", 0.25f, 0, HS_ACTIVE, 0.25f * 0.45f},
        {"reloading", 0.25f, 0, HS_RELOADING, 0.25f * 0.45f},
        {"nearly touching", 0.49f, 1.9f, HS_ACTIVE, 0.01f * 0.45f},
        {"same spot", 0, 0, HS_ACTIVE, 0},
        {"half a unit apart", 0.5f, 0, HS_ACTIVE, 0},
        {"one above the other", 0.25f, 1.95f, HS_ACTIVE, 0},
        {"dying", 0.25f, 0, HS_DYING, 0},
        {"dead", 0.25f, 0, HS_DEAD, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        int a = spawn(1, 0, 1);
        int b = spawn(1 - c.dx, c.dy, 1);
        humans[b].state = (uint8_t)c.other_state;
        motion_push(a);
        EXPECT_NEAR(humans[a].vx, c.push, 1e-6f) << c.name;
        EXPECT_NEAR(humans[b].vx, -c.push, 1e-6f) << c.name;
        EXPECT_EQ(humans[a].vz, 0) << c.name;
    }
}

TEST_F(Motion, DyingAndDeadPeopleDoNotMoveFallOrGetPushed)
{
    int walker = spawn(0, 5, 0);
    for (int state : {HS_DYING, HS_DEAD}) {
        int p = spawn(0.1f, 5, 0);
        humans[p].state = (uint8_t)state;
        humans[p].vx = 0.3f;
        humans[p].vy = -0.5f;
        for (int i = 0; i < 5; i++) {
            humans[p].input = IN_FORWARD | IN_JUMP;
            humans[walker].x = 0;
            humans[walker].y = 5;
            humans[walker].vy = 0;
            update_humans();
        }
        EXPECT_EQ(humans[p].x, 0.1f) << state;
        EXPECT_EQ(humans[p].y, 5) << state;
        EXPECT_EQ(humans[p].z, 0) << state;
        EXPECT_EQ(humans[p].vx, 0.3f) << state;
        humans[p].state = HS_FREE;
    }
}

TEST_F(Motion, APersonStandingStillWithoutVerticalSpeedSkipsTheBlockStep)
{
    load_map({world_box(-1, -30, -1, 1, 30, 1)});
    int p = spawn(0, -20, 0);   // inside a block and below the world
    motion_collide(p, 0, -20, 0);
    EXPECT_EQ(humans[p].hp, 100);
    EXPECT_EQ(humans[p].y, -20);

    humans[p].vy = -0.01f;
    motion_collide(p, 0, -20, 0);
    EXPECT_EQ(humans[p].hp, 0);
}

TEST_F(Motion, FallingBelowTheWorldKillsInTheSameUpdate)
{
    int p = spawn(0, -9.9f, 0);
    humans[p].vy = -0.7f;
    update_humans();
    EXPECT_EQ(humans[p].state, HS_ACTIVE);   // -9.9 at the block step, -10.6 after the fall
    update_humans();
    EXPECT_EQ(humans[p].state, HS_DYING);
    EXPECT_EQ(humans[p].hp, 0);
}

TEST_F(Motion, LandingDamageAroundItsThreshold)
{
    load_map({floor_box()});
    struct Case {
        float vy;
        int least, most;
    };
    const Case cases[] = {
        {-0.7f, 120, 124}, {-0.5f, 45, 49}, {-0.39f, 4, 8}, {-0.38f, 0, 0}, {-0.2f, 0, 0},
    };
    for (const Case& c : cases)
        for (int seed = 0; seed < 10; seed++) {
            human_clear();
            int p = spawn(0, 0, 0);
            humans[p].vy = c.vy;
            motion_fall(p);
            int loss = 100 - humans[p].hp;
            EXPECT_GE(loss, c.least) << c.vy;
            EXPECT_LE(loss, c.most) << c.vy;
            EXPECT_EQ(humans[p].vy, 0) << c.vy;
        }
}

TEST_F(Motion, AFreeFallGathersSpeedPerThirdOfAFrameUpToItsLimit)
{
    int p = spawn(0, 50, 0);
    motion_fall(p);
    EXPECT_NEAR(humans[p].vy, -3 * 0.0066f, 1e-6f);
    EXPECT_NEAR(humans[p].y, 50 - (0.0066f + 2 * 0.0066f) * 0.33f, 1e-5f);
    EXPECT_EQ(humans[p].move_spread, 22);
    for (int i = 0; i < 100; i++)
        motion_fall(p);
    EXPECT_FLOAT_EQ(humans[p].vy, -0.7f);
}

TEST_F(Motion, ThePlayerNeedsGroundAllRoundTheFeetToStand)
{
    load_map({world_box(-20, -1, -20, 20, 0, 0)});   // a floor ending at z 0
    struct Case {
        int player;
        float z;
        int stands;
    };
    // Facing the edge: the player's points reach 0.015 or 0.05 all round, anybody
    // else's 0.03 behind.
    for (const Case& c : {Case{1, -0.01f, 0}, Case{1, -0.06f, 1}, Case{0, -0.01f, 1},
                          Case{0, 0.02f, 1}, Case{0, 0.04f, 0}}) {
        human_clear();
        int p = spawn(0, 0, c.z, 0);
        player_index = c.player ? p : -1;
        motion_fall(p);
        int stands = humans[p].vy == 0;
        EXPECT_EQ(stands, c.stands) << c.player << " " << c.z;
    }
}

TEST_F(Motion, AJumpStartsOnlyFromGroundAndNotWhileSliding)
{
    load_map({floor_box()});
    int p = spawn(0, 0, 0);
    humans[p].input = IN_JUMP;
    slide_timer[p] = 2;
    motion_fall(p);
    EXPECT_EQ(humans[p].vy, 0);      // the timer ran down to 1
    motion_fall(p);
    EXPECT_EQ(humans[p].vy, 0.22f);  // and now to 0
    motion_fall(p);
    EXPECT_NEAR(humans[p].vy, 0.22f - 3 * 0.0066f, 1e-6f);
    EXPECT_GT(humans[p].y, 0.2f);
    float vy = humans[p].vy;
    motion_fall(p);                  // in the air the key does nothing
    EXPECT_NEAR(humans[p].vy, vy - 3 * 0.0066f, 1e-6f);
}

TEST_F(Motion, AHeadUnderACeilingStopsRising)
{
    load_map({floor_box(), world_box(-2, 1.95f, -2, 2, 3, 2)});
    int p = spawn(0, 0, 0);
    humans[p].vy = 0.22f;
    update_humans();
    EXPECT_EQ(humans[p].vy, 0);
    EXPECT_EQ(humans[p].y, 0);
}

TEST_F(Motion, ALedgeBelowTheStepHeightIsClimbedAndAHigherOneBlocks)
{
    struct Case {
        float height;
        int climbed;
    };
    for (const Case c : {Case{0.2f, 1}, Case{0.3f, 1}, Case{0.35f, 0}, Case{0.6f, 0}}) {
        world_clear();
        load_map({floor_box(), world_box(-3, -1, 0, 3, c.height, 10)});
        int p = spawn(0, 0, -1.5f);
        run(p, IN_FORWARD, 40);
        if (c.climbed) {
            EXPECT_NEAR(humans[p].y, c.height, 0.05f) << c.height;
            EXPECT_GT(humans[p].z, 0.5f) << c.height;
        } else {
            EXPECT_EQ(humans[p].y, 0) << c.height;
            EXPECT_LT(humans[p].z, 0) << c.height;
        }
    }
}

TEST_F(Motion, OnASlopeOfFiftyDegreesOrMorePeopleSlideDown)
{
    for (float degrees : {40.0f, 48.0f, 52.0f, 60.0f}) {
        world_clear();
        load_map({floor_box(), ramp(degrees)});
        float z = 2, y = z * tanf(degrees * DEG);
        int p = spawn(0, y, z);
        run(p, 0, 40);
        if (degrees < 50) {
            EXPECT_NEAR(humans[p].z, z, 1e-4f) << degrees;
            EXPECT_LE(slide_timer[p], 0) << degrees;
        } else {
            EXPECT_LT(humans[p].z, z - 0.5f) << degrees;
            EXPECT_LT(humans[p].y, y - 0.5f) << degrees;
            EXPECT_GT(slide_timer[p], 0) << degrees;
        }
    }
}

TEST_F(Motion, ASlidingPersonCannotJump)
{
    load_map({floor_box(), ramp(60)});
    int p = spawn(0, 2 * tanf(60 * DEG), 2);
    run(p, IN_FORWARD, 3);
    ASSERT_GT(slide_timer[p], 0);
    humans[p].input = IN_JUMP;
    update_humans();
    EXPECT_LE(humans[p].vy, 0);
}

TEST_F(Motion, GuardsUndoMovesThatCannotHappen)
{
    load_map({floor_box(), world_box(-3, 1.5f, 0.5f, 3, 1.9f, 0.6f)});
    struct Case {
        const char* name;
        int player;
        float x, y, z, vx, vz;
        int undone;
    };
    const Case cases[] = {
        {"a jump of more than 1.2", 0, 1.3f, 0, 0, 0.65f, 0, 1},
        {"a step the velocity explains", 0, 0.3f, 0, 0, 0.15f, 0, 0},
        {"further than the velocity by 0.1", 0, 0.31f, 0, 0, 0.1f, 0, 1},
        {"the player's eye through a wall", 1, 0, 0, 1, 0, 0.5f, 1},
        {"someone else's eye through a wall", 0, 0, 0, 1, 0, 0.5f, 0},
    };
    for (const Case& c : cases) {
        human_clear();
        int p = spawn(c.x, c.y, c.z);
        player_index = c.player ? p : -1;
        humans[p].vx = c.vx;
        humans[p].vz = c.vz;
        motion_guard(p, 0, 0, 0);
        EXPECT_EQ(humans[p].x, c.undone ? 0 : c.x) << c.name;
        EXPECT_EQ(humans[p].z, c.undone ? 0 : c.z) << c.name;
        EXPECT_EQ(humans[p].vx, c.vx) << c.name;
    }
}

TEST_F(Motion, RunningIntoAWallStopsAtIt)
{
    load_map({floor_box(), world_box(-3, 0, 0, 3, 3, 1)});
    int p = spawn(0, 0, -2);
    run(p, IN_FORWARD, 60);
    // The body point 0.28 ahead of the feet keeps the waist out of the wall; the run
    // stops within a frame's move of that.
    EXPECT_LE(humans[p].z, -0.28f);
    EXPECT_GT(humans[p].z, -0.28f - 0.14f);
    EXPECT_EQ(humans[p].y, 0);
}

// The wall's +z face lies on the band boundary z = 0: a person coming from +z meets
// it from the other band, and must stop at it and slide along it like on the -z side.
TEST_F(Motion, AWallOnABandBoundaryStopsAndSlidesFromEitherSide)
{
    struct Case {
        float start_z, heading;
    } cases[] = {{2, 3.141593f}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_z);
        for (float off : {0.0f, 0.3f}) {  // head-on, and 17 degrees off
            world_clear();
            load_map({floor_box(), world_box(-3, 0, -1, 3, 3, 0)});
            int p = spawn(0.5f, 0, c.start_z, c.heading + off);
            run(p, IN_FORWARD, 40);
            float gap = c.start_z > 0 ? humans[p].z : -1 - humans[p].z;
            EXPECT_GE(gap, 0.28f - 0.01f) << off;
            EXPECT_LT(gap, 0.28f + 0.14f) << off;
            if (off > 0) {
                EXPECT_GT(fabsf(humans[p].x - 0.5f), 0.5f) << "slides along the wall";
            }
        }
    }
}

TEST_F(Motion, ABeamAcrossTheBodyThatNoBodyPointTouchesStillStopsAPerson)
{
    // At chest height, between the waist point and the head point.
    load_map({floor_box(), world_box(-3, 1.4f, 0, 3, 1.5f, 1)});
    int p = spawn(0, 0, -2);
    run(p, IN_FORWARD, 60);
    EXPECT_LT(humans[p].z, 0);
    EXPECT_EQ(humans[p].y, 0);
}

// A landing can leave the feet just inside a step's top. Within 0.2 of an edge the point
// ahead is past the step, while a frame's move still ends with the feet inside it and
// the feet's slide puts the person back: the feet themselves must be lifted out.
TEST_F(Motion, FeetSunkIntoAStepNearItsEdgeAreLiftedOutAndRunOn)
{
    struct Case {
        const char* name;
        float x, z, yaw;
    };
    const Case cases[] = {
        {"off the front edge", 0.5f, 0.15f, 3.141593f},
        {"off the back edge", 0.5f, 0.35f, 0},
        {"off the east end", 2.85f, 0.25f, 1.570796f},
        {"off the west end", -2.85f, 0.25f, -1.570796f},
        {"off a corner", 2.88f, 0.12f, 2.356194f},
    };
    for (const Case& c : cases) {
        world_clear();
        load_map({floor_box(), world_box(-3, 0, 0, 3, 0.3f, 0.5f)});
        int p = spawn(c.x, 0.29f, c.z, c.yaw);
        humans[p].vx = sinf(c.yaw) * 0.07f;  // at full speed: 0.14 a frame
        humans[p].vz = cosf(c.yaw) * 0.07f;
        run(p, IN_FORWARD, 30);
        EXPECT_GT(hypotf(humans[p].x - c.x, humans[p].z - c.z), 2) << c.name;
        EXPECT_LT(humans[p].y, 0.05f) << c.name;
    }
}

// Ten steps of 0.3, half a unit deep, up to a plateau 3 high (the grand stair of
// RELIC), in any of the four directions; a person runs down it, up it or along a
// step from many starting points, headings and heights and must get off it.
class Stair : public Motion {
protected:
    int quarter = 0;  // the stair rises toward +z, turned this many quarter turns

    // Stair coordinates: u across the stair, w the way up it.
    void place(float u, float w, float* x, float* z) const
    {
        const float xs[4] = {u, w, -u, -w}, zs[4] = {w, -u, -w, u};
        *x = xs[quarter];
        *z = zs[quarter];
    }
    Block stair_box(float u0, float y0, float w0, float u1, float y1, float w1) const
    {
        float xa, za, xb, zb;
        place(u0, w0, &xa, &za);
        place(u1, w1, &xb, &zb);
        return world_box(fminf(xa, xb), y0, fminf(za, zb), fmaxf(xa, xb), y1, fmaxf(za, zb));
    }
    void build(void)
    {
        std::vector<Block> map = {world_box(-40, -1, -40, 40, 0, 40),
                                  stair_box(-40, 0, 12, 40, 3, 40)};
        for (int i = 0; i < 10; i++)
            map.push_back(stair_box(-4, 0, 7 + 0.5f * i, 4, 0.3f * (i + 1), 7.5f + 0.5f * i));
        load_map(map);
    }
    // Runs forward from (u, y, w) with the stair heading for at most the frames given,
    // until done(u, y, w); 1 when it got there.
    template <typename Done>
    int runs_until(int player, float u, float y, float w, float heading, int frames, Done done)
    {
        human_clear();
        float x, z;
        place(u, w, &x, &z);
        int p = spawn(x, y, z, heading + quarter * 1.570796f);
        player_index = player ? p : -1;
        for (int i = 0; i < frames; i++) {
            run(p, IN_FORWARD, 1);
            const Human& h = humans[p];
            const float us[4] = {h.x, -h.z, -h.x, h.z}, ws[4] = {h.z, h.x, -h.z, -h.x};
            if (done(us[quarter], h.y, ws[quarter]))
                return 1;
        }
        return 0;
    }
};

// Where each landing leaves the feet depends on the height a person starts at (mission
// start puts people a little above their point) and on where it crosses the edges of
// the steps: both are varied.
TEST_F(Stair, PeopleRunDownUpAndAlongTheStairWithoutSticking)
{
    const float PI = 3.141593f;
    auto off_the_foot = [](float, float, float w) { return w < 6.5f; };
    auto on_the_plateau = [](float, float y, float w) { return w > 12.3f && y > 2.9f; };
    auto past_the_end = [](float u, float, float) { return fabsf(u) > 4.5f; };
    for (quarter = 0; quarter < 4; quarter++) {
        build();
        int stuck = 0;
        auto report = [&](int got_off, const char* way, int player, float u, float y, float w,
                          float heading) {
            if (!got_off && ++stuck <= 5)
                ADD_FAILURE() << way << ": turned " << quarter << ", player " << player << ", from u "
                              << u << " y " << y << " w " << w << ", heading " << heading;
        };
        for (int player = 0; player < 2; player++) {
            for (float u : {-3.0f, -1.6f, 0.2f, 1.2f, 1.6f, 2.0f, 3.0f})
                for (float heading : {PI, PI + 0.3f, PI - 0.3f})
                    for (float w = 12.6f; w < 13.2f; w += 0.1f)
                        for (float y : {3.01f, 3.02f, 3.03f, 3.04f, 3.05f})
                            report(runs_until(player, u, y, w, heading, 120, off_the_foot), "down",
                                   player, u, y, w, heading);
            // Climbing holds a person at each step while the move slides along it, so
            // one heading off the way up drifts sideways: that far from the ends only.
            for (float u : {-3.0f, -1.6f, 0.2f, 1.6f, 3.0f})
                for (float heading : {0.0f, 0.1f, -0.1f})
                    for (float w : {5.0f, 5.25f, 5.5f})
                        for (float y : {0.01f, 0.04f})
                            if (heading == 0 || fabsf(u) < 2)
                                report(runs_until(player, u, y, w, heading, 200, on_the_plateau),
                                       "up", player, u, y, w, heading);
            for (int step = 0; step < 10; step++)
                for (float side : {-1.0f, 1.0f})
                    for (float turn : {0.0f, 0.15f, -0.15f})
                        for (float depth : {0.1f, 0.4f}) {
                            float u = -3.5f * side, y = 0.3f * (step + 1) + 0.01f;
                            float w = 7 + 0.5f * step + depth, heading = side * (PI / 2 + turn);
                            report(runs_until(player, u, y, w, heading, 100, past_the_end),
                                   "along", player, u, y, w, heading);
                        }
        }
        EXPECT_EQ(stuck, 0) << "turned " << quarter;
    }
}

}  // namespace
