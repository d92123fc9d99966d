// Grenades: a thrown "CASE BOMB" flies under gravity and drag, bounces off block
// faces and explodes when its fuse runs out, hurting, pushing and destroying what it
// can see within 22.5 units.
#pragma once

#include <stdint.h>

enum { GRENADE_COUNT = 24 };

struct Grenade {
    float x, y, z;          // position, world units
    float vx, vy, vz;       // velocity, units per frame
    float heading;          // drawing heading (throw yaw + pi); not used by the flight
    uint8_t active;         // 0 = free record
    uint8_t fuse;           // frames left until the explosion
    uint8_t stat;           // 1 thrown by the player (its kills count)
};

extern Grenade grenades[GRENADE_COUNT];

// Weapon handling, for a throw: takes the first free record and returns its index,
// or -1 when all 24 are in use. Flies at the given speed along yaw and pitch; stat 0.
int grenade_spawn(float x, float y, float z, float yaw, float pitch, float speed, int fuse,
                  int active);
// Once per play frame after the people have moved and before the bullets.
void grenade_update(void);
// The scene: every grenade in flight, with the "CASE BOMB" row's mesh.
void grenade_draw(void);
// Frees every grenade (mission start).
void grenade_clear(void);
