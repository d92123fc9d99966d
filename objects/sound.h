// Audible sound through the run-time sound module.
#pragma once

// Loads the sound module and looks up its functions; 0 when it cannot be loaded.
int sound_library_load(void);
// Unloads the module.
void sound_library_free(void);
// Start-up with sound_on set: initialises the module (its result replaces sound_on)
// and, when that worked, loads the fourteen sounds.
void sound_start(void);
// Shutdown with sound_on set: ends the module.
void sound_end(void);
