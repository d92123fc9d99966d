#include "humans/damage.h"

// Until damage and death are built nobody is hurt by a blow or dies.

void damage_zombie_blow(int)
{
}

void damage_death_check(int)
{
}

void damage_dying_step(int)
{
}
