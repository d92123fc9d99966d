// The generated people, weapons, articles and sky drawn by the real device under a
// virtual display, as the scene draws them: people of every kind must stand on
// their feet with their own texture, and lettering must read the right way round.
// The scene's picture is also kept as content_scene.ppm in the build folder, to look
// at.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "humans/weapon.h"
#include "platform/common/image.h"
#include "platform/common/xfile.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "render/device.h"
#include "tests/support/fixture.h"

struct Figure {
    const char* texture;  // person texture file under model/
    int upper_model, leg_model, weapon;
    float x, z, yaw;
};

static const float PI = 3.141592f;

// A person as the scene draws one: upper body and legs from the feet, arms and the
// weapon in hand from the shoulder point.
static void figure_draw(const Figure& f, int slot, float pitch)
{
    texture_set(slot);
    draw_model_keep_texture(f.x, -0.02f, f.z, 0, f.yaw + PI, 0, 0.9f, f.upper_model);
    draw_model_keep_texture(f.x, 0, f.z, 0, f.yaw + PI, 0, 0.9f, f.leg_model);
    const WeaponSpec& w = weapon_specs[f.weapon];
    draw_model_keep_texture(f.x, 1.6f, f.z, pitch, f.yaw + PI, 0, 0.9f, w.arm_model);
    if (f.weapon == 0)
        return;
    // Hold point in the aim frame, turned by the aim's pitch, then by the heading.
    float hx = w.hold_x * 0.01f, hy = w.hold_y * 0.01f, hz = w.hold_z * 0.01f;
    float py = hy * cosf(pitch) + hz * sinf(pitch), pz = hz * cosf(pitch) - hy * sinf(pitch);
    float wx = hx * cosf(f.yaw) + pz * sinf(f.yaw), wz = pz * cosf(f.yaw) - hx * sinf(f.yaw);
    draw_model(f.x + wx, py + 1.6f, f.z + wz, pitch, f.yaw + PI, 0, w.scale * 0.01f, w.texture, w.model);
}

static const Figure figures[] = {
    {"soldier_black", 38, 1, 2, -3.0f, 0, PI + 0.3f},   {"soldier_white", 0, 4, 12, -1.8f, 0.4f, PI - 0.2f},
    {"police", 33, 1, 4, -0.6f, 0, PI},                 {"zombie1", 0, 18, 0, 0.6f, 0.3f, PI + 0.1f},
    {"robot", 0, 1, 12, 1.8f, 0, PI - 0.3f},            {"riiman", 31, 1, 0, 3.0f, 0.2f, PI + 0.4f},
    {"woman", 35, 1, 0, -2.4f, 3, PI},                  {"soldier_green", 0, 6, 10, -0.9f, 3, PI / 2},
    {"soldier0", 36, 1, 20, 0.6f, 3, PI - 0.5f},        {"syatu", 31, 19, 0, 2.1f, 3, PI},
};

// Where a world point lands on the 640 x 480 picture.
static void project(const GfxMatrix& view_projection, float x, float y, float z, int* px, int* py)
{
    float out[3];
    gfx_matrix_transform_point(view_projection, x, y, z, out);
    *px = (int)((out[0] + 1) * 320);
    *py = (int)((1 - out[1]) * 240);
}

// The drawn picture, read back from the window: rows bottom up, as GL gives them.
struct Drawn {
    int width, height;
    std::vector<uint8_t> rgb;
};

static Drawn drawn_read(void)
{
    Drawn drawn;
    int left, bottom;
    sdl_picture_viewport(&left, &bottom, &drawn.width, &drawn.height);
    drawn.rgb.resize((size_t)drawn.width * drawn.height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(left, bottom, drawn.width, drawn.height, GL_RGB, GL_UNSIGNED_BYTE, drawn.rgb.data());
    return drawn;
}

// Red + green + blue at a point of the 640 x 480 picture.
static int drawn_brightness(const Drawn& drawn, int x, int y)
{
    int wx = x * drawn.width / 640, wy = drawn.height - 1 - y * drawn.height / 480;
    const uint8_t* p = &drawn.rgb[((size_t)wy * drawn.width + wx) * 3];
    return p[0] + p[1] + p[2];
}

// The game folder, a window, the device and every model, for one test.
class ContentScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(TORVANE_GAME_DIR), 0);
        ASSERT_EQ(fixture_open_window(), 1) << platform_failure_reason() << " (run under xvfb-run)";
        ASSERT_EQ(create_device(), 1);
        load_model_list();
    }
    void TearDown() override
    {
        release_models();
        release_device();
        platform_close_window();
        ASSERT_EQ(chdir(previous), 0);
    }
    char previous[PATH_MAX];
};

TEST_F(ContentScene, EveryKindOfPersonStandsInItsOwnTexture)
{
    texture_load(35, "./data/sky/sky1.bmp", 0);
    for (size_t i = 0; i < sizeof figures / sizeof figures[0]; i++) {
        char path[96];
        snprintf(path, sizeof path, "./data/model/%s.bmp", figures[i].texture);
        texture_load(20 + (int)i, path, 2);
        ASSERT_GE(texture_slots[20 + i], 0) << path;
    }

    float eye[3] = {0, 1.7f, -6.5f};
    GfxMatrix view = gfx_matrix_look_at(eye[0], eye[1], eye[2], 0, 1.2f, 1.5f, 0, 1, 0);
    GfxMatrix projection = gfx_matrix_perspective(65 * PI / 180, 4.0f / 3, 0.1f, 80);
    gfx_set_transform(GT_VIEW, &view);
    gfx_set_transform(GT_PROJECTION, &projection);
    gfx_clear(0xFF0F0F0Fu, 1.0f);
    gfx_begin_scene();
    gfx_set_state(GFX_FOG, 0);
    draw_model(eye[0], eye[1], eye[2], 0, 0, 0, 20, 35, 26);
    gfx_clear_depth(1.0f);
    for (size_t i = 0; i < sizeof figures / sizeof figures[0]; i++)
        figure_draw(figures[i], 20 + (int)i, -0.1f);
    // Articles on the ground in front, and a rifle lying beside them.
    static const int articles[][3] = {{37, 41, 10}, {39, 46, 29}, {40, 46, 29}, {41, 46, 29}, {45, 47, 56},
                                      {46, 49, 28}, {61, 57, 35}};
    for (int i = 0; i < 7; i++)
        draw_model(-2.4f + i * 0.8f, articles[i][2] * 0.01f, -2.5f, 0, 0.4f, 0, 0.5f, articles[i][1],
                   articles[i][0]);
    draw_model(3.2f, 0.05f, -2.4f, 0, 2.0f, 1.570796f, 1.18f, 33, 24);
    gfx_end_scene();

    Drawn drawn = drawn_read();
    if (FILE* file = fopen(TORVANE_BUILD_DIR "/content_scene.ppm", "wb")) {
        fprintf(file, "P6 %d %d 255\n", drawn.width, drawn.height);
        for (int y = drawn.height - 1; y >= 0; y--)
            fwrite(&drawn.rgb[(size_t)y * drawn.width * 3], 1, (size_t)drawn.width * 3, file);
        fclose(file);
    }
    gfx_present();

    // The chests of the soldiers in black and in white: dark and bright, and neither
    // the sky behind them.
    GfxMatrix view_projection = gfx_matrix_multiply(view, projection);
    int brightness[2];
    for (int i = 0; i < 2; i++) {
        int x, y;
        project(view_projection, figures[i].x, 1.3f, figures[i].z, &x, &y);
        brightness[i] = drawn_brightness(drawn, x, y);
        int sx, sy;
        project(view_projection, figures[i].x, 2.6f, figures[i].z, &sx, &sy);
        EXPECT_NE(drawn_brightness(drawn, sx, sy), brightness[i]) << "person " << i << " is not drawn over the sky";
    }
    EXPECT_LT(brightness[0], 200);
    EXPECT_GT(brightness[1], 400);
}

// An article whose texture carries lettering, and the part of the texture to read:
// pixels x0-x1, y0-y1 of its 256-pixel texture, on the front of the model (its -z
// side) or, for a can, round its side.
struct Label {
    const char* model_file;
    const char* texture_file;
    int model, slot;
    float scale;
    bool round;
    int area[4];     // the texture area the face or the side is mapped from
    int read[4];     // the part of it read back, in view from the front
};

static const Label labels[] = {
    {"article/can.x", "article/can.bmp", 37, 41, 4, true, {0, 0, 256, 192}, {84, 48, 172, 92}},
    {"article/dan.x", "article/dan.bmp", 46, 49, 1, false, {0, 0, 256, 128}, {0, 0, 256, 128}},
    {"article/pc.x", "article/pc.bmp", 39, 46, 1, false, {0, 0, 128, 128}, {0, 0, 128, 128}},
};

// Bounds of the corners of the triangles whose texture centre lies in a pixel area.
static void area_bounds(const XMesh& mesh, const int area[4], float low[3], float high[3])
{
    for (int k = 0; k < 3; k++) {
        low[k] = 1e9f;
        high[k] = -1e9f;
    }
    for (int t = 0; t < mesh.triangle_count; t++) {
        float u = 0, v = 0;
        for (int k = 0; k < 3; k++) {
            u += mesh.vertices[mesh.indices[3 * t + k]].u * 256 / 3;
            v += mesh.vertices[mesh.indices[3 * t + k]].v * 256 / 3;
        }
        if (u < area[0] || u > area[2] || v < area[1] || v > area[3])
            continue;
        for (int k = 0; k < 3; k++) {
            const XVertex& c = mesh.vertices[mesh.indices[3 * t + k]];
            const float p[3] = {c.x, c.y, c.z};
            for (int a = 0; a < 3; a++) {
                low[a] = fminf(low[a], p[a]);
                high[a] = fmaxf(high[a], p[a]);
            }
        }
    }
}

// Pearson correlation of two equally long series.
static float correlation(const std::vector<float>& a, const std::vector<float>& b)
{
    float ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); i++) {
        ma += a[i] / a.size();
        mb += b[i] / b.size();
    }
    float ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); i++) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / sqrtf(aa * bb) : 0;
}

// Each article drawn alone, its front towards the camera: seen from the front, its
// texture's u runs to the viewer's right (+x from -z) and v down. The picture on the
// screen must match the texture laid on that way, and match it clearly better than
// the same texture laid on mirrored.
TEST_F(ContentScene, LetteringReadsTheRightWayRoundFromTheFront)
{
    GfxMatrix view = gfx_matrix_look_at(0, 0, -3, 0, 0, 0, 0, 1, 0);
    GfxMatrix projection = gfx_matrix_perspective(65 * PI / 180, 4.0f / 3, 0.1f, 80);
    GfxMatrix view_projection = gfx_matrix_multiply(view, projection);
    for (const Label& label : labels) {
        XMesh mesh = {};
        ASSERT_EQ(xfile_load((std::string("./data/") + label.model_file).c_str(), &mesh), 1) << label.model_file;
        float low[3], high[3];
        area_bounds(mesh, label.area, low, high);
        xfile_free(&mesh);
        Image texture = {};
        ASSERT_EQ(image_load_file((std::string("./data/") + label.texture_file).c_str(), &texture), 1);

        gfx_set_transform(GT_VIEW, &view);
        gfx_set_transform(GT_PROJECTION, &projection);
        gfx_clear(0xFF000000u, 1.0f);
        gfx_begin_scene();
        gfx_set_state(GFX_FOG, 0);
        draw_model(0, 0, 0, 0, 0, 0, label.scale, label.slot, label.model);
        gfx_end_scene();
        Drawn drawn = drawn_read();
        gfx_present();

        // The model point a texture pixel lands on; `mirror` swaps left and right.
        auto point = [&](int x, int y, bool mirror, float out[3]) {
            float across = (x + 0.5f - label.area[0]) / (label.area[2] - label.area[0]);
            float down = (y + 0.5f - label.area[1]) / (label.area[3] - label.area[1]);
            out[1] = high[1] - (high[1] - low[1]) * down;
            if (label.round) {
                float turn = 2 * PI * (across - 0.5f);
                out[0] = high[0] * sinf(turn);
                out[2] = -high[0] * cosf(turn);
            } else {
                out[0] = low[0] + (high[0] - low[0]) * across;
                out[2] = low[2];
            }
            if (mirror)
                out[0] = -out[0];
        };
        std::vector<float> painted, straight, mirrored;
        for (int y = label.read[1]; y < label.read[3]; y += 2)
            for (int x = label.read[0]; x < label.read[2]; x += 2) {
                uint32_t texel = texture.pixels[y * texture.width + x];
                painted.push_back((float)((texel >> 16 & 255) + (texel >> 8 & 255) + (texel & 255)));
                for (bool mirror : {false, true}) {
                    float p[3];
                    point(x, y, mirror, p);
                    int sx, sy;
                    project(view_projection, p[0] * label.scale, p[1] * label.scale, p[2] * label.scale, &sx, &sy);
                    (mirror ? mirrored : straight).push_back((float)drawn_brightness(drawn, sx, sy));
                }
            }
        image_free(&texture);
        float right = correlation(painted, straight), wrong = correlation(painted, mirrored);
        EXPECT_GT(right, 0.6f) << label.model_file << " does not show its texture from the front";
        EXPECT_GT(right, wrong + 0.25f) << label.model_file << " reads mirrored: " << right << " straight, " << wrong
                                        << " mirrored";
    }
}
