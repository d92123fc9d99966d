// Items: weapons lying in the world, each a weapon number with its loaded and spare
// rounds. Placed by the mission's points, dropped by people who let go of a weapon or
// die; an item falls until it rests on a block and is taken by the first active
// person with an empty hand who walks over it.
#pragma once

#include <stdint.h>

enum { ITEM_COUNT = 200 };

struct Item {
    float x, y, z;      // position, world units; y is the bottom of the item
    float heading;      // drawing heading, radians
    float vx, vy, vz;   // velocity while falling, units per frame
    int8_t weapon;      // WeaponSpec row; 0 = free record
    uint8_t mag;        // rounds in the magazine
    uint8_t reserve;    // spare rounds
    uint8_t falling;    // 1 while the item still moves, 0 once it rests
};

extern Item items[ITEM_COUNT];

// Takes the first free record and returns its index, or -1 when all 200 are in use
// (the weapon is then lost). Moves along the direction heading at the given speed,
// with vy upward. A weapon outside 1-22 (from a bad mission file) makes no item and
// returns -1. The bytes are taken modulo 256.
int item_spawn(float x, float y, float z, float heading, int weapon, int mag, int reserve,
               float direction, float speed, float vy);
// Once per frame in play and in the opening demo, and once after a demo mission is
// set up behind the menu: falling items fall in two half steps until they rest on a
// block, and each item is taken by the first person (in index order) in HS_ACTIVE
// with an empty hand, not a zombie, standing on it; the taker starts a weapon change.
// A record or person whose weapon, slot or type lies outside its table is skipped.
void item_update(void);
// The scene: every item with its weapon's mesh, texture and scale.
void item_draw(void);
// A weapon's mesh lying on its side, turned to the heading: the items and the
// grenades in flight. Nothing is drawn for a weapon outside the table.
void item_draw_weapon(float x, float y, float z, float heading, int weapon);
// Frees every item (mission start).
void item_clear(void);
