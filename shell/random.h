// The game's one random generator. It returns 0 to 32767 and gives the same
// sequence for a seed on every platform, so that a seed and an input log replay a
// mission exactly. Callers take it modulo n.
#pragma once

#include <stdint.h>

enum { RANDOM_MAX = 32767 };

void random_seed(uint32_t seed);
int random_next(void);
