// The OpenGL device drawn for real under a virtual display and read back: a
// textured, fogged, alpha-blended quad, culling, the depth range, screen rectangles
// on whole pixels, and the font.
#include <math.h>
#include <stdlib.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/gfx.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/support/fixture.h"

class GlScreenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(fixture_open_window(), 1) << platform_failure_reason() << " (run under xvfb-run)";
        ASSERT_EQ(gfx_create(0), 1);
        ASSERT_EQ(gfx_font_create(18), 1);
    }
    static void TearDownTestSuite()
    {
        gfx_destroy();
        platform_close_window();
    }
    void SetUp() override
    {
        GfxMatrix identity = gfx_matrix_identity();
        for (GfxTransform which : {GT_WORLD, GT_VIEW, GT_PROJECTION})
            gfx_set_transform(which, &identity);
        gfx_set_state(GFX_FOG, 0);
        gfx_set_state(GFX_ALPHA_BLEND, 1);
        gfx_set_texture(-1);
        gfx_clear(0xFF0000FFu, 1.0f);  // blue
        gfx_begin_scene();
    }
};

// The colour of a pixel of the 640 x 480 picture, read from the middle of the
// window pixels it covers, as 0xRRGGBB.
static uint32_t picture_pixel(int x, int y)
{
    int left, bottom, width, height;
    sdl_picture_viewport(&left, &bottom, &width, &height);
    float scale = width / 640.0f;
    uint8_t rgba[4];
    glReadBuffer(GL_BACK);
    glReadPixels(left + (int)((x + 0.5f) * scale), bottom + height - 1 - (int)((y + 0.5f) * scale), 1, 1,
                 GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return (uint32_t)rgba[0] << 16 | (uint32_t)rgba[1] << 8 | rgba[2];
}

static void expect_colour(int x, int y, uint32_t expected)
{
    uint32_t got = picture_pixel(x, y);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR((int)(got >> shift & 255), (int)(expected >> shift & 255), 3)
            << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << expected;
}

TEST_F(GlScreenshot, ATexturedFoggedBlendedQuadShowsEachStage)
{
    // 8 x 8: the left half opaque red, the right half green at alpha 128.
    uint32_t texels[64];
    for (int i = 0; i < 64; i++)
        texels[i] = i % 8 < 4 ? 0xFFFF0000u : 0x8000FF00u;
    int texture = gfx_texture_create(8, 8, 0, texels);
    ASSERT_GE(texture, 0);

    // Camera at the origin looking along +z; a 2 x 2 quad at depth 5 with white fog
    // from 0 to 10 is half fogged.
    GfxMatrix view = gfx_matrix_look_at(0, 0, 0, 0, 0, 1, 0, 1, 0);
    GfxMatrix projection = gfx_matrix_perspective(1.5707963f, 4.0f / 3.0f, 1, 100);
    gfx_set_transform(GT_VIEW, &view);
    gfx_set_transform(GT_PROJECTION, &projection);
    gfx_set_fog(0xFFFFFFFFu, 0, 10);
    gfx_set_state(GFX_FOG, 1);
    gfx_set_texture(texture);
    const GfxVertex quad[4] = {
        {-1, -1, 5, 0xFFFFFFFFu, 0, 1}, {-1, 1, 5, 0xFFFFFFFFu, 0, 0},
        {1, 1, 5, 0xFFFFFFFFu, 1, 0}, {1, -1, 5, 0xFFFFFFFFu, 1, 1},
    };
    gfx_draw(GP_TRIANGLE_FAN, quad, 4);
    gfx_set_state(GFX_FOG, 0);
    gfx_end_scene();

    // The quad covers x 272-368, y 192-288. Red, half fogged to white: (255, 128, 128).
    expect_colour(296, 240, 0xFF8080);
    // Green at alpha 128, half fogged to (128, 255, 128), over blue: (64, 128, 191).
    expect_colour(344, 240, 0x4080BF);
    expect_colour(200, 240, 0x0000FF);  // outside
    gfx_present();
    gfx_texture_release(texture);
}

TEST_F(GlScreenshot, CounterClockwiseTrianglesAreCulledAndAlphaTestedFragmentsDropped)
{
    const GfxVertex clockwise[3] = {{-0.5f, -0.5f, 0.5f, 0xFFFF0000u, 0, 0},
                                    {-0.5f, 0.5f, 0.5f, 0xFFFF0000u, 0, 0},
                                    {0.5f, -0.5f, 0.5f, 0xFFFF0000u, 0, 0}};
    const GfxVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    gfx_draw(GP_TRIANGLE_LIST, counter, 3);
    expect_colour(300, 260, 0x0000FF);
    gfx_draw(GP_TRIANGLE_LIST, clockwise, 3);
    expect_colour(300, 260, 0xFF0000);

    // Alpha 1 does not pass a reference of 1 ("greater"); alpha 2 does.
    gfx_set_state(GFX_ALPHA_TEST, 1);
    gfx_set_alpha_reference(1);
    GfxScreenVertex faint[4] = {{0, 0, 0, 1, 0x0100FF00u, 0, 0}, {50, 0, 0, 1, 0x0100FF00u, 0, 0},
                                {50, 50, 0, 1, 0x0100FF00u, 0, 0}, {0, 50, 0, 1, 0x0100FF00u, 0, 0}};
    gfx_set_state(GFX_ALPHA_BLEND, 0);
    gfx_draw_screen(GP_TRIANGLE_FAN, faint, 4);
    expect_colour(25, 25, 0x0000FF);
    for (GfxScreenVertex& v : faint)
        v.colour = 0x0200FF00u;
    gfx_draw_screen(GP_TRIANGLE_FAN, faint, 4);
    expect_colour(25, 25, 0x00FF00);
    gfx_set_state(GFX_ALPHA_TEST, 0);
    gfx_end_scene();
    gfx_present();
}

TEST_F(GlScreenshot, DepthRunsFromZeroAtTheNearPlaneToOne)
{
    // With identity transforms a vertex's z is its depth.
    struct Layer {
        float z;
        uint32_t colour, expected;
    } layers[] = {
        {-0.25f, 0xFFFF0000u, 0x0000FF},  // in front of the near plane: clipped
        {0.75f, 0xFF00FF00u, 0x00FF00},
        {0.9f, 0xFFFF0000u, 0x00FF00},    // behind the green one
        {0.0f, 0xFFFFFFFFu, 0xFFFFFF},    // on the near plane itself
    };
    for (const Layer& layer : layers) {
        const GfxVertex triangle[3] = {{-0.5f, -0.5f, layer.z, layer.colour, 0, 0},
                                       {-0.5f, 0.5f, layer.z, layer.colour, 0, 0},
                                       {0.5f, -0.5f, layer.z, layer.colour, 0, 0}};
        gfx_draw(GP_TRIANGLE_LIST, triangle, 3);
        expect_colour(300, 260, layer.expected);
    }
    gfx_end_scene();
    gfx_present();
}

TEST_F(GlScreenshot, ScreenRectanglesCoverWholePixelsFromTheirTopLeftCorner)
{
    const GfxScreenVertex rect[4] = {{10, 10, 0, 1, 0xFFFFFFFFu, 0, 0}, {20, 10, 0, 1, 0xFFFFFFFFu, 0, 0},
                                     {20, 20, 0, 1, 0xFFFFFFFFu, 0, 0}, {10, 20, 0, 1, 0xFFFFFFFFu, 0, 0}};
    gfx_draw_screen(GP_TRIANGLE_FAN, rect, 4);
    // A line along the top row of the picture.
    const GfxScreenVertex line[2] = {{0, 0, 0, 1, 0xFFFF0000u, 0, 0}, {639, 0, 0, 1, 0xFFFF0000u, 0, 0}};
    gfx_draw_screen(GP_LINE_LIST, line, 2);
    gfx_end_scene();
    expect_colour(10, 10, 0xFFFFFF);
    expect_colour(19, 19, 0xFFFFFF);
    expect_colour(20, 15, 0x0000FF);
    expect_colour(15, 20, 0x0000FF);
    expect_colour(9, 15, 0x0000FF);
    expect_colour(300, 0, 0xFF0000);
    expect_colour(300, 1, 0x0000FF);
    gfx_present();
}

// How many pixels of a picture rectangle are not the blue background.
static int lit_pixels(int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            lit += (picture_pixel(x, y) & 0xFFFF00) != 0;
    return lit;
}

TEST_F(GlScreenshot, TextIsDrawnInItsRectangleCentredOrNotAndClipped)
{
    gfx_draw_text("HH\nH", 100, 300, 640, 480, 0xFFFFFFFFu, 0);
    gfx_draw_text("H", 0, 400, 640, 480, 0xFFFFFFFFu, 1);
    gfx_draw_text("HHHH", 500, 100, 504, 110, 0xFFFFFFFFu, 0);  // cut to 4 x 10 pixels
    gfx_end_scene();
    EXPECT_GT(lit_pixels(100, 300, 130, 318), 20);
    EXPECT_GT(lit_pixels(100, 318, 115, 336), 10);   // the second line
    EXPECT_EQ(lit_pixels(115, 318, 140, 336), 0);    // which has one character
    EXPECT_EQ(lit_pixels(90, 290, 100, 340), 0);     // nothing left of the text
    EXPECT_GT(lit_pixels(310, 400, 330, 418), 10);   // centred on 320
    EXPECT_EQ(lit_pixels(0, 400, 300, 418), 0);
    EXPECT_EQ(lit_pixels(340, 400, 640, 418), 0);
    EXPECT_EQ(lit_pixels(504, 95, 540, 120), 0);     // clipped on the right
    EXPECT_EQ(lit_pixels(495, 110, 504, 120), 0);    // and below
    gfx_present();
}
