#include "world/block.h"

void block_release(void)
{
}
