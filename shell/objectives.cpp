#include "shell/objectives.h"

#include <stdio.h>

#include "shell/shell.h"

int mission_result;
int event_timer[EVENT_CHAIN_COUNT];
int shots_fired;
int hits;
int pellet_hits;
int kills;
int headshots;
int pellet_headshots;

void reset_events(void)
{
}

void evaluate_objectives(void)
{
}

void message_timer_step(void)
{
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
