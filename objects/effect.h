// Visual effects: short-lived textured squares that always face the camera (smoke,
// muzzle and explosion flashes, blood, cartridge cases). Each carries its own
// motion, gravity, spin, growth and fade, fixed when it is spawned, so that one
// update animates every kind; the texture slot alone tells the kinds apart.
#pragma once

#include <stdint.h>

#include "world/vector.h"

enum { EFFECT_COUNT = 220, EFFECT_ENDLESS = 255 };

// The texture slots effects are drawn with.
enum EffectTexture {
    ET_SMOKE = 12,   // "./data/smoke.dds"
    ET_FLASH = 13,   // "./data/mflash.dds"
    ET_BLOOD = 14,   // "./data/blood.dds"
    ET_CASE = 15     // "./data/yakkyou.dds", an ejected cartridge case
};

struct Effect {
    float x, y, z;          // position, world units
    float angle;            // turn of the square in its own plane, radians
    float size;             // half the side of the square
    uint8_t darkness;       // 0 full colour, 255 black
    uint8_t alpha;          // opacity
    float vx, vy, vz;       // velocity, units per frame
    float gravity;          // added to vy every frame
    float spin;             // added to angle every frame
    float growth;           // added to size every frame
    int8_t darkness_step;   // added to darkness every frame, modulo 256
    int8_t alpha_step;      // added to alpha every frame, modulo 256
    uint8_t life;           // frames left; 0 free; EFFECT_ENDLESS until the alpha runs out
    int8_t texture;         // texture slot, EffectTexture
};

extern Effect effects[EFFECT_COUNT];
// Effect indices from the farthest to the nearest in front of the camera, ended by
// -1 when shorter than the table; rebuilt by effect_sort.
extern int effect_order[EFFECT_COUNT];

// Fills the first free record (spin comes before gravity here) and returns its
// index; -1 when all are in use and the effect is dropped. The byte arguments are
// taken modulo 256.
int effect_spawn(float x, float y, float z, float angle, float size, int darkness, int alpha,
                 float vx, float vy, float vz, float spin, float gravity, float growth,
                 int darkness_step, int alpha_step, int life, int texture);
// One frame for every effect; in play and in the opening demo, before the people move.
void effect_update(void);
// Builds effect_order from the camera position and angles.
void effect_sort(void);
// Sorts, then draws every effect in front of the camera from far to near, the
// squares between two texture changes in one draw; the scene sets the blending
// state first.
void effect_draw(void);
// Frees every effect (mission start).
void effect_clear(void);

// The recipes: one call for each effect the game makes, filling every argument of
// effect_spawn from the recipe tables so that no caller passes them by position.
// Each rolls its own turn angle (and whatever else the recipe leaves to chance);
// step is a bullet's step vector, aim a unit direction. A full table drops them.
//
// Bullet hits.
void effect_grey_puff(const Vec3& at, const Vec3& step);   // a person hit, effects off
void effect_blood_puff(const Vec3& at, const Vec3& step, float growth);
void effect_blood_drop(const Vec3& at);
void effect_exit_blood(const Vec3& at, const Vec3& step);  // a bullet passing through
void effect_article_puffs(const Vec3& at, const Vec3& step);    // two, back and forward
void effect_block_puff(const Vec3& at, const Vec3& step);
void effect_block_exit_puff(const Vec3& at, const Vec3& step);
void effect_thin_wall_puffs(const Vec3& at, const Vec3& step);  // two, back and forward
// Explosions: the flash, the dark, grey and two turning smokes and the shock puff at
// the blast; what a body point caught in it shows (blood with the effects setting
// on, smoke otherwise); the puff on an article caught in it.
void effect_explosion(const Vec3& at);
void effect_blast_wound(const Vec3& at);
void effect_blast_article(const Vec3& at);
// Shots: the muzzle flash, the two smoke puffs along the aim, and the ejected case
// of a weapon of the given power flying off with the velocity.
void effect_muzzle_flash(const Vec3& at, float size, int alpha);
void effect_shot_smoke(const Vec3& at, const Vec3& aim, int power);
void effect_case(const Vec3& at, const Vec3& velocity, int power);
// People: the three blood sprays of a zombie's blow, the three smoke puffs of a
// robot that has fallen (at, its feet).
void effect_blow_blood(const Vec3& at);
void effect_wreck_smoke(const Vec3& at);
