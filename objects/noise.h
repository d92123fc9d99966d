// Noise events: what the computer-controlled people hear. Anything loud adds an
// event with a position, a radius and the side that made it; the AI controller
// hears them in its next frame and then clears the whole table.
#pragma once

#include <stdint.h>

enum { NOISE_EVENT_COUNT = 100, NOISE_NO_SIDE = 255 };

struct NoiseEvent {
    float x, y, z;   // position, world units
    float radius;    // heard within this distance
    uint8_t tag;     // 0 free; side + 1 made by a person of that side; 255 by no side
};

extern NoiseEvent noise_events[NOISE_EVENT_COUNT];

// Stores a noise in the first free record and returns its index; -1 when all 100
// are taken (the noise is lost). Tag: side + 1, or NOISE_NO_SIDE.
int noise_add(float x, float y, float z, float radius, int tag);
// 1 when a listener of the side with its eye at (x, y, z) hears a noise not made by
// its own side within that noise's radius (the AI's hearing step).
int noise_heard(int side, float x, float y, float z);
// Frees every record: at the end of each AI frame and at mission start.
void noise_clear(void);
