#include "objects/bullet.h"

void bullet_update(void)
{
}
