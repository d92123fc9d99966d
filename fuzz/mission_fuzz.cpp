// Missions played: a point file and its message file as a modder may hand them over,
// started on a small map of its own and played frame by frame as the game plays
// them (people, the AI, bullets, grenades, items, articles, the objectives and event
// chains, the messages, and the scene and HUD drawn on the headless device), the
// player's keys and mouse driven by the input.
//
// An input is a point file, as long as its count says (all of the input when it is
// shorter), as the points target reads it; then its message file, up to the first
// NUL byte (missing when nothing is left); then the player's steps, one byte each:
// its low five bits name an entry of player_keys, a key that goes down when it is up
// and up when it is down, and its high three bits the frames, 1 to 8, that pass before
// the next step; the last two entries set the mouse's speed across and up and down
// to the high three bits instead, and no frame passes. When the steps run out the
// keys stay as they are.
#include <string.h>

#include "fuzz/fuzz.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/shell.h"
#include "world/point.h"

enum {
    MISSION_FRAMES = 240,   // seven seconds of play
    STEP_KEY_BITS = 5,
    MOUSE_STEP_PIXELS = 36  // a frame's mouse movement per step of its speed
};

static const char* const map_name = "map.bd1";
static const char* const point_name = "mission.pd1";
static const char* const message_name = "mission.msg";

// The keys a step names: the settings' movement and weapon keys (the letters A to R,
// fuzz_start_game), then the view keys, the restart and the debug keys with what
// they are held with, and a key that turns the orbit view.
static const int player_keys[] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
    VK_F1, VK_F2, VK_F5, VK_F6, VK_F7, VK_F8, VK_F12, VK_RETURN, VK_LEFT, VK_RIGHT, VK_HOME,
    VK_NUMPAD0 + 4,
};
enum { PLAYER_KEY_COUNT = sizeof player_keys / sizeof player_keys[0], MOUSE_ACROSS = PLAYER_KEY_COUNT,
       MOUSE_UP_DOWN = PLAYER_KEY_COUNT + 1 };
static_assert(MOUSE_UP_DOWN < 1 << STEP_KEY_BITS, "every entry has a step");
static_assert('R' - 'A' + 1 == FUZZ_BOUND_KEYS, "the settings' keys come first");

struct Player {
    const uint8_t* steps;
    size_t step_count, next_step;
    int frames_left;  // before the next step
    int down[PLAYER_KEY_COUNT];
    int mouse_x, mouse_y;
};

// Before each frame: the steps that are due, and the mouse moved from the middle.
static void drive_player(Player& player)
{
    while (player.frames_left == 0 && player.next_step < player.step_count) {
        int step = player.steps[player.next_step++];
        int entry = step & ((1 << STEP_KEY_BITS) - 1), high = step >> STEP_KEY_BITS;
        int speed = (high - 3) * MOUSE_STEP_PIXELS - MOUSE_STEP_PIXELS / 2;
        if (entry == MOUSE_ACROSS) {
            player.mouse_x = speed;
        } else if (entry == MOUSE_UP_DOWN) {
            player.mouse_y = speed;
        } else if (entry < PLAYER_KEY_COUNT) {
            player.down[entry] = !player.down[entry];
            headless_set_key(player_keys[entry], player.down[entry]);
            player.frames_left = high + 1;
        }
    }
    if (player.frames_left > 0)
        player.frames_left--;
    headless_set_cursor(SCREEN_WIDTH / 2 + player.mouse_x, SCREEN_HEIGHT / 2 + player.mouse_y);
}

// An add-on mission names its files by paths of this size.
static void add_on_path(const char* name, char path[ADDON_FILE_PATH_SIZE])
{
    char scratch[FUZZ_PATH_SIZE];
    fuzz_path(name, scratch);
    fuzz_require(strlen(scratch) < ADDON_FILE_PATH_SIZE, "the scratch paths fit an add-on's");
    strcpy(path, scratch);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int map_written;
    if (!map_written) {
        fuzz_write_yard(map_name);
        map_written = 1;
    }
    size_t points_size = fuzz_point_file_size(data, size, POINT_MAX);
    const uint8_t* messages = points_size < size ? data + points_size : nullptr;
    size_t message_size = size - points_size;
    const uint8_t* end = messages ? (const uint8_t*)memchr(messages, 0, message_size) : nullptr;
    Player player = {};
    if (end) {
        player.steps = end + 1;
        player.step_count = (size_t)(data + size - player.steps);
        message_size = (size_t)(end - messages);
    }
    fuzz_write(point_name, data, points_size);
    fuzz_write_or_remove(message_name, messages, message_size);

    // As the mission select screen leaves it for an add-on mission of these files.
    fuzz_start_game();
    addon_count = 1;
    addon_list = 1;
    mission_index = 0;
    add_on_path(map_name, addon_block_path);
    add_on_path(point_name, addon_point_path);
    reset_mission(MISSION_NORMAL);
    if (!running)
        return 0;
    fuzz_require(point_count >= 0 && point_count <= POINT_MAX, "the point count is within the table");
    // The frame that brings the result screen draws it, and the run ends there.
    for (int frame = 0; frame < MISSION_FRAMES && running && game_state == GS_PLAY; frame++) {
        drive_player(player);
        frame_step();
        fuzz_check_play();
    }
    return 0;
}
