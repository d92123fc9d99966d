// Grenades: the throw, bouncing off faces, gravity and drag, the fuse, and the
// explosion's damage, push, hit direction, articles and kills; drawing.
#include <math.h>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"

namespace {

// Each test sets up its own world by throwing through grenade_spawn, calls grenade_update once or
// more, and reads the results from the global tables of grenades, people, articles, effects and
// noises. A blast needs only a fuse of 1, so one update covers the whole explosion. Tests that
// loop over cases must reset those tables, or count from a value taken before, because everything
// they read is shared. Expected numbers are worked out beside the checks rather than taken from
// the game code.
enum { CIVILIAN = 13 };
const float DOWN = -1.5707963f;

class Grenades : public WorldFixture {
protected:
    // A bomb lying still that goes off in its first update.
    int bomb(float x, float y, float z, int stat = 0)
    {
        // The speed of 0 keeps it in place and the fuse of 1 runs out in the next update. There
        // must be a free slot, as a full table gives -1 for the index.
        int index = grenade_spawn(x, y, z, 0, 0, 0, 1, 1);
        // The throw itself leaves stat at 0, so a bomb that should count for the player is marked
        // afterwards.
        grenades[index].stat = (uint8_t)stat;
        return index;
    }
    int person(float x, float y, float z)
    {
        return spawn_human(x, y, z, 0, CIVILIAN, 2, 0, 0, 0);
    }
};

TEST_F(Grenades, AThrowFliesAlongItsAimAndFacesBackward)
{
    ASSERT_EQ(grenade_spawn(1, 2, 3, 0.5f, 0.25f, 0.8f, 1, 1), 0);
    const Grenade& grenade = grenades[0];
    EXPECT_NEAR(grenade.vx, 0.8f * cosf(0.25f) * sinf(0.5f), 1e-6f);
    EXPECT_NEAR(grenade.vy, 0.8f * sinf(0.25f), 1e-6f);
    EXPECT_NEAR(grenade.vz, 0.8f * cosf(0.25f) * cosf(0.5f), 1e-6f);
    EXPECT_NEAR(grenade.heading, 0.5f + 3.141592f, 1e-6f);
    EXPECT_EQ(grenade.stat, 0);
    EXPECT_EQ(grenade.fuse, 1);
}

TEST_F(Grenades, AFullTableDropsTheNewThrow)
{
    for (int i = 0; i < GRENADE_COUNT; i++)
        ASSERT_EQ(grenade_spawn((float)i, 0, 0, 0, 0, 0.8f, 10, 1), i);
    // A full table refuses the throw with -1 instead of reusing the oldest slot. The last grenade
    // keeping its x shows that nothing was overwritten.
    EXPECT_EQ(grenade_spawn(99, 0, 0, 0, 0, 0.8f, 10, 1), -1);
    EXPECT_FLOAT_EQ(grenades[GRENADE_COUNT - 1].x, GRENADE_COUNT - 1);
}

TEST_F(Grenades, InFlightItFallsUnderGravityAndDrag)
{
    grenade_spawn(0, 10, 0, 0, 0, 0.5f, 5, 1);
    const Grenade& grenade = grenades[0];
    // The move uses the velocity from before this frame's gravity, so y is still 10 after the
    // first update. Then vy becomes (0 - 0.017) x 0.98 = -0.01666, and the second update lowers y
    // by that much.
    grenade_update();
    EXPECT_NEAR(grenade.z, 0.5f, 1e-6f);
    EXPECT_NEAR(grenade.vz, 0.5f * 0.98f, 1e-6f);
    EXPECT_NEAR(grenade.vy, -0.017f * 0.98f, 1e-6f);
    grenade_update();
    EXPECT_NEAR(grenade.y, 10 - 0.017f * 0.98f, 1e-6f);
    EXPECT_EQ(grenade.fuse, 3);
}

TEST_F(Grenades, TheBombOfTheFiringCodeGoesOffAtOnceAndKillsItsThrower)
{
    record_sounds(SOUND_PROBE_PATH);
    load_map({floor_box()});
    person(0, 0, 0);
    // At distance 0 the two body points would lose 22.5 x 11.33 = 255 and 22.5 x 14 = 315. Neither
    // alone can use up 500, so the check below needs both points hit at close range.
    humans[0].hp = 500;
    ASSERT_EQ(grenade_spawn(0, 1.9f, 0, 0, 0, 0.8f, 1, 1), 0);
    grenades[0].stat = 1;
    grenade_update();
    EXPECT_EQ(grenades[0].active, 0);
    EXPECT_LT(humans[0].hp, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(volumes_played(SS_EXPLOSION).size(), 1u);
    int blast_noises = 0;
    // The whole table is searched, so the check doesn't depend on which entry the blast's noise
    // lands in.
    for (const NoiseEvent& noise : noise_events)
        blast_noises += noise.tag == NOISE_NO_SIDE && noise.radius == 8.0f;
    EXPECT_EQ(blast_noises, 1);
    int flashes = 0;
    for (const Effect& effect : effects)
        flashes += effect.life && effect.texture == ET_FLASH && effect.size == 2.0f;
    EXPECT_EQ(flashes, 1);
}

TEST_F(Grenades, EachBodyPointThatSeesTheBlastTakesItsShareWithLinearFallOff)
{
    struct Case {
        const char* what;
        float low_wall_height;   // of a wall halfway, 0 for none
        int loss;
    };
    // The blast 1 above the ground, the person 10 away along z: both body points
    // 0.8 off the blast's height.
    const float distance = sqrtf(100 + 0.8f * 0.8f);
    // The distance is about 10.03, which leaves 12.47 inside the radius: 141 for the low point and
    // 174 for the head. Each share is cut to a whole number before they are added, giving 315 in
    // the open.
    const int low_share = (int)((22.5f - distance) * 11.333334f);
    const int head_share = (int)((22.5f - distance) * 14.000001f);
    const Case cases[] = {
        {"in the open", 0, low_share + head_share},
        {"feet hidden by a low wall", 1.0f, head_share},
        {"behind a wall", 3.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world_clear();
        std::vector<Block> map = {floor_box()};
        // Halfway to the person, the line from the blast at height 1 to the low point at 0.2 is at
        // 0.6, and the line to the head point at 1.8 is at 1.4. A wall of height 1 therefore
        // blocks only the first, and one of height 3 blocks both.
        if (c.low_wall_height > 0)
            map.push_back(world_box(-5, 0, 5, 5, c.low_wall_height, 5.5f));
        load_map(map);
        person(0, 0, 10);
        humans[0].hp = 1000;
        bomb(0, 1, 0);
        grenade_update();
        const Human& human = humans[0];
        EXPECT_EQ(human.hp, 1000 - c.loss);
        if (c.loss) {
            EXPECT_GT(human.vz, 0);  // pushed away from the blast
            EXPECT_NEAR(human.hit_dir, 179, 1);  // toward the blast at -z
        } else {
            EXPECT_EQ(human.vz, 0);
            EXPECT_EQ(human.hit_dir, HIT_DIR_NONE);
        }
    }
}

TEST_F(Grenades, TheBlastPushesAwayAndPointsThePersonTowardIt)
{
    person(4, 0, 0);
    bomb(0, 1, 0);
    grenade_update();
    const Human& human = humans[0];
    // Both body points 4 across and 0.8 below or above the blast.
    const float distance = sqrtf(16 + 0.64f), inside = 22.5f - distance;
    const float low_push = inside * 0.021333333f, head_push = inside * 0.016f;
    // With 18.42 inside the radius the pushes are 0.393 and 0.295, and 4 / 4.08 of their sum goes
    // along x, about 0.674.
    EXPECT_NEAR(human.vx, (low_push + head_push) * 4 / distance, 1e-4f);
    EXPECT_NEAR(human.vy, (head_push - low_push) * 0.8f / distance, 1e-4f);  // the low point is lifted
    EXPECT_NEAR(human.vz, 0, 1e-5f);
    // The person faces +z and the blast is at -x, on the left, which is the negative side of
    // hit_dir.
    EXPECT_NEAR(human.hit_dir, -90, 1);
    // The shares are 208 and 257, so hp ends at -365. It is not held at zero, which lets later
    // hits lower it further.
    EXPECT_EQ(human.hp, 100 - (int)(inside * 11.333334f) - (int)(inside * 14.000001f));
}

TEST_F(Grenades, DyingPeopleAreHurtAgainButOnlyAKillFromAboveZeroCounts)
{
    struct Case {
        const char* what;
        int state, hp, stat;
        int hurt, kills;
    };
    const Case cases[] = {
        {"the player's bomb kills", HS_ACTIVE, 100, 1, 1, 1},
        {"someone else's bomb kills", HS_ACTIVE, 100, 0, 1, 0},
        {"a person already at 0", HS_ACTIVE, 0, 1, 1, 0},
        {"a dying person", HS_DYING, -20, 1, 1, 0},
        {"a corpse", HS_DEAD, -20, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected kills are for one case alone, so the count has to start from zero each
        // time, as do the people and grenades.
        world_clear();
        person(1, 0, 0);
        humans[0].state = (uint8_t)c.state;
        humans[0].hp = (int16_t)c.hp;
        bomb(0, 1, 0, c.stat);
        grenade_update();
        // The comparison gives 0 or 1 and is matched against hurt. The push is checked the same
        // way, so damage and push have to come together or not at all.
        EXPECT_EQ(humans[0].hp < c.hp, c.hurt);
        EXPECT_EQ(humans[0].vx > 0, c.hurt);
        EXPECT_EQ(kills, c.kills);
    }
}

TEST_F(Grenades, ABlastDestroysEveryArticleItSeesWithinItsRadius)
{
    record_sounds(SOUND_PROBE_PATH);
    load_map({world_box(3, 0, -5, 4, 10, 5)});
    struct Place {
        int kind;
        float x, z;
        int hp_after;
    };
    const Place places[] = {
        {0, 0, 5, ARTICLE_WRECK_HP},     // 234 off a can's 6: once wrapped to +29 in a byte
        {0, 0, 15, ARTICLE_WRECK_HP},
        {0, 0, 22.4f, 5},                // 0.1 inside: trunc(-1.33) = -1
        {0, 0, 22.5f, 6},                // outside the radius
        {1, 0, 20, 60 - 33},             // a computer: trunc(2.5 x -13.333334)
        {0, 6, 0, 6},                    // behind the wall
    };
    // Articles stand at the blast's own height, so for those at x = 0 the distance is simply z.
    // Slots fill in table order, which lets the loop below compare by index.
    for (const Place& p : places)
        article_spawn(p.x, 1, p.z, 0, p.kind, 0);
    camera_y = 1;
    camera_z = 20;
    bomb(0, 1, 0);
    grenade_update();
    int puffs = 0;
    for (const Effect& effect : effects)
        puffs += effect.life && effect.size == 0.25f && effect.alpha == 180;
    // The four are the articles within sight and radius, two wrecked and two only damaged. The one
    // at exactly 22.5 and the one behind the wall give no puff.
    EXPECT_EQ(puffs, 4);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(articles[i].hp, places[i].hp_after) << i;
    // Each article hit sounds at 92 whether it stands or falls.
    std::vector<int> thuds = volumes_played(SS_CAN);
    ASSERT_EQ(thuds.size(), 4u);
    EXPECT_EQ(thuds[3], 92);  // the computer, at the camera
}

TEST_F(Grenades, TheFirstBounceTakesTheMoveBackAndMirrorsTheVelocityDamped)
{
    record_sounds(SOUND_PROBE_PATH);
    load_map({floor_box(), world_box(-5, 0, 3, 5, 5, 4)});
    struct Case {
        const char* what;
        float x, y, z, yaw, pitch, speed;
        Vec3 mirrored;   // unit direction after the bounce
        float square;    // of the impact: 0 grazing, 1 head-on
        int loud;
    };
    const float r = sqrtf(0.5f);
    // A bounce keeps 0.7 - 0.4 x square of the speed. Head-on at 0.5 leaves 0.15, and after
    // gravity and drag vy is (0.15 - 0.017) x 0.98 = 0.130. At 45 degrees 0.8 leaves 0.4, since
    // half the damping applies.
    const Case cases[] = {
        {"head-on into the floor", 0, 0.3f, 0, 0, DOWN, 0.5f, {0, 1, 0}, 1, 1},
        {"45 degrees into the floor", 0, 0.3f, 0, 0, DOWN / 2, 0.8f, {0, r, r}, 0.5f, 1},
        {"45 degrees into a wall", 0, 1, 2.6f, 0.7853982f, 0, 0.8f, {r, 0, -r}, 0.5f, 1},
        {"slowly into the floor", 0, 0.3f, 0, 0, DOWN, 0.4f, {0, 1, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grenade_clear();
        // Recorded sounds add up over the cases, so each case compares with the count from before
        // its own bounce.
        size_t sounds_before = volumes_played(SS_GRENADE_BOUNCE).size();
        grenade_spawn(c.x, c.y, c.z, c.yaw, c.pitch, c.speed, 10, 1);
        grenade_update();
        const Grenade& grenade = grenades[0];
        // The move that would have gone into the face is undone completely, so the grenade is back
        // where it was thrown.
        EXPECT_NEAR(grenade.x, c.x, 1e-5f);
        EXPECT_NEAR(grenade.y, c.y, 1e-5f);
        EXPECT_NEAR(grenade.z, c.z, 1e-5f);
        // The velocity after the bounce, before this frame's gravity and drag.
        const float s = c.speed * (0.7f - c.square * 0.4f);
        EXPECT_NEAR(grenade.vx, s * c.mirrored.x * 0.98f, 1e-4f);
        EXPECT_NEAR(grenade.vy, (s * c.mirrored.y - 0.017f) * 0.98f, 1e-4f);
        EXPECT_NEAR(grenade.vz, s * c.mirrored.z * 0.98f, 1e-4f);
        std::vector<int> volumes = volumes_played(SS_GRENADE_BOUNCE);
        EXPECT_EQ(volumes.size(), sounds_before + c.loud);
        if (c.loud) {
            EXPECT_GT(volumes.back(), 70);
        }
    }
}

TEST_F(Grenades, AFuseOf0WrapsAndGoesOff256FramesLater)
{
    grenade_spawn(0, 0, 0, 0, 0, 0, 0, 1);
    // The fuse is lowered before it is tested, so 0 becomes 255 in the first update. After 255
    // updates it is 1, and the next one sets the bomb off.
    for (int frame = 1; frame < 256; frame++) {
        grenade_update();
        ASSERT_EQ(grenades[0].active, 1) << frame;
    }
    EXPECT_EQ(grenades[0].fuse, 1);
    grenade_update();
    EXPECT_EQ(grenades[0].active, 0);
}

TEST_F(Grenades, ABombInFlightIsDrawnAsTheCaseBombLyingOnItsSide)
{
    const WeaponSpec& spec = weapon_spec(WEAPON_CASE_BOMB);
    start_drawing({spec.texture}, {spec.model});
    grenade_spawn(1, 2, 3, 0.4f, 0, 0.8f, 5, 1);
    grenade_spawn(5, 2, 3, 0, 0, 0.8f, 5, 1);
    // A slot that is not active must be skipped, which leaves one draw for two throws.
    grenades[1].active = 0;
    grenade_draw();
    ASSERT_EQ(headless_draw_count, 1);
    const HeadlessDraw& draw = headless_draws[0];
    expect_model_drawn(draw, spec.texture, spec.model);
    Vec3 centre = drawn_point(draw, 0, 0, 0);
    // Subtracting the centre removes the position and leaves only turn and scale. A unit step in
    // the mesh comes out 0.5 long, so the model is drawn at half size.
    Vec3 front = vec3_sub(drawn_point(draw, 0, 0, -1), centre);
    Vec3 top = vec3_sub(drawn_point(draw, 0, 1, 0), centre);
    EXPECT_NEAR(centre.x, 1, 1e-5f);
    EXPECT_NEAR(centre.z, 3, 1e-5f);
    // The mesh faces its -z: with the heading of throw + pi, along the throw.
    EXPECT_NEAR(front.x, 0.5f * sinf(0.4f), 1e-5f);
    EXPECT_NEAR(front.z, 0.5f * cosf(0.4f), 1e-5f);
    EXPECT_NEAR(top.y, 0, 1e-5f);  // on its side
}

}  // namespace
