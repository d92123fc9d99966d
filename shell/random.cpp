#include "shell/random.h"

// A linear congruential generator with the classic constants; the top 15 bits of
// the state are the result.
static uint32_t random_state = 1;

void random_seed(uint32_t seed)
{
    random_state = seed;
}

int random_next(void)
{
    random_state = random_state * 214013u + 2531011u;
    return (int)((random_state >> 16) & RANDOM_MAX);
}
