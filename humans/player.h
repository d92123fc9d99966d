// Player control: turns the keys and the mouse into the player's input word, the
// same word the AI writes for everybody else, and handles the fixed view keys.
#pragma once

extern int zoom_on;   // the player's zoom, 0 or 1

// Once per play frame, first of the play steps, after the key snapshot.
void read_player_input(void);
