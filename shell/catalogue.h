// The mission catalogue: the built-in mission table, the add-on missions found on
// disk at start-up, and the mission select input (hover, the up and down buttons,
// the scroll bar and the list switch). The screen draws with the same geometry.
#pragma once

#include <stdio.h>

enum {
    MISSION_TABLE_ROWS = 65,
    STANDARD_LISTED = 58,       // rows 0-57 are listed; 58-63 the menu demos, 64 the opening
    MISSION_FIRST_DEMO = 58,
    MISSION_DEMO_COUNT = 6,
    MISSION_OPENING = 64,
    ADDON_MAX = 64,
    ADDON_NAME_SIZE = 32,       // a display name of at most 31 characters
    ADDON_PATH_SIZE = 64,       // ".\addon\" and the file name, at most 63 characters
    LIST_VISIBLE_ROWS = 8
};

// Mission select geometry in client pixels (y down), shared with the screen's drawing.
enum {
    LIST_TEXT_X = 280,          // row n's text at (280, 170 + 30n) in cells 20 wide
    LIST_TEXT_Y = 170,
    LIST_ROW_STEP = 30,
    LIST_ROW_HEIGHT = 25,       // a row reacts for 170 + 30n < y < 195 + 30n
    LIST_CELL_WIDTH = 20,
    LIST_BUTTON_RIGHT = 620,    // buttons for 280 < x < 620
    UP_BUTTON_TOP = 140,        // "<  UP  >" for 140 < y < 165
    DOWN_BUTTON_TOP = 410,      // "< DOWN >" for 410 < y < 435
    BUTTON_HEIGHT = 25,
    SWITCH_TOP = 440,           // the list switch for 440 <= y < 462
    SWITCH_BOTTOM = 462,
    TRACK_LEFT = 620,           // the scroll bar track, x 620-640, y 140-440
    TRACK_RIGHT = 640,
    TRACK_TOP = 140,
    TRACK_LENGTH = 300,
    STANDARD_THUMB_LENGTH = 41  // 8 of the 58 standard rows
};

// Line buffers of the add-on files: the longest line each field allows, line feed
// included, and the terminator.
enum { ADDON_LONG_LINE = 256, ADDON_SHORT_LINE = 128 };

// menu_hover values besides a row index.
enum { HOVER_NONE = -1, HOVER_UP = -2, HOVER_DOWN = -3, HOVER_SWITCH = -4 };

// A row of the built-in table: six texts.
struct MissionEntry {
    const char* folder;      // map folder with a trailing slash; the map is "temp.bd1" in it
    const char* base;        // file base of the point file (.pd1) and the briefing (.txt)
    const char* flag1;       // first character not '0': the extra body probes
    const char* flag2;       // first character '1': the night tint
    const char* short_name;  // shown in the list
    const char* long_name;   // title on the briefing and result screens
};

extern const MissionEntry mission_table[MISSION_TABLE_ROWS];

extern char addon_display_names[ADDON_MAX][ADDON_NAME_SIZE];  // first line of the file
extern char addon_paths[ADDON_MAX][ADDON_PATH_SIZE];          // as ".\addon\" + file name
extern int addon_count;                                       // 0-64

extern int addon_list;      // 0 standard list shown, 1 add-on list
extern int other_list_top;  // list_top of the list not shown
extern int thumb_length;    // scroll bar thumb length, pixels; -1 no scroll bar
extern int thumb_top;       // thumb offset from the top of the track, pixels
extern int thumb_drag;      // 0 idle, 1 dragging, 2 mouse over the thumb
extern int drag_y;          // mouse y at the last drag step

// The reader of add-on mission, extra object and briefing files, which are written
// on Windows: a carriage return before a line feed is left out, as there.
int addon_read_char(FILE* file);
// Reads a line of at most size - 1 characters, a longer one being cut and its rest
// read as the next line (the files rely on it), and removes one trailing line feed.
// Returns 0 at the end of the file, the line then empty.
int addon_read_line(FILE* file, char* line, int size);

// Start-up: lists the .mif files of the "addon" folder with their first lines, in the
// file system's order, at most 64; a file that does not open, or whose path would not
// fit in 63 characters, is left out.
void scan_addons(void);
// Start-up, after the scan: a stable sort by display name with capitals folded.
void sort_addons(void);
// Recomputes the scroll bar thumb of the shown list.
void update_scroll_bar(void);
// Per frame in the mission select state, with the mouse in client coordinates: the
// hover, the scroll bar and its drag, and a click (a release of the left button) on
// a row (open_briefing), a button or the list switch.
void mission_select_input(int mouse_x, int mouse_y);
// Rows of the shown list: 58 standard, or addon_count.
int listed_count(void);
// The name a row of the shown list shows, or a null pointer past its end.
const char* listed_name(int row);
