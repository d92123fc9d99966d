#pragma once

// One frame for every grenade in use.
void grenade_update(void);
