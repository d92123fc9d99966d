// The AI controller: drives every person the player does not drive, through the
// same input word as the player's controls.
#pragma once

// 1: the controller drives the player's person too (the simulator's autoplay).
extern int ai_drives_player;

// run 0: resets every person's AI record (mission start). Otherwise one AI frame for
// every person the player does not drive; it also consumes the noise events.
void ai_update(int run);
