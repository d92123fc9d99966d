// The headless drawing device that the other tests read the game's drawing from.
#include <gtest/gtest.h>

#include "platform/headless/headless_gfx.h"

// Calls the drawing interface as a game would and checks what the headless device wrote down: a
// list of draws, an error counter, and counts of live buffers and textures. A scene is begun,
// drawn and ended, and then its entries are read from headless_draws, with helper functions giving
// the vertices behind an entry. The lists and counters are globals shared by the tests, so the
// fixture resets them before each one. Misuse shows up as a higher error count and a missing draw,
// not as a crash.
class HeadlessGfx : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: a reset also drops the device, so the device has to be created after
        // it.
        headless_gfx_reset();
        ASSERT_EQ(gfx_create(0), 1);
    }
};

static GfxVertex vertex(float x, float y, float z)
{
    return GfxVertex{x, y, z, 0xFFFFFFFFu, 0, 0};
}

TEST_F(HeadlessGfx, AVertexBufferGivesWritableMemoryAndDrawsWhatWasWritten)
{
    int buffer = gfx_vbuffer_create(6);
    ASSERT_GE(buffer, 0);
    GfxVertex* vertices = gfx_vbuffer_lock(buffer);
    ASSERT_NE(vertices, nullptr);
    // Each x equals its index, so the x values read back later tell which part of the buffer was
    // drawn.
    for (int i = 0; i < 6; i++)
        vertices[i] = vertex((float)i, 0, 0);
    gfx_vbuffer_unlock(buffer);

    gfx_begin_scene();
    // First vertex 3 and count 3 pick the second half of the six, vertices 3 to 5.
    gfx_draw_vbuffer(buffer, GP_TRIANGLE_LIST, 3, 3);
    gfx_end_scene();
    ASSERT_EQ(headless_draw_count, 1);
    const HeadlessDraw& draw = headless_draws[0];
    EXPECT_EQ(draw.kind, HD_VBUFFER);
    EXPECT_EQ(draw.buffer, buffer);
    EXPECT_EQ(draw.buffer_first, 3);
    EXPECT_EQ(draw.vertex_count, 3);
    // The pointer starts at the first vertex drawn, not at the start of the buffer: drawn[0] is
    // vertex 3 and drawn[2] is vertex 5.
    const GfxVertex* drawn = headless_draw_vertices(draw);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn[0].x, 3.0f);
    EXPECT_EQ(drawn[2].x, 5.0f);
    EXPECT_EQ(headless_gfx_errors, 0);

    gfx_vbuffer_release(buffer);
    EXPECT_EQ(headless_vbuffer_count(), 0);
}

TEST_F(HeadlessGfx, MisusedBuffersAreCountedAndNotDrawn)
{
    int buffer = gfx_vbuffer_create(3);
    // The buffer holds three vertices, so the range 0, 3 is valid and the first case can fail on
    // its lock alone. First 1 with count 3 would end at 4, one past the end.
    struct Case {
        const char* what;
        int lock_first;
        int first, count;
    } cases[] = {
        {"drawing a locked buffer", 1, 0, 3},
        {"a range past the end", 0, 1, 3},
        {"a negative first vertex", 0, -1, 3},
        {"too few vertices for a triangle", 0, 0, 2},
    };
    for (const Case& c : cases) {
        // The counter and the list add up over calls, so both are cleared to let a case expect
        // exactly one error and no draw.
        headless_gfx_errors = 0;
        headless_draws_clear();
        if (c.lock_first)
            gfx_vbuffer_lock(buffer);
        gfx_draw_vbuffer(buffer, GP_TRIANGLE_LIST, c.first, c.count);
        // The lock is held across the draw and given back here, otherwise the later cases would
        // fail on the lock and not on their range.
        if (c.lock_first)
            gfx_vbuffer_unlock(buffer);
        EXPECT_EQ(headless_gfx_errors, 1) << c.what;
        EXPECT_EQ(headless_draw_count, 0) << c.what;
    }
    gfx_vbuffer_release(buffer);
    headless_gfx_errors = 0;
    // The range was valid while the buffer lived, so the error comes from the stale handle.
    gfx_draw_vbuffer(buffer, GP_TRIANGLE_LIST, 0, 3);
    EXPECT_EQ(headless_gfx_errors, 1) << "a released buffer";
}

TEST_F(HeadlessGfx, EachDrawKeepsTheStateItWasMadeIn)
{
    uint32_t texture_pixels[4] = {};
    int texture = gfx_texture_create(2, 2, 0, texture_pixels);
    ASSERT_GE(texture, 0);
    // Created with 0 as its third argument, the 2 x 2 texture gets two levels: 2 x 2 and 1 x 1.
    EXPECT_EQ(headless_textures[texture].levels, 2);
    GfxMatrix world = gfx_matrix_translation(1, 2, 3);
    GfxVertex fan[4] = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(1, 1, 0), vertex(0, 1, 0)};

    gfx_begin_scene();
    gfx_set_state(GFX_FOG, 1);
    gfx_set_fog(0xFF0A0A0Au, 5, 70);
    gfx_set_texture(texture);
    gfx_set_transform(GT_WORLD, &world);
    gfx_draw(GP_TRIANGLE_FAN, fan, 4);
    // Fog and texture change after the first draw and before the text. The first entry must still
    // show the old values, which proves that a draw stores a copy of the state.
    gfx_set_state(GFX_FOG, 0);
    gfx_set_texture(-1);
    gfx_draw_text("HELLO", 0, 0, 640, 480, 0xFFFFFFFFu, 1);  // no font yet: refused
    gfx_font_create(18);
    gfx_draw_text("HELLO", 10, 20, 640, 480, 0xFFFFFFFFu, 1);
    gfx_end_scene();

    ASSERT_EQ(headless_draw_count, 2);
    const HeadlessDraw& quad = headless_draws[0];
    EXPECT_EQ(quad.kind, HD_WORLD);
    EXPECT_EQ(quad.primitive, GP_TRIANGLE_FAN);
    EXPECT_EQ(quad.texture, texture);
    EXPECT_EQ(quad.states[GFX_FOG], 1);
    // Never set here, so this is the value the device starts with; the identity view matrix below
    // is such a default too.
    EXPECT_EQ(quad.states[GFX_DEPTH_TEST], 1);
    EXPECT_EQ(quad.fog_colour, 0xFF0A0A0Au);
    EXPECT_EQ(quad.fog_end, 70.0f);
    // The translation sits in the last row of the matrix, so m[3][1] is the y offset, 2.
    EXPECT_EQ(quad.transforms[GT_WORLD].m[3][1], 2.0f);
    EXPECT_EQ(quad.transforms[GT_VIEW].m[0][0], 1.0f);
    EXPECT_EQ(headless_draw_vertices(quad)[2].y, 1.0f);
    const HeadlessDraw& text = headless_draws[1];
    EXPECT_EQ(text.kind, HD_TEXT);
    EXPECT_STREQ(text.text, "HELLO");
    EXPECT_EQ(text.texture, -1);
    EXPECT_EQ(text.states[GFX_FOG], 0);
    EXPECT_EQ(text.top, 20);
    EXPECT_EQ(text.centred, 1);
    // The one error is the text asked for before a font existed; it left no entry, which is why
    // the list holds two draws and not three.
    EXPECT_EQ(headless_gfx_errors, 1);
}

TEST_F(HeadlessGfx, BeginningASceneStartsANewList)
{
    GfxScreenVertex line[2] = {{0, 0, 0, 1, 0xFF00FF00u, 0, 0}, {639, 0, 0, 1, 0xFF00FF00u, 0, 0}};
    gfx_begin_scene();
    gfx_draw_screen(GP_LINE_LIST, line, 2);
    gfx_end_scene();
    // Made between the scenes, this clear must not appear in the second scene's list.
    gfx_clear(0xFF0F0F0Fu, 1.0f);
    gfx_begin_scene();
    gfx_clear_depth(1.0f);
    gfx_draw_screen(GP_LINE_STRIP, line, 2);
    gfx_end_scene();
    // The depth clear and the strip are left. The line list of the first scene went when the
    // second began, while headless_scene_count runs on to 2.
    ASSERT_EQ(headless_draw_count, 2);
    EXPECT_EQ(headless_draws[0].kind, HD_CLEAR_DEPTH);
    EXPECT_EQ(headless_draws[1].primitive, GP_LINE_STRIP);
    EXPECT_EQ(headless_draw_screen_vertices(headless_draws[1])[1].x, 639.0f);
    EXPECT_EQ(headless_scene_count, 2);
}

TEST_F(HeadlessGfx, AFullListDropsFurtherDrawsAndCountsThem)
{
    GfxVertex triangle[3] = {vertex(0, 0, 0), vertex(1, 0, 0), vertex(0, 1, 0)};
    gfx_begin_scene();
    // Five draws more than the list can hold: the count stops at the maximum and the surplus goes
    // to headless_draws_dropped.
    for (int i = 0; i < HEADLESS_DRAW_MAX + 5; i++)
        gfx_draw(GP_TRIANGLE_LIST, triangle, 3);
    gfx_end_scene();
    EXPECT_EQ(headless_draw_count, HEADLESS_DRAW_MAX);
    EXPECT_EQ(headless_draws_dropped, 5);
}

TEST_F(HeadlessGfx, ResetReleasesEverything)
{
    uint32_t pixel = 0xFFFFFFFFu;
    gfx_texture_create(1, 1, 1, &pixel);
    gfx_vbuffer_create(3);
    headless_gfx_reset();
    EXPECT_EQ(headless_texture_count(), 0);
    EXPECT_EQ(headless_vbuffer_count(), 0);
    EXPECT_EQ(headless_device_created, 0);
}
