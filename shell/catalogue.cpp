#include "shell/catalogue.h"

int addon_list;
int other_list_top;

void scan_addons(void)
{
}

void sort_addons(void)
{
}

void update_scroll_bar(void)
{
}

void mission_select_input(int mouse_x, int mouse_y)
{
    (void)mouse_x;
    (void)mouse_y;
}
