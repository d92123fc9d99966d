// The mission catalogue: the built-in mission table, the add-on missions found on
// disk and the mission select input.
#pragma once

extern int addon_list;      // 0 standard list shown, 1 add-on list
extern int other_list_top;  // list_top of the list not shown

// Start-up: builds the add-on list from the "addon" folder, then sorts it.
void scan_addons(void);
void sort_addons(void);
// Recomputes the scroll bar thumb of the shown list.
void update_scroll_bar(void);
// Per frame in the mission select state, with the mouse in client coordinates.
void mission_select_input(int mouse_x, int mouse_y);
