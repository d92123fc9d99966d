#include "objects/grenade.h"

#include <math.h>

Grenade grenades[GRENADE_COUNT];

static const float HALF_TURN = 3.141592f;

int grenade_spawn(float x, float y, float z, float yaw, float pitch, float speed, int fuse,
                  int active)
{
    for (int i = 0; i < GRENADE_COUNT; i++) {
        Grenade& grenade = grenades[i];
        if (grenade.active)
            continue;
        float level = cosf(pitch) * speed;
        grenade = Grenade{x, y, z, level * sinf(yaw), sinf(pitch) * speed, level * cosf(yaw),
                          yaw + HALF_TURN, (uint8_t)active, (uint8_t)fuse, 0};
        return i;
    }
    return -1;
}

void grenade_update(void)
{
}

void grenade_draw(void)
{
}

void grenade_clear(void)
{
    for (Grenade& grenade : grenades)
        grenade.active = 0;
}
