// Add-on missions as a modder may hand them over: a .mif file among others in the
// add-on folder, a standard mission's briefing file and an extra object file. The
// folder is scanned and sorted, the list drawn and the add-on clicked, its briefing
// read (the extra object with it) and drawn, and its mission started and played for
// a few frames with the add-on object in the player's sights; the standard briefing
// is read and drawn as well.
//
// An input is the .mif file, the briefing and the extra object file, in that order,
// separated by a group separator byte (0x1D); a part that is not there is a missing
// file. The .mif file names its map, its points and its extra object as the game
// reads them from the add-on's folder: "addon\yard.bd1", "addon\yard.pd1" and
// "addon\extra.txt" are there; the briefing is the one of the first standard mission.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "fuzz/fuzz.h"
#include "objects/article.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "platform/platform.h"
#include "render/scene.h"
#include "shell/catalogue.h"
#include "shell/mission.h"
#include "shell/shell.h"
#include "tests/support/point_fixture.h"
#include "world/point.h"

enum {
    PART_SEPARATOR = 0x1D,
    PART_COUNT = 3,
    ADDON_FRAMES = 40,
    PLAYER_FIRE_KEY = 'R'  // the settings' fire key (fuzz_start_game)
};

static const char* const part_names[PART_COUNT] = {"addon/fuzz.mif", "data/map0/tr.txt", "addon/extra.txt"};
static const char* const listed_path = ".\\addon\\fuzz.mif";

// Other add-ons beside the fuzzed one, so that the sort has names to compare it with
// and the list is longer than it shows: a first line of each.
static const char* const neighbours[] = {
    "ALLEY_DEPOT_DE", "HARBOUR_ESC", "", "harbour_esc", "\xe3\x81\x82 night",
    "Z", "a name longer than the thirty-one characters a row keeps", "mission 5", "!",
};
enum { NEIGHBOUR_COUNT = sizeof neighbours / sizeof neighbours[0] };

// The add-on's mission: the player facing an add-on object three units ahead, with
// an enemy far off behind the crates, and a chain that wins when the object is down.
static const FilePoint yard_points[] = {
    {0, 0, 0, 0, PT_HUMAN_TYPE, 1, 0, 10},
    {0, 0, 0, 0, PT_HUMAN_TYPE, 2, 1, 11},
    {0, 0, -100, 0, PT_PERSON, 10, -1, 0},
    {0, 10, -70, 0, PT_ARTICLE, ARTICLE_KIND_ADDON, 1, 20},
    {500, 0, 500, 3.1f, PT_PERSON, 11, -1, 1},
    {0, 0, 0, 0, PT_WAIT_ARTICLE, 20, 31, -100},
    {0, 0, 0, 0, PT_MESSAGE, 0, 32, 31},
    {0, 0, 0, 0, PT_SUCCESS, 0, 0, 32},
};
static const char yard_messages[] = "The object is down.\r\n";

static void write_folder(void)
{
    for (const char* folder : {"addon", "data", "data/map0"})
        fuzz_make_folder(folder);
    for (int i = 0; i < NEIGHBOUR_COUNT; i++) {
        char name[32];
        snprintf(name, sizeof name, "addon/other%d.mif", i);
        fuzz_write(name, (const uint8_t*)neighbours[i], strlen(neighbours[i]));
    }
    fuzz_write_yard("addon/yard.bd1");
    std::vector<unsigned char> points =
        point_file(std::vector<FilePoint>(yard_points, yard_points + sizeof yard_points / sizeof yard_points[0]));
    fuzz_write("addon/yard.pd1", points.data(), points.size());
    fuzz_write("addon/yard.msg", (const uint8_t*)yard_messages, sizeof yard_messages - 1);
}

// A briefing as read: its texts end within their arrays.
static void check_briefing(void)
{
    fuzz_require(game_state == GS_BRIEFING, "a briefing that opens is shown");
    fuzz_require(memchr(briefing_text, 0, BRIEFING_TEXT_SIZE) != nullptr, "the briefing text ends in its array");
    fuzz_require(memchr(mission_title, 0, MISSION_TITLE_SIZE) != nullptr &&
                     memchr(addon_block_path, 0, ADDON_FILE_PATH_SIZE) != nullptr &&
                     memchr(addon_point_path, 0, ADDON_FILE_PATH_SIZE) != nullptr,
                 "the add-on's title and paths end in their arrays");
    render_scene();
    fuzz_require(headless_gfx_errors == 0, "every draw is within its buffers and textures");
}

// The list of add-ons as the mission select screen shows it, the fuzzed one clicked;
// its row, or -1 when the scan did not list it.
static int choose_from_list(void)
{
    scan_addons();
    sort_addons();
    fuzz_require(addon_count >= 1 && addon_count <= ADDON_MAX, "the add-on count is within the table");
    int row = -1;
    for (int i = 0; i < addon_count; i++) {
        fuzz_require(memchr(addon_display_names[i], 0, ADDON_NAME_SIZE) != nullptr &&
                         memchr(addon_paths[i], 0, ADDON_PATH_SIZE) != nullptr,
                     "an add-on's name and path end in their arrays");
        if (strcmp(addon_paths[i], listed_path) == 0)
            row = i;
    }
    if (row < 0)
        return -1;
    game_state = GS_MISSION_SELECT;
    addon_list = 1;
    int steps = addon_count - LIST_VISIBLE_ROWS;
    list_top = row < steps ? row : steps > 0 ? steps : 0;
    update_scroll_bar();
    int x = LIST_TEXT_X + LIST_CELL_WIDTH / 2, y = LIST_TEXT_Y + LIST_ROW_STEP * (row - list_top) + 10;
    headless_set_cursor(x, y);
    for (int down : {1, 0}) {
        headless_set_key(VK_LBUTTON, down);
        snapshot_keys();
        mission_select_input(x, y);
        if (game_state == GS_MISSION_SELECT)
            render_scene();
    }
    // A row without a name cannot be clicked: it is opened as a click would.
    if (game_state == GS_MISSION_SELECT) {
        mission_index = row;
        open_briefing();
    }
    return row;
}

// The briefing clicked away: the add-on's mission for a few frames, firing.
static void play_addon(void)
{
    reset_mission(MISSION_NORMAL);
    headless_set_key(PLAYER_FIRE_KEY, 1);
    for (int frame = 0; frame < ADDON_FRAMES && running && game_state == GS_PLAY; frame++) {
        frame_step();
        fuzz_check_play();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int folder_written;
    static char game_folder[FUZZ_PATH_SIZE];
    if (!folder_written) {
        write_folder();
        fuzz_require(getcwd(game_folder, sizeof game_folder) != nullptr, "the working folder is known");
        folder_written = 1;
    }
    const uint8_t* part = data;
    for (int i = 0; i < PART_COUNT; i++) {
        const uint8_t* end = part ? (const uint8_t*)memchr(part, PART_SEPARATOR, (size_t)(data + size - part)) : nullptr;
        size_t length = part ? (size_t)((end ? end : data + size) - part) : 0;
        fuzz_write_or_remove(part_names[i], part, length);
        part = end ? end + 1 : nullptr;
    }

    // The game names its files from the folder it runs in.
    fuzz_start_game();
    fuzz_require(chdir(fuzz_folder()) == 0, "the scratch folder can be entered");
    addon_list = 0;
    mission_index = 0;
    open_briefing();
    if (running)
        check_briefing();
    running = 1;
    if (choose_from_list() >= 0 && running) {
        check_briefing();
        load_extra_object(part_names[2]);
        play_addon();
    }
    fuzz_require(chdir(game_folder) == 0, "the working folder can be entered again");
    return 0;
}
