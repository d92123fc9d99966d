#include "shell/objectives.h"

#include <stdio.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "shell/caption.h"
#include "shell/shell.h"
#include "world/vector.h"

int mission_result;
int event_timer[EVENT_CHAIN_COUNT];
int shots_fired;
int hits;
int pellet_hits;
int kills;
int headshots;
int pellet_headshots;

enum { MESSAGE_LAST_FRAME = 166 };  // a message shows for 167 frames, about 5 seconds

static const float ARRIVAL_DISTANCE = 2.5f;
static const float FRAMES_PER_SECOND = 33.33f;

void reset_events(void)
{
    for (int& timer : event_timer)
        timer = 0;
}

static void succeed(uint8_t blue)
{
    mission_result = MR_SUCCESS;
    caption_add(68, 250, 28, 35, "objective complete", 255, 120, blue);
}

static void fail(void)
{
    mission_result = MR_FAILURE;
    caption_add(110, 250, 28, 35, "mission failure", 255, 20, 20);
}

// Whether someone alive or dying stands on another side than the player.
static int enemy_left(void)
{
    int side = humans[player_index].side;
    for (const Human& human : humans)
        if (human.state != HS_FREE && human.state != HS_DEAD && human.side != side)
            return 1;
    return 0;
}

// The person a chain point names through the person point its p1 refers to, or -1
// when that is no person point holding a person.
static int chain_person(const PointRecord& point)
{
    if (!point_valid(point.p1))
        return -1;
    const PointRecord& person = points[point.p1];
    if ((person.kind != PT_PERSON && person.kind != PT_PERSON_EMPTY) || person.p3 < 0 ||
        person.p3 >= HUMAN_MAX || humans[person.p3].state == HS_FREE)
        return -1;
    return person.p3;
}

// The article slot held by the article point a chain point's p1 refers to, or -1.
static int chain_article(const PointRecord& point)
{
    if (!point_valid(point.p1))
        return -1;
    const PointRecord& article = points[point.p1];
    if (article.kind != PT_ARTICLE || article.p3 < 0 || article.p3 >= ARTICLE_COUNT)
        return -1;
    return article.p3;
}

static int arrived(int person, const PointRecord& point)
{
    const Human& human = humans[person];
    return vec3_length(vec3_sub({human.x, human.y, human.z}, {point.x, point.y, point.z})) <
           ARRIVAL_DISTANCE;
}

// The point chain c is at when it is of the kind; a null pointer otherwise.
static PointRecord* chain_at(int c, int kind)
{
    if (!point_valid(event_cursor[c]) || points[event_cursor[c]].kind != kind)
        return nullptr;
    return &points[event_cursor[c]];
}

// One frame of chain c: its tests in their order, each on the point the chain is at
// by then, so that it passes several points in a frame when each next one's test
// comes later. A person or article it cannot find makes it wait. 1 on an outcome.
static int evaluate_chain(int c)
{
    if (chain_at(c, PT_SUCCESS)) {
        succeed(10);
        return 1;
    }
    if (chain_at(c, PT_FAILURE)) {
        fail();
        return 1;
    }
    if (PointRecord* point = chain_at(c, PT_WAIT_DEATH)) {
        int person = chain_person(*point);
        if (person >= 0 && humans[person].state == HS_DEAD)
            event_cursor[c] = point->p2;
    }
    if (PointRecord* point = chain_at(c, PT_WAIT_ARRIVAL)) {
        int person = chain_person(*point);
        if (person >= 0 && arrived(person, *point))
            event_cursor[c] = point->p2;
    }
    if (PointRecord* point = chain_at(c, PT_RELEASE)) {
        if (point_valid(point->p1) && points[point->p1].kind == PT_PATH) {
            points[point->p1].p1 = ACT_WALK;
            event_cursor[c] = point->p2;
        }
    }
    if (PointRecord* point = chain_at(c, PT_WAIT_ARTICLE)) {
        int article = chain_article(*point);
        if (article >= 0 && articles[article].hp == 0)
            event_cursor[c] = point->p2;
    }
    if (PointRecord* point = chain_at(c, PT_WAIT_CASE)) {
        int person = chain_person(*point);
        if (person >= 0 && arrived(person, *point) &&
            (humans[person].weapon[0] == WEAPON_CASE || humans[person].weapon[1] == WEAPON_CASE))
            event_cursor[c] = point->p2;
    }
    if (PointRecord* point = chain_at(c, PT_WAIT_TIME)) {
        // At least, not equal: a wait of 0 seconds or less moves on at once.
        if (++event_timer[c] >= (int)(point->p1 * FRAMES_PER_SECOND)) {
            event_cursor[c] = point->p2;
            event_timer[c] = 0;
        }
    }
    if (PointRecord* point = chain_at(c, PT_MESSAGE)) {
        // A line the message file cannot have shows nothing; the chain goes on.
        message_index = point->p1 >= 0 && point->p1 < MESSAGE_LINE_COUNT ? point->p1 : -1;
        message_timer = 0;
        event_cursor[c] = point->p2;
    }
    if (PointRecord* point = chain_at(c, PT_SIDE_CHANGE)) {
        int person = chain_person(*point);
        if (person >= 0) {
            event_cursor[c] = point->p2;
            humans[person].side = 0;
        }
    }
    return 0;
}

// Once per play frame while undecided. Without a player (a mission without people)
// only the chains decide.
void evaluate_objectives(void)
{
    if (player_index >= 0 && player_index < HUMAN_MAX && humans[player_index].state != HS_FREE) {
        if (humans[player_index].state == HS_DEAD) {
            fail();
            return;
        }
        if (!enemy_left()) {
            succeed(0);
            return;
        }
    }
    for (int c = 0; c < EVENT_CHAIN_COUNT; c++)
        if (evaluate_chain(c))
            return;
}

// Once per play frame, before the objectives.
void message_timer_step(void)
{
    if (message_index == -1)
        return;
    message_timer++;
    if (message_timer > MESSAGE_LAST_FRAME)
        message_index = -1;
}

void result_text(int line, char* out, int size)
{
    int on_target = hits + pellet_hits / 3;
    int seconds = (int)(play_frames * 0.03f);
    switch (line) {
    case RESULT_TIME:
        snprintf(out, size, "Time  %dmin %2dsec", seconds / 60, seconds % 60);
        break;
    case RESULT_ROUNDS:
        snprintf(out, size, "Rounds fired  %d", shots_fired);
        break;
    case RESULT_ON_TARGET:
        snprintf(out, size, "Rounds on target  %d", on_target);
        break;
    case RESULT_ACCURACY:
        // No shot fired shows 0, never a division by zero.
        snprintf(out, size, "Accuracy rate  %3.1f%%",
                 on_target && shots_fired ? (float)on_target / shots_fired * 100 : 0.0f);
        break;
    case RESULT_KILLS:
        snprintf(out, size, "Kill  %d / HeadShot  %d", kills, headshots + pellet_headshots / 3);
        break;
    default:
        if (size > 0)
            out[0] = 0;
    }
}
