// Objectives, event chains and the result statistics. Every play frame, while the
// mission is undecided, the two built-in rules (the player's death loses, the death
// of every person of another side wins) and up to three event chains of the
// mission's points decide it.
#pragma once

#include "world/point.h"

enum { MR_UNDECIDED = 0, MR_SUCCESS = 1, MR_FAILURE = 2 };

extern int mission_result;                   // MR_*
extern int event_timer[EVENT_CHAIN_COUNT];   // frames waited at a wait-time point, per chain

// The player's statistics for the result screen, reset at mission start. They count
// on past 32767 where the counters of old were 16 bits.
extern int shots_fired;        // trigger pulls; a shotgun shot counts one
extern int hits;               // the player's ordinary bullets that hit a person
extern int pellet_hits;        // the player's shotgun pellets that hit a person
extern int kills;              // people the player's bullets or bombs took to 0 hit points
extern int headshots;          // the player's ordinary bullets that hit a head
extern int pellet_headshots;   // the player's pellets that hit a head

// Lines of the result screen under the outcome, in their order.
enum { RESULT_TIME, RESULT_ROUNDS, RESULT_ON_TARGET, RESULT_ACCURACY, RESULT_KILLS,
       RESULT_LINE_COUNT };

// Mission start: the chain timers to 0.
void reset_events(void);
// Once per play frame while the mission is undecided: the first outcome found sets
// mission_result and its caption. Without a player only the chains decide; a chain
// whose point names no person, article or path point where it needs one waits.
void evaluate_objectives(void);
// Once per play frame, before evaluate_objectives: ages the message on screen.
void message_timer_step(void);
// The text of a line of the result statistics ("Rounds fired  12" ...).
void result_text(int line, char* out, int size);
