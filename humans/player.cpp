#include "humans/player.h"

int zoom_on;

void read_player_input(void)
{
}
