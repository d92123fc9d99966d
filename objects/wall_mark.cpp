#include "objects/wall_mark.h"

void wall_mark_update(void)
{
}
