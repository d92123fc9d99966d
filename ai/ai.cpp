#include "ai/ai.h"

int ai_drives_player;

void ai_update(int run)
{
    (void)run;
}
