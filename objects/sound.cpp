#include "objects/sound.h"

int sound_library_load(void)
{
    return 1;
}

void sound_library_free(void)
{
}

void sound_start(void)
{
}

void sound_end(void)
{
}
