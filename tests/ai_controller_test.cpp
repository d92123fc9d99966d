// The AI controller: who is driven, the reset, hearing, the path actions, the
// return to post, the fallen comrade, the sight search, alert, and references that
// lead nowhere.
#include <math.h>

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/noise.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/ai_fixture.h"

namespace {

// Runs the AI controller frame by frame and checks what it leaves behind: the person's input word,
// its path point and the mode and counters of its record. Tests build people and points with the
// fixture's helpers, set up the record or input by hand, call ai_update(1) and read the result;
// ai_update(0) resets the records. The AI only writes wishes into the input word, so a person
// stays put and keeps its heading unless the test changes them, which lets one situation be
// repeated for many frames. Random choices are checked in bands, fixed rules exactly. MOVES masks
// the bits that would carry a person along.
const uint16_t MOVES = IN_FORWARD | IN_BACK | IN_STRAFE_LEFT | IN_STRAFE_RIGHT | IN_WALK;

class AiController : public AiFixture {};

// The one-shot bit works as a marker: a driven person's word comes back as 0, while an undriven
// one keeps IN_FIRE_MODE. Skills 1 to 5 are driven, and 6 and -1 are refused like 0. A dying
// person still gets its frame, a dead one does not.
TEST_F(AiController, OnlyLivingPersonsWithASkillThatThePlayerDoesNotDriveGetAFrame)
{
    struct Case {
        int state;
        int skill;
        int player;
        int driven;
    };
    const Case cases[] = {
        {HS_ACTIVE, 3, 0, 1},    {HS_RELOADING, 3, 0, 1}, {HS_CHANGING, 3, 0, 1},
        {HS_DYING, 3, 0, 1},     {HS_DEAD, 3, 0, 0},      {HS_FREE, 3, 0, 0},
        {HS_ACTIVE, 0, 0, 0},    {HS_ACTIVE, 3, 1, 0},    {HS_ACTIVE, 1, 0, 1},
        {HS_ACTIVE, 5, 0, 1},    {HS_ACTIVE, 6, 0, 0},    {HS_ACTIVE, -1, 0, 0},
    };
    const int count = (int)(sizeof cases / sizeof cases[0]);
    for (int i = 0; i < count; i++)
        person(0, 0);
    for (int i = 0; i < count; i++) {
        humans[i].state = (uint8_t)cases[i].state;
        humans[i].skill = (int8_t)cases[i].skill;
        if (cases[i].player)
            player_index = i;
    }
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < count; i++)
            humans[i].input = IN_FIRE_MODE;  // a one-shot bit every AI frame clears
        ai_update(1);
        for (int i = 0; i < count; i++) {
            // The second pass differs only for the player's row, which is driven once
            // ai_drives_player is set; all other rows must give the same answer as before.
            int driven = cases[i].driven || (pass == 1 && cases[i].player);
            EXPECT_EQ(humans[i].input == 0, driven) << "case " << i << " pass " << pass;
        }
        ai_drives_player = 1;  // the simulator's autoplay drives the player too
    }
}

// Player control rewrites the player's word from the keys before the AI frame: the
// autoplayed player must still carry the bits its AI holds from frame to frame.
TEST_F(AiController, AnAutoplayedPlayerHoldsItsBitsAsEveryOtherPersonDoes)
{
    enum { FRAMES = 40 };
    uint16_t words[2][FRAMES];
    for (int autoplay = 0; autoplay < 2; autoplay++) {
        world_clear();
        // Both runs must start from the same records, or the second would carry on with the
        // counters of the first.
        ai_update(0);
        int index = person(0, 0);
        fight(index, person(0, 8, 0, 1), AI_CLOSE_COMBAT);
        player_index = autoplay ? index : -1;
        ai_drives_player = autoplay;
        // The same seed gives both runs the same draws, so the two lists of words can be compared
        // frame by frame instead of in bands. Anything that drew an extra random number for the
        // player alone would shift all later frames.
        random_seed(7);
        for (int frame = 0; frame < FRAMES; frame++) {
            // Has to come before the AI frame, since this is the call that rewrites the player's
            // word. With index -1 nobody is the player, and the first run serves as the pattern
            // for the second.
            read_player_input();  // no key is down
            ai_update(1);
            words[autoplay][frame] = humans[index].input;
        }
    }
    for (int frame = 0; frame < FRAMES; frame++)
        EXPECT_EQ(words[1][frame], words[0][frame]) << "frame " << frame;
}

TEST_F(AiController, ResetPutsEveryRecordInPatrolWithItsCountersAtZero)
{
    // Every field starts with a value the reset would not leave by accident. The target and the
    // place to return to keep theirs: in patrol with return_timer at 0 neither is acted on.
    for (AiRecord& ai : ai_records)
        ai = AiRecord{AI_RANGED_COMBAT, 7, 10, 20, 30, 1.5f, 2.5f, 1, 2, 3};
    ai_update(0);
    for (const AiRecord& ai : ai_records) {
        EXPECT_EQ(ai.mode, AI_PATROL);
        EXPECT_EQ(ai.search_timer, 0);
        EXPECT_EQ(ai.wait_counter, 0);
        EXPECT_EQ(ai.return_timer, 0);
        EXPECT_EQ(ai.target, 7);
        EXPECT_EQ(ai.return_x, 1.5f);
    }
}

// A noise carries its maker's side plus one, so tag 2 is side 1, the listener's own, and is
// ignored. Distance is measured to the eyes, 1.9 above the feet: a noise at the feet with radius
// 1.9 is just heard, with 1.85 it is not. Tag 0 marks an empty entry.
TEST_F(AiController, APatrolHearsAForeignNoiseWithinItsRadiusOfTheEyePoint)
{
    struct Case {
        int tag;
        float radius;
        int alerted;
    };
    const Case cases[] = {
        {2, 4.0f, 0},             // made by its own side 1
        {1, 4.0f, 1},             // side 0
        {3, 4.0f, 1},             // side 2
        {NOISE_NO_SIDE, 4.0f, 1}, // an impact
        {1, 1.9f, 1},             // at the feet, exactly the eye height away
        {1, 1.85f, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        ai_update(0);
        int index = person(0, 0, 0, 1);
        noise_add(0, 0, 0, c.radius, c.tag);
        ai_update(1);
        EXPECT_EQ(ai_records[index].mode, c.alerted ? AI_ALERT : AI_PATROL) << c.tag << " " << c.radius;
        // Each AI frame empties the whole list, whether or not somebody heard the noise.
        for (const NoiseEvent& noise : noise_events)
            EXPECT_EQ(noise.tag, 0);
    }
}

TEST_F(AiController, ANoiseIsHeardInTheFrameAfterItWasMadeOnly)
{
    int index = person(0, 0);
    noise_add(30, 0, 0, 4.0f, NOISE_NO_SIDE);
    ai_update(1);  // too far away to hear it
    // The person now stands where the noise was, well within its radius, so it could only stay in
    // patrol because the noise is gone.
    humans[index].x = 30;
    ai_update(1);
    EXPECT_EQ(ai_records[index].mode, AI_PATROL);
}

TEST_F(AiController, OnlyPatrolsListen)
{
    int index = person(0, 0, 0, 0);
    int enemy = person(0, 30, 0, 1);
    humans[enemy].skill = 0;
    fight(index, enemy, AI_RANGED_COMBAT);
    // The noise is made right at the person's eyes, so a patrol could not miss it; staying in
    // ranged combat shows that the mode decides.
    noise_add(0, 1.9f, 0, 4.0f, NOISE_NO_SIDE);
    ai_update(1);
    EXPECT_EQ(ai_records[index].mode, AI_RANGED_COMBAT);
}

// Two branches in a row take two frames. The first frame only steps from one branch to the other;
// the second reaches the walk point and, as that lies 0.3 away and counts as reached, goes
// straight on to the far point.
TEST_F(AiController, ABranchResolvesOneLevelAFrameAndItsPointIsActedOnAtOnce)
{
    int second = point(PT_BRANCH, 0, 0, 0, 0);
    int first = point(PT_BRANCH, 0, 0, second, second);
    int far = point(PT_PATH, 0, 10, ACT_GUARD, 0);
    int here = point(PT_PATH, 0, 0.3f, ACT_WALK, far);
    // Filled in afterwards because the walk point does not exist yet when the branch is made.
    points[second].p1 = points[second].p2 = (int16_t)here;
    int index = person(0, 0);
    humans[index].path_point = (int16_t)first;
    ai_update(1);
    EXPECT_EQ(humans[index].path_point, second);
    ai_update(1);
    EXPECT_EQ(humans[index].path_point, far);  // reached the walk point in the same frame
}

TEST_F(AiController, ABranchTakesEitherWayAtRandom)
{
    int a = point(PT_PATH, 0, 10, ACT_GUARD, 0);
    int b = point(PT_PATH, 0, 10, ACT_GUARD, 0);
    int branch = point(PT_BRANCH, 0, 0, a, b);
    int index = person(0, 0);
    int counts[2] = {0, 0};
    for (int i = 0; i < 200; i++) {
        humans[index].path_point = (int16_t)branch;
        // A leftover count shows that taking a branch clears it; otherwise a waiting point behind
        // the branch would start with frames already counted.
        ai_records[index].wait_counter = 9;
        ai_update(1);
        ASSERT_TRUE(humans[index].path_point == a || humans[index].path_point == b);
        EXPECT_EQ(ai_records[index].wait_counter, 0);
        counts[humans[index].path_point == b]++;
    }
    // An even choice gives about 100 each way in 200 draws.
    EXPECT_GT(counts[0], 70);
    EXPECT_GT(counts[1], 70);
}

// How closely a person must face its point before it moves depends on the action. Walking starts
// at 5 degrees but not at 7, running at 45 but not at 55, and the others, an unknown action
// included, at 3 but not at 5. The turn goes on while moving, except within the small dead zone.
TEST_F(AiController, OnTheWayAPersonTurnsAndMovesOnlyWhenFacingThePoint)
{
    struct Case {
        int action;
        float degrees;
        uint16_t input;
    };
    const Case cases[] = {
        {ACT_WALK, 5, IN_WALK | IN_TURN_RIGHT},
        {ACT_WALK, -5, IN_WALK | IN_TURN_LEFT},
        {ACT_WALK, 7, IN_TURN_RIGHT},
        {ACT_WALK, 0.3f, IN_WALK},  // inside the dead zone
        {ACT_RUN, 45, IN_FORWARD | IN_TURN_RIGHT},
        {ACT_RUN, -55, IN_TURN_LEFT},
        {ACT_GUARD, 3, IN_WALK | IN_TURN_RIGHT},
        {ACT_GUARD, 5, IN_TURN_RIGHT},
        {ACT_HOLD, -3, IN_WALK | IN_TURN_LEFT},
        {ACT_FACE_WAIT, 5, IN_TURN_RIGHT},
        {9, 3, IN_WALK | IN_TURN_RIGHT},
    };
    for (const Case& c : cases) {
        world_clear();
        int index = person(0, 0);
        float a = c.degrees * AI_DEGREE;
        humans[index].path_point = (int16_t)point(PT_PATH, 5 * sinf(a), 5 * cosf(a), c.action, 0);
        // Stale bits that the path action does not want. The whole word is compared below, so each
        // of them must be gone after one frame.
        humans[index].input = IN_BACK | IN_STRAFE_LEFT | IN_LOOK_UP;
        ai_update(1);
        EXPECT_EQ(humans[index].input, c.input) << c.action << " at " << c.degrees;
    }
}

TEST_F(AiController, WalkAndRunPointsAreLeftOnArrivalAndOtherActionsStay)
{
    const int actions[] = {ACT_WALK, ACT_RUN, ACT_GUARD, 9};
    for (int action : actions) {
        world_clear();
        int next = point(PT_PATH, 0, 10, ACT_GUARD, 0);
        int here = point(PT_PATH, 0.3f, 0.35f, action, next);
        int index = person(0, 0);
        humans[index].path_point = (int16_t)here;
        for (int frame = 0; frame < 300; frame++)
            ai_update(1);
        int moves_on = action == ACT_WALK || action == ACT_RUN;
        EXPECT_EQ(humans[index].path_point, moves_on ? next : here) << action;
    }
    // Just beyond half a unit the point is still ahead.
    world_clear();
    int ahead = point(PT_PATH, 0.4f, 0.4f, ACT_WALK, point(PT_PATH, 0, 10, ACT_GUARD, 0));
    int index = person(0, 0);
    humans[index].path_point = (int16_t)ahead;
    for (int frame = 0; frame < 10; frame++)
        ai_update(1);
    EXPECT_EQ(humans[index].path_point, ahead);
}

TEST_F(AiController, AGuardLooksAroundAndNeverLeavesItsPoint)
{
    int next = point(PT_PATH, 0, 10, ACT_WALK, 0);
    int guard = point(PT_PATH, 0, 0, ACT_GUARD, next, 1.0f);
    int index = person(0, 0);
    humans[index].path_point = (int16_t)guard;
    int turns = 0;
    for (int frame = 0; frame < 2000; frame++) {
        humans[index].input = 0;
        ai_update(1);
        ASSERT_EQ(humans[index].path_point, guard);
        // With the word cleared before each frame, a turn is counted only when that frame asked
        // for it. 2000 x (2 / 85 + 1 / 80) is about 72.
        turns += (humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT)) != 0;
    }
    // 1 in 85 each way and 1 in 80 towards the angle: about 70 frames in 2000.
    EXPECT_GT(turns, 35);
    EXPECT_LT(turns, 110);
}

// The distance to the leader picks the pace: at 2.5 and beyond the follower runs, at 2.3 and 2 it
// walks, and at 1.5 it stands. It moves only while facing the leader closely enough: 0.5 aside at
// 3 ahead is 9 degrees and runs, 1.5 aside at 2.6 is 30 and only turns.
TEST_F(AiController, AFollowerKeepsCloseToItsLeaderAndNeverLeavesThePoint)
{
    struct Case {
        float x, z;
        uint16_t moves;
    };
    const Case cases[] = {
        {0, 3, IN_FORWARD},     // far: runs
        {0, 2.5f, IN_FORWARD},
        {0, 2.3f, IN_WALK},     // near: walks
        {0, 2, IN_WALK},
        {0, 1.5f, 0},           // close enough: stands and looks around
        {3, 0, 0},              // off to the side: only turns
        {1.5f, 2.6f, 0},        // 30 degrees off
        {0.5f, 3, IN_FORWARD},  // within 20 degrees
    };
    for (const Case& c : cases) {
        world_clear();
        int index = person(0, 0);
        int leader = person(c.x, c.z);
        humans[leader].skill = 0;
        int person_point = point(PT_PERSON, c.x, c.z, 0, 0);
        // A follow point leads to its person through two steps: its p2 names a person point, whose
        // p3 is the index in humans. The follow point itself lies at 9, 9, and going there would
        // turn the person away from the leaders straight ahead.
        points[person_point].p3 = (int16_t)leader;
        int follow = point(PT_PATH, 9, 9, ACT_FOLLOW, person_point);
        humans[index].path_point = (int16_t)follow;
        for (int frame = 0; frame < 20; frame++) {
            humans[index].input = 0;
            ai_update(1);
            ASSERT_EQ(humans[index].path_point, follow);
            ASSERT_EQ(humans[index].input & MOVES, c.moves) << c.x << " " << c.z;
        }
        if (c.x > 1) {
            EXPECT_EQ(humans[index].input & IN_TURN_RIGHT, IN_TURN_RIGHT);
        }
    }
}

// The person faces +z, so its left is -x. A box reaching from -1 to 0.2 closes that side and
// leaves the right one. The forward bit stays set in all three cases, even where neither side is
// free.
TEST_F(AiController, AFollowerStepsAroundSomethingInItsWay)
{
    struct Case {
        float x0, x1;  // the obstacle's width across the way
        uint16_t strafe;
    };
    const Case cases[] = {
        {-0.2f, 0.2f, IN_STRAFE_LEFT},   // both sides free: left
        {-1.0f, 0.2f, IN_STRAFE_RIGHT},  // left blocked too
        {-1.0f, 1.0f, 0},                // nowhere to go
    };
    for (const Case& c : cases) {
        world_clear();
        load_map({world_box(c.x0, 0, 0.3f, c.x1, 2, 1.0f)});
        int index = person(0, 0);
        int leader = person(0, 5);
        humans[leader].skill = 0;
        int person_point = point(PT_PERSON, 0, 5, 0, 0);
        points[person_point].p3 = (int16_t)leader;
        humans[index].path_point = (int16_t)point(PT_PATH, 0, 0, ACT_FOLLOW, person_point);
        ai_update(1);
        EXPECT_EQ(humans[index].input & (IN_STRAFE_LEFT | IN_STRAFE_RIGHT), c.strafe) << c.x0;
        EXPECT_EQ(humans[index].input & IN_FORWARD, IN_FORWARD);
    }
}

// The wait counter doubles as a mark here. An alert frame sets it while the hold point is still 5
// units away, and once the person is back in patrol and standing on the point, the mark lets it go
// on.
TEST_F(AiController, AHoldPointIsLeftOnceThePersonHasBeenAlerted)
{
    int next = point(PT_PATH, 0, 10, ACT_GUARD, 0);
    int hold = point(PT_PATH, 0, 0, ACT_HOLD, next);
    int index = person(0, -5);
    humans[index].path_point = (int16_t)hold;
    // Alerted on the way there: the mark is set before it arrives.
    ai_records[index].mode = AI_ALERT;
    ai_update(1);
    EXPECT_EQ(ai_records[index].wait_counter, 1);
    ai_records[index].mode = AI_PATROL;
    humans[index].z = 0;
    ai_update(1);
    EXPECT_EQ(humans[index].path_point, next);

    // Never alerted: it holds.
    humans[index].path_point = (int16_t)hold;
    // Taking the mark away makes the person one that was never alerted, and 500 frames must then
    // pass without it leaving.
    ai_records[index].wait_counter = 0;
    for (int frame = 0; frame < 500; frame++)
        ai_update(1);
    EXPECT_EQ(humans[index].path_point, hold);
}

// The first loop counts 100 frames and the last one 65 more, 165 in all; the frame after that
// makes 166, moves on and clears the counter. The 30 alert frames between them add nothing.
TEST_F(AiController, AFaceAndWaitPointIsLeftAfter166PatrolFramesThere)
{
    int next = point(PT_PATH, 0, 10, ACT_GUARD, 0);
    int wait = point(PT_PATH, 0, 0, ACT_FACE_WAIT, next, 90 * AI_DEGREE);
    int index = person(0, 0);
    humans[index].path_point = (int16_t)wait;
    for (int frame = 0; frame < 100; frame++) {
        humans[index].input = 0;
        ai_update(1);
        ASSERT_EQ(humans[index].input & IN_TURN_RIGHT, IN_TURN_RIGHT);  // faces the angle
    }
    // Frames in other modes do not count.
    ai_records[index].mode = AI_ALERT;
    // 30 frames are fewer than the 60 an alert lasts at least, so the person cannot fall back to
    // patrol by itself and start counting early.
    for (int frame = 0; frame < 30; frame++)
        ai_update(1);
    ai_records[index].mode = AI_PATROL;
    for (int frame = 100; frame < 165; frame++)
        ai_update(1);
    EXPECT_EQ(humans[index].path_point, wait);
    EXPECT_EQ(ai_records[index].wait_counter, 165);
    ai_update(1);
    EXPECT_EQ(humans[index].path_point, next);
    EXPECT_EQ(ai_records[index].wait_counter, 0);
}

TEST_F(AiController, AFaceAndWaitPersonFacingTheAngleHoldsStill)
{
    // The wanted angle is only 2 degrees off, close enough to count as faced, so the person does
    // not keep twitching around it.
    int wait = point(PT_PATH, 0, 0, ACT_FACE_WAIT, 0, 2 * AI_DEGREE);
    int index = person(0, 0);
    humans[index].path_point = (int16_t)wait;
    ai_update(1);
    EXPECT_EQ(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), 0);
}

// The throw needs the bomb in hand and the aim close in both directions. The eye is at 1.9, so at
// 10 units a height of 1.73 lies 1 degree down and is thrown at, while 1.46 lies 2.5 down and is
// first looked at. A throw, like having no bomb at all, moves on in the same frame.
TEST_F(AiController, AThrowPointIsBombedWhenAimedAtAndGivenUpWithoutABomb)
{
    struct Case {
        int slot;          // type 16 holds the bomb in slot 0
        int type;
        float degrees;     // where the point lies
        float height;      // of the point above the feet
        uint16_t input;    // bits expected, of fire, change, turns and looks
        int moves_on;
    };
    const uint16_t shown = IN_FIRE | IN_CHANGE | IN_TURN_LEFT | IN_TURN_RIGHT | IN_LOOK_UP | IN_LOOK_DOWN;
    const Case cases[] = {
        {0, 16, 0, 1.9f, IN_FIRE | IN_LOOK_DOWN, 1},  // thrown; the guard point next looks down
        {0, 16, 1.0f, 1.9f, IN_FIRE | IN_TURN_RIGHT | IN_LOOK_DOWN, 1},
        {0, 16, 3, 1.9f, IN_TURN_RIGHT, 0},       // not yet aimed
        {0, 16, 0, 0, IN_LOOK_DOWN, 0},           // the point lies below the eye
        {0, 16, 0, 3.0f, IN_LOOK_UP, 0},
        {0, 16, 0, 1.73f, IN_FIRE | IN_LOOK_DOWN, 1},  // 1 degree below the eye
        {0, 16, 0, 1.46f, IN_LOOK_DOWN, 0},            // 2.5 degrees below
        {1, 16, 0, 1.9f, IN_CHANGE, 0},           // the bomb is in the other slot
        {1, 5, 0, 1.9f, IN_LOOK_DOWN, 1},         // no bomb: on to the next point
    };
    for (const Case& c : cases) {
        world_clear();
        int next = point(PT_PATH, 0, 20, ACT_GUARD, 0);
        float a = c.degrees * AI_DEGREE;
        int target = point(PT_PATH, 10 * sinf(a), 10 * cosf(a), ACT_THROW, next, 0, c.height);
        int index = person(0, 0, 0, 0, c.type);
        humans[index].slot = (int8_t)c.slot;
        humans[index].pitch = 0;
        humans[index].path_point = (int16_t)target;
        // Fire is set beforehand so that a case without it proves the AI let go of the trigger.
        // Forward is set too, because a throw is made standing.
        humans[index].input = IN_FORWARD | IN_FIRE;
        ai_update(1);
        EXPECT_EQ(humans[index].input & shown, c.input) << c.type << " " << c.degrees << " " << c.height;
        EXPECT_EQ(humans[index].input & MOVES, 0);
        EXPECT_EQ(humans[index].path_point, c.moves_on ? next : target);
    }
}

// The first alert records where the person stood and grants 200 frames for the way back. A later
// one adds 133 to what is left but keeps the place, or repeated noises would lead the person
// further and further from its post.
TEST_F(AiController, ASecondAlertOnTheWayBackKeepsThePostAndExtendsTheWalkUpTo333Frames)
{
    int index = person(2, 3);
    noise_add(2, 1.9f, 3, 1, NOISE_NO_SIDE);
    ai_update(1);
    EXPECT_EQ(ai_records[index].mode, AI_ALERT);
    EXPECT_EQ(ai_records[index].return_timer, 200);
    EXPECT_EQ(ai_records[index].return_x, 2);
    EXPECT_EQ(ai_records[index].return_z, 3);

    // The frame that hears the noise first takes one off the 200, giving 199 + 133 = 332. The next
    // would reach 331 + 133 = 464 and is cut to 333.
    const int timers[] = {199 + 133, 333};
    for (int timer : timers) {
        ai_records[index].mode = AI_PATROL;
        humans[index].x = 8;
        noise_add(8, 1.9f, 3, 1, NOISE_NO_SIDE);
        ai_update(1);
        EXPECT_EQ(ai_records[index].return_timer, timer);
        EXPECT_EQ(ai_records[index].return_x, 2);
        EXPECT_EQ(ai_records[index].return_z, 3);
    }
}

// While return_timer runs, the way back comes before the path. It falls by one in every frame,
// walking or turning: 49 after the first and 46 after the fourth. Arriving sets it to 0 with an
// empty word, and only the frame after that takes up the path again.
TEST_F(AiController, BackInPatrolAPersonWalksToItsPostFirst)
{
    int far = point(PT_PATH, 10, 10, ACT_WALK, 0);
    int index = person(0, 5, AI_HALF_TURN);  // facing the post at the origin
    humans[index].path_point = (int16_t)far;
    ai_records[index].return_timer = 50;
    ai_records[index].return_x = ai_records[index].return_z = 0;
    ai_update(1);
    EXPECT_EQ(humans[index].input & MOVES, IN_FORWARD);
    EXPECT_EQ(ai_records[index].return_timer, 49);

    // The way back asks for a closer heading than a run along the path does: 3 degrees off already
    // stops the person until it has turned.
    humans[index].yaw = AI_HALF_TURN + 3 * AI_DEGREE;  // 3 degrees off: turns first
    ai_update(1);
    EXPECT_EQ(humans[index].input & MOVES, 0);
    EXPECT_EQ(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), IN_TURN_LEFT);

    humans[index].yaw = 0;  // facing away: turns first
    ai_update(1);
    EXPECT_EQ(humans[index].input & MOVES, 0);
    EXPECT_NE(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), 0);

    // Arrival lies between 0.3 and 0.4 here, tighter than the half unit that is enough for a walk
    // point.
    humans[index].z = 0.4f;  // not yet there
    ai_update(1);
    EXPECT_EQ(ai_records[index].return_timer, 46);
    humans[index].z = 0.3f;  // arrived
    ai_update(1);
    EXPECT_EQ(ai_records[index].return_timer, 0);
    EXPECT_EQ(humans[index].input, 0);
    ai_update(1);
    EXPECT_NE(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), 0);  // the path again
    EXPECT_EQ(humans[index].path_point, far);
}

TEST_F(AiController, OnTheWayBackAPersonStepsAwayFromAWallBesideIt)
{
    struct Case {
        float x0, x1;  // a wall along the way, left (+x) or right (-x) of it
        uint16_t strafe;
    };
    const Case cases[] = {{0.3f, 1.0f, IN_STRAFE_RIGHT}, {-1.0f, -0.3f, IN_STRAFE_LEFT}};
    for (const Case& c : cases) {
        world_clear();
        load_map({world_box(c.x0, 0, -5, c.x1, 3, 5)});
        // Facing -z, the post 5 ahead: the left hand points to +x.
        int index = person(0, 5, AI_HALF_TURN);
        int strafes = 0, wrong = 0;
        for (int frame = 0; frame < 100; frame++) {
            // The timer is filled up again in every frame, since 50 frames would otherwise run out
            // halfway through the 100.
            ai_records[index].return_timer = 50;
            ai_records[index].return_x = ai_records[index].return_z = 0;
            ai_update(1);
            strafes += (humans[index].input & c.strafe) != 0;
            // Masks out the wanted side, so any sidestep into the wall is counted as wrong.
            wrong += (humans[index].input & (IN_STRAFE_LEFT | IN_STRAFE_RIGHT) & ~c.strafe) != 0;
        }
        EXPECT_GT(strafes, 30) << c.x0;  // on an even draw
        EXPECT_EQ(wrong, 0) << c.x0;
    }
}

// The middle case of each mode already has the wanted pitch and must leave both look bits clear; 3
// degrees to either side must bring the look back. The last rows put the pitch far below what the
// mode wants, and the person still looks down.
TEST_F(AiController, AnAiPersonLooksAbout30DegreesDownInPatrolAndLevelInAlert)
{
    struct Case {
        int mode;
        float pitch;
        int weapon;
        uint16_t look;
    };
    const Case cases[] = {
        {AI_PATROL, -33, 7, IN_LOOK_UP},  {AI_PATROL, -30, 7, 0},
        {AI_PATROL, -27, 7, IN_LOOK_DOWN},
        {AI_ALERT, -3, 7, IN_LOOK_UP},    {AI_ALERT, 0, 7, 0},
        {AI_ALERT, 3, 7, IN_LOOK_DOWN},
        // Empty hands and the case look down whatever the mode wants.
        {AI_PATROL, -40, WEAPON_NONE, IN_LOOK_DOWN}, {AI_ALERT, -10, WEAPON_NONE, IN_LOOK_DOWN},
        {AI_PATROL, -40, WEAPON_CASE, IN_LOOK_DOWN}, {AI_ALERT, -10, WEAPON_CASE, IN_LOOK_DOWN},
    };
    for (const Case& c : cases) {
        world_clear();
        int index = person(0, 0);
        humans[index].weapon[1] = (int8_t)c.weapon;
        humans[index].pitch = c.pitch * AI_DEGREE;
        for (int frame = 0; frame < 10; frame++) {
            ai_records[index].mode = (uint8_t)c.mode;
            humans[index].input = 0;
            ai_update(1);
            ASSERT_EQ(humans[index].input & (IN_LOOK_UP | IN_LOOK_DOWN), c.look)
                << c.mode << " " << c.pitch << " " << c.weapon;
        }
    }
}

// One frame in three is about 200 of 600. Mode and walk bit are set again each time, so a release
// in one frame has no effect on the next count.
TEST_F(AiController, AHeldWalkIsLetGoAboutOneFrameInThree)
{
    int index = person(0, 0);
    int released = 0;
    for (int frame = 0; frame < 600; frame++) {
        ai_records[index].mode = AI_ALERT;  // alert leaves the walk bit alone
        humans[index].input = IN_WALK;
        ai_update(1);
        released += (humans[index].input & IN_WALK) == 0;
    }
    EXPECT_GT(released, 160);
    EXPECT_LT(released, 240);
}

// Nothing moves the person, so it stays right in front of the wall for all 200 frames. At 1 in 16
// that gives about 12 jumps, and none where the wall is too high to clear.
TEST_F(AiController, APatrolThatRunsIntoALowWallJumps)
{
    struct Case {
        float top;
        int jumps;
    };
    const Case cases[] = {{0.5f, 1}, {1.2f, 1}, {2.0f, 0}};  // the last one too high
    for (const Case& c : cases) {
        world_clear();
        load_map({world_box(-2, 0, 0.3f, 2, c.top, 0.6f)});
        int index = person(0, 0);
        humans[index].path_point = (int16_t)point(PT_PATH, 0, 10, ACT_RUN, 0);
        int jumps = 0;
        for (int frame = 0; frame < 200; frame++) {
            ai_update(1);
            jumps += (humans[index].input & IN_JUMP) != 0;
        }
        EXPECT_EQ(jumps > 0, c.jumps) << c.top;
        if (c.jumps) {
            EXPECT_LT(jumps, 30);  // 1 in 16
        }
    }
}

// Being stuck means having speed without changing place. Setting the speed by hand and leaving the
// position alone looks just like that to the controller, which now and then lets go of forward for
// a frame.
TEST_F(AiController, AStuckPersonTriesAnotherWay)
{
    int index = person(0, 0);
    humans[index].path_point = (int16_t)point(PT_PATH, 0, 10, ACT_RUN, 0);
    int unstuck = 0;
    for (int frame = 0; frame < 300; frame++) {
        humans[index].vz = 0.2f;  // pushing on, going nowhere
        ai_update(1);
        unstuck += (humans[index].input & IN_FORWARD) == 0;
    }
    EXPECT_GT(unstuck, 3);
    EXPECT_LT(unstuck, 25);
    struct Case {
        float vz, moved;
    };
    const Case still[] = {{0, 0}, {0.2f, 0.01f}};  // standing, or getting somewhere
    for (const Case& c : still) {
        for (int frame = 0; frame < 300; frame++) {
            humans[index].vz = c.vz;
            // Over 300 frames this adds up to 3 units, still well short of the point at 10, so the
            // run bit is never dropped for having arrived.
            humans[index].z += c.moved;
            ai_update(1);
            ASSERT_EQ(humans[index].input & IN_FORWARD, IN_FORWARD) << c.vz << " " << c.moved;
        }
    }
}

// Fills every other record with a dead person of the side at the place.
void fill_with_corpses(int side, float x, float z)
{
    while (true) {
        // The loop ends when spawning fails because no record is free, so the living people of a
        // test must be spawned before this is called.
        int index = spawn_human(x, 0, z, 0, 5, side, -1, -1, -1);
        if (index < 0)
            break;
        humans[index].state = HS_DEAD;
    }
}

// Only a dead person of the same side counts, closer than 2.2, since 2.19 alerts and 2.2 does not,
// and no further aside than somewhere between 35 and 45 degrees. Filling all free records makes it
// next to certain that 20 frames are enough to notice one.
TEST_F(AiController, ADeadComradeCloseInFrontAlertsAPatrol)
{
    struct Case {
        float distance, degrees;
        int side;
        int alerted;
    };
    const Case cases[] = {
        {2.0f, 0, 0, 1}, {2.19f, 0, 0, 1}, {2.2f, 0, 0, 0}, {1.0f, 35, 0, 1},
        {1.0f, -35, 0, 1}, {1.0f, 45, 0, 0}, {1.0f, 180, 0, 0}, {1.0f, 0, 1, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        ai_update(0);
        int index = person(0, 0);
        float a = c.degrees * AI_DEGREE;
        fill_with_corpses(c.side, c.distance * sinf(a), c.distance * cosf(a));
        int alerted = 0;
        for (int frame = 0; frame < 20 && !alerted; frame++) {
            humans[index].input = IN_FORWARD | IN_WALK;
            ai_update(1);
            alerted = ai_records[index].mode == AI_ALERT;
        }
        EXPECT_EQ(alerted, c.alerted) << c.distance << " at " << c.degrees;
        // The alert must also stop the person: both walking bits were set just before the frame.
        if (alerted) {
            EXPECT_EQ(humans[index].input & (IN_FORWARD | IN_WALK), 0);
        }
    }
}

// 47 enemies, 48 dead comrades and the person itself fill the 96 records, so many frames draw
// both. A target that was set proves a sighting; the mode is then alert if a comrade was noticed
// as well, and close combat if not. Both outcomes have to turn up.
TEST_F(AiController, TheFallenComradeOutweighsASightingInTheSameFrame)
{
    int index = person(0, 0);
    for (int i = 0; i < 47; i++)
        humans[person(0, 10, 0, 1)].skill = 0;
    fill_with_corpses(0, 0, 2);
    int alerted_after_sighting = 0, fights = 0;
    for (int frame = 0; frame < 300; frame++) {
        ai_records[index].mode = AI_PATROL;
        ai_records[index].target = -1;
        ai_update(1);
        if (ai_records[index].target >= 0) {
            alerted_after_sighting += ai_records[index].mode == AI_ALERT;
            fights += ai_records[index].mode == AI_CLOSE_COMBAT;
        }
    }
    EXPECT_GT(alerted_after_sighting, 20);
    EXPECT_GT(fights, 20);
}

struct SightCase {
    int mode;          // before the search
    float distance, degrees, height;
    int weapon;        // in hand
    int expected;      // mode found, or the mode before when nobody is seen
};

class AiSight : public AiController {
protected:
    // Frames until the search finds the enemy or gives up after 400; the mode then.
    int search(const SightCase& c, int enemy, int index)
    {
        for (int frame = 0; frame < 400; frame++) {
            // Everything an earlier frame could have left is put back, so each frame is a fresh
            // draw. Without the timer at 0 an alert person would calm down within the 400 frames,
            // and that change to patrol would be taken for a sighting.
            ai_records[index].mode = (uint8_t)c.mode;
            ai_records[index].target = -1;
            ai_records[index].search_timer = 0;
            ai_records[index].return_timer = 0;
            ai_update(1);
            if (ai_records[index].mode != c.mode) {
                // Any change of mode ends the search, so the target is checked too: a change for
                // another reason would not name this enemy.
                EXPECT_EQ(ai_records[index].target, enemy);
                return ai_records[index].mode;
            }
        }
        return c.mode;
    }
};

TEST_F(AiSight, PersonsSeeEnemiesWithinTheLimitsOfTheirMode)
{
    // Skill 3: vigilance 4, far range 37.4 in patrol and 45 in alert; the SR-25 has
    // a sniper scope (5 and 8 more), the G36 a low one (2.5 and 4 more).
    const SightCase cases[] = {
        {AI_PATROL, 10, 0, 0, 7, AI_CLOSE_COMBAT},
        {AI_PATROL, 19.9f, 0, 0, 7, AI_CLOSE_COMBAT},
        {AI_PATROL, 20, 0, 0, 7, AI_RANGED_COMBAT},
        {AI_PATROL, 37.2f, 0, 0, 7, AI_RANGED_COMBAT},
        {AI_PATROL, 37.6f, 0, 0, 7, AI_PATROL},
        {AI_PATROL, 42.2f, 0, 0, 2, AI_RANGED_COMBAT},
        {AI_PATROL, 42.6f, 0, 0, 2, AI_PATROL},
        {AI_PATROL, 39.7f, 0, 0, 20, AI_RANGED_COMBAT},
        {AI_PATROL, 40.1f, 0, 0, 20, AI_PATROL},
        {AI_PATROL, 10, 50, 0, 7, AI_CLOSE_COMBAT},
        {AI_PATROL, 10, -60, 0, 7, AI_PATROL},
        {AI_PATROL, 30, 25, 0, 7, AI_RANGED_COMBAT},
        {AI_PATROL, 30, 35, 0, 7, AI_PATROL},
        {AI_PATROL, 10, 0, 5, 7, AI_CLOSE_COMBAT},    // 26.6 degrees up
        {AI_PATROL, 10, 0, -5, 7, AI_CLOSE_COMBAT},
        {AI_PATROL, 10, 0, 7, 7, AI_PATROL},          // 35 degrees up
        {AI_PATROL, 30, 0, 10, 7, AI_RANGED_COMBAT},  // 18.4 degrees up
        {AI_PATROL, 30, 0, 12, 7, AI_PATROL},         // 21.8 degrees up
        {AI_PATROL, 10, 180, 0, 7, AI_PATROL},
        {AI_ALERT, 10, 60, 0, 7, AI_CLOSE_COMBAT},
        {AI_ALERT, 10, -70, 0, 7, AI_ALERT},
        {AI_ALERT, 10, 0, 7, 7, AI_CLOSE_COMBAT},
        {AI_ALERT, 30, 35, 0, 7, AI_RANGED_COMBAT},
        {AI_ALERT, 30, 45, 0, 7, AI_ALERT},
        {AI_ALERT, 44.8f, 0, 0, 7, AI_RANGED_COMBAT},
        {AI_ALERT, 45.2f, 0, 0, 7, AI_ALERT},
        {AI_ALERT, 52.8f, 0, 0, 2, AI_RANGED_COMBAT},
        {AI_ALERT, 53.2f, 0, 0, 2, AI_ALERT},
        {AI_ALERT, 10, 64, 0, 7, AI_CLOSE_COMBAT},
        {AI_ALERT, 10, 66, 0, 7, AI_ALERT},
        {AI_ALERT, 10, 0, 8.1f, 7, AI_CLOSE_COMBAT},   // 39 degrees up
        {AI_ALERT, 10, 0, 8.7f, 7, AI_ALERT},          // 41 degrees up
        {AI_ALERT, 30, 38, 0, 7, AI_RANGED_COMBAT},
        {AI_ALERT, 30, 42, 0, 7, AI_ALERT},
        {AI_ALERT, 30, 0, 12.7f, 7, AI_RANGED_COMBAT}, // 23 degrees up
        {AI_ALERT, 30, 0, 15.3f, 7, AI_ALERT},         // 27 degrees up
    };
    for (const SightCase& c : cases) {
        world_clear();
        int index = person(0, 0);
        humans[index].weapon[1] = (int8_t)c.weapon;
        int enemy = person_at(c.distance, c.degrees, 1, 5, c.height);
        humans[enemy].skill = 0;
        // A limit can only be shown as not reached by 400 frames without a sighting, so a case
        // just outside costs the full search while one inside usually ends early.
        EXPECT_EQ(search(c, enemy, index), c.expected)
            << c.mode << ": " << c.distance << " at " << c.degrees << ", " << c.height << " up";
    }
}

// For the first case 16 draws of 1 in 96 give 2000 x (1 - (95 / 96)^16) = 308 frames with a
// sighting. Skill 5 has vigilance 6 and so 24 draws; the far enemy has half the chance for each
// draw, 1 in 192.
TEST_F(AiSight, MoreVigilantPersonsAndAlertOnesLookMoreOftenAndFarEnemiesAreNoticedLess)
{
    // Per frame a search draws 4 x vigilance candidates (4 more in alert) of 96; a
    // far sighting also needs an even chance: over 2000 frames 2000 (1 - (1 - p)^n).
    struct Case {
        int mode, skill;
        float distance;
        int low, high;
    };
    const Case cases[] = {
        {AI_PATROL, 3, 10, 270, 345},  // 16 samples: 308
        {AI_ALERT, 3, 10, 340, 415},   // 20: 378
        {AI_PATROL, 5, 10, 405, 485},  // 24: 445
        {AI_PATROL, 3, 30, 130, 190},  // 16, each 1 in 192: 160
    };
    for (const Case& c : cases) {
        world_clear();
        int index = person(0, 0);
        humans[index].skill = (int8_t)c.skill;
        int enemy = person_at(c.distance, 0);
        humans[enemy].skill = 0;
        int found = 0;
        for (int frame = 0; frame < 2000; frame++) {
            ai_records[index].mode = (uint8_t)c.mode;
            ai_records[index].search_timer = 0;
            ai_records[index].return_timer = 0;
            ai_update(1);
            // Counts both combat modes, as the far enemy leads to ranged combat and the near ones
            // to close.
            found += ai_records[index].mode >= AI_CLOSE_COMBAT;
        }
        EXPECT_GE(found, c.low) << c.mode << " skill " << c.skill << " at " << c.distance;
        EXPECT_LE(found, c.high) << c.mode << " skill " << c.skill << " at " << c.distance;
    }
}

// At 10 units straight ahead an enemy in alert would be found quickly, so 400 frames without one
// come from the wall, the side or the state. The dying one must still be found, which also shows
// that the search itself works here.
TEST_F(AiSight, NobodyIsSeenThroughAWallNorAFriendOrACorpse)
{
    const SightCase c = {AI_ALERT, 10, 0, 0, 7, AI_ALERT};
    struct Case {
        int wall, side, state;
    };
    const Case cases[] = {{1, 1, HS_ACTIVE}, {0, 0, HS_ACTIVE}, {0, 1, HS_DEAD}, {0, 1, HS_FREE},
                          {0, 1, HS_DYING}};
    for (const Case& k : cases) {
        world_clear();
        if (k.wall)
            load_map({world_box(-2, 0, 4, 2, 3, 5)});
        int index = person(0, 0);
        int other = person_at(c.distance, 0, k.side);
        humans[other].skill = 0;
        humans[other].state = (uint8_t)k.state;
        int seen = k.state == HS_DYING;  // dying is still in the game
        EXPECT_EQ(search(c, other, index), seen ? AI_CLOSE_COMBAT : AI_ALERT) << k.wall << k.side << k.state;
    }
}

// The direction of a hit is a bearing in the world, not relative to the person. The hit stays
// pending while the person turns: 3 degrees short it still does, 1 degree short it is cleared,
// after which the person is free to look elsewhere.
TEST_F(AiController, AlertPersonsTurnToAHitAndLookLevel)
{
    int index = person(0, 0);
    ai_records[index].mode = AI_ALERT;
    humans[index].hit_dir = 90;
    ai_update(1);
    EXPECT_EQ(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), IN_TURN_RIGHT);
    EXPECT_EQ(humans[index].input & (IN_LOOK_UP | IN_LOOK_DOWN), IN_LOOK_UP);  // from -30
    EXPECT_EQ(humans[index].hit_dir, 90);
    humans[index].hit_dir = -100;
    humans[index].input = 0;
    ai_update(1);
    EXPECT_EQ(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), IN_TURN_LEFT);
    humans[index].yaw = -97 * AI_DEGREE;  // 3 degrees short: still turning
    humans[index].input = 0;
    ai_update(1);
    EXPECT_EQ(humans[index].input & (IN_TURN_LEFT | IN_TURN_RIGHT), IN_TURN_LEFT);
    EXPECT_EQ(humans[index].hit_dir, -100);
    humans[index].yaw = -99 * AI_DEGREE;  // turned: the hit is dealt with
    ai_update(1);
    EXPECT_EQ(humans[index].hit_dir, HIT_DIR_NONE);
    humans[index].pitch = 0;
    humans[index].input = 0;
    ai_update(1);
    EXPECT_EQ(humans[index].input & (IN_LOOK_UP | IN_LOOK_DOWN), 0);
}

TEST_F(AiController, AlertCalmsDownAfter60To160QuietFrames)
{
    int index = person(0, 0);
    // Starts with values that any trial will replace, so the first one sets both ends.
    int calmed[2] = {1000, 0};  // the earliest and the latest frame back in patrol
    for (int trial = 0; trial < 40; trial++) {
        ai_records[index].mode = AI_ALERT;
        int frames = 0;
        // The cap keeps a person that never calms down from hanging the test; it then fails on the
        // latest frame instead.
        while (ai_records[index].mode == AI_ALERT && frames < 1000) {
            ai_update(1);
            frames++;
        }
        EXPECT_EQ(ai_records[index].search_timer, 0);
        calmed[0] = frames < calmed[0] ? frames : calmed[0];
        calmed[1] = frames > calmed[1] ? frames : calmed[1];
    }
    EXPECT_GE(calmed[0], 60);
    EXPECT_LT(calmed[0], 100);
    // Calming is drawn by chance from about frame 60 on and forced at 160, so among 40 trials some
    // run to that end and none beyond it.
    EXPECT_EQ(calmed[1], 160);

    // A pending hit keeps the person searching.
    ai_records[index].mode = AI_ALERT;
    for (int frame = 0; frame < 300; frame++) {
        // Set again in each frame, so the hit is pending however the person reacts. It holds the
        // search timer at 0 as well, so the calm frames start from nothing once the hit is dealt
        // with.
        humans[index].hit_dir = 90;
        ai_update(1);
    }
    EXPECT_EQ(ai_records[index].mode, AI_ALERT);
    EXPECT_EQ(ai_records[index].search_timer, 0);
}

// The loop stops at 50 frames, before an alert can end by itself at 60, so a return to patrol can
// only come from the leader being more than 2.5 away.
TEST_F(AiController, AnAlertFollowerGoesBackToItsLeaderWhenItWalksOff)
{
    struct Case {
        float distance;
        int follows;
    };
    const Case cases[] = {{5, 1}, {2.6f, 1}, {2.4f, 0}};
    for (const Case& c : cases) {
        world_clear();
        int index = person(0, 0);
        int leader = person(0, c.distance);
        humans[leader].skill = 0;
        int person_point = point(PT_PERSON, 0, 0, 0, 0);
        points[person_point].p3 = (int16_t)leader;
        humans[index].path_point = (int16_t)point(PT_PATH, 0, 0, ACT_FOLLOW, person_point);
        ai_records[index].mode = AI_ALERT;
        int frames = 0;
        while (ai_records[index].mode == AI_ALERT && frames < 50) {
            ai_update(1);
            frames++;
        }
        EXPECT_EQ(ai_records[index].mode == AI_PATROL, c.follows) << c.distance;
    }
}

// A bad index or kind must not stop the person for good or send it anywhere: for 100 frames it
// stays in patrol without a movement bit, and a noise must still alert it.
TEST_F(AiController, AReferenceThatLeadsNowhereLeavesThePersonStandingAndListening)
{
    enum { PATH_POINT, BRANCH, WALK_ON, FOLLOW, LEADER, THROW, KIND, ACTION };
    struct Case {
        const char* name;
        int setup;
        int value;
    };
    const Case cases[] = {
        {"no point", PATH_POINT, -1},
        {"past the table", PATH_POINT, 500},
        {"past the loaded points", PATH_POINT, 3},
        {"a branch beyond the points", BRANCH, 150},
        {"a branch to a negative index", BRANCH, -5},
        {"a walk point whose next is beyond the points", WALK_ON, 300},
        {"a follow point naming no point", FOLLOW, -1},
        {"a follow point naming a path point", FOLLOW, 0},
        {"a leader index past the people", LEADER, 120},
        {"a leader index below 0", LEADER, -1},
        {"a leader nobody was spawned as", LEADER, 50},
        {"a throw point without a bomb, its next point beyond", THROW, 999},
        {"an event point", KIND, PT_WAIT_TIME},
        {"a point kind the game does not know", KIND, 100},
        {"an action the game does not know", ACTION, 100},
    };
    for (const Case& c : cases) {
        world_clear();
        ai_update(0);
        int index = person(0, 0);
        int path = point(PT_PATH, 0, 0.2f, ACT_GUARD, 0);
        int person_point = point(PT_PERSON, 0, 0, 0, 0);
        // Points are numbered from 0 in the order made, so this is 2 and a path point of 3 is the
        // first past the loaded ones. It lies within reach, so the walk case goes on to its bad
        // next point in the first frame and needs no branch of its own below.
        int current = point(PT_PATH, 0, 0.2f, ACT_WALK, c.value);
        switch (c.setup) {
        case PATH_POINT:
            current = c.value;
            break;
        case BRANCH:
            points[current].kind = PT_BRANCH;
            points[current].p1 = (int16_t)c.value;
            break;
        case FOLLOW:
            points[current].p1 = ACT_FOLLOW;
            // The value 0 stands for the path point made above: a valid index, but of the wrong
            // kind to name a leader.
            points[current].p2 = (int16_t)(c.value == 0 ? path : c.value);
            break;
        case LEADER:
            points[current].p1 = ACT_FOLLOW;
            points[current].p2 = (int16_t)person_point;
            points[person_point].p3 = (int16_t)c.value;
            break;
        case THROW:
            points[current].p1 = ACT_THROW;
            break;
        case KIND:
            points[current].kind = (int16_t)c.value;
            break;
        case ACTION:
            points[current].p1 = (int16_t)c.value;
            break;
        default:
            break;
        }
        humans[index].path_point = (int16_t)current;
        for (int frame = 0; frame < 100; frame++) {
            ai_update(1);
            ASSERT_EQ(humans[index].input & MOVES, 0) << c.name;
            ASSERT_EQ(ai_records[index].mode, AI_PATROL) << c.name;
        }
        noise_add(0, 0, 0, 5, NOISE_NO_SIDE);
        ai_update(1);
        EXPECT_EQ(ai_records[index].mode, AI_ALERT) << c.name;
        // The bad reference is still in place while the person is alert, where the follow check
        // reads the path point too; these frames only have to run through.
        for (int frame = 0; frame < 50; frame++)
            ai_update(1);
    }
}

// Has no expectation of its own: it passes if no frame crashes or trips a sanitizer. The fixed
// seed repeats the same garbage in every run, so a failure can be found again.
TEST_F(AiController, NoPointTableOrPersonRecordMakesTheControllerReadOutOfItsTables)
{
    // Garbage everywhere a reference can come from; the sanitizer builds watch the reads.
    random_seed(7);
    // Both ends are included: any(-3, 3) takes the remainder by 7 and gives -3 to 3.
    auto any = [](int low, int high) { return low + random_next() % (high - low + 1); };
    for (int mission = 0; mission < 20; mission++) {
        world_clear();
        point_count = any(0, POINT_MAX);
        for (int i = 0; i < point_count; i++)
            points[i] = PointRecord{(float)any(-20, 20), 0, (float)any(-20, 20), 0,
                                    (int16_t)any(-2, 20), (int16_t)any(-300, 300),
                                    (int16_t)any(-300, 300), (int16_t)any(-300, 300)};
        for (int i = 0; i < 40; i++) {
            // Spawned with a valid type, because the garbage is meant for the controller and not
            // for the spawning; one person in seven gets a broken type afterwards.
            int index = person((float)any(-20, 20), (float)any(-20, 20), 0, any(-3, 3),
                               any(0, HUMAN_TYPE_COUNT - 1));
            Human& human = humans[index];
            human.path_point = (int16_t)any(-300, 300);
            human.slot = (int8_t)any(-3, 3);
            // The slot may be anything from -3 to 3, but its lowest bit is 0 or 1, -3 giving 1, so
            // the test itself writes only to the two real slots.
            human.weapon[human.slot & 1] = (int8_t)any(-30, 30);
            human.mag[human.slot & 1] = (uint8_t)any(0, 1);
            human.hit_dir = (int16_t)any(-400, 400);
            human.shot_delay = (int8_t)any(-128, 127);
            ai_records[index].mode = (uint8_t)any(0, 5);
            ai_records[index].target = (int8_t)any(-128, 127);
            if (i % 7 == 0)
                human.type = (int8_t)any(-128, 127);
        }
        for (int frame = 0; frame < 100; frame++)
            ai_update(1);
    }
}

}  // namespace
