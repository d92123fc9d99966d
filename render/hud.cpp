#include "render/hud.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "humans/player.h"
#include "humans/weapon.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/scene.h"
#include "shell/caption.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "world/block.h"
#include "world/point.h"

static const float GLYPH_INSET = 0.0005f;  // keeps a cell's neighbours out of its edges
static const uint32_t BLACK = 0xFF000000u;
static const uint32_t RED = 0xFFFF0000u;

// Glyphs of one text drawn together; a longer text takes more draws.
enum { TEXT_GLYPHS_PER_DRAW = 64 };

// The corners of a rectangle, clockwise on the screen from the top left.
static void screen_corners(float x1, float y1, float x2, float y2, uint32_t colour, float u1,
                           float v1, float u2, float v2, GfxScreenVertex corners[4])
{
    corners[0] = {x1, y1, 0, 1, colour, u1, v1};
    corners[1] = {x2, y1, 0, 1, colour, u2, v1};
    corners[2] = {x2, y2, 0, 1, colour, u2, v2};
    corners[3] = {x1, y2, 0, 1, colour, u1, v2};
}

// A fan of two triangles, clockwise on the screen.
static void screen_fan(float x1, float y1, float x2, float y2, uint32_t colour, float u1, float v1,
                       float u2, float v2)
{
    GfxScreenVertex corners[4];
    screen_corners(x1, y1, x2, y2, colour, u1, v1, u2, v2, corners);
    gfx_draw_screen(GP_TRIANGLE_FAN, corners, 4);
}

// The cell of a character code in the character atlas over a rectangle.
static void glyph_corners(int code, float x, float y, float w, float h, uint32_t colour,
                          GfxScreenVertex corners[4])
{
    code &= 255;
    float column = (float)(code % 16), row = (float)(code / 16);
    screen_corners(x, y, x + w, y + h, colour, column / 16 + GLYPH_INSET, row / 16 + GLYPH_INSET,
                   (column + 1) / 16 - GLYPH_INSET, (row + 1) / 16 - GLYPH_INSET, corners);
}

void draw_quad(float x1, float y1, float x2, float y2, int alpha, int texture_slot)
{
    texture_set(texture_slot);
    screen_fan(x1, y1, x2, y2, hud_colour(255, 255, 255, alpha), 0, 0, 1, 1);
}

void draw_rect(float x1, float y1, float x2, float y2, int r, int g, int b, int alpha)
{
    gfx_set_texture(-1);
    screen_fan(x1, y1, x2, y2, hud_colour(r, g, b, alpha), 0, 0, 0, 0);
}

void draw_line(float x1, float y1, float x2, float y2, uint32_t colour)
{
    gfx_set_texture(-1);
    const GfxScreenVertex ends[2] = {{x1, y1, 0, 1, colour, 0, 0}, {x2, y2, 0, 1, colour, 0, 0}};
    gfx_draw_screen(GP_LINE_LIST, ends, 2);
}

void draw_glyph(int code, float x, float y, float w, float h, uint32_t colour)
{
    texture_set(CHARACTER_ATLAS_SLOT);
    GfxScreenVertex corners[4];
    glyph_corners(code, x, y, w, h, colour, corners);
    gfx_draw_screen(GP_TRIANGLE_FAN, corners, 4);
}

// The glyphs of a text as the two triangles each, in one draw.
void draw_text(const char* text, float x, float y, float w, float h, uint32_t colour)
{
    static GfxScreenVertex vertices[TEXT_GLYPHS_PER_DRAW * SQUARE_VERTICES];
    if (!text[0])
        return;
    texture_set(CHARACTER_ATLAS_SLOT);
    int glyphs = 0;
    for (int i = 0; text[i]; i++) {
        GfxScreenVertex corners[4];
        glyph_corners((unsigned char)text[i], x + i * w, y, w, h, colour, corners);
        square_triangles(corners, vertices + glyphs * SQUARE_VERTICES);
        if (++glyphs == TEXT_GLYPHS_PER_DRAW || !text[i + 1]) {
            gfx_draw_screen(GP_TRIANGLE_LIST, vertices, glyphs * SQUARE_VERTICES);
            glyphs = 0;
        }
    }
}

void draw_text_right(const char* text, float x, float y, float w, float h, uint32_t colour)
{
    draw_text(text, x - (float)strlen(text) * w, y, w, h, colour);
}

void draw_text_centred(const char* text, float x1, float x2, float y, float w, float h,
                       uint32_t colour)
{
    draw_text(text, (x1 + x2) / 2 - (float)strlen(text) * w / 2, y, w, h, colour);
}

void draw_font_text(const char* text, int left, int top, uint32_t colour)
{
    gfx_draw_text(text, left, top, SCREEN_WIDTH, SCREEN_HEIGHT, colour, 0);
}

void draw_font_text_centred(const char* text, int left, int right, int top, uint32_t colour)
{
    gfx_draw_text(text, left, top, right, SCREEN_HEIGHT, colour, 1);
}

void draw_captions(void)
{
    for (const Caption& caption : captions)
        if (caption.age != -1)
            draw_text(caption.text, caption.x, caption.y, caption.w, caption.h,
                      hud_colour(caption.r, caption.g, caption.b, caption_alpha(caption.age)));
}

// An overlay of alpha 0 shows nothing: it is left out.
void draw_brightness(void)
{
    int alpha = config.brightness * 5;
    if (alpha & 255)
        draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 255, 255, 255, alpha);
}

void draw_message(void)
{
    if (message_index < 0 || message_index >= MESSAGE_LINE_COUNT)
        return;
    int dim = message_timer < 4 || message_timer > 162;
    const char* line = message_lines[message_index];
    draw_font_text_centred(line, 1, 641, 341, hud_colour(0, 0, 0, dim ? 100 : 200));
    draw_font_text_centred(line, 0, 640, 340, hud_colour(255, 255, 255, dim ? 130 : 255));
}

// Green at full health, through yellow to red at none. The step is the single-
// precision 5.1, multiplied without rounding to single precision: 50 hit points give
// 254 red, 49 give 249 green.
static uint32_t health_colour(int hp, int alpha)
{
    const double step = 5.0999999f;
    if (hp >= 100)
        return hud_colour(0, 255, 0, alpha);
    if (hp >= 50)
        return hud_colour((int)((100 - hp) * step), 255, 0, alpha);
    if (hp >= 1)
        return hud_colour(255, (int)(hp * step), 0, alpha);
    return hud_colour(255, 0, 0, alpha);
}

static const char* health_word(int hp)
{
    if (hp >= 80)
        return "FINE";
    if (hp >= 40)
        return "CAUTION";
    if (hp >= 1)
        return "DANGER";
    return "DEAD";
}

// Probes a little ahead of the eye, 25 degrees off the view each way: whichever lies
// inside a block blacks out its side of the screen, so that a camera that has
// entered a wall shows nothing through it.
static void draw_wall_blackout(const Human& player)
{
    if (player.state == HS_DEAD)
        return;
    const float off = 0.43633222f;
    static const struct {
        float yaw, pitch;
        float x1, y1, x2, y2;
    } probes[4] = {
        {0, off, 0, 0, 640, 250},      // up
        {0, -off, 0, 230, 640, 480},   // down
        {-off, 0, 0, 0, 335, 480},     // left
        {off, 0, 305, 0, 640, 480},    // right
    };
    for (const auto& probe : probes) {
        float yaw = camera_yaw + probe.yaw, pitch = camera_pitch + probe.pitch;
        float x = camera_x + 0.12f * sinf(yaw) * cosf(pitch);
        float y = camera_y + 0.12f * sinf(pitch);
        float z = camera_z + 0.12f * cosf(yaw) * cosf(pitch);
        if (block_point_inside(x, y, z))
            draw_rect(probe.x1, probe.y1, probe.x2, probe.y2, 0, 0, 0, 255);
    }
}

static void draw_status(const Human& player, int in_hand)
{
    const char* name = weapon_names[in_hand];
    if (hud_mode == 0) {
        int slot = player.slot & 1;
        char rounds[16];
        snprintf(rounds, sizeof rounds, "%d/%d", player.mag[slot], player.reserve[slot]);
        draw_text(name, 28.125f, 405.875f, 15.3125f, 18.625f, HUD_WHITE);
        draw_text(rounds, 18, 429.875f, 18, 19.25f, HUD_WHITE);
        draw_text_centred(health_word(player.hp), 8, 120, 451.875f, 18, 24,
                          health_colour(player.hp, 255));
    } else if (hud_mode == 1) {
        uint32_t frame = health_colour(player.hp, 160);
        draw_line(0, 0, 639, 0, frame);
        draw_line(0, 479, 639, 479, frame);
        draw_line(0, 0, 0, 479, frame);
        draw_line(639, 0, 639, 479, frame);
        draw_rect(8, 448, 228, 474, 10, 10, 10, 60);
        draw_text(name, 10, 450, 18, 22, HUD_WHITE);
    }
}

static void draw_state_text(const Human& player)
{
    const char* text = player.state == HS_RELOADING ? "RELOADING"
                       : player.state == HS_CHANGING ? "CHANGING"
                                                     : nullptr;
    if (!text)
        return;
    draw_text_centred(text, 0, 646, 303, 32, 32, hud_colour(0, 0, 0, 120));
    draw_text_centred(text, 0, 640, 300, 32, 32, HUD_WHITE);
}

// Below 30 frames a second the game runs slower than it should: said in percent of
// the full 34.
static void draw_speed_warning(void)
{
    if (fps >= 30)
        return;
    char text[32];
    snprintf(text, sizeof text, "PROCESSING SPEED %d%%", (int)(fps * 2.9411764f));
    draw_text_right(text, 635, 5, 14, 18, hud_colour(255, 0, 255, 200));
}

// The low-power scope's black cross.
static void draw_reticle(void)
{
    draw_line(316, 240, 270, 240, BLACK);
    draw_line(320, 236, 320, 190, BLACK);
    draw_line(324, 240, 370, 240, BLACK);
    draw_line(320, 244, 320, 290, BLACK);
    draw_rect(270, 239, 370, 242, 0, 0, 0, 60);
    draw_rect(319, 190, 322, 290, 0, 0, 0, 60);
}

// The aiming mark opens with the spread beyond the weapon's best.
static void draw_sight(int spread)
{
    int s = spread;
    if (config.sight_style == 0) {
        uint32_t brackets = hud_colour(255, 255, 255, 80);
        draw_glyph(189, 305.0f - s, 225, 32, 32, brackets);
        draw_glyph(190, 304.0f + s, 225, 32, 32, brackets);
        draw_line(317, 240, 306, 240, RED);
        draw_line(320, 237, 320, 226, RED);
        draw_line(323, 240, 334, 240, RED);
        draw_line(320, 243, 320, 254, RED);
    } else if (config.sight_style == 1) {
        draw_line(316, 244, 325, 244, RED);
        draw_line(320, 240, 320, 244, hud_colour(255, 0, 0, 140));
        if (7 * s < 255) {
            int h = s / 2;
            uint32_t sides = hud_colour(255, 0, 0, 255 - 7 * s);
            draw_line(316.0f - s, 236.0f - h, 316.0f - s, 244.0f + h, sides);
            draw_line(324.0f + s, 236.0f - h, 324.0f + s, 244.0f + h, sides);
        }
        uint32_t feet = hud_colour(255, 0, 0, 180);
        draw_line(335, 255, 340, 260, feet);
        draw_line(305, 255, 300, 260, feet);
    }
}

// Only in eye view; the sniper scopes show none, and the empty hand and the case,
// which never fire, show none either.
static void draw_aiming_mark(const Human& player, int in_hand)
{
    if (first_person_view != 1)
        return;
    const WeaponSpec& weapon = weapon_specs[in_hand];
    if (weapon.scope == SCOPE_SNIPER)
        return;
    if (weapon.scope == SCOPE_LOW && zoom_on == 1)
        draw_reticle();
    else if (weapon.mag_size > 0)
        draw_sight(player.spread + player.move_spread - weapon.spread_min);
}

// The weapon of the other slot lies sideways at half size; the one in hand turns
// once every 180 frames above it.
static void draw_weapon_icons(const Human& player, int in_hand)
{
    if (hud_mode != 0)
        return;
    gfx_clear_depth(1.0f);
    GfxMatrix view = gfx_matrix_look_at(0, 0, 0, 0, 0, 1, 0, 1, 0);
    GfxMatrix projection = gfx_matrix_perspective(1.0471973f, 4.0f / 3, 0.1f, 10);
    gfx_set_transform(GT_VIEW, &view);
    gfx_set_transform(GT_PROJECTION, &projection);
    int other = weapon_in_slot(player, player.slot + 1);
    if (other != WEAPON_NONE) {
        const WeaponSpec& weapon = weapon_specs[other];
        draw_model(1.5390625f, -1.2859393f, 2.5f, 0, 1.570796f, 0, weapon.scale * 0.005f,
                   weapon.texture, weapon.model);
    }
    gfx_clear_depth(1.0f);
    if (in_hand != WEAPON_NONE) {
        const WeaponSpec& weapon = weapon_specs[in_hand];
        float turn = 2 * (frame_count % 180) * (3.141592654f / 180);
        draw_model(1.4515625f, -0.98828125f, 2.5f, 0, turn, 0, weapon.scale * 0.01f, weapon.texture,
                   weapon.model);
    }
}

// One red frame per hit, then the hit is taken as shown.
static void draw_hit_flash(Human& player)
{
    if (player.hit_dir == HIT_DIR_NONE || player.hp <= 0)
        return;
    draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 255, 0, 0, 200);
    player.hit_dir = HIT_DIR_NONE;
}

void draw_fade_in(int fade)
{
    if (fade < 255)
        draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 255 - fade);
}

// In from black at mission start; out to black once the mission is decided, the
// alpha climbing from 0 as play_fade passes 256.
static void draw_play_fades(void)
{
    draw_fade_in(play_fade);
    if (mission_result == MR_SUCCESS || mission_result == MR_FAILURE)
        draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, play_fade);
}

void draw_play_hud(void)
{
    if (night_tint)
        draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 20, 60);
    Human* player = scene_player();
    if (player) {
        int in_hand = weapon_in_slot(*player, player->slot);
        if (zoom_on == 1 && first_person_view == 1)
            draw_quad(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 255, SCOPE_TEXTURE_SLOT);
        draw_wall_blackout(*player);
        draw_status(*player, in_hand);
        draw_state_text(*player);
        draw_speed_warning();
        draw_aiming_mark(*player, in_hand);
        draw_weapon_icons(*player, in_hand);
    }
    draw_message();
    if (player)
        draw_hit_flash(*player);
    draw_play_fades();
    draw_captions();
    draw_brightness();
}
