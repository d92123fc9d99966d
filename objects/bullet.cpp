#include "objects/bullet.h"

Bullet bullets[BULLET_COUNT];

int bullet_spawn(float x, float y, float z, float yaw, float pitch, int speed, int life,
                 int power, int penetration, int side)
{
    for (int i = 0; i < BULLET_COUNT; i++) {
        Bullet& bullet = bullets[i];
        if (bullet.life)
            continue;
        bullet = Bullet{x, y, z, yaw, pitch, (int8_t)speed, (uint8_t)life, (uint8_t)power,
                        (int8_t)penetration, -1, (int8_t)side, BS_OTHER};
        return i;
    }
    return -1;
}

void bullet_update(void)
{
}

void bullet_draw(void)
{
}

void bullet_clear(void)
{
    for (Bullet& bullet : bullets)
        bullet.life = 0;
}
