#pragma once

// One frame for every bullet in use.
void bullet_update(void);
