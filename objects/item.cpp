#include "objects/item.h"

#include <math.h>

#include "humans/human.h"
#include "humans/weapon.h"
#include "render/device.h"
#include "world/block.h"

Item items[ITEM_COUNT];

// A weapon an item can be: any row but the empty hand.
static int weapon_valid(int weapon)
{
    return weapon > WEAPON_NONE && weapon < WEAPON_COUNT;
}

int item_spawn(float x, float y, float z, float heading, int weapon, int mag, int reserve,
               float direction, float speed, float vy)
{
    if (!weapon_valid(weapon))
        return -1;
    for (int i = 0; i < ITEM_COUNT; i++) {
        Item& item = items[i];
        if (item.weapon)
            continue;
        item = Item{x, y, z, heading, sinf(direction) * speed, vy, cosf(direction) * speed,
                    (int8_t)weapon, (uint8_t)mag, (uint8_t)reserve, 1};
        return i;
    }
    return -1;
}

// Two half steps: a half step into a block keeps its fall and loses its sideways
// part; an item with a block just below it has landed and moves no more.
static void item_fall(Item& item)
{
    for (int half = 0; half < 2; half++) {
        item.y += 0.5f * item.vy;
        item.x += 0.5f * item.vx;
        item.z += 0.5f * item.vz;
        if (block_point_inside(item.x, item.y, item.z)) {
            item.x -= 0.5f * item.vx;
            item.z -= 0.5f * item.vz;
        }
        if (block_point_inside(item.x, item.y - 0.08f, item.z)) {
            item.falling = 0;
            return;
        }
        item.vy = fmaxf(item.vy - 0.015f, -0.18f);
        item.vx *= 0.98f;
        item.vz *= 0.98f;
    }
}

// The first person in index order who takes the item, or -1.
static int item_taker(const Item& item)
{
    for (int i = 0; i < HUMAN_MAX; i++) {
        const Human& human = humans[i];
        if (human.state != HS_ACTIVE || human.slot < 0 || human.slot > 1 ||
            human.weapon[human.slot] != WEAPON_NONE || human_class(human) == HC_ZOMBIE)
            continue;
        float dx = item.x - human.x, dz = item.z - human.z, dy = item.y - human.y;
        if (sqrtf(dx * dx + dz * dz) < 0.38f && dy > -0.1f && dy < 2.0f)
            return i;
    }
    return -1;
}

// Called once per frame after the bullets, and once after a demo mission is set up.
void item_update(void)
{
    for (Item& item : items) {
        if (!weapon_valid(item.weapon))
            continue;
        if (item.falling)
            item_fall(item);
        int taker = item_taker(item);
        if (taker == -1)
            continue;
        Human& human = humans[taker];
        human.weapon[human.slot] = item.weapon;
        human.mag[human.slot] = item.mag;
        human.reserve[human.slot] = item.reserve;
        human.state = HS_CHANGING;
        human.state_time = 0;
        item.weapon = WEAPON_NONE;
    }
}

void item_draw_weapon(float x, float y, float z, float heading, int weapon)
{
    if (!weapon_valid(weapon))
        return;
    // Turned a quarter about its length, a weapon lies on its side.
    static const float QUARTER_TURN = 1.570796f;
    const WeaponSpec& spec = weapon_specs[weapon];
    draw_model(x, y, z, 0, heading, QUARTER_TURN, spec.scale * 0.01f, spec.texture, spec.model);
}

// The scene, after the bullets.
void item_draw(void)
{
    for (const Item& item : items)
        if (item.weapon)
            item_draw_weapon(item.x, item.y, item.z, item.heading, item.weapon);
}

void item_clear(void)
{
    for (Item& item : items)
        item.weapon = 0;
}
