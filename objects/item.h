#pragma once

// One frame for every item in use.
void item_update(void);
