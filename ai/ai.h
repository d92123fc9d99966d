// The AI controller: drives every non-player person through its input word.
#pragma once

// run 0: resets every person's AI record (mission start). Otherwise one AI frame for
// every person the player does not drive; it also consumes the noise events.
void ai_update(int run);
