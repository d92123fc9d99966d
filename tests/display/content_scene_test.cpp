// The generated people, weapons, articles and sky drawn by the real device under a
// virtual display, as the scene draws them: people of every kind must stand on
// their feet with their own texture. The picture is also kept as
// content_scene.ppm in the build folder, to look at.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "humans/weapon.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "render/device.h"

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

TEST(ContentScene, EveryKindOfPersonStandsInItsOwnTexture)
{
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(TORVANE_GAME_DIR), 0);
    ASSERT_EQ(platform_open_window(0), 1) << "no display: run under xvfb-run";
    ASSERT_EQ(create_device(), 1);
    load_model_list();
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

    int left, bottom, width, height;
    sdl_picture_viewport(&left, &bottom, &width, &height);
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(left, bottom, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    auto pixel = [&](int x, int y) {
        int wx = x * width / 640, wy = height - 1 - y * height / 480;
        const uint8_t* p = &rgb[((size_t)wy * width + wx) * 3];
        return p[0] + p[1] + p[2];
    };
    if (FILE* file = fopen(TORVANE_BUILD_DIR "/content_scene.ppm", "wb")) {
        fprintf(file, "P6 %d %d 255\n", width, height);
        for (int y = height - 1; y >= 0; y--)
            fwrite(&rgb[(size_t)y * width * 3], 1, (size_t)width * 3, file);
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
        brightness[i] = pixel(x, y);
        int sx, sy;
        project(view_projection, figures[i].x, 2.6f, figures[i].z, &sx, &sy);
        EXPECT_NE(pixel(sx, sy), brightness[i]) << "person " << i << " is not drawn over the sky";
    }
    EXPECT_LT(brightness[0], 200);
    EXPECT_GT(brightness[1], 400);
    release_models();
    release_device();
    platform_close_window();
    ASSERT_EQ(chdir(previous), 0);
}
