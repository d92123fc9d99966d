/*
 * Prepares the game on the headless device and turns the recorded draws back into models,
 * rectangles, lines and texts that a test can compare. SetUp loads one triangle as every model and
 * a white pixel into every texture slot, so a draw's buffer and texture handles lead back to a
 * model and a slot. The readers each filter the same headless_draws list and keep its order. None
 * of them clears it, so they report whatever is recorded when they are called.
 */
#include "tests/support/scene_fixture.h"

#include <math.h>
#include <string.h>

#include <utility>

#include <gtest/gtest.h>

#include "humans/player.h"
#include "platform/headless/headless.h"
#include "render/device.h"
#include "render/scene.h"
#include "shell/caption.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/fixture.h"
#include "world/point.h"

static const uint32_t white = 0xFFFFFFFFu;
static const char* triangle_x = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";

void SceneFixture::SetUp()
{
    WorldFixture::SetUp();
    ASSERT_EQ(gfx_create(0), 1);
    ASSERT_EQ(gfx_font_create(18), 1);
    std::string model = fixture_write(folder + "triangle.x", triangle_x);
    for (int m = 0; m < MODEL_COUNT; m++) {
        load_model(model.c_str(), m, MODEL_VERTEX_FORMAT);
        ASSERT_GT(models[m].mesh.vertex_count, 0);
    }
    // One texture a slot, though all look alike: slot_of_texture searches by handle, and a shared
    // handle would always give the lowest slot.
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++) {
        texture_slots[slot] = gfx_texture_create(1, 1, 1, &white);
        ASSERT_GE(texture_slots[slot], 0);
    }
    for (int8_t& slot : human_texture_slot)
        slot = -1;
    // These globals outlive a test, so they are set here to keep one test's menu, fade or key
    // state out of the next.
    game_state = GS_PLAY;
    frame_count = 0;
    opening_frame = 0;
    menu_fade = 256;
    play_fade = 256;
    mission_index = 0;
    menu_hover = HOVER_NONE;
    list_top = 0;
    addon_count = 0;
    addon_list = 0;
    thumb_length = 41;
    thumb_top = 0;
    thumb_drag = 0;
    memset(keys, 0, sizeof keys);
    memset(prev_keys, 0, sizeof prev_keys);
    fps = 33;
    view_reset();
}

void SceneFixture::TearDown()
{
    release_models();
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
        texture_release(slot);
    // Checked after the releases, so that an error raised while freeing models or textures counts
    // too.
    EXPECT_EQ(headless_gfx_errors, 0);
    EXPECT_EQ(headless_draws_dropped, 0);
    WorldFixture::TearDown();
}

void SceneFixture::load_map(const std::vector<Block>& boxes)
{
    WorldFixture::load_map(boxes);
    // Done after the load, so that the map's slots end up with white textures whatever the load
    // put there.
    for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++)
        texture_slots[slot] = gfx_texture_create(1, 1, 1, &white);
}

int SceneFixture::spawn_player(int type, float x, float y, float z, int weapon_a, int weapon_b)
{
    player_index = spawn_human(x, y, z, 0, type, 0, weapon_a, weapon_b, -1);
    return player_index;
}

int SceneFixture::slot_of_texture(int texture)
{
    // The test of texture keeps a draw without one from matching a slot that holds a negative
    // value itself.
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
        if (texture >= 0 && texture_slots[slot] == texture)
            return slot;
    return -1;
}

std::vector<ModelDraw> SceneFixture::models_drawn(void)
{
    std::vector<ModelDraw> out;
    for (int i = 0; i < headless_draw_count; i++) {
        const HeadlessDraw& draw = headless_draws[i];
        if (draw.kind != HD_VBUFFER)
            continue;
        // A model without vertices is passed over, so its vbuffer value cannot match. Draws from
        // buffers that belong to no model are left out.
        for (int m = 0; m < MODEL_COUNT; m++)
            if (models[m].mesh.vertex_count && models[m].vbuffer == draw.buffer)
                out.push_back({m, slot_of_texture(draw.texture), draw.transforms[GT_WORLD]});
    }
    return out;
}

static int is_glyph(const HeadlessDraw& draw)
{
    return draw.kind == HD_SCREEN && draw.texture >= 0 &&
           draw.texture == texture_slots[CHARACTER_ATLAS_SLOT];
}

std::vector<ScreenQuad> SceneFixture::quads(void)
{
    std::vector<ScreenQuad> out;
    for (int i = 0; i < headless_draw_count; i++) {
        const HeadlessDraw& draw = headless_draws[i];
        // Glyphs can be screen fans too; they are left to texts.
        if (draw.kind != HD_SCREEN || draw.primitive != GP_TRIANGLE_FAN || is_glyph(draw))
            continue;
        const GfxScreenVertex* v = headless_draw_screen_vertices(draw);
        // Corners 0 and 2 of the fan lie opposite each other and give the rectangle. The colour is
        // that of corner 0 alone.
        out.push_back({v[0].x, v[0].y, v[2].x, v[2].y, v[0].colour, slot_of_texture(draw.texture)});
    }
    return out;
}

std::vector<ScreenLine> SceneFixture::lines(void)
{
    std::vector<ScreenLine> out;
    for (int i = 0; i < headless_draw_count; i++) {
        const HeadlessDraw& draw = headless_draws[i];
        if (draw.kind != HD_SCREEN || draw.primitive != GP_LINE_LIST)
            continue;
        const GfxScreenVertex* v = headless_draw_screen_vertices(draw);
        out.push_back({v[0].x, v[0].y, v[1].x, v[1].y, v[0].colour});
    }
    return out;
}

// The glyph squares of a draw: a fan of one, or a triangle list of two triangles,
// corners 0, 1, 2 and 0, 2, 3, a glyph. Each as its top left and bottom right corner.
static std::vector<std::pair<GfxScreenVertex, GfxScreenVertex>> glyph_squares(const HeadlessDraw& draw)
{
    std::vector<std::pair<GfxScreenVertex, GfxScreenVertex>> out;
    const GfxScreenVertex* v = headless_draw_screen_vertices(draw);
    if (!v) {
        ADD_FAILURE() << "no vertices kept";
        return out;
    }
    if (draw.primitive == GP_TRIANGLE_FAN) {
        EXPECT_EQ(draw.vertex_count, 4);
        out.push_back({v[0], v[2]});
        return out;
    }
    EXPECT_EQ(draw.primitive, GP_TRIANGLE_LIST);
    EXPECT_EQ(draw.vertex_count % 6, 0);
    // Twelve vertices give two squares; a remainder below six is never read.
    for (int first = 0; first + 6 <= draw.vertex_count; first += 6) {
        const GfxScreenVertex* t = v + first;
        // Corners (0,0), (8,0), (8,16), then (0,0), (8,16), (0,16) pass. Only with this shape do
        // t[0] and t[2] describe the whole glyph.
        EXPECT_TRUE(t[3].x == t[0].x && t[3].y == t[0].y && t[4].x == t[2].x && t[4].y == t[2].y &&
                    t[1].y == t[0].y && t[1].x == t[2].x && t[5].x == t[0].x && t[5].y == t[2].y)
            << "a glyph is not two triangles of one rectangle, clockwise from its top left";
        out.push_back({t[0], t[2]});
    }
    return out;
}

std::vector<ScreenText> SceneFixture::texts(void)
{
    std::vector<ScreenText> out;
    int joined = 0;  // the last text may take the next glyph
    for (int i = 0; i < headless_draw_count; i++) {
        const HeadlessDraw& draw = headless_draws[i];
        // Any other draw ends the run, so two labels with a quad drawn between them stay separate
        // even where they touch. Glyph draws in direct succession can still join.
        if (!is_glyph(draw)) {
            joined = 0;
            continue;
        }
        for (const auto& square : glyph_squares(draw)) {
            const GfxScreenVertex& top_left = square.first;
            const GfxScreenVertex& bottom_right = square.second;
            // The atlas is read as 16 by 16 cells, row first: v 0.25 is row 4 and u 0.0625 is
            // column 1, so the code is 4 * 16 + 1 = 65, "A".
            int code = (int)floorf(top_left.v * 16) * 16 + (int)floorf(top_left.u * 16);
            float w = bottom_right.x - top_left.x, h = bottom_right.y - top_left.y;
            if (joined) {
                // Never empty here, as joined is set only after a push.
                ScreenText& last = out.back();
                // All glyphs of a text have one width, so three of width 8 from x 10 put the next
                // at 34. A glyph elsewhere, or of another colour or size, starts a new text.
                float next_x = last.x + last.w * (float)last.text.size();
                if (last.colour == top_left.colour && fabsf(last.y - top_left.y) < 0.001f &&
                    fabsf(last.w - w) < 0.001f && fabsf(last.h - h) < 0.001f &&
                    fabsf(next_x - top_left.x) < 0.01f) {
                    last.text.push_back((char)code);
                    continue;
                }
            }
            out.push_back({std::string(1, (char)code), top_left.x, top_left.y, w, h, top_left.colour});
            joined = 1;
        }
    }
    return out;
}

std::vector<const HeadlessDraw*> SceneFixture::font_texts(void)
{
    std::vector<const HeadlessDraw*> out;
    // The pointers lead into headless_draws itself, so they must be used before the list is reset
    // or recorded anew.
    for (int i = 0; i < headless_draw_count; i++)
        if (headless_draws[i].kind == HD_TEXT)
            out.push_back(&headless_draws[i]);
    return out;
}

const ScreenText* SceneFixture::find_text(const std::vector<ScreenText>& all, const char* text)
{
    // The whole text must match, and the first drawn wins. The result points into the given
    // vector, so keep that vector in a variable: with a temporary the pointer dangles after the
    // statement.
    for (const ScreenText& t : all)
        if (t.text == text)
            return &t;
    return nullptr;
}

std::vector<ScreenText> SceneFixture::find_texts(const std::vector<ScreenText>& all, const char* text)
{
    std::vector<ScreenText> out;
    // These are copies, so they stay valid without the source vector.
    for (const ScreenText& t : all)
        if (t.text == text)
            out.push_back(t);
    return out;
}
