#include "objects/effect.h"

void effect_update(void)
{
}
