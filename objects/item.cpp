#include "objects/item.h"

#include <math.h>

#include "humans/weapon.h"

Item items[ITEM_COUNT];

int item_spawn(float x, float y, float z, float heading, int weapon, int mag, int reserve,
               float direction, float speed, float vy)
{
    if (weapon <= WEAPON_NONE || weapon >= WEAPON_COUNT)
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

void item_update(void)
{
}

void item_draw(void)
{
}

void item_clear(void)
{
    for (Item& item : items)
        item.weapon = 0;
}
