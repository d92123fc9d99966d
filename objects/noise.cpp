#include "objects/noise.h"

#include <math.h>

NoiseEvent noise_events[NOISE_EVENT_COUNT];

int noise_add(float x, float y, float z, float radius, int tag)
{
    for (int i = 0; i < NOISE_EVENT_COUNT; i++) {
        NoiseEvent& noise = noise_events[i];
        if (noise.tag)
            continue;
        noise = NoiseEvent{x, y, z, radius, (uint8_t)tag};
        return i;
    }
    return -1;
}

int noise_heard(int side, float x, float y, float z)
{
    for (const NoiseEvent& noise : noise_events) {
        // The tag read as a signed byte, less one: a sideless noise (255) reads as
        // side -2, foreign to everybody but a person of side -2.
        if (!noise.tag || (int8_t)noise.tag - 1 == side)
            continue;
        float dx = noise.x - x, dy = noise.y - y, dz = noise.z - z;
        if (sqrtf(dx * dx + dy * dy + dz * dz) <= noise.radius)
            return 1;
    }
    return 0;
}

void noise_clear(void)
{
    for (NoiseEvent& noise : noise_events)
        noise.tag = 0;
}
