#include "humans/handling.h"

// Until weapon handling is built people carry their weapons without using them.

void handling_low_health(int)
{
}

void handling_drop(int)
{
}

void handling_actions(int)
{
}
