/*
 * Carries the program from reading the settings to closing the window, and runs the state machine
 * between the two. win_main calls startup, message_loop and shutdown in turn, and the loop gives
 * way to frame_step when the poll brings no event to deal with and the window has focus. A frame
 * takes the key snapshot first, lets the current state's step move the world and perhaps change
 * game_state, then ages captions, applies settings, draws and waits out its time. The steps talk
 * through the globals below; player_index is -1 while a demo mission serves as scenery, so nobody
 * there is driven by the player.
 */
#include "shell/shell.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/sound.h"
#include "objects/wall_mark.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/scene.h"
#include "shell/caption.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "world/block.h"

int running;
GameState game_state;
int frame_count;
int opening_frame;
int list_top;
int menu_fade;
int play_fade;
int mission_index;
int menu_hover;
// Starts at -1 because 0 is a valid place in humans.
int player_index = -1;
int camera_subject;
int play_frames;

uint8_t keys[256];
uint8_t prev_keys[256];
uint32_t last_frame_time;
int time_carry;
int fps_frames, fps, fps_stamp;

int first_person_view;
int show_own_arms;
int hud_mode;
int8_t mouse_dx, mouse_dy;
float mouse_sensitivity;

float camera_x, camera_y, camera_z;
float camera_yaw, camera_pitch, camera_roll;

// The opening camera eases toward targets taken once from the camera itself.
static float target_pitch, target_yaw, target_y, target_z;
// Each flag stays 1 after the first opening_camera call, so startup must place the camera before
// the first frame.
static int target_pitch_set, target_yaw_set, target_y_set, target_z_set;

// A player who started the game from a terminal reads the message there too, and
// it is the only trace when no box can be shown.
void message_box(const char* caption, const char* text, ...)
{
    // Longer text is cut to 255 characters. The text argument is itself the format, so a string
    // from elsewhere goes in through %s.
    char buffer[256];
    va_list args;
    va_start(args, text);
    vsnprintf(buffer, sizeof buffer, text, args);
    va_end(args);
    fprintf(stderr, "%s: %s\n", caption, buffer);
    platform_message_box(caption, buffer);
}

int win_main(void)
{
    if (!read_config("config.dat"))
        return 0;
    if (!platform_open_window(config.full_screen)) {
        message_box("error", "window creation failed: %s", platform_failure_reason());
        return 0;
    }
    // A failing startup has already freed what it loaded, so only the window is left to close
    // here, not the whole of shutdown.
    if (!startup()) {
        platform_close_window();
        return 0;
    }
    message_loop();
    shutdown();
    return 1;
}

int startup(void)
{
    // Seeded before reset_mission and the demo choice, which draws from this generator.
    random_seed((uint32_t)time(nullptr));
    if (!sound_library_load()) {
        message_box("error", "dll load failed");
        return 0;
    }
    if (!create_device()) {
        sound_library_free();
        return 0;
    }
    create_font(0, 18);
    load_model_list();
    if (config.sound_on)
        sound_start();
    scan_addons();
    sort_addons();
    addon_list = 0;
    other_list_top = 0;
    platform_cursor_show(0);
    caption_clear();
    hud_mode = 0;
    show_own_arms = 0;

    mission_index = MISSION_OPENING;
    sky_number = 1;
    reset_mission(MISSION_DEMO);
    // Set after reset_mission, which enters GS_PLAY and picks a player; the state here and
    // player_index below override both.
    game_state = GS_OPENING;
    opening_frame = 0;
    list_top = 0;
    player_index = -1;

    camera_x = -0.5f;
    camera_y = 5.8f;
    camera_z = 2.9f;
    camera_yaw = -2.0245814f;
    camera_pitch = 0.20943947f;
    camera_roll = 0;
    return 1;
}

void shutdown(void)
{
    platform_mouse_relative(0);
    platform_cursor_show(1);
    // The same test as in startup, so that sound_end pairs with sound_start; it comes before the
    // library is freed.
    if (config.sound_on)
        sound_end();
    sound_library_free();
    release_models();
    block_release();
    release_font();
    release_device();
    platform_close_window();
}

void message_loop(void)
{
    running = 1;
    while (running) {
        // A handled event goes straight back to the poll, so waiting events are drained before the
        // next frame. Without focus no frame runs and the game stands still.
        int event = platform_poll_event();
        if (event == PE_QUIT)
            running = 0;
        else if (event == PE_HANDLED)
            continue;
        else if (platform_has_focus())
            frame_step();
        else
            platform_wait_event(FRAME_PERIOD_MS);
    }
}

void snapshot_keys(void)
{
    // Must run once per frame: a second call would make both arrays equal and lose every press and
    // release of that frame.
    memcpy(prev_keys, keys, sizeof keys);
    platform_read_keys(keys);
}

int key_down(int code)
{
    return (keys[code & 255] & 0x80) != 0;
}

int key_pressed(int code)
{
    return key_down(code) && !(prev_keys[code & 255] & 0x80);
}

int key_released(int code)
{
    return !key_down(code) && (prev_keys[code & 255] & 0x80);
}

void go_to_mission_select(void)
{
    // The remainder is 0 to MISSION_DEMO_COUNT - 1, so the result runs from the last demo mission
    // down to MISSION_FIRST_DEMO.
    mission_index = MISSION_FIRST_DEMO + MISSION_DEMO_COUNT - 1 - random_next() % MISSION_DEMO_COUNT;
    sky_number = 0;
    reset_mission(MISSION_DEMO);
    item_update();
    // The person reset_mission chose as player becomes the camera's subject before player_index is
    // cleared; the other order would lose the index.
    camera_subject = player_index;
    player_index = -1;
    game_state = GS_MISSION_SELECT;
    menu_fade = 0;
    update_scroll_bar();
    caption_clear();
}

// The opening's camera drifts and turns slowly over the alley.
static void opening_camera(void)
{
    if (!target_pitch_set) { target_pitch = camera_pitch; target_pitch_set = 1; }
    if (!target_yaw_set) { target_yaw = camera_yaw; target_yaw_set = 1; }
    if (!target_y_set) { target_y = camera_y; target_y_set = 1; }
    if (!target_z_set) { target_z = camera_z; target_z_set = 1; }

    int f = opening_frame;
    // Holds for frames 101 to 179, 79 steps of 0.9 degrees in yaw and 0.6 in pitch, so the targets
    // turn by 71.1 and 47.4 degrees.
    if (f > 100 && f < 180) {
        target_yaw -= 0.01570796f;
        target_pitch -= 0.010471974f;
    }
    if (f > 140) {
        target_y -= 0.005f;
        target_z += 0.008f;
    }
    // Each frame closes a fifth of the gap to the target, so the camera starts and stops softly
    // and trails a moving target.
    camera_pitch = 0.8f * camera_pitch + 0.2f * target_pitch;
    camera_yaw = 0.8f * camera_yaw + 0.2f * target_yaw;
    camera_y = 0.8f * camera_y + 0.2f * target_y;
    camera_z = 0.8f * camera_z + 0.2f * target_z;
}

// A credit appears when opening_frame equals its frame, so a frame of OPENING_FRAMES or more would
// never show.
static const struct {
    int frame;
    float x, y;
    const char* text;
    uint8_t r, g, b;
} opening_credits[] = {
    {20, 130, 340, "team NOVRA presents", 255, 255, 255},
    {160, 60, 150, "GRAPHIC", 255, 255, 255},
    {180, 100, 180, "BRISAL", 255, 255, 255},
    {240, 380, 300, "PROGRAM", 255, 255, 255},
    {260, 420, 330, "orvek", 255, 255, 255},
    {410, 200, 230, "Torvane", 255, 0, 0},
};

static void move_demo_world(void)
{
    ai_update(1);
    effect_update();
    if (config.effects)
        wall_mark_update();
    update_humans();
}

static void opening_step(void)
{
    move_demo_world();
    bullet_update();
    item_update();
    opening_camera();
    for (const auto& credit : opening_credits)
        if (opening_frame == credit.frame)
            caption_add(credit.x, credit.y, 20, 20, credit.text, credit.r, credit.g, credit.b);
    opening_frame++;
    if (opening_frame >= OPENING_FRAMES || key_released(VK_LBUTTON) || key_pressed(VK_RETURN))
        go_to_mission_select();
}

static void mission_select_step(void)
{
    ai_update(1);
    update_humans();
    camera_yaw = 0.785398f;
    camera_pitch = -0.43633222f;
    camera_roll = 0;
    // Without a valid subject the camera keeps its last position and only the angles are set.
    if (camera_subject >= 0 && camera_subject < HUMAN_MAX) {
        const Human& subject = humans[camera_subject];
        camera_x = subject.x - 0.4f;
        camera_y = subject.y + 2.2f;
        camera_z = subject.z - 1.2f;
    }
    if (menu_fade < 255)
        menu_fade += 4;
    int mouse_x, mouse_y;
    platform_cursor_position(&mouse_x, &mouse_y);
    mission_select_input(mouse_x, mouse_y);
}

static int player_valid(void)
{
    // Checks the range only; the slot may still hold a free or dead person.
    return player_index >= 0 && player_index < HUMAN_MAX;
}

void play_step(void)
{
    read_player_input();
    ai_update(1);
    effect_update();
    if (config.effects)
        wall_mark_update();
    update_humans();
    grenade_update();
    bullet_update();
    item_update();
    article_update();
    update_play_camera();
    message_timer_step();

    // Empty hands hang 70 degrees below the body whatever the aim.
    if (player_valid()) {
        // Comes after update_humans and cancels the pitch: with a pitch of 0.2 the kick is -1.42,
        // and the two add up to -1.22 radians.
        Human& player = humans[player_index];
        if (weapon_spec(player.weapon[player.slot & 1]).arm_model == 27 &&
            (player.state == HS_ACTIVE || player.state == HS_CHANGING))
            player.weapon_kick = -1.2217302f - player.pitch;
    }
    // The deciding frame still counts in play_frames, and the fade-out below begins in that same
    // frame.
    if (mission_result == 0) {
        evaluate_objectives();
        play_frames++;
    }
    if (play_fade < 255)
        play_fade += 4;
    // After a full fade-in play_fade is 256, and 128 steps of 2 bring it to 512, the first value
    // past 510: just under 4 seconds at 30 ms a frame.
    if (mission_result == 1 || mission_result == 2) {
        play_fade += 2;
        if (play_fade > 510)
            game_state = GS_RESULT;
    }
}

// The per-frame settings: the zoom is only kept for a scoped weapon and never while
// reloading, and it slows the mouse.
static void apply_frame_settings(void)
{
    frame_count++;
    if (player_valid()) {
        const Human& player = humans[player_index];
        // Tested before the sensitivity is chosen, so switching to a weapon without a scope
        // restores the normal speed in the same frame. At mouse_speed 50 that is 0.5, against 0.3
        // when zoomed.
        if (weapon_spec(player.weapon[player.slot & 1]).scope == 0)
            zoom_on = 0;
        if (player.state == HS_RELOADING) {
            zoom_on = 0;
            mouse_sensitivity = config.mouse_speed * 0.01f;
        } else {
            mouse_sensitivity = config.mouse_speed * (zoom_on == 1 ? 0.006f : 0.01f);
        }
    }
    if (key_pressed(VK_ESCAPE)) {
        if (game_state == GS_MISSION_SELECT)
            running = 0;
        else
            go_to_mission_select();
    }
}

static void draw_frame(void)
{
    // Leaves out every third picture; the world has already moved, so the game's speed does not
    // change.
    if (config.frame_skip && frame_count % 3 == 0)
        return;
    render_scene();
}

void frame_step(void)
{
    snapshot_keys();
    // One step runs per frame. A state entered here gets its first step next frame, after a new
    // snapshot, so the click that led to it is not seen again as a release.
    switch (game_state) {
    case GS_OPENING:
        opening_step();
        break;
    case GS_MISSION_SELECT:
        mission_select_step();
        break;
    case GS_BRIEFING:
        if (key_released(VK_LBUTTON))
            reset_mission(MISSION_NORMAL);
        break;
    case GS_PLAY:
        play_step();
        break;
    case GS_RESULT:
        if (key_released(VK_LBUTTON))
            go_to_mission_select();
        break;
    }
    platform_mouse_relative(game_state == GS_PLAY);
    caption_age();
    apply_frame_settings();
    draw_frame();
    pace_frame();
    count_fps();
}

// Called at the end of every frame. The clock wraps every 49.7 days, so times are
// compared by their difference; the first frame only records the time.
void pace_frame(void)
{
    uint32_t now = platform_clock_ms();
    if (last_frame_time == 0) {
        last_frame_time = now;
        return;
    }
    uint32_t deadline = last_frame_time + FRAME_PERIOD_MS;
    int remaining = (int32_t)(deadline - now);
    // A fast frame saves its spare time instead of waiting while the sum stays below 30. With 20
    // ms frames the carry goes 10, 20, and the third frame waits because 30 is too much.
    if (remaining > 0 && time_carry + remaining < FRAME_PERIOD_MS) {
        time_carry += remaining;
    } else {
        if (remaining > 0) {
            platform_wait_until(deadline);
            // A busy system may wake the game late: that is owed like a slow frame.
            remaining = (int32_t)(deadline - platform_clock_ms());
        }
        if (remaining < 0) {
            time_carry += remaining;
            // Limits the debt to one period, so a long stall or a return of focus is not followed
            // by a long run of unpaced frames.
            if (time_carry < -FRAME_PERIOD_MS)
                time_carry = -FRAME_PERIOD_MS;
        }
    }
    last_frame_time = platform_clock_ms();
}

// Called after pace_frame. A stamp of 0 (the clock never reads 0) is the first
// frame's.
void count_fps(void)
{
    fps_frames++;
    uint32_t now = platform_clock_ms();
    // The first frame gives an fps of 1 and opens the first window. With exact 30 ms frames a
    // window closes after 34 frames, at 1020 ms, and shows 34.
    if (fps_stamp == 0 || (int32_t)(now - (uint32_t)fps_stamp) >= 1000) {
        fps = fps_frames;
        fps_frames = 0;
        fps_stamp = (int)now;
    }
}
