#include "humans/human.h"

Human humans[HUMAN_MAX];

void update_humans(void)
{
}
