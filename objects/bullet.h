// Bullets: every shot flies through the world in steps of 0.25 unit, tested at
// each step against people (legs, body and head), articles and blocks. It loses
// power at every pass-through and stops when none are left. Hits feed the player's
// statistics (shell/objectives.h).
#pragma once

#include <stdint.h>

enum { BULLET_COUNT = 120, BULLET_LIFE = 40 };

// Bullet.stat: whose the bullet is, for the player's statistics.
enum { BS_OTHER = 0, BS_PLAYER = 1, BS_PLAYER_PELLET = 2 };

struct Bullet {
    float x, y, z;          // position, world units
    float yaw;              // heading; never changes
    float pitch;            // elevation, positive up; never changes
    int8_t speed;           // steps of 0.25 unit per frame
    uint8_t life;           // frames left; 0 = free record
    uint8_t power;          // damage, lowered at every pass-through
    int8_t penetration;     // pass-throughs left
    int8_t last_hit;        // person last passed through, -1 none
    int8_t side;            // the shooter's side: never hits its own
    uint8_t stat;           // BS_*
};

extern Bullet bullets[BULLET_COUNT];

// Weapon handling, for every shot or pellet: takes the first free record and returns
// its index, or -1 when all 120 fly (the shot then has no bullet). last_hit -1 and
// stat BS_OTHER; the player's firing sets stat afterwards.
int bullet_spawn(float x, float y, float z, float yaw, float pitch, int speed, int life,
                 int power, int penetration, int side);
// Once per play frame after the people and the grenades have moved (and in the
// opening demo): every bullet flies its steps, each tested against the legs, body
// and head of every alive person of another side, the standing articles and, when
// the frame's path meets a block, the blocks; a wall thinner than a step is marked
// where it was crossed. A bullet passing close to the camera whizzes unless it is of
// the player's side (without a player, every bullet does).
void bullet_update(void);
// The scene: every bullet in flight.
void bullet_draw(void);
// Frees every bullet (mission start).
void bullet_clear(void);
