// Objectives: the two built-in rules, the event chains, the message timer and the
// result statistics.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "shell/caption.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"
#include "world/point.h"

namespace {

// The player on side 0 and two enemies on side 1, standing apart; points are made by
// hand, the way the loader leaves them.
class Objectives : public WorldFixture {
protected:
    // The base set-up runs first, then events and captions are cleared so nothing from an earlier
    // test decides the mission. The sixth spawn argument is the side. Tests that want the mission
    // to stay open must keep at least one person of side 1 who is not HS_DEAD, or the built-in
    // success rule fires.
    void SetUp() override
    {
        WorldFixture::SetUp();
        reset_events();
        caption_clear();
        player_index = spawn_human(0, 0, 0, 0, 0, 0, -1, -1, -1);
        enemy = spawn_human(10, 0, 0, 0, 2, 1, -1, -1, -1);
        other_enemy = spawn_human(-10, 0, 0, 0, 2, 1, -1, -1, -1);
    }

    // Appends a point and returns its index, which is what other points store in p1 (what they act
    // on) and p2 (the next point of the chain). A chain is therefore built back to front: the
    // target has to exist before the point that names it.
    int add_point(int kind, int p1 = 0, int p2 = 0, int p3 = 0, float x = 0, float y = 0, float z = 0)
    {
        PointRecord& point = points[point_count];
        point = {x, y, z, 0, (int16_t)kind, (int16_t)p1, (int16_t)p2, (int16_t)p3};
        return point_count++;
    }

    // A person point after spawning: its p3 holds the person's slot.
    int person_point(int slot) { return add_point(PT_PERSON, 0, -1, slot); }

    // A point where a chain rests for good.
    int rest(void) { return add_point(PT_PATH, 0, -1, 30); }

    // Frames until chain 0 leaves its point, at most limit.
    int frames_to_leave(int limit)
    {
        // Counts calls of evaluate_objectives, one per frame, so a chain that moves on in the
        // first call gives 1. A chain still in place after limit calls gives -1, which cannot be
        // mistaken for a frame count.
        int start = event_cursor[0];
        for (int frame = 1; frame <= limit; frame++) {
            evaluate_objectives();
            if (event_cursor[0] != start)
                return frame;
        }
        return -1;
    }

    int enemy, other_enemy;
};

TEST_F(Objectives, ThePlayerAndTheLastEnemyDyingInOneFrameIsAFailure)
{
    // Both built-in rules hold in the same call here: no enemy is left and the player is dead.
    // Failure has to win, and the caption must be the failure one too.
    humans[enemy].state = HS_DEAD;
    humans[other_enemy].state = HS_DEAD;
    humans[player_index].state = HS_DEAD;
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_FAILURE);
    EXPECT_STREQ(captions[0].text, "mission failure");
    EXPECT_EQ(captions[0].r, 255);
    EXPECT_EQ(captions[0].g, 20);
    EXPECT_FLOAT_EQ(captions[0].x, 110);
}

TEST_F(Objectives, AMissionWithoutEnemiesIsWonAtOnceButDyingEnemiesStillCount)
{
    // Only HS_DEAD takes an enemy off the count. One in HS_DYING keeps the mission undecided,
    // while the living ally on side 0 must not hold up the success.
    humans[enemy].state = HS_DYING;
    humans[other_enemy].state = HS_DEAD;
    spawn_human(5, 0, 0, 0, 2, 0, -1, -1, -1);  // an ally
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_UNDECIDED);
    humans[enemy].state = HS_DEAD;
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_SUCCESS);
    EXPECT_STREQ(captions[0].text, "objective complete");
    EXPECT_EQ(captions[0].g, 120);
    EXPECT_EQ(captions[0].b, 0);
    EXPECT_FLOAT_EQ(captions[0].x, 68);
}

TEST_F(Objectives, WithoutAPlayerOnlyTheChainsDecide)
{
    // With player_index at -1 the dead enemies no longer bring success. The failure then comes
    // from chain 1, which shows that the chains still run without a player.
    player_index = -1;
    humans[enemy].state = HS_DEAD;
    humans[other_enemy].state = HS_DEAD;
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_UNDECIDED);
    event_cursor[1] = add_point(PT_FAILURE);
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_FAILURE);
}

TEST_F(Objectives, AWaitTimeCountsSecondsOf3333FramesAndNoTimeMovesOnAtOnce)
{
    // The product of seconds and 33.33 is cut to whole frames: 3 seconds give 99.99 and so 99
    // frames, 10 give 333.3 and so 333. Zero and negative times leave in the first call instead of
    // waiting.
    const struct {
        int seconds, frames;
    } cases[] = {{3, 99}, {10, 333}, {1, 33}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        // Emptying the table makes each case reuse indices 0 and 1, so the table does not grow
        // with the cases. The timer must be back at 0 when the chain leaves, or the next wait on
        // that chain would start partly used up.
        point_count = 0;
        int next = rest();
        event_cursor[0] = add_point(PT_WAIT_TIME, c.seconds, next);
        EXPECT_EQ(frames_to_leave(1000), c.frames) << c.seconds;
        EXPECT_EQ(event_cursor[0], next);
        EXPECT_EQ(event_timer[0], 0);
    }
}

TEST_F(Objectives, MessageThenSideChangeInOneFrameThenSuccessInTheNext)
{
    // Created in reverse, the chain runs message, side change, success. A message passes control
    // on within the frame, but a side change ends the chain's turn, so success is reached only in
    // the second call.
    int success = add_point(PT_SUCCESS);
    int side_change = add_point(PT_SIDE_CHANGE, person_point(enemy), success);
    event_cursor[0] = add_point(PT_MESSAGE, 4, side_change);
    evaluate_objectives();
    EXPECT_EQ(message_index, 4);
    EXPECT_EQ(message_timer, 0);
    EXPECT_EQ(humans[enemy].side, 0);
    EXPECT_EQ(event_cursor[0], success);
    EXPECT_EQ(mission_result, MR_UNDECIDED);
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_SUCCESS);
    // Blue 10 tells a success reached by a chain from one given by the last enemy's death, whose
    // caption has blue 0. The other enemy is still alive on side 1, so the built-in rule cannot be
    // the cause.
    EXPECT_EQ(captions[0].b, 10);
}

TEST_F(Objectives, SideChangeThenMessageTakesAFrameEach)
{
    // The same two kinds of point in the other order need two calls, because the side change stops
    // the chain for that frame. The message index staying at -1 after the first call proves the
    // message was not reached.
    int message = add_point(PT_MESSAGE, 2, rest());
    int side_change = add_point(PT_SIDE_CHANGE, person_point(enemy), message);
    event_cursor[0] = side_change;
    evaluate_objectives();
    EXPECT_EQ(humans[enemy].side, 0);
    EXPECT_EQ(event_cursor[0], message);
    EXPECT_EQ(message_index, -1);
    evaluate_objectives();
    EXPECT_EQ(message_index, 2);
}

TEST_F(Objectives, Chain0SucceedingStopsTheOtherChainsThatFrame)
{
    // Chains are evaluated in index order, and a decided mission ends the pass. An untouched
    // message index and a timer still at 0 show that chains 1 and 2 were not run at all.
    event_cursor[0] = add_point(PT_SUCCESS);
    event_cursor[1] = add_point(PT_MESSAGE, 1, rest());
    event_cursor[2] = add_point(PT_WAIT_TIME, 5, rest());
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_SUCCESS);
    EXPECT_EQ(message_index, -1);
    EXPECT_EQ(event_timer[2], 0);
}

TEST_F(Objectives, EachWaitMovesOnOnlyWhenItsConditionHolds)
{
    articles[3].hp = -5;  // flying off: not gone yet
    int path = add_point(PT_PATH, 2, -1, 40);
    const struct {
        const char* name;
        int kind, p1;
        float x, y, z;
    } waits[] = {
        {"death", PT_WAIT_DEATH, person_point(enemy), 0, 0, 0},
        {"arrival", PT_WAIT_ARRIVAL, person_point(enemy), 10, 2.6f, 0},
        {"case", PT_WAIT_CASE, person_point(enemy), 11, 0, 0},
        {"article", PT_WAIT_ARTICLE, add_point(PT_ARTICLE, 0, 0, 3), 0, 0, 0},
    };
    // Each wait just misses here: the enemy is alive, stands 2.6 below the arrival point, is 1
    // away from the case point but carries no case, and the article's hp is negative instead of 0.
    for (const auto& wait : waits) {
        int next = rest();
        event_cursor[0] = add_point(wait.kind, wait.p1, next, 0, wait.x, wait.y, wait.z);
        evaluate_objectives();
        EXPECT_NE(event_cursor[0], next) << wait.name;
    }
    // Now every condition is met at once. The dead enemy still counts for arrival and for the
    // case, and the other enemy stays alive so that the built-in success rule does not interfere.
    humans[enemy].state = HS_DEAD;
    humans[enemy].y = 0.2f;  // 2.4 below the arrival point
    humans[enemy].weapon[0] = WEAPON_CASE;
    articles[3].hp = 0;
    for (const auto& wait : waits) {
        int next = rest();
        event_cursor[0] = add_point(wait.kind, wait.p1, next, 0, wait.x, wait.y, wait.z);
        evaluate_objectives();
        EXPECT_EQ(event_cursor[0], next) << wait.name;
    }

    // A release acts on another point: it sets p1 of the path point from 2 to 0 and moves its own
    // chain on in the same call.
    int next = rest();
    event_cursor[0] = add_point(PT_RELEASE, path, next);
    evaluate_objectives();
    EXPECT_EQ(points[path].p1, 0);  // walk on
    EXPECT_EQ(event_cursor[0], next);
}

TEST_F(Objectives, AChainWaitsWhereItsPointNamesNoPersonOrArticle)
{
    // With everybody dead, a death wait that wrongly accepted a bad reference would find a dead
    // person and move on. Staying put therefore shows that the reference itself was refused.
    for (Human& human : humans)
        if (human.state != HS_FREE)
            human.state = HS_DEAD;
    player_index = -1;  // nothing else decides
    int type_point = add_point(PT_HUMAN_TYPE, 0, 0, enemy);  // a label that reads as a slot
    const struct {
        const char* name;
        int kind, p1;
    } cases[] = {
        {"a person point without a person", PT_WAIT_DEATH, add_point(PT_PERSON, 0, 0, -1)},
        {"a slot past the table", PT_WAIT_DEATH, add_point(PT_PERSON, 0, 0, HUMAN_MAX)},
        {"a point that is no person point", PT_WAIT_DEATH, type_point},
        {"a reference to no point", PT_SIDE_CHANGE, 150},
        {"a negative reference", PT_WAIT_CASE, -3},
        {"an article point without an article", PT_WAIT_ARTICLE, add_point(PT_ARTICLE, 0, 0, -1)},
        {"an article slot past the table", PT_WAIT_ARTICLE, add_point(PT_ARTICLE, 0, 0, ARTICLE_COUNT)},
        {"a person point as the article point", PT_WAIT_ARTICLE, person_point(0)},
        {"a release of no path point", PT_RELEASE, type_point},
    };
    // The next point is valid in each case, so only the unusable p1 can hold the chain. A
    // reference is checked for its range, for the kind of point it names and for the slot stored
    // there.
    for (const auto& c : cases) {
        int at = add_point(c.kind, c.p1, rest());
        event_cursor[0] = at;
        evaluate_objectives();
        EXPECT_EQ(event_cursor[0], at) << c.name;
    }
    EXPECT_EQ(points[type_point].p1, 0);

    // A cursor that names no point is passed over.
    event_cursor[0] = 150;
    // Chain 1 sits behind the bad cursor, so the failure it brings shows that the pass went on to
    // the next chain.
    event_cursor[1] = add_point(PT_FAILURE);
    evaluate_objectives();
    EXPECT_EQ(mission_result, MR_FAILURE);
}

TEST_F(Objectives, AMessageLineTheFileCannotHaveShowsNothingAndTheChainGoesOn)
{
    // A message is put on show first, so that -1 afterwards proves the bad line cleared it.
    // MESSAGE_LINE_COUNT is one past the last valid line.
    message_index = 3;
    int next = rest();
    event_cursor[0] = add_point(PT_MESSAGE, MESSAGE_LINE_COUNT, next);
    evaluate_objectives();
    EXPECT_EQ(message_index, -1);
    EXPECT_EQ(event_cursor[0], next);
}

TEST_F(Objectives, AMessageShowsFor167Frames)
{
    // The message survives 166 steps and goes on the 167th. With no message on show the timer
    // stands still, which is why the last step leaves it at 167.
    message_index = 5;
    message_timer = 0;
    for (int frame = 0; frame < 166; frame++)
        message_timer_step();
    EXPECT_EQ(message_index, 5);
    message_timer_step();
    EXPECT_EQ(message_index, -1);
    EXPECT_EQ(message_timer, 167);
    message_timer_step();
    EXPECT_EQ(message_timer, 167);
}

TEST_F(Objectives, TheStatisticsCountPast32767AndShowNoAccuracyWithoutAShot)
{
    auto line = [](int which) {
        char text[64];
        result_text(which, text, sizeof text);
        return std::string(text);
    };
    // The time uses 33.33 frames a second, so 4000 frames make 120 seconds. Three pellets count as
    // one hit, rounded down: 7 pellets add 2 to 30000 hits, and 8 pellet headshots add 2 to 40.
    // The totals lie above 32767 to catch a 16-bit counter or format.
    play_frames = 4000;  // 120 seconds
    shots_fired = 40000;
    hits = 30000;
    pellet_hits = 7;
    kills = 33000;
    headshots = 40;
    pellet_headshots = 8;
    EXPECT_EQ(line(RESULT_TIME), "Time  2min  0sec");
    EXPECT_EQ(line(RESULT_ROUNDS), "Rounds fired  40000");
    EXPECT_EQ(line(RESULT_ON_TARGET), "Rounds on target  30002");
    EXPECT_EQ(line(RESULT_ACCURACY), "Accuracy rate  75.0%");
    EXPECT_EQ(line(RESULT_KILLS), "Kill  33000 / HeadShot  42");

    // Without a shot the rate must be 0.0% instead of a division by zero. Accuracy is not capped
    // at 100%: 6 pellets make 2 hits, and 2 hits from 1 shot give 200%.
    shots_fired = 0;
    EXPECT_EQ(line(RESULT_ACCURACY), "Accuracy rate  0.0%");
    shots_fired = 1;
    hits = 0;
    pellet_hits = 6;  // one shotgun shot, six pellets on target
    EXPECT_EQ(line(RESULT_ACCURACY), "Accuracy rate  200.0%");
}

}  // namespace
