#include "objects/grenade.h"

void grenade_update(void)
{
}
