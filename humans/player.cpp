#include "humans/player.h"

#include "humans/human.h"
#include "humans/weapon.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/shell.h"

int zoom_on;

// A binding of the settings file is a key list index; one outside the list binds
// nothing.
static int held(uint8_t binding)
{
    int code = config_key_code(binding);
    return code != 0 && key_down(code);
}

static int pressed(uint8_t binding)
{
    int code = config_key_code(binding);
    return code != 0 && key_pressed(code);
}

// The movement, aim and weapon keys of the settings file. Held keys act every
// frame; one-shot actions are sent only in the frame their key goes down.
static uint16_t bound_input(const Human& player)
{
    static const struct {
        const uint8_t* binding;
        uint16_t bit;
    } held_keys[] = {
        {&config.key_look_up, IN_LOOK_UP},       {&config.key_look_down, IN_LOOK_DOWN},
        {&config.key_turn_left, IN_TURN_LEFT},   {&config.key_turn_right, IN_TURN_RIGHT},
        {&config.key_forward, IN_FORWARD},       {&config.key_back, IN_BACK},
        {&config.key_strafe_left, IN_STRAFE_LEFT}, {&config.key_strafe_right, IN_STRAFE_RIGHT},
        {&config.key_walk, IN_WALK},
    };
    static const struct {
        const uint8_t* binding;
        uint16_t bit;
    } pressed_keys[] = {
        {&config.key_jump, IN_JUMP},   {&config.key_reload, IN_RELOAD},
        {&config.key_drop, IN_DROP},   {&config.key_switch, IN_CHANGE},
        {&config.key_fire_mode, IN_FIRE_MODE},
    };
    uint16_t input = 0;
    for (const auto& key : held_keys)
        if (held(*key.binding))
            input |= key.bit;
    for (const auto& key : pressed_keys)
        if (pressed(*key.binding))
            input |= key.bit;

    const int slot = player.slot & 1;
    // A semi-automatic weapon, and a zombie's fist, need a fresh press for each shot.
    int one_per_press = weapon_spec(player.weapon[slot]).semi_auto == 1 ||
                        human_class(player) == HC_ZOMBIE;
    if (one_per_press ? pressed(config.key_fire) : held(config.key_fire))
        input |= IN_FIRE;
    // Each weapon key changes only to its own slot.
    if ((pressed(config.key_weapon_1) && slot == 1) || (pressed(config.key_weapon_2) && slot == 0))
        input |= IN_CHANGE;
    return input;
}

// The debug keys: F5 with Enter lifts the player, F6 with Enter adds a magazine to
// the reserve, F7 with an arrow picks the weapon in hand, F8 with an arrow takes over
// another person.
static void debug_keys(Human& player)
{
    const int slot = player.slot & 1;
    if (key_down(VK_F5) && key_down(VK_RETURN)) {
        player.y += 0.4f;
        player.vy = 0;
    }
    if (key_down(VK_F6) && key_pressed(VK_RETURN)) {
        // The reserve is a byte: it fills up to 255 and no further.
        int reserve = player.reserve[slot] + weapon_spec(player.weapon[slot]).mag_size;
        player.reserve[slot] = (uint8_t)(reserve > 255 ? 255 : reserve);
    }
    if (key_down(VK_F7)) {
        int step = key_pressed(VK_LEFT) - key_pressed(VK_RIGHT);
        int weapon = player.weapon[slot] + step;
        player.weapon[slot] = (int8_t)((weapon % WEAPON_COUNT + WEAPON_COUNT) % WEAPON_COUNT);
    }
    if (key_down(VK_F8)) {
        int step = key_pressed(VK_LEFT) - key_pressed(VK_RIGHT);
        player_index = ((player_index + step) % HUMAN_MAX + HUMAN_MAX) % HUMAN_MAX;
    }
}

static int clamp_mouse(int pixels)
{
    return pixels > 127 ? 127 : pixels < -127 ? -127 : pixels;
}

// The mouse moved by its distance from the middle of the picture, where it is put
// back every frame.
static void read_mouse(void)
{
    int x, y;
    platform_cursor_position(&x, &y);
    const int middle_x = SCREEN_WIDTH / 2, middle_y = SCREEN_HEIGHT / 2;
    mouse_dx = (int8_t)clamp_mouse(middle_x - x);
    mouse_dy = (int8_t)clamp_mouse(config.invert_mouse ? y - middle_y : middle_y - y);
    platform_cursor_warp(middle_x, middle_y);
}

static int player_valid(void)
{
    return player_index >= 0 && player_index < HUMAN_MAX;
}

// Runs first in a play frame, after the key snapshot: the player's input word, the
// zoom, the view keys, the restart and the debug keys, and the frame's mouse movement.
void read_player_input(void)
{
    if (!player_valid())
        return;
    humans[player_index].input = bound_input(humans[player_index]);
    if (pressed(config.key_zoom))
        zoom_on = 1 - zoom_on;
    if (key_pressed(VK_F1))
        first_person_view = !first_person_view;
    if (key_pressed(VK_F2))
        hud_mode = (hud_mode + 1) % 3;
    // A restart brings a fresh person for the player: the record is taken anew.
    if (key_pressed(VK_F12))
        reset_mission(MISSION_NORMAL);
    if (player_valid())
        debug_keys(humans[player_index]);
    if (key_pressed(VK_HOME))
        show_own_arms = !show_own_arms;
    read_mouse();
}
