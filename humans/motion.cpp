#include "humans/motion.h"

int extra_probes;

// Until the motion rules are built people stay where they were spawned.

void motion_turn(int)
{
}

void motion_gait(int)
{
}

void motion_move(int)
{
}

void motion_push(int)
{
}

void motion_collide(int, float, float, float)
{
}

void motion_fall(int)
{
}

void motion_guard(int, float, float, float)
{
}
