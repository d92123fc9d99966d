// Objectives, event chains and the result statistics.
#pragma once

extern int mission_result;  // 0 undecided, 1 success, 2 failure

// Once per play frame while the mission is undecided.
void evaluate_objectives(void);
// Once per play frame: ages the message on screen.
void message_timer_step(void);
