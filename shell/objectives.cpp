#include "shell/objectives.h"

int mission_result;

void evaluate_objectives(void)
{
}

void message_timer_step(void)
{
}
