#include "objects/item.h"

void item_update(void)
{
}
