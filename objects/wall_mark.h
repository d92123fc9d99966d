// Wall marks: blood splashed flat onto a block face behind a person who is hit.
// Added by bullets and aged and drawn only while the effects setting is on.
#pragma once

#include <stdint.h>

#include "world/vector.h"

enum { WALL_MARK_COUNT = 12, WALL_MARK_ENDLESS = -1 };

struct WallMark {
    float x, y, z;      // centre on the block face, world units
    float vx, vy, vz;   // velocity, units per frame (0 for marks made by bullets)
    float ux, uy, uz;   // first in-plane axis, unit length
    float wx, wy, wz;   // second in-plane axis: the first turned 90 degrees about the normal
    float size;         // half-diagonal of the mark
    float growth;       // added to size every frame once the delay is over
    uint8_t alpha;      // opacity
    int8_t alpha_step;  // added to alpha every frame once the delay is over
    int8_t texture;     // texture slot
    int16_t life;       // frames left; 0 free; WALL_MARK_ENDLESS no countdown
    int16_t delay;      // frames before growing and fading begin
};

extern WallMark wall_marks[WALL_MARK_COUNT];

// Lays a mark on the face with the given outward normal, turned by the angle about
// it; a null velocity is none. Takes the first free record and returns its index,
// or -1 when all are in use and the mark is dropped. Bytes are taken modulo 256.
int wall_mark_add(const Vec3& position, const Vec3* velocity, const Vec3& normal, float angle,
                  float size, float growth, int alpha, int alpha_step, int texture, int life,
                  int delay);
// One frame for every wall mark; only while the effects setting is on.
void wall_mark_update(void);
// Draws every wall mark with the alpha test on, marks of one texture in a row in one
// draw; the scene calls it only while the effects setting is on, after the solid
// objects and before the effects.
void draw_wall_marks(void);
// Frees every wall mark (mission start).
void wall_mark_clear(void);
