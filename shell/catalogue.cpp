/*
 * Collects the add-on missions at start-up and turns the mouse into actions on the mission select
 * list. scan_addons fills the name and path arrays side by side and sort_addons then reorders
 * both. Each frame mission_select_input works out menu_hover afresh, lets the scroll bar move
 * list_top, and on a button release hands the hover to click. Row numbers count from the start of
 * the shown list, not from the top of the screen, so mission_index has a meaning only together
 * with addon_list.
 */
#include "shell/catalogue.h"

#include <string.h>

#include "platform/platform.h"
#include "shell/mission.h"
#include "shell/shell.h"
#include "world/path.h"

// One mission a line: folder, base, flag1, flag2, short name, long name.
const MissionEntry mission_table[MISSION_TABLE_ROWS] = {
    {"./data/map0/", "tr", "0", "0", "TRAINING YARD", "TRAINING YARD training"},  // 0
    {"./data/map5/", "ext", "0", "0", "UNDERGROUND_EXT", "UNDERGROUND extermination"},  // 1
    {"./data/map1/", "ext", "0", "0", "BUILDING_EXT", "BUILDING extermination"},  // 2
    {"./data/map2/", "ext", "0", "0", "SNOW BASE_EXT", "SNOW BASE extermination"},  // 3
    {"./data/map4/", "ext", "0", "0", "MBASE_EXT", "MILITARY BASE extermination"},  // 4
    {"./data/map7/", "ext", "0", "0", "WAREHOUSE_EXT", "WAREHOUSE AREA extermination"},  // 5
    {"./data/map9/", "ext", "0", "0", "DUEL_EXT", "DUEL extermination"},  // 6
    {"./data/map6/", "ext", "0", "0", "STATION_EXT", "SUBWAY STATION extermination"},  // 7
    {"./data/map13/", "ext", "0", "0", "MAZE_EXT", "MAZE extermination"},  // 8
    {"./data/map14/", "ext", "0", "0", "RUINS_EXT", "RUINS extermination"},  // 9
    {"./data/map8/", "ext", "0", "0", "URBAN_EXT", "URBAN extermination"},  // 10
    {"./data/map5/", "ext2", "0", "0", "UNDERGROUND_EXT2", "UNDERGROUND extermination2"},  // 11
    {"./data/map12/", "ext", "0", "0", "TUNNEL_EXT", "TUNNEL extermination"},  // 12
    {"./data/map8/", "def", "0", "0", "URBAN_DEF", "URBAN defend target"},  // 13
    {"./data/map3/", "ext", "0", "0", "DTOWN_EXT", "DESERT TOWN extermination"},  // 14
    {"./data/map8/", "def2", "0", "0", "URBAN_DEF2", "URBAN defend target2"},  // 15
    {"./data/map7/", "kt", "0", "0", "WAREHOUSE_KT", "WAREHOUSE AREA kill the target"},  // 16
    {"./data/map14/", "re", "0", "0", "RUINS_RE", "RUINS release"},  // 17
    {"./data/map16/", "cap", "0", "0", "RELIC_CAP", "RELIC capture"},  // 18
    {"./data/map4/", "de", "0", "0", "MBASE_DE", "MILITARY BASE destroy"},  // 19
    {"./data/map14/", "cap", "0", "0", "RUINS_CAP", "RUINS capture"},  // 20
    {"./data/map3/", "kt", "0", "0", "DTOWN_KT", "DESERT TOWN kill the target"},  // 21
    {"./data/map2/", "re", "0", "0", "SNOW BASE_RE", "SNOW BASE release"},  // 22
    {"./data/map5/", "def", "0", "0", "UNDERGROUND_DEF", "UNDERGROUND defend target"},  // 23
    {"./data/map12/", "ext2", "0", "0", "TUNNEL_EXT2", "TUNNEL extermination2"},  // 24
    {"./data/map16/", "def", "0", "0", "RELIC_DEF", "RELIC defend target"},  // 25
    {"./data/map8/", "kt", "0", "0", "URBAN_KT", "URBAN kill the target"},  // 26
    {"./data/map10/", "kt", "0", "0", "ALLEY_KT", "ALLEY kill the target"},  // 27
    {"./data/map6/", "kt", "0", "0", "STATION_KT", "SUBWAY STATION kill the target"},  // 28
    {"./data/map7/", "def", "0", "0", "WAREHOUSE_DEF", "WAREHOUSE AREA defend target"},  // 29
    {"./data/map8/", "kt2", "0", "0", "URBAN_KT2", "URBAN kill the target2"},  // 30
    {"./data/map15/", "def", "0", "0", "OFFICE_DEF", "OFFICE defend target"},  // 31
    {"./data/map8/", "cap", "0", "0", "URBAN_CAP", "URBAN capture"},  // 32
    {"./data/map10/", "ext", "0", "1", "ALLEY_EXT", "ALLEY extermination"},  // 33
    {"./data/map12/", "esc", "0", "1", "TUNNEL_ESC", "TUNNEL escape"},  // 34
    {"./data/map13/", "cap", "0", "1", "MAZE_CAP", "MAZE capture"},  // 35
    {"./data/map7/", "def2", "0", "0", "WAREHOUSE_DEF2", "WAREHOUSE AREA defend target2"},  // 36
    {"./data/map14/", "de", "0", "0", "RUINS_DE", "RUINS destroy"},  // 37
    {"./data/map8/", "kt3", "0", "0", "URBAN_KT3", "URBAN kill the target3"},  // 38
    {"./data/map9/", "ext2", "0", "0", "DUEL_EXT2", "DUEL extermination2"},  // 39
    {"./data/map16/", "ext", "0", "0", "RELIC_EXT", "RELIC extermination"},  // 40
    {"./data/map2/", "def", "0", "0", "SNOW BASE_DEF", "SNOW BASE defend target"},  // 41
    {"./data/map1/", "kt", "0", "0", "BUILDING_KT", "BUILDING kill the target"},  // 42
    {"./data/map13/", "esc", "0", "1", "MAZE_ESC", "MAZE escape"},  // 43
    {"./data/map10/", "ext2", "0", "0", "ALLEY_EXT2", "ALLEY extermination2"},  // 44
    {"./data/map4/", "esc", "0", "0", "MBASE_ESC", "MILITARY BASE escape"},  // 45
    {"./data/map3/", "def", "0", "0", "DTOWN_DEF", "DESERT TOWN defend target"},  // 46
    {"./data/map15/", "kt", "0", "0", "OFFICE_KT", "OFFICE kill the target"},  // 47
    {"./data/map1/", "def", "0", "0", "BUILDING_DEF", "BUILDING defend target"},  // 48
    {"./data/map15/", "kt2", "0", "0", "OFFICE_KT2", "OFFICE kill the target2"},  // 49
    {"./data/map4/", "cap", "0", "0", "MBASE_CAP", "MILITARY BASE capture"},  // 50
    {"./data/map12/", "kt", "0", "0", "TUNNEL_KT", "TUNNEL kill the target"},  // 51
    {"./data/map15/", "re", "0", "0", "OFFICE_RE", "OFFICE release"},  // 52
    {"./data/map8/", "kt4", "0", "0", "URBAN_KT4", "URBAN kill the target4"},  // 53
    {"./data/map5/", "ext3", "0", "0", "UNDERGROUND_EXT3", "UNDERGROUND extermination3"},  // 54
    {"./data/map11/", "ext", "1", "0", "SCHOOL_EXT", "SCHOOL extermination"},  // 55
    {"./data/map11/", "ext2", "1", "0", "SCHOOL_EXT2", "SCHOOL extermination2"},  // 56
    {"./data/map11/", "de", "1", "0", "SCHOOL_DE", "SCHOOL destroy"},  // 57
    {"./data/map2/", "demo", "0", "0", "DEMO1", "SNOW BASE demo"},  // 58
    {"./data/map8/", "demo", "0", "0", "DEMO2", "URBAN demo"},  // 59
    {"./data/map7/", "demo", "0", "0", "DEMO3", "WAREHOUSE AREA demo"},  // 60
    {"./data/map4/", "demo", "0", "0", "DEMO4", "MILITARY BASE demo"},  // 61
    {"./data/map5/", "demo", "0", "0", "DEMO5", "UNDERGROUND demo"},  // 62
    {"./data/map16/", "demo", "0", "0", "DEMO6", "RELIC demo"},  // 63
    {"./data/map10/", "op", "0", "0", "OPENING", "ALLEY opening"},  // 64
};

// Entry i of this array and of addon_paths describe the same file, so whatever moves one must move
// the other.
char addon_display_names[ADDON_MAX][ADDON_NAME_SIZE];
char addon_paths[ADDON_MAX][ADDON_PATH_SIZE];
int addon_count;
int addon_list;
int other_list_top;
int thumb_length = -1;
int thumb_top;
int thumb_drag;
int drag_y;

// Looks one character ahead only after a carriage return. A carriage return that no line feed
// follows is returned as an ordinary character.
int addon_read_char(FILE* file)
{
    int c = getc(file);
    if (c == '\r') {
        int next = getc(file);
        if (next == '\n')
            return next;
        // The character goes back so that the next call can examine it in turn: CR CR LF gives one
        // CR and then a line feed.
        if (next != EOF)
            ungetc(next, file);
    }
    return c;
}

int addon_read_line(FILE* file, char* line, int size)
{
    int length = 0;
    int c = EOF;
    // The length is tested before the read, so a full buffer takes no further character from the
    // file. With size 4, "abcdef" and a line feed come back as "abc", "def" and then an empty
    // line, because the line feed was still unread.
    while (length < size - 1 && (c = addon_read_char(file)) != EOF) {
        line[length++] = (char)c;
        if (c == '\n')
            break;
    }
    if (size > 0)
        line[length] = 0;
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = 0;
    // The length still counts the removed line feed, so an empty line returns 1 and only the end
    // of the file returns 0.
    return length > 0;
}

// For each .mif file of the folder: its path as the game names it and its first line.
static int scan_addon_file(const char* file_name, void* context)
{
    (void)context;
    char path[ADDON_PATH_SIZE];
    int length = snprintf(path, sizeof path, ".\\addon\\%s", file_name);
    if (length < 0 || length >= (int)sizeof path)
        return 1;  // a path that does not fit would name another file
    FILE* file = path_open_read(path);
    if (!file)
        return 1;
    char line[ADDON_LONG_LINE];
    addon_read_line(file, line, sizeof line);
    fclose(file);
    char* name = addon_display_names[addon_count];
    // The first line may be longer than a display name; what goes beyond 31 characters is cut off
    // here.
    size_t name_length = strnlen(line, ADDON_NAME_SIZE - 1);
    memcpy(name, line, name_length);
    name[name_length] = 0;
    // The extra byte is the terminator, which fits because the length was checked to be below 64.
    memcpy(addon_paths[addon_count], path, (size_t)length + 1);
    addon_count++;
    // Returns 0 once the 64th entry is stored, since another one would be written past the end of
    // both arrays. The files skipped above return 1 without raising addon_count, so they leave no
    // gap.
    return addon_count < ADDON_MAX;
}

void scan_addons(void)
{
    addon_count = 0;
    platform_list_folder("addon", ".mif", scan_addon_file, nullptr);
}

// Byte by byte as signed characters after folding capitals, so that bytes 128-255
// come before all of ASCII; a name that is a prefix of another comes first.
static int compare_names(const char* a, const char* b)
{
    for (;; a++, b++) {
        // At the end of either name the shorter one sorts first: "ab" against "abc" gives 0 - 1 =
        // -1, and two names ending together give 0.
        if (!*a || !*b)
            return (*a != 0) - (*b != 0);
        // Byte 200, for example, counts as -56 and so sorts before 'a', which is 97.
        int ca = (signed char)(*a >= 'A' && *a <= 'Z' ? *a - 'A' + 'a' : *a);
        int cb = (signed char)(*b >= 'A' && *b <= 'Z' ? *b - 'A' + 'a' : *b);
        if (ca != cb)
            return ca - cb;
    }
}

// A stable insertion sort: equal names keep their scan order.
void sort_addons(void)
{
    for (int i = 1; i < addon_count; i++) {
        char name[ADDON_NAME_SIZE], path[ADDON_PATH_SIZE];
        // Entry i is saved first because the shifting below overwrites its place.
        memcpy(name, addon_display_names[i], sizeof name);
        memcpy(path, addon_paths[i], sizeof path);
        int j = i - 1;
        // Stops at an equal name as well as a smaller one; with >= here equal names would change
        // places and the sort would no longer be stable.
        for (; j >= 0 && compare_names(addon_display_names[j], name) > 0; j--) {
            memcpy(addon_display_names[j + 1], addon_display_names[j], sizeof name);
            memcpy(addon_paths[j + 1], addon_paths[j], sizeof path);
        }
        memcpy(addon_display_names[j + 1], name, sizeof name);
        memcpy(addon_paths[j + 1], path, sizeof path);
    }
}

void update_scroll_bar(void)
{
    // The thumb takes the share of the track that the visible rows take of the list: 16 add-ons
    // give 8 / 16 * 300 = 150 pixels, and the full 64 give 37.
    if (!addon_list)
        thumb_length = STANDARD_THUMB_LENGTH;
    else if (addon_count <= LIST_VISIBLE_ROWS)
        thumb_length = -1;
    else
        thumb_length = (int)((double)LIST_VISIBLE_ROWS / addon_count * TRACK_LENGTH);
    // A drag in progress belonged to the thumb as it was before.
    thumb_drag = 0;
}

// The thumb is dragged while the button is held after a press on it; otherwise it
// follows the list. A list with a thumb always has more rows than it shows.
static void scroll_bar_input(int mouse_x, int mouse_y, int steps)
{
    // The free travel of the thumb is spread over the scroll steps. The standard list has 300 - 41
    // = 259 pixels for 58 - 8 = 50 steps, or 5.18 pixels a step. The division needs steps above 0,
    // which holds as long as thumb_length was computed for the list now shown.
    int range = TRACK_LENGTH - thumb_length;
    double pixels_per_step = (double)range / steps;
    if (!key_down(VK_LBUTTON))
        thumb_drag = 0;
    if (mouse_x >= TRACK_LEFT && mouse_x <= TRACK_RIGHT && mouse_y >= TRACK_TOP + thumb_top &&
        mouse_y <= TRACK_TOP + thumb_top + thumb_length) {
        // Only a press made on the thumb starts a drag. Coming over it with the button already
        // held gives state 2, which does not move it.
        if (key_pressed(VK_LBUTTON)) {
            thumb_drag = 1;
            drag_y = mouse_y;
        } else if (thumb_drag == 0) {
            thumb_drag = 2;
        }
    }
    if (thumb_drag != 1) {
        // Rounded to the nearest pixel: list_top 10 puts the standard thumb at 52. This also
        // settles the thumb on a whole row after a drag, so one let go at 100 with list_top 19
        // goes to 98.
        thumb_top = (int)(pixels_per_step * list_top + 0.5);
        return;
    }
    // While the thumb is dragged, no row or button counts as hovered.
    menu_hover = HOVER_NONE;
    // Moves by the mouse's change since the last frame, so the thumb does not jump to the pointer
    // when it is gripped off its centre.
    thumb_top += mouse_y - drag_y;
    drag_y = mouse_y;
    if (thumb_top < 0)
        thumb_top = 0;
    if (thumb_top > range)
        thumb_top = range;
    if (thumb_top == 0)
        list_top = 0;
    else if (thumb_top == range)
        list_top = steps;
    else
        list_top = (int)(thumb_top / pixels_per_step + 0.5);
}

static void click(int count, int steps)
{
    // Rows are 0 or more and the button codes are negative, so one variable can hold either.
    if (menu_hover >= 0 && menu_hover < count) {
        mission_index = menu_hover;
        open_briefing();
    } else if (menu_hover == HOVER_UP) {
        if (list_top > 0)
            list_top--;
    } else if (menu_hover == HOVER_DOWN) {
        // For a list of fewer than eight rows steps is negative, 3 - 8 = -5 for example, and the
        // list stays where it is.
        if (list_top < steps)
            list_top++;
        if (list_top < 0)
            list_top = 0;
    } else if (menu_hover == HOVER_SWITCH) {
        addon_list = !addon_list;
        // The two scroll positions change places, so each list reappears where it was left. The
        // thumb must be recomputed after addon_list has changed, because its length depends on the
        // list shown.
        int shown_top = list_top;
        list_top = other_list_top;
        other_list_top = shown_top;
        update_scroll_bar();
    }
}

// Called every mission select frame after the demo world has moved. A click is a
// release of the button over what the mouse is over in that frame.
void mission_select_input(int mouse_x, int mouse_y)
{
    int count = listed_count();
    int steps = count - LIST_VISIBLE_ROWS;
    menu_hover = HOVER_NONE;
    for (int n = 0; n < LIST_VISIBLE_ROWS; n++) {
        int top = LIST_TEXT_Y + LIST_ROW_STEP * n;
        // The edges themselves are outside: row 0 reacts for y from 171 to 194.
        if (mouse_y <= top || mouse_y >= top + LIST_ROW_HEIGHT || mouse_x <= LIST_TEXT_X)
            continue;
        // The name is null below the end of a short list. The reacting width follows the text: the
        // 13 characters of "TRAINING YARD" reach from x 281 to 539.
        const char* name = listed_name(list_top + n);
        if (name && mouse_x < LIST_TEXT_X + LIST_CELL_WIDTH * (int)strlen(name))
            menu_hover = list_top + n;
    }
    if (mouse_x > LIST_TEXT_X && mouse_x < LIST_BUTTON_RIGHT) {
        if (mouse_y > UP_BUTTON_TOP && mouse_y < UP_BUTTON_TOP + BUTTON_HEIGHT)
            menu_hover = HOVER_UP;
        if (mouse_y > DOWN_BUTTON_TOP && mouse_y < DOWN_BUTTON_TOP + BUTTON_HEIGHT)
            menu_hover = HOVER_DOWN;
        // Without add-ons the switch does not react, so a click cannot bring up an empty list.
        if (addon_count > 0 && mouse_y >= SWITCH_TOP && mouse_y < SWITCH_BOTTOM)
            menu_hover = HOVER_SWITCH;
    }
    // Comes before the click, which may switch lists and leave steps counted for the wrong one.
    if (thumb_length > 0)
        scroll_bar_input(mouse_x, mouse_y, steps);
    if (key_released(VK_LBUTTON))
        click(count, steps);
}

int listed_count(void)
{
    // The standard list stops before the demo and opening rows, so these cannot be hovered or
    // clicked.
    return addon_list ? addon_count : STANDARD_LISTED;
}

const char* listed_name(int row)
{
    if (row < 0 || row >= listed_count())
        return nullptr;
    return addon_list ? addon_display_names[row] : mission_table[row].short_name;
}
