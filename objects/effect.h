// Visual effects: smoke, flashes, blood and cartridge cases.
#pragma once

// One frame for every effect; before the people move.
void effect_update(void);
