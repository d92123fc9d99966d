// The matrix helpers against hand-worked numbers, in the row-vector, left-handed
// conventions the game's positions and angles are written in.
#include <math.h>

#include <gtest/gtest.h>

#include "platform/gfx.h"

static const float half_pi = 1.5707963f;

static void expect_point(const GfxMatrix& matrix, float x, float y, float z, float ex, float ey,
                         float ez)
{
    float out[3];
    gfx_matrix_transform_point(matrix, x, y, z, out);
    EXPECT_NEAR(out[0], ex, 1e-5f);
    EXPECT_NEAR(out[1], ey, 1e-5f);
    EXPECT_NEAR(out[2], ez, 1e-5f);
}

TEST(GfxMatrix, YawTurnsTheForwardAxisTowardsPlusX)
{
    // A heading h faces (sin h, 0, cos h).
    expect_point(gfx_matrix_rotation_yaw_pitch_roll(half_pi, 0, 0), 0, 0, 1, 1, 0, 0);
    expect_point(gfx_matrix_rotation_yaw_pitch_roll(0.5f, 0, 0), 0, 0, 1, sinf(0.5f), 0, cosf(0.5f));
}

TEST(GfxMatrix, YawPitchRollTurnsRollFirstThenPitchThenYaw)
{
    // +x: roll a quarter turn -> +y; pitch a quarter turn -> +z; yaw a quarter turn -> +x.
    // Any other order lands elsewhere.
    expect_point(gfx_matrix_rotation_yaw_pitch_roll(half_pi, half_pi, half_pi), 1, 0, 0, 1, 0, 0);
    expect_point(gfx_matrix_rotation_yaw_pitch_roll(0, 0, half_pi), 1, 0, 0, 0, 1, 0);
    expect_point(gfx_matrix_rotation_yaw_pitch_roll(0, half_pi, 0), 0, 1, 0, 0, 0, 1);
}

TEST(GfxMatrix, YawPitchRollMatchesTheClosedForm)
{
    float yaw = 0.5f, pitch = 0.25f, roll = 0.125f;
    float cy = cosf(yaw), sy = sinf(yaw), cp = cosf(pitch), sp = sinf(pitch);
    float cr = cosf(roll), sr = sinf(roll);
    const float expected[3][3] = {
        {cr * cy + sr * sp * sy, sr * cp, -cr * sy + sr * sp * cy},
        {-sr * cy + cr * sp * sy, cr * cp, sr * sy + cr * sp * cy},
        {cp * sy, -sp, cp * cy},
    };
    GfxMatrix m = gfx_matrix_rotation_yaw_pitch_roll(yaw, pitch, roll);
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++)
            EXPECT_NEAR(m.m[row][column], expected[row][column], 1e-6f) << row << "," << column;
        EXPECT_EQ(m.m[row][3], 0.0f);
        EXPECT_EQ(m.m[3][row], 0.0f);
    }
    EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST(GfxMatrix, ScalingThenRotationThenTranslationPlacesAModel)
{
    // A model's world transform: scale 2, yaw a quarter turn, then move to (10, 0, 5).
    GfxMatrix world = gfx_matrix_multiply(
        gfx_matrix_multiply(gfx_matrix_scaling(2, 2, 2), gfx_matrix_rotation_yaw_pitch_roll(half_pi, 0, 0)),
        gfx_matrix_translation(10, 0, 5));
    expect_point(world, 0, 0, 1, 12, 0, 5);
    expect_point(world, 0, 3, 0, 10, 6, 5);
}

TEST(GfxMatrix, LookAtAlongPlusZOnlyMovesTheEyeToTheOrigin)
{
    GfxMatrix view = gfx_matrix_look_at(1, 2, 3, 1, 2, 4, 0, 1, 0);
    expect_point(view, 1, 2, 5, 0, 0, 2);
    expect_point(view, 2, 2, 3, 1, 0, 0);
}

TEST(GfxMatrix, LookAtAlongPlusXPutsPlusZOnTheLeft)
{
    // Left-handed with y up: facing +x, the world's +z is on the viewer's left.
    GfxMatrix view = gfx_matrix_look_at(0, 0, 0, 1, 0, 0, 0, 1, 0);
    expect_point(view, 5, 0, 0, 0, 0, 5);
    expect_point(view, 0, 0, 1, -1, 0, 0);
    expect_point(view, 0, 1, 0, 0, 1, 0);
    EXPECT_NEAR(view.m[2][0], -1.0f, 1e-6f);
    EXPECT_NEAR(view.m[0][2], 1.0f, 1e-6f);
}

TEST(GfxMatrix, PerspectiveMapsNearToDepthZeroAndFarToOne)
{
    GfxMatrix projection = gfx_matrix_perspective(half_pi, 4.0f / 3.0f, 1, 11);
    EXPECT_NEAR(projection.m[0][0], 0.75f, 1e-6f);
    EXPECT_NEAR(projection.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(projection.m[2][2], 1.1f, 1e-6f);
    EXPECT_NEAR(projection.m[3][2], -1.1f, 1e-6f);
    EXPECT_EQ(projection.m[2][3], 1.0f);
    EXPECT_EQ(projection.m[3][3], 0.0f);
    expect_point(projection, 0, 0, 1, 0, 0, 0);
    expect_point(projection, 0, 0, 11, 0, 0, 1);
    expect_point(projection, 1, 1, 2, 0.375f, 0.5f, 0.55f);
}

TEST(GfxMatrix, TheGamesProjectionHasSixtyFiveDegreesOfHeight)
{
    // 65 degrees, 4/3, near 0.1, far 80: a point on the top edge at depth 1.
    GfxMatrix projection = gfx_matrix_perspective(65.0f * 3.14159265f / 180.0f, 4.0f / 3.0f, 0.1f, 80);
    float out[3];
    gfx_matrix_transform_point(projection, 0, tanf(32.5f * 3.14159265f / 180.0f), 1, out);
    EXPECT_NEAR(out[1], 1.0f, 1e-5f);
}
