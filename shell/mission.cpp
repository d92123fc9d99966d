#include "shell/mission.h"

#include "shell/shell.h"

int sky_number;

void open_briefing(void)
{
    game_state = GS_BRIEFING;
}

void reset_mission(int mode)
{
    (void)mode;
    game_state = GS_PLAY;
}
