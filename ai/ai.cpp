#include "ai/ai.h"

void ai_update(int run)
{
    (void)run;
}
