// Effects and wall marks: spawning into full tables, the per-frame update, the draw
// order, and the axes of a mark on a face.
#include <math.h>

#include <gtest/gtest.h>

#include "objects/effect.h"
#include "objects/wall_mark.h"
#include "platform/gfx.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "shell/config.h"
#include "shell/shell.h"

namespace {

// Drives the effect and wall mark tables through their public calls, then reads the global arrays,
// the sorted order or the recorded draws to check the result. Both tables and the camera are
// globals, so the fixture empties the tables and resets the camera before each test; a first spawn
// then lands in slot 0, which many tests rely on. Effects pass through spawn, update, sort and
// draw, while marks pass through add, update and draw without a sort. Drawing tests use a derived
// fixture that opens a scene on a recording device and turns its triangles back into squares.
class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        effect_clear();
        wall_mark_clear();
        // With position and angles at zero the camera sits at the origin looking along +z, so in
        // tests that leave it alone an effect's depth is simply its z.
        camera_x = camera_y = camera_z = 0;
        camera_yaw = camera_pitch = camera_roll = 0;
    }
};

// A still, unfading smoke puff.
int spawn_at(float x, float y, float z, int life = 100)
{
    // After the position come angle 0, size 0.5, darkness 0 and alpha 200. The eight zeros are the
    // velocity, spin, gravity, growth and the two fade steps, so an update changes nothing but the
    // life.
    return effect_spawn(x, y, z, 0, 0.5f, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, life, ET_SMOKE);
}

std::vector<int> order(void)
{
    effect_sort();
    std::vector<int> list;
    // The count is tested before the entry is read: a list that fills the whole array has no -1 to
    // stop at, and reading one further would leave the array.
    for (int n = 0; n < EFFECT_COUNT && effect_order[n] != -1; n++)
        list.push_back(effect_order[n]);
    return list;
}

TEST_F(Effects, SpawnKeepsTheArgumentOrderSpinBeforeGravity)
{
    // Each argument has a value of its own, so two swapped columns show up in the checks below.
    // Spin 0.04 and gravity -0.05 are the pair most easily exchanged. Darkness 300, alpha -1 and
    // alpha step 200 are out of range on purpose, to pin down how they are narrowed.
    ASSERT_EQ(effect_spawn(1, 2, 3, 0.5f, 0.25f, 300, -1, 0.1f, 0.2f, 0.3f, 0.04f, -0.05f, 0.06f,
                           -3, 200, 40, ET_CASE),
              0);
    const Effect& e = effects[0];
    EXPECT_EQ(e.spin, 0.04f);
    EXPECT_EQ(e.gravity, -0.05f);
    EXPECT_EQ(e.growth, 0.06f);
    EXPECT_EQ(e.darkness, 300 - 256);   // bytes modulo 256
    EXPECT_EQ(e.alpha, 255);
    EXPECT_EQ(e.darkness_step, -3);
    // The step is kept as a signed byte, so 200 becomes -56 and the effect fades instead of
    // brightening.
    EXPECT_EQ(e.alpha_step, 200 - 256);
    EXPECT_EQ(e.life, 40);
    EXPECT_EQ(e.texture, ET_CASE);

    effect_update();
    // The position moves by the velocity from before this frame's gravity.
    EXPECT_FLOAT_EQ(e.x, 1.1f);
    EXPECT_FLOAT_EQ(e.y, 2.2f);
    EXPECT_FLOAT_EQ(e.z, 3.3f);
    // Gravity is added to the velocity after the move: y goes 2 + 0.2 = 2.2 while vy drops to
    // 0.15, and the second update then gives 2.2 + 0.15 = 2.35.
    EXPECT_FLOAT_EQ(e.vy, 0.15f);
    EXPECT_FLOAT_EQ(e.angle, 0.54f);
    EXPECT_FLOAT_EQ(e.size, 0.31f);
    // 300 was stored as 44, and the step of -3 leaves 41.
    EXPECT_EQ(e.darkness, 41);
    EXPECT_EQ(e.alpha, 255 - 56);
    EXPECT_EQ(e.life, 39);
    effect_update();
    EXPECT_FLOAT_EQ(e.y, 2.35f);
}

TEST_F(Effects, AFullTableDropsTheNewEffectAndKeepsTheShownOnes)
{
    // The returned index must equal i: an empty table is filled from slot 0 upwards without gaps.
    // The effects sit at slightly different depths in front of the camera, so the sort has to list
    // every one of them.
    for (int i = 0; i < EFFECT_COUNT; i++)
        ASSERT_EQ(spawn_at(0, 0, 1 + i * 0.01f), i);
    EXPECT_EQ(spawn_at(5, 5, 5), -1);
    EXPECT_FLOAT_EQ(effects[EFFECT_COUNT - 1].z, 1 + (EFFECT_COUNT - 1) * 0.01f);
    // A full list of effects in front has no terminator.
    EXPECT_EQ(order().size(), (size_t)EFFECT_COUNT);
    // A life of 0 is what marks a slot as free. With one hole in a full table, the next spawn has
    // to find exactly that slot.
    effects[77].life = 0;
    EXPECT_EQ(spawn_at(5, 5, 5), 77);
}

TEST_F(Effects, AnEndlessEffectFadingBy12FromAlpha160IsGoneByIts14thUpdate)
{
    ASSERT_EQ(effect_spawn(0, 0, 1, 0, 1, 0, 160, 0, 0, 0, 0, 0, 0, 0, -12, EFFECT_ENDLESS, ET_SMOKE),
              0);
    // Thirteen steps of 12 take alpha from 160 to 160 - 156 = 4. The endless life must not count
    // down meanwhile, so only the fade can end this effect.
    for (int update = 1; update <= 13; update++) {
        effect_update();
        ASSERT_EQ(effects[0].life, EFFECT_ENDLESS) << update;
    }
    EXPECT_EQ(effects[0].alpha, 4);
    // The next step would give 4 - 12 = -8. Falling below zero frees the slot instead of wrapping
    // round to a nearly opaque 248.
    effect_update();
    EXPECT_EQ(effects[0].life, 0);
}

TEST_F(Effects, AFadeThatWrapsUpwardsDoesNotEndTheEffect)
{
    // 250 + 10 = 260 is stored as 4 in a byte. Only a fade that runs out downwards ends an effect,
    // so this one lives on, nearly invisible.
    ASSERT_EQ(effect_spawn(0, 0, 1, 0, 1, 0, 250, 0, 0, 0, 0, 0, 0, 0, 10, EFFECT_ENDLESS, ET_FLASH),
              0);
    effect_update();
    EXPECT_EQ(effects[0].alpha, 4);
    EXPECT_EQ(effects[0].life, EFFECT_ENDLESS);
}

TEST_F(Effects, AnEffectOfLife2IsShownInTwoFrames)
{
    int shown = 0;
    for (int frame = 0; frame < 4; frame++) {
        // Update comes before spawn and spawn before the sort, as in a frame of the game. The
        // effect is listed with life 2 in frame 0 and life 1 in frame 1; the update of frame 2
        // takes it to 0. Updating after the spawn would cost it a frame.
        effect_update();
        // People spawn their effects after the frame's effect update.
        if (frame == 0) {
            ASSERT_EQ(spawn_at(0, 0, 3, 2), 0);
        }
        shown += order() == std::vector<int>{0};
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(effects[0].life, 0);
}

TEST_F(Effects, EffectsAreDrawnFarthestFirstAndEqualDepthsInIndexOrder)
{
    spawn_at(0, 0, 2);      // 0
    spawn_at(1, 0, 5);      // 1
    spawn_at(0, 0, -1);     // 2: behind the camera
    spawn_at(-1, 0, 5);     // 3: as deep as 1
    spawn_at(0, 3, 2);      // 4: as deep as 0
    spawn_at(0, 0, 9);      // 5: freed below, never drawn
    spawn_at(0, 0, 0);      // 6: at the camera itself, depth 0, still drawn
    effects[5].life = 0;
    // Depth is the distance along the view and not the straight distance: effect 4 is about 3.6
    // units away but has depth 2, the same as effect 0, so the two stay in index order. The list
    // closes up over the effects left out.
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 0, 4, 6}));
}

TEST_F(Effects, AnEffectAtANaNPositionIsNeverDrawnAndLeavesTheOrderAlone)
{
    spawn_at(NAN, 0, 3);    // 0: first in the search, where a NaN depth would stick
    spawn_at(0, 0, 2);      // 1
    spawn_at(0, 0, 5);      // 2
    // Comparisons with NaN are false, so a search for the deepest effect that started from one
    // would never replace it. Effect 0 must be left out before that can happen, and the other two
    // still come out by depth, 5 before 2.
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));
}

TEST_F(Effects, DepthIsMeasuredAlongTheCameraView)
{
    camera_x = 1;
    camera_y = 2;
    camera_z = 3;
    camera_yaw = 1.5707963f;   // looking along +x
    spawn_at(5, 2, 3);         // 0: 4 ahead
    spawn_at(-3, 2, 3);        // 1: 4 behind
    spawn_at(2, 2, 3);         // 2: 1 ahead
    spawn_at(3, 2, 8);         // 3: 2 ahead, well off to the side
    // The depth here is x - 1, which gives 4, -4, 1 and 2. Effect 3 lies 5 units to the side, yet
    // that does not make it deeper than effect 0.
    EXPECT_EQ(order(), (std::vector<int>{0, 3, 2}));
    // Looking down from y = 10 the depth becomes 10 - y: 8 for the four earlier effects and 10 for
    // the new one. Effect 1, behind the camera before, is now in view, hence five entries.
    camera_pitch = -1.5707963f;  // looking straight down from above them all
    camera_y = 10;
    spawn_at(1, 0, 3);           // 4: right below, the deepest
    std::vector<int> list = order();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], 4);
}

TEST_F(Effects, ALegHitMarkWaits150FramesThenFadesOutOver153)
{
    // Power 36: alpha (36 >> 1) + 135, step -1, delay 150, no countdown.
    ASSERT_EQ(wall_mark_add({1, 2, 3}, nullptr, {1, 0, 0}, 2.0f, 36 * 0.006f + 0.2f, 0,
                            (36 >> 1) + 135, -1, 14, WALL_MARK_ENDLESS, 150),
              0);
    const WallMark& mark = wall_marks[0];
    // While the delay runs, an update only uses up the delay; alpha has to stay at 18 + 135 = 153
    // throughout.
    for (int update = 1; update <= 150; update++) {
        wall_mark_update();
        ASSERT_EQ(mark.alpha, 153) << update;
    }
    EXPECT_EQ(mark.delay, 0);
    // One step of -1 per update leaves alpha at 1 after 152 updates, with the mark still alive.
    // The 153rd brings it to 0, and that is what frees the mark.
    for (int update = 1; update <= 152; update++) {
        wall_mark_update();
        ASSERT_EQ(mark.alpha, 153 - update) << update;
        ASSERT_EQ(mark.life, WALL_MARK_ENDLESS) << update;
    }
    wall_mark_update();
    EXPECT_EQ(mark.life, 0);
    // A null velocity means a mark that stays where it was put, even after 303 updates.
    EXPECT_FLOAT_EQ(mark.x, 1);
}

TEST_F(Effects, AMarkMovesDuringItsDelayAndGrowsOnlyAfterIt)
{
    Vec3 velocity = {0, -0.01f, 0};
    // The last two arguments are a life of 4 and a delay of 2, so the mark passes through both
    // phases before it ends.
    ASSERT_EQ(wall_mark_add({0, 1, 0}, &velocity, {0, 0, 1}, 0, 0.5f, 0.1f, 100, -1, 14, 4, 2), 0);
    const WallMark& mark = wall_marks[0];
    wall_mark_update();
    wall_mark_update();
    // Two moves of -0.01 have been made although the delay held back growth and fading. The third
    // update is the first to change size and alpha.
    EXPECT_FLOAT_EQ(mark.y, 0.98f);
    EXPECT_FLOAT_EQ(mark.size, 0.5f);
    wall_mark_update();
    EXPECT_FLOAT_EQ(mark.size, 0.6f);
    EXPECT_EQ(mark.alpha, 99);
    wall_mark_update();
    // The countdown runs during the delay too: two delayed updates and two normal ones use up the
    // life of 4, with alpha still far from zero.
    EXPECT_EQ(mark.life, 0);   // its countdown ran out
}

TEST_F(Effects, AFullWallMarkTableDropsTheNewMark)
{
    // As with effects, slots fill in index order and a full table refuses the newcomer with -1.
    // The x of each mark equals its slot number, so the check on the last one shows that it was
    // not overwritten.
    for (int i = 0; i < WALL_MARK_COUNT; i++)
        ASSERT_EQ(wall_mark_add({(float)i, 0, 0}, nullptr, {1, 0, 0}, 0, 0.3f, 0, 150, -1, 14, -1, 150), i);
    EXPECT_EQ(wall_mark_add({99, 0, 0}, nullptr, {1, 0, 0}, 0, 0.3f, 0, 150, -1, 14, -1, 150), -1);
    EXPECT_FLOAT_EQ(wall_marks[WALL_MARK_COUNT - 1].x, WALL_MARK_COUNT - 1);
}

TEST_F(Effects, AMarkLiesInThePlaneOfItsFace)
{
    struct Case {
        Vec3 normal;
        Vec3 first;   // before any turn
    };
    // For an upright face the first axis is world up crossed with the normal, (nz, 0, -nx): a
    // normal of (0.6, 0, 0.8) gives (0.8, 0, -0.6). For a floor or ceiling that product is zero,
    // so those two need an axis of their own, and their rows pin it down.
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, -1}},    // floor
        {{0, -1, 0}, {0, 0, 1}},    // ceiling
        {{1, 0, 0}, {0, 0, -1}},
        {{0, 0, -1}, {-1, 0, 0}},
        {{0.6f, 0, 0.8f}, {0.8f, 0, -0.6f}},
    };
    for (const Case& c : cases) {
        wall_mark_clear();
        ASSERT_EQ(wall_mark_add({0, 0, 0}, nullptr, c.normal, 0, 0.3f, 0, 150, -1, 14, -1, 150), 0);
        const WallMark& m = wall_marks[0];
        SCOPED_TRACE(testing::Message() << c.normal.x << "," << c.normal.y << "," << c.normal.z);
        EXPECT_NEAR(m.ux, c.first.x, 1e-5f);
        EXPECT_NEAR(m.uy, c.first.y, 1e-5f);
        EXPECT_NEAR(m.uz, c.first.z, 1e-5f);
        // Each pass empties the table and adds one mark, so it lands in slot 0 again and the
        // reference m shows the new mark. The axes must stay of unit length, in the plane of the
        // face and square to each other at any angle.
        for (float angle : {0.0f, 1.0f, 2.5f}) {
            wall_mark_clear();
            wall_mark_add({0, 0, 0}, nullptr, c.normal, angle, 0.3f, 0, 150, -1, 14, -1, 150);
            Vec3 u = {m.ux, m.uy, m.uz}, w = {m.wx, m.wy, m.wz};
            EXPECT_NEAR(vec3_length(u), 1, 1e-5f);
            EXPECT_NEAR(vec3_length(w), 1, 1e-5f);
            EXPECT_NEAR(vec3_dot(u, c.normal), 0, 1e-5f);
            EXPECT_NEAR(vec3_dot(w, c.normal), 0, 1e-5f);
            EXPECT_NEAR(vec3_dot(u, w), 0, 1e-5f);
            // The turn is made within the plane, so the angle between the turned and the unturned
            // axis is the angle passed in. The cosine fixes how far it turned, not in which
            // direction.
            EXPECT_NEAR(vec3_dot(u, c.first), cosf(angle), 1e-5f);
        }
    }
}

TEST_F(Effects, AMarksSecondAxisIsTheFirstTurnedByTheRightHandRuleAboutTheNormal)
{
    // w = n x u: the fan u, w, -u, -w then winds clockwise as seen from in front of
    // the face, the winding the device keeps with back faces culled.
    const Vec3 normals[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {0.6f, 0, 0.8f},
                            {0, 0.6f, -0.8f}};
    for (const Vec3& n : normals) {
        for (float angle : {0.0f, 1.0f, 4.0f}) {
            wall_mark_clear();
            ASSERT_EQ(wall_mark_add({0, 0, 0}, nullptr, n, angle, 0.3f, 0, 150, -1, 14, -1, 150), 0);
            const WallMark& m = wall_marks[0];
            // For an unturned mark on a floor, n = (0, 1, 0) and u = (0, 0, -1) give w = (-1, 0,
            // 0). The opposite sign would still pass the right-angle checks of the test before,
            // but would reverse the winding.
            Vec3 w = vec3_cross(n, {m.ux, m.uy, m.uz});
            SCOPED_TRACE(testing::Message() << n.x << "," << n.y << "," << n.z << " " << angle);
            EXPECT_NEAR(m.wx, w.x, 1e-5f);
            EXPECT_NEAR(m.wy, w.y, 1e-5f);
            EXPECT_NEAR(m.wz, w.z, 1e-5f);
        }
    }
}

// The random turn every recipe starts from: a whole number of degrees below 360.
void expect_whole_degree_turn(const Effect& effect)
{
    // Turned back into degrees, the angle must lie close to a whole number. The limit of 359.5
    // leaves room for rounding at 359 and still rejects a full turn of 360.
    float degrees = effect.angle / 0.017453289f;
    EXPECT_GE(effect.angle, 0);
    EXPECT_LT(degrees, 359.5f);
    EXPECT_NEAR(degrees, roundf(degrees), 1e-3f);
}

// The columns of the bullet and blast recipes that no draw changes; none falls or
// darkens.
void expect_recipe_columns(const Effect& e, float spin, float growth, int alpha_step, int life,
                           int texture)
{
    EXPECT_EQ(e.gravity, 0);
    EXPECT_FLOAT_EQ(e.spin, spin);
    EXPECT_FLOAT_EQ(e.growth, growth);
    EXPECT_EQ(e.darkness_step, 0);
    EXPECT_EQ(e.alpha_step, alpha_step);
    EXPECT_EQ(e.life, life);
    EXPECT_EQ(e.texture, texture);
    expect_whole_degree_turn(e);
}

TEST_F(Effects, EachBulletRecipeSpawnsItsRowOfTheTable)
{
    struct Row {
        const char* name;
        void (*spawn)(const Vec3& at, const Vec3& step);
        float size;
        int darkness, alpha;
        float along, lift;   // velocity = along x step + (0, lift, 0)
        float growth;
        int alpha_step, life, texture;
    };
    // The blood puff takes its growth as a third argument, so a lambda without captures adapts it
    // to the common signature. The two recipes that spawn a pair have a second row with a null
    // call, and the rows must follow the order in which the effects are spawned.
    const Row rows[] = {
        {"grey puff", effect_grey_puff, 0.3f, 20, 120, -0.12f, 0.01f, 0.03f, -5, 24, ET_SMOKE},
        {"blood puff", [](const Vec3& at, const Vec3& step) { effect_blood_puff(at, step, 0.05f); },
         0.15f, 0, 240, -0.1f, 0, 0.05f, -12, 20, ET_BLOOD},
        {"exit blood", effect_exit_blood, 0.08f, 0, 240, 0.6f, 0, 0.06f, -24, 10, ET_BLOOD},
        {"article puff back", effect_article_puffs, 0.1f, 10, 160, -0.12f, 0.01f, 0.01f, -12, 255, ET_SMOKE},
        {"article puff on", nullptr, 0.1f, 10, 160, 0.12f, 0.01f, 0.01f, -12, 255, ET_SMOKE},
        {"block puff", effect_block_puff, 0.15f, 20, 160, -0.12f, 0.01f, 0.01f, -8, 20, ET_SMOKE},
        {"block exit puff", effect_block_exit_puff, 0.15f, 20, 160, 0.25f, 0.01f, 0.01f, -8, 20, ET_SMOKE},
        {"thin wall back", effect_thin_wall_puffs, 0.12f, 20, 150, -0.1f, 0.01f, 0.01f, -9, 255, ET_SMOKE},
        {"thin wall on", nullptr, 0.12f, 20, 150, 0.2f, 0.01f, 0.01f, -9, 255, ET_SMOKE},
    };
    // The step differs on each axis and is negative on one, so a swapped axis or a lost sign
    // changes the expected velocity.
    const Vec3 at = {1, 2, 3}, step = {0.1f, -0.05f, 0.2f};
    const int row_count = sizeof rows / sizeof rows[0];
    int index = 0;
    for (int r = 0; r < row_count; r++) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.name);
        if (row.spawn) {  // a row without a call is a further effect of the one before
            effect_clear();
            index = 0;
            row.spawn(at, step);
            // Counts the rows that belong to this call. For the article puffs made ends at 2, so
            // slots 0 and 1 are compared with rows and slot 2 must still be free.
            int made = 1;
            while (r + made < row_count && !rows[r + made].spawn)
                made++;
            EXPECT_EQ(effects[made].life, 0) << "one effect too many";
        }
        const Effect& e = effects[index++];
        ASSERT_NE(e.life, 0);
        EXPECT_EQ(e.x, at.x);
        EXPECT_EQ(e.y, at.y);
        EXPECT_EQ(e.z, at.z);
        EXPECT_FLOAT_EQ(e.size, row.size);
        EXPECT_EQ(e.darkness, row.darkness);
        EXPECT_EQ(e.alpha, row.alpha);
        EXPECT_NEAR(e.vx, row.along * step.x, 1e-6f);
        // For the grey puff this is -0.12 x -0.05 + 0.01 = 0.016: the lift is added once and is
        // not scaled by the step.
        EXPECT_NEAR(e.vy, row.along * step.y + row.lift, 1e-6f);
        EXPECT_NEAR(e.vz, row.along * step.z, 1e-6f);
        expect_recipe_columns(e, 0, row.growth, row.alpha_step, row.life, row.texture);
    }
}

TEST_F(Effects, ABloodDropFallsFromARandomSizeSpeedAndLife)
{
    // The draws are random, so sixty drops are tested against the limits of each range instead of
    // one drop against fixed values.
    for (int i = 0; i < 60; i++)
        effect_blood_drop({1, 2, 3});
    for (int i = 0; i < 60; i++) {
        const Effect& e = effects[i];
        SCOPED_TRACE(i);
        // Sizes come in steps of 0.04 around 0.16, from 0.08 to 0.24. Dividing the difference by
        // the step must give a whole number from -2 to 2.
        float size_step = (e.size - 0.16f) / 0.04f;
        EXPECT_NEAR(size_step, roundf(size_step), 1e-4f);
        EXPECT_LE(fabsf(size_step), 2.0001f);
        EXPECT_LE(fabsf(e.vx), 0.0600001f);
        // The upward speed is 0.03 with a spread of 0.06 either way, so a drop may start out
        // falling, at down to -0.03.
        EXPECT_GE(e.vy, 0.03f - 0.0600001f);
        EXPECT_LE(e.vy, 0.03f + 0.0600001f);
        EXPECT_LE(fabsf(e.vz), 0.0600001f);
        EXPECT_FLOAT_EQ(e.gravity, -0.01f);
        EXPECT_EQ(e.spin, 0);
        EXPECT_FLOAT_EQ(e.growth, 0.01f);
        EXPECT_EQ(e.darkness, 0);
        EXPECT_EQ(e.alpha, 255);
        EXPECT_EQ(e.alpha_step, -5);
        EXPECT_GE(e.life, 17);
        EXPECT_LE(e.life, 27);
        EXPECT_EQ(e.texture, ET_BLOOD);
        expect_whole_degree_turn(e);
    }
}

TEST_F(Effects, AnExplosionThrowsOutItsFlashFourSmokesAndTheShockPuff)
{
    const Vec3 g = {5, 1, -2};
    effect_explosion(g);
    struct Row {
        const char* name;
        float offset_x, offset_y;   // largest offset from the blast
        float size, size_spread;
        int darkness, alpha;
        float drift_x, rise, rise_spread;   // velocity: x and z within drift_x, y rise +- spread
        float spin, growth;
        int alpha_step, life, texture;
    };
    // One degree in radians: the two turning smokes spin by this much per update in opposite
    // directions.
    const float d = 0.017453289f;
    const Row rows[] = {
        {"flash", 0, 0, 2.0f, 0, 0, 160, 0, 0, 0, 0, 0, 0, 2, ET_FLASH},
        {"dark smoke", 0, 0, 1.8f, 0, 220, 150, 0, 0.01f, 0, 0, 0.01f, -3, 50, ET_SMOKE},
        {"grey smoke", 0.03f, 0.02f, 3, 0.5f, 0, 120, 0.02f, 0.01f, 0.01f, 0, 0.015f, -1, 120, ET_SMOKE},
        {"smoke turning on", 0.06f, 0.05f, 3, 1.0f, 0, 100, 0.03f, 0.01f, 0.02f, d, 0.01f, -1, 100, ET_SMOKE},
        {"smoke turning back", 0.06f, 0.05f, 3, 1.0f, 0, 100, 0.03f, 0.01f, 0.02f, -d, 0.01f, -1, 100, ET_SMOKE},
        {"shock puff", 0, 0, 3.0f, 0, 0, 60, 0, 0, 0, 0, 0.5f, -10, 255, ET_SMOKE},
    };
    const float tiny = 1e-5f;
    // The rows stand in spawn order, so row i describes slot i of the table the fixture emptied.
    // Columns with a spread of 0 are in effect exact values, as only the rounding margin remains.
    for (int i = 0; i < 6; i++) {
        const Row& row = rows[i];
        const Effect& e = effects[i];
        SCOPED_TRACE(row.name);
        EXPECT_LE(fabsf(e.x - g.x), row.offset_x + tiny);
        EXPECT_LE(fabsf(e.y - g.y), row.offset_y + tiny);
        // The sideways spread holds for x and z alike, so one column serves both; the same goes
        // for drift_x below.
        EXPECT_LE(fabsf(e.z - g.z), row.offset_x + tiny);
        EXPECT_LE(fabsf(e.size - row.size), row.size_spread + tiny);
        EXPECT_EQ(e.darkness, row.darkness);
        EXPECT_EQ(e.alpha, row.alpha);
        EXPECT_LE(fabsf(e.vx), row.drift_x + tiny);
        EXPECT_LE(fabsf(e.vy - row.rise), row.rise_spread + tiny);
        EXPECT_LE(fabsf(e.vz), row.drift_x + tiny);
        expect_recipe_columns(e, row.spin, row.growth, row.alpha_step, row.life, row.texture);
    }
    EXPECT_EQ(effects[6].life, 0);
}

TEST_F(Effects, ABlastWoundBleedsWithEffectsOnAndSmokesWithThemOff)
{
    struct Row {
        int effects;
        float size;
        int alpha;
        float growth;
        int alpha_step, texture;
    };
    const Row rows[] = {{1, 0.2f, 240, 0.08f, -20, ET_BLOOD}, {0, 0.4f, 120, 0.03f, -10, ET_SMOKE}};
    for (const Row& row : rows) {
        // Without this the second wound would go into slot 1 and the checks would read the first
        // one again.
        effect_clear();
        config.effects = (uint8_t)row.effects;
        effect_blast_wound({1, 2, 3});
        const Effect& e = effects[0];
        SCOPED_TRACE(row.effects);
        EXPECT_FLOAT_EQ(e.size, row.size);
        EXPECT_EQ(e.darkness, 0);
        EXPECT_EQ(e.alpha, row.alpha);
        EXPECT_EQ(e.vx, 0);
        EXPECT_EQ(e.vy, 0);
        EXPECT_EQ(e.vz, 0);
        expect_recipe_columns(e, 0, row.growth, row.alpha_step, 255, row.texture);
        EXPECT_EQ(effects[1].life, 0);
    }
    // The setting is a global that the fixture does not reset, so it is left switched off for the
    // article puff below and for the tests that follow.
    config.effects = 0;

    effect_clear();
    effect_blast_article({1, 2, 3});
    const Effect& puff = effects[0];
    EXPECT_FLOAT_EQ(puff.size, 0.25f);
    EXPECT_EQ(puff.darkness, 10);
    EXPECT_EQ(puff.alpha, 180);
    EXPECT_FLOAT_EQ(puff.vy, 0.01f);
    expect_recipe_columns(puff, 0, 0.04f, -12, 255, ET_SMOKE);
}

// Drawing on the recording device, with a texture of its own in each effect slot.
class EffectDrawing : public Effects {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so it has to be called explicitly; otherwise
        // effects and camera angles from an earlier test would leak into the recorded draws.
        Effects::SetUp();
        headless_gfx_reset();
        ASSERT_EQ(gfx_create(0), 1);
        const uint32_t white = 0xffffffff;
        // Each slot gets its own texture, so the handle recorded with a draw tells which slot was
        // bound. The device must exist before this, and the scene is opened last.
        for (int slot = ET_SMOKE; slot <= ET_CASE; slot++)
            texture_slots[slot] = gfx_texture_create(1, 1, 1, &white);
        gfx_begin_scene();
    }
    void TearDown() override
    {
        // Closing goes in reverse order: the scene, then the textures, then the device they belong
        // to. The error count is read after the scene has ended, so each drawing test also checks
        // that the device was used correctly.
        gfx_end_scene();
        EXPECT_EQ(headless_gfx_errors, 0);
        for (int slot = ET_SMOKE; slot <= ET_CASE; slot++)
            texture_release(slot);
        gfx_destroy();
    }
};

Vec3 through(const GfxMatrix& matrix, float x, float y, float z)
{
    float out[3];
    gfx_matrix_transform_point(matrix, x, y, z, out);
    return {out[0], out[1], out[2]};
}

// A square of a recorded draw: its corners in the order of the fan they stand for,
// as recorded and carried into world space by the draw's world transform.
struct Square {
    // The recorded corner keeps colour and texture coordinates; the world position is held
    // separately because the vertex itself may be in the square's own space.
    GfxVertex corner[4];
    Vec3 at[4];
    int texture;
};

int same_vertex(const GfxVertex& a, const GfxVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.colour == b.colour && a.u == b.u && a.v == b.v;
}

// The squares of the recorded world draws in drawing order. Each draw is a triangle
// list whose squares are the triangles (0, 1, 2) and (0, 2, 3) of their corners.
std::vector<Square> squares_drawn(void)
{
    std::vector<Square> out;
    for (int n = 0; n < headless_draw_count; n++) {
        const HeadlessDraw& draw = headless_draws[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(draw.kind, HD_WORLD);
        EXPECT_EQ(draw.primitive, GP_TRIANGLE_LIST);
        EXPECT_EQ(draw.vertex_count % SQUARE_VERTICES, 0);
        const GfxVertex* v = headless_draw_vertices(draw);
        // Adds a failure and goes on with the next draw. The list then comes back short, which the
        // callers catch by asserting its size before they index it.
        if (!v) {
            ADD_FAILURE() << "no vertices kept";
            continue;
        }
        for (int first = 0; first + SQUARE_VERTICES <= draw.vertex_count; first += SQUARE_VERTICES) {
            const GfxVertex* t = v + first;
            // The two triangles share the diagonal from corner 0 to corner 2, so vertices 3 and 4
            // repeat vertices 0 and 2. That leaves vertices 0, 1, 2 and 5 as the four corners.
            EXPECT_TRUE(same_vertex(t[3], t[0]) && same_vertex(t[4], t[2]));
            Square square;
            const GfxVertex* corners[4] = {&t[0], &t[1], &t[2], &t[5]};
            for (int i = 0; i < 4; i++) {
                square.corner[i] = *corners[i];
                // Using the transform recorded with this draw gives the same world positions
                // whether the square was recorded in its own space or already placed in the world.
                square.at[i] = through(draw.transforms[GT_WORLD], corners[i]->x, corners[i]->y, corners[i]->z);
            }
            square.texture = draw.texture;
            out.push_back(square);
        }
    }
    return out;
}

Vec3 centre_of(const Square& square)
{
    Vec3 sum = {0, 0, 0};
    for (const Vec3& at : square.at)
        sum = vec3_add(sum, at);
    return vec3_scale(sum, 0.25f);
}

// The square's own +y and +x in world space, from its corners (s, s), (s, -s), (-s, s).
Vec3 square_up(const Square& square)
{
    // (s, s) less (s, -s) is (0, 2s), and in the helper below (s, s) less (-s, s) is (2s, 0). This
    // holds for effect squares only; the corners of a wall mark lie along its axes instead.
    Vec3 up = vec3_sub(square.at[0], square.at[1]);
    vec3_normalize(up);
    return up;
}

Vec3 square_right(const Square& square)
{
    Vec3 right = vec3_sub(square.at[0], square.at[3]);
    vec3_normalize(right);
    return right;
}

TEST_F(EffectDrawing, EachEffectIsATintedSquareFacingTheCameraFromFarToNear)
{
    camera_x = 1;
    camera_y = 1.5f;
    camera_z = -2;
    camera_yaw = 0.7f;
    camera_pitch = -0.3f;
    camera_roll = 0.2f;
    // The direction the camera looks in: +z at zero angles, turning towards +x with yaw and
    // downwards with a negative pitch, while roll does not affect it. The three effects are placed
    // along it at depths 2, -3 and 6.
    Vec3 view = {sinf(camera_yaw) * cosf(camera_pitch), sinf(camera_pitch),
                 cosf(camera_yaw) * cosf(camera_pitch)};
    Vec3 near_spot = vec3_add({camera_x, camera_y, camera_z}, vec3_scale(view, 2));
    Vec3 far_spot = vec3_add({camera_x, camera_y, camera_z}, vec3_scale(view, 6));
    Vec3 behind = vec3_add({camera_x, camera_y, camera_z}, vec3_scale(view, -3));
    effect_spawn(near_spot.x, near_spot.y, near_spot.z, 0.4f, 0.25f, 55, 180, 0, 0, 0, 0, 0, 0,
                 0, 0, 10, ET_BLOOD);
    effect_spawn(behind.x, behind.y, behind.z, 0, 1, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 10, ET_SMOKE);
    effect_spawn(far_spot.x, far_spot.y, far_spot.z, 0, 0.5f, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0, 10,
                 ET_FLASH);
    effect_draw();

    ASSERT_EQ(headless_draw_count, 2);  // two textures, one draw each
    std::vector<Square> squares = squares_drawn();
    ASSERT_EQ(squares.size(), 2u);
    // The expected values are listed in drawing order, so the far flash spawned last comes first
    // and the near blood second. The effect behind the camera has no entry.
    const float sizes[2] = {0.5f, 0.25f};
    const float angles[2] = {0, 0.4f};
    const Vec3 spots[2] = {far_spot, near_spot};
    const int textures[2] = {texture_slots[ET_FLASH], texture_slots[ET_BLOOD]};
    // The far effect has alpha 90 = 0x5a and darkness 0, hence white. The near one has alpha 180 =
    // 0xb4 and darkness 55, so each colour channel is 255 - 55 = 200 = 0xc8.
    const uint32_t colours[2] = {0x5affffff, 0xb4c8c8c8};   // alpha, then 255 - darkness
    for (int n = 0; n < 2; n++) {
        const Square& square = squares[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(square.texture, textures[n]);
        const float s = sizes[n];
        // Where the square's own transform puts its corners: turned about z by the
        // angle less the roll and a half turn, then by B, then moved to the effect.
        const GfxMatrix own = gfx_matrix_multiply(
            gfx_matrix_rotation_yaw_pitch_roll(camera_yaw + 3.141592f, camera_pitch + 3.141592f,
                                               angles[n] - camera_roll + 3.141592f),
            gfx_matrix_translation(spots[n].x, spots[n].y, spots[n].z));
        const float local[4][2] = {{s, s}, {s, -s}, {-s, -s}, {-s, s}};
        const float uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        Vec3 centre = centre_of(square);
        EXPECT_NEAR(vec3_length(vec3_sub(centre, spots[n])), 0, 1e-4f);
        for (int i = 0; i < 4; i++) {
            Vec3 expected = through(own, local[i][0], local[i][1], 0);
            EXPECT_NEAR(vec3_length(vec3_sub(square.at[i], expected)), 0, 1e-5f) << i;
            EXPECT_EQ(square.corner[i].colour, colours[n]);
            EXPECT_EQ(square.corner[i].u, uv[i][0]);
            EXPECT_EQ(square.corner[i].v, uv[i][1]);
            // Every corner lies in the plane square to the line of sight.
            Vec3 arm = vec3_sub(square.at[i], centre);
            EXPECT_NEAR(vec3_dot(arm, view), 0, 1e-4f);
            // The size is half a side, so a corner lies s times the root of 2 from the centre:
            // about 0.707 for size 0.5.
            EXPECT_NEAR(vec3_length(arm), s * sqrtf(2), 1e-4f);
        }
    }
}

TEST_F(EffectDrawing, EffectsInARowWithOneTextureShareADrawAndANewTextureStartsTheNext)
{
    // Along the view from far to near: smoke, smoke, blood, smoke, smoke; one behind.
    const float depths[6] = {4, 10, -3, 6, 8, 2};
    const int kinds[6] = {ET_SMOKE, ET_SMOKE, ET_SMOKE, ET_BLOOD, ET_SMOKE, ET_SMOKE};
    for (int i = 0; i < 6; i++)
        effect_spawn(0.1f * i, 0, depths[i], 0.3f * i, 0.2f, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 10,
                     kinds[i]);
    effect_draw();

    // From far to near the effects are 1, 4, 3, 0 and 5, which makes runs of two smokes, one blood
    // and two smokes. Joining the smokes into a single draw would break the far-to-near order that
    // blending depends on.
    ASSERT_EQ(headless_draw_count, 3);
    EXPECT_EQ(headless_draws[0].texture, texture_slots[ET_SMOKE]);
    EXPECT_EQ(headless_draws[0].vertex_count, 2 * SQUARE_VERTICES);
    EXPECT_EQ(headless_draws[1].texture, texture_slots[ET_BLOOD]);
    EXPECT_EQ(headless_draws[1].vertex_count, SQUARE_VERTICES);
    EXPECT_EQ(headless_draws[2].texture, texture_slots[ET_SMOKE]);
    EXPECT_EQ(headless_draws[2].vertex_count, 2 * SQUARE_VERTICES);
    std::vector<Square> squares = squares_drawn();
    ASSERT_EQ(squares.size(), 4u + 1u);
    const int drawn[5] = {1, 4, 3, 0, 5};  // effect indices, far to near
    for (int n = 0; n < 5; n++) {
        // Every effect has its own x and depth, so comparing centres shows which effect each
        // square came from and that the order also holds inside a shared draw.
        const Effect& effect = effects[drawn[n]];
        EXPECT_NEAR(vec3_length(vec3_sub(centre_of(squares[n]), {effect.x, effect.y, effect.z})), 0,
                    1e-5f) << n;
    }
}

TEST_F(EffectDrawing, AnUnturnedEffectStandsUprightBeforeAnUnrolledCamera)
{
    camera_yaw = 2.1f;
    // Four units straight ahead for this yaw, so the square is seen face on.
    spawn_at(sinf(2.1f) * 4, 0, cosf(2.1f) * 4);
    effect_draw();
    ASSERT_EQ(headless_draw_count, 1);
    std::vector<Square> squares = squares_drawn();
    ASSERT_EQ(squares.size(), 1u);
    // The square's +y (the texture's top edge, v = 0) points up, its +x (u = 1) to the
    // camera's right, (cos yaw, 0, -sin yaw): the picture is neither upside down nor
    // mirrored.
    Vec3 up = square_up(squares[0]);
    Vec3 right = square_right(squares[0]);
    EXPECT_NEAR(up.y, 1, 1e-5f);
    EXPECT_NEAR(right.x, cosf(2.1f), 1e-5f);
    EXPECT_NEAR(right.y, 0, 1e-5f);
    EXPECT_NEAR(right.z, -sinf(2.1f), 1e-5f);
}

TEST_F(EffectDrawing, AnEffectStaysUprightOnTheScreenOfARolledCamera)
{
    camera_yaw = 0.7f;
    camera_pitch = -0.3f;
    camera_roll = 0.4f;
    Vec3 view = {0, 0, 1}, up = {0, 1, 0};
    // Turns the camera's own forward and up axes into world space in place, roll first, then
    // pitch, then yaw. The expected top edge thus comes from the camera angles and not from the
    // square's transform.
    vec3_rotate_zxy(view, camera_roll, camera_pitch, camera_yaw);
    vec3_rotate_zxy(up, camera_roll, camera_pitch, camera_yaw);
    spawn_at(view.x * 4, view.y * 4, view.z * 4);
    effect_draw();
    ASSERT_EQ(headless_draw_count, 1);
    std::vector<Square> squares = squares_drawn();
    ASSERT_EQ(squares.size(), 1u);
    // The square's top (v = 0) is the camera's up: the picture turns with the view
    // instead of twice as far, or against it.
    Vec3 top = square_up(squares[0]);
    EXPECT_NEAR(top.x, up.x, 1e-5f);
    EXPECT_NEAR(top.y, up.y, 1e-5f);
    EXPECT_NEAR(top.z, up.z, 1e-5f);
}

TEST_F(EffectDrawing, AWallMarkIsWoundToFaceTheViewerInFrontOfItsFace)
{
    const Vec3 normals[] = {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0.6f, 0, 0.8f}};
    for (const Vec3& n : normals) {
        wall_mark_clear();
        // Drops the draws of the previous normal while the device and its open scene stay as they
        // are, so the count of 1 below holds on every pass.
        headless_draws_clear();
        wall_mark_add({0, 0, 0}, nullptr, n, 0.5f, 0.5f, 0, 150, -1, ET_BLOOD, -1, 150);
        draw_wall_marks();
        ASSERT_EQ(headless_draw_count, 1);
        std::vector<Square> squares = squares_drawn();
        ASSERT_EQ(squares.size(), 1u);
        // An eye 3 units out along the normal, looking back at the mark.
        Vec3 eye = vec3_scale(n, 3);
        // For a floor the eye looks straight down, and an up vector along the line of sight would
        // give the view no defined orientation, so z takes its place there.
        Vec3 up = n.y != 0 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        GfxMatrix camera = gfx_matrix_multiply(
            gfx_matrix_look_at(eye.x, eye.y, eye.z, 0, 0, 0, up.x, up.y, up.z),
            gfx_matrix_perspective(1.1f, 4.0f / 3, 0.1f, 80));
        float screen[4][3];
        for (int i = 0; i < 4; i++) {
            const Vec3& at = squares[0].at[i];
            gfx_matrix_transform_point(camera, at.x, at.y, at.z, screen[i]);
        }
        // The signed area on the screen (x right, y up) is negative when clockwise.
        float area = 0;
        // Sums the cross products of neighbouring corners, which is twice the signed area. The
        // clockwise corners (0, 1), (1, 0), (0, -1), (-1, 0) give -1 four times, so -4; only the
        // sign matters here.
        for (int i = 0; i < 4; i++) {
            const float* a = screen[i];
            const float* b = screen[(i + 1) % 4];
            area += a[0] * b[1] - b[0] * a[1];
        }
        EXPECT_LT(area, 0) << n.x << "," << n.y << "," << n.z;
    }
}

TEST_F(EffectDrawing, WallMarksAreWhiteSquaresOnTheirFaceWithTheAlphaTestOn)
{
    // The marks are drawn without an update, with their delay of 150 still to run: a waiting mark
    // is already visible at its full alpha.
    wall_mark_add({1, 2, 3}, nullptr, {0, 1, 0}, 0, 0.5f, 0, 153, -1, ET_BLOOD, -1, 150);
    wall_mark_add({4, 5, 6}, nullptr, {1, 0, 0}, 0, 0.5f, 0, 100, -1, ET_BLOOD, -1, 150);
    wall_mark_add({-1, 0, 2}, nullptr, {0, 0, -1}, 0.3f, 0.25f, 0, 200, -1, ET_BLOOD, -1, 150);
    wall_mark_add({2, 1, 0}, nullptr, {-1, 0, 0}, 1.1f, 0.4f, 0, 90, -1, ET_SMOKE, -1, 150);
    // The slot is emptied but the others do not move up, so the remaining marks keep indices 0, 2
    // and 3. The blood marks 0 and 2 then follow each other and can share a draw.
    wall_marks[1].life = 0;   // gone: not drawn
    draw_wall_marks();

    // The alpha test is switched on for the marks and off again afterwards, so later draws do not
    // inherit it. The state recorded with each draw below shows that it was on at the time.
    EXPECT_EQ(headless_states[GFX_ALPHA_TEST], 0);
    // The two blood marks in one draw, the smoke mark in the next.
    ASSERT_EQ(headless_draw_count, 2);
    EXPECT_EQ(headless_draws[0].vertex_count, 2 * SQUARE_VERTICES);
    EXPECT_EQ(headless_draws[1].vertex_count, SQUARE_VERTICES);
    for (int n = 0; n < 2; n++) {
        EXPECT_EQ(headless_draws[n].states[GFX_ALPHA_TEST], 1);
        EXPECT_EQ(headless_draws[n].alpha_reference, 1);
    }
    std::vector<Square> squares = squares_drawn();
    ASSERT_EQ(squares.size(), 3u);
    const int marks[3] = {0, 2, 3};
    for (int n = 0; n < 3; n++) {
        const Square& square = squares[n];
        const WallMark& mark = wall_marks[marks[n]];
        SCOPED_TRACE(n);
        EXPECT_EQ(square.texture, texture_slots[mark.texture]);
        // Each axis scaled by the size reaches from the centre to a corner, so a mark's size is
        // half its diagonal, whereas an effect's size is half its side.
        const Vec3 u = vec3_scale({mark.ux, mark.uy, mark.uz}, mark.size);
        const Vec3 w = vec3_scale({mark.wx, mark.wy, mark.wz}, mark.size);
        const Vec3 centre = {mark.x, mark.y, mark.z};
        const Vec3 expected[4] = {vec3_add(centre, u), vec3_add(centre, w), vec3_sub(centre, u),
                                  vec3_sub(centre, w)};
        const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(vec3_length(vec3_sub(square.at[i], expected[i])), 0, 1e-5f) << i;
            // A mark has no darkness, so its colour stays white and only alpha varies: 153 gives
            // 0x99ffffff.
            EXPECT_EQ(square.corner[i].colour, (uint32_t)mark.alpha << 24 | 0xffffff);
            EXPECT_EQ(square.corner[i].u, uv[i][0]);
            EXPECT_EQ(square.corner[i].v, uv[i][1]);
        }
    }
}

}  // namespace
