// Bullets: flight, the three hit zones of a person and passing through people,
// articles and blocks, the thin-wall rule, near misses, blood on walls, the
// player's statistics and drawing.
#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "objects/wall_mark.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "shell/config.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"

namespace {

// The two sides must differ, because a bullet passes over people of its own side. A person spawned
// with the first type starts at 100 hit points and one with the second at 2500, and the expected
// values below count from those.
enum { CIVILIAN = 13, ROBOT = 10, SHOOTER_SIDE = 1, TARGET_SIDE = 2 };

// Tests read their records by fixed index: after a clear, the first person, bullet or article
// spawned lands in slot 0, and later ones follow in order.
class Bullets : public WorldFixture {
protected:
    // A bullet along +z from (x, y, z) of the shooter's side.
    int shoot(float x, float y, float z, int power, int penetration, int speed = 8,
              int side = SHOOTER_SIDE)
    {
        // Heading 0 and pitch 0 fly along +z. The speed counts steps of 0.25 per frame, so the
        // default 8 covers 2 units a frame. The result is the bullet's slot, or -1 when the table
        // is full.
        return bullet_spawn(x, y, z, 0, 0, speed, BULLET_LIFE, power, penetration, side);
    }
    // A person standing on y 0 with empty hands.
    int person(float x, float z, int type = CIVILIAN, int side = TARGET_SIDE)
    {
        return spawn_human(x, 0, z, 0, type, side, 0, 0, 0);
    }
    // By default this runs a fresh bullet's whole life. Updates after it has stopped do nothing to
    // it, so tests can call this without knowing when it ends.
    void fly(int frames = BULLET_LIFE)
    {
        for (int i = 0; i < frames; i++)
            bullet_update();
    }
    // Effects in use made with the texture (and, when given, the alpha).
    int effects_of(int texture, int alpha = -1)
    {
        // A life of 0 marks a free slot, whose other fields may be left over from earlier use, so
        // it is tested first. An alpha of -1 accepts any alpha.
        int count = 0;
        for (const Effect& effect : effects)
            count += effect.life && effect.texture == texture && (alpha == -1 || effect.alpha == alpha);
        return count;
    }
    // Volumes of the sounds of a bullet striking a block, either of the two.
    std::vector<int> ricochets(void)
    {
        // A strike may play either of two sounds, so both slots are gathered and the tests check
        // only volume and number.
        std::vector<int> volumes;
        for (const ProbeCall& call : sounds_played())
            if (call.slot == SS_HIT_BLOCK || call.slot == SS_HIT_BLOCK_2)
                volumes.push_back(call.volume);
        return volumes;
    }
    int noises_of(float radius)
    {
        // Radii are compared exactly. The callers pass whole numbers, which a float holds without
        // rounding. A noise that carries a side is left out.
        int count = 0;
        for (const NoiseEvent& noise : noise_events)
            count += noise.tag == NOISE_NO_SIDE && noise.radius == radius;
        return count;
    }
};

TEST_F(Bullets, ABulletInOpenAirFliesItsStepsForItsLifeAndIsThenFree)
{
    // The heading is a quarter turn, so level flight goes along +x and z stays at 3. Speed 10
    // gives 2.5 units a frame, and a life of 3 gives 7.5 in total.
    ASSERT_EQ(bullet_spawn(1, 2, 3, 1.5707963f, 0.5f, 10, 3, 30, 1, 1), 0);
    const Bullet& bullet = bullets[0];
    EXPECT_EQ(bullet.last_hit, -1);
    EXPECT_EQ(bullet.stat, BS_OTHER);
    fly(1);
    // 10 steps of 0.25 along the heading, tilted up by the pitch.
    EXPECT_NEAR(bullet.x, 1 + 2.5f * cosf(0.5f), 1e-4f);
    // The pitch splits the 2.5 units between level and height: cos 0.5 of them go along x and sin
    // 0.5 go up, so a positive pitch climbs.
    EXPECT_NEAR(bullet.y, 2 + 2.5f * sinf(0.5f), 1e-4f);
    EXPECT_NEAR(bullet.z, 3, 1e-4f);
    EXPECT_EQ(bullet.life, 2);
    fly(2);
    EXPECT_EQ(bullet.life, 0);
    EXPECT_NEAR(bullet.x, 1 + 7.5f * cosf(0.5f), 1e-4f);
    fly(1);  // free: it moves no more
    EXPECT_NEAR(bullet.x, 1 + 7.5f * cosf(0.5f), 1e-4f);
}

TEST_F(Bullets, AFullTableDropsTheNewBullet)
{
    // Each bullet gets an x equal to its slot, so a record overwritten by the refused bullet at x
    // 99 would show.
    for (int i = 0; i < BULLET_COUNT; i++)
        ASSERT_EQ(shoot((float)i, 1, 0, 30, 0), i);
    EXPECT_EQ(shoot(99, 1, 0, 30, 0), -1);
    // The last slot still holds its own bullet: the refusal replaced nothing.
    EXPECT_FLOAT_EQ(bullets[BULLET_COUNT - 1].x, BULLET_COUNT - 1);
}

TEST_F(Bullets, EachZoneHasItsReachHeightDamageSpreadSoundAndNoise)
{
    record_sounds(SOUND_PROBE_PATH);
    struct Case {
        const char* zone;
        float x, y;          // of the bullet; the person stands at z 2
        float hit_z;         // the first step in the zone
        int hit;
        int spread, volume;
        float noise;
        int hp_low, hp_high;  // after a hit of power 30 on 100 hit points
    };
    // The cases sit on both sides of each limit. Reaches are 0.26 for legs, 0.24 for body and 0.15
    // for head; the zones change at heights 1.05 and 1.75 and end at 2.04. Legs take 0.7 of the
    // power plus up to 5 (21 to 26 of 30), the body all of it plus up to 7. A head hit ignores the
    // hit points and leaves minus twice the power, less up to 15: -60 to -75.
    const Case cases[] = {
        {"legs at the feet", 0.25f, 0, 2, 1, 8, 65, 4.0f, 74, 79},
        {"legs at the knee", 0, 1.04f, 1.75f, 1, 8, 65, 4.0f, 74, 79},
        {"beside the legs", 0.27f, 0.5f, 2, 0, 0, 0, 0, 100, 100},
        {"body at the hip", 0, 1.05f, 2, 1, 10, 70, 5.0f, 63, 70},
        {"body at the neck", 0.23f, 1.74f, 2, 1, 10, 70, 5.0f, 63, 70},
        {"beside the body", 0.25f, 1.5f, 2, 0, 0, 0, 0, 100, 100},
        {"head at the chin", 0, 1.75f, 2, 1, 15, 75, 6.0f, -75, -60},
        {"head at the crown", 0.14f, 2.03f, 2, 1, 15, 75, 6.0f, -75, -60},
        {"beside the head", 0.16f, 1.9f, 2, 0, 0, 0, 0, 100, 100},
        {"over the head", 0, 2.05f, 2, 0, 0, 0, 0, 100, 100},
        {"under the feet", 0, -0.01f, 2, 0, 0, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Clearing brings the next person and bullet back to slot 0, which the checks below read.
        world_clear();
        camera_x = c.x;
        camera_y = c.y;
        camera_z = c.hit_z;  // the hit sound at the camera: its base volume
        // The sound record runs on through the cases, so the new sounds are counted from this
        // mark.
        size_t sounds_before = volumes_played(SS_HIT_PERSON).size();
        ASSERT_EQ(person(0, 2), 0);
        // Steps of 0.25 from z 0 land on the person's z exactly.
        shoot(c.x, c.y, 0, 30, 0);
        // One frame is 8 steps, z 0.25 to 2.0. The knee case strikes at 1.75, since 0.25 is within
        // the legs' 0.26; the body and head reaches are shorter, so those strike at 2.0.
        fly(1);
        const Human& human = humans[0];
        EXPECT_GE(human.hp, c.hp_low);
        EXPECT_LE(human.hp, c.hp_high);
        std::vector<int> volumes = volumes_played(SS_HIT_PERSON);
        if (c.hit) {
            EXPECT_EQ(bullets[0].life, 0);
            EXPECT_EQ(human.spread, c.spread);
            ASSERT_EQ(volumes.size(), sounds_before + 1);
            EXPECT_EQ(volumes.back(), c.volume);
            EXPECT_EQ(noises_of(c.noise), 1);
        } else {
            // A miss costs the bullet nothing but the one frame flown.
            EXPECT_EQ(bullets[0].life, BULLET_LIFE - 1);
            EXPECT_EQ(human.spread, 0);
            EXPECT_EQ(volumes.size(), sounds_before);
        }
    }
}

TEST_F(Bullets, AHitPushesThePersonAlongTheFlightAndPointsItBack)
{
    person(0, 2);
    // Speed 12 carries it from x -2 to 1 in the frame. It strikes the legs at x -0.25, the first
    // step closer than 0.26.
    bullet_spawn(-2, 0.5f, 2, 1.5707963f, 0, 12, BULLET_LIFE, 30, 0, SHOOTER_SIDE);  // along +x
    fly(1);
    const Human& human = humans[0];
    // The push is one step of flight times a share for the zone: 0.25 x 0.7 = 0.175 for the legs
    // here, and 0.25 x 0.8 = 0.2 for the body below.
    EXPECT_NEAR(human.vx, 0.25f * 0.7f, 1e-5f);
    EXPECT_NEAR(human.vz, 0, 1e-5f);
    EXPECT_NEAR(human.hit_dir, -90, 1);  // the shot came from -x

    world_clear();
    person(0, 2);
    shoot(0, 1.5f, 0, 30, 0);  // along +z: heading 0 plus a half turn stores 179
    fly(1);
    EXPECT_EQ(humans[0].hit_dir, 179);
    EXPECT_NEAR(humans[0].vz, 0.25f * 0.8f, 1e-5f);
}

TEST_F(Bullets, APenetration0BulletStopsInTheFirstPerson)
{
    // Both stand on the bullet's line with the nearer one in slot 0, so the second stays unhurt
    // only if the first stops the bullet.
    person(0, 2);
    person(0, 3);
    shoot(0, 0.5f, 0, 30, 0);
    fly();
    EXPECT_LT(humans[0].hp, 100);
    EXPECT_EQ(humans[1].hp, 100);
    EXPECT_EQ(bullets[0].life, 0);
    EXPECT_NEAR(bullets[0].z, 2 - 0.25f, 1e-5f);  // the first step within its legs
}

TEST_F(Bullets, APenetration1BulletPassesOnePersonOnceAndHitsTheNextWithLessPower)
{
    // The gaps of 1.5 keep one frame, which ends at z 2, clear of the second person, whose legs
    // are first reached at z 3.25. The fields can so be read between the two hits.
    person(0, 2);
    person(0, 3.5f);
    person(0, 5);
    shoot(0, 0.5f, 0, 30, 1);
    fly(1);
    // In the first person's legs for three steps, hit at the first only.
    EXPECT_GE(humans[0].hp, 100 - 5 - 21);
    EXPECT_LE(humans[0].hp, 100 - 21);
    EXPECT_EQ(bullets[0].power, 21);        // 30 x 0.7
    EXPECT_EQ(bullets[0].penetration, 0);
    // The steps at 1.75, 2.0 and 2.25 all lie in the first person's legs, and the last of them
    // belongs to the next frame. The remembered index must therefore outlive the frame, or the
    // same person would be hit again.
    EXPECT_EQ(bullets[0].last_hit, 0);
    fly();
    // Power is cut to a whole number: 21 x 0.7 = 14.7 becomes 14, and the damage is 14 to 19.
    EXPECT_GE(humans[1].hp, 100 - 5 - 14);  // 21 x 0.7
    EXPECT_LE(humans[1].hp, 100 - 14);
    EXPECT_EQ(humans[2].hp, 100);
    EXPECT_EQ(bullets[0].life, 0);
}

TEST_F(Bullets, PassingThroughKeepsThePowerOfTheZone)
{
    struct Case {
        float y;
        int power_after;
    };
    // Starting from 100, the power left reads as the percentage each zone lets through. Higher
    // zones take more of it.
    for (const Case& c : {Case{0.5f, 70}, Case{1.5f, 60}, Case{1.9f, 50}}) {
        world_clear();
        person(0, 2);
        shoot(0, c.y, 0, 100, 3);
        fly(1);
        EXPECT_EQ(bullets[0].power, c.power_after) << c.y;
        EXPECT_EQ(bullets[0].penetration, 2) << c.y;
    }
}

TEST_F(Bullets, ARobotStopsEveryBulletAndBleedsNoBlood)
{
    // Blood is switched on and a wall stands within its reach, so a missing stain is due to the
    // robot and not to the setting or the map.
    config.effects = 1;
    load_map({world_box(-5, 0, 2.5f, 5, 5, 3)});  // a wall just behind the robot
    person(0, 2, ROBOT);
    person(0, 4);
    // With 5 pass-throughs left, only the robot itself can be what ends the flight.
    shoot(0, 1.5f, 0, 100, 5);
    fly();
    EXPECT_LT(humans[0].hp, 2500);
    EXPECT_EQ(humans[1].hp, 100);
    EXPECT_EQ(bullets[0].life, 0);
    EXPECT_EQ(effects_of(ET_BLOOD), 1);  // the puff only: no drops, no exit blood
    EXPECT_EQ(wall_marks[0].life, 0);
}

TEST_F(Bullets, AHeadHitKillsEvenA2500HitPointRobot)
{
    // Power 1 against 2500 hit points: minus twice the power is -2, and up to 15 more is taken
    // off, as in the zone table.
    person(0, 2, ROBOT);
    shoot(0, 1.9f, 0, 1, 0);
    fly(1);
    EXPECT_LE(humans[0].hp, -2);
    EXPECT_GE(humans[0].hp, -2 - 15);
}

TEST_F(Bullets, APersonOfTheShootersSideIsNeverHit)
{
    // The bullet has no pass-throughs, yet it reaches the person behind, so the one on its own
    // side does not use it up either.
    person(0, 2, CIVILIAN, SHOOTER_SIDE);
    person(0, 4);
    shoot(0, 1.5f, 0, 30, 0);
    fly();
    EXPECT_EQ(humans[0].hp, 100);
    EXPECT_LT(humans[1].hp, 100);
}

TEST_F(Bullets, DyingDeadAndFreeRecordsAreNotHit)
{
    for (int state : {HS_DYING, HS_DEAD, HS_FREE}) {
        world_clear();
        person(0, 2);
        // The state is set after spawning, so the record keeps its place and its 100 hit points
        // and differs from a living target in this field only.
        humans[0].state = (uint8_t)state;
        shoot(0, 1.5f, 0, 30, 0);
        fly();
        EXPECT_EQ(humans[0].hp, 100) << state;
        EXPECT_EQ(bullets[0].life, 0) << state;  // lived out its life
        EXPECT_GT(bullets[0].z, 50) << state;
    }
}

TEST_F(Bullets, ThePlayersBulletsAndPelletsCountHitsHeadshotsAndKills)
{
    struct Case {
        const char* what;
        int stat;
        float y;
        int hp;   // of the person before the hit
        int hits, pellet_hits, headshots, pellet_headshots, kills;
    };
    // Bullets and pellets have separate hit and headshot counts but share the kill count. A kill
    // is counted when the hit takes the person from above 0 to 0 or less, so the last case,
    // already at 0, adds a hit and a headshot but no kill.
    const Case cases[] = {
        {"someone else's bullet", BS_OTHER, 1.9f, 100, 0, 0, 0, 0, 0},
        {"a leg hit", BS_PLAYER, 0.5f, 100, 1, 0, 0, 0, 0},
        {"a killing leg hit", BS_PLAYER, 0.5f, 10, 1, 0, 0, 0, 1},
        {"a headshot", BS_PLAYER, 1.9f, 100, 1, 0, 1, 0, 1},
        {"a pellet in the body", BS_PLAYER_PELLET, 1.5f, 100, 0, 1, 0, 0, 0},
        {"a pellet in the head", BS_PLAYER_PELLET, 1.9f, 100, 0, 1, 0, 1, 1},
        {"a hit on someone already at 0", BS_PLAYER, 1.9f, 0, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected counts are per case, not running totals, so the counters have to start from
        // 0 again here.
        world_clear();
        person(0, 2);
        humans[0].hp = (int16_t)c.hp;
        int index = shoot(0, c.y, 0, 30, 0);
        // A new bullet starts as BS_OTHER, so its owner is marked after the spawn and before the
        // first update.
        bullets[index].stat = (uint8_t)c.stat;
        fly(1);
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(pellet_hits, c.pellet_hits);
        EXPECT_EQ(headshots, c.headshots);
        EXPECT_EQ(pellet_headshots, c.pellet_headshots);
        EXPECT_EQ(kills, c.kills);
    }
}

TEST_F(Bullets, AThinWallIsMarkedAndCostsPowerButLetsEvenPenetration0Through)
{
    record_sounds(SOUND_PROBE_PATH);
    // No step lands inside this wall, so testing the points alone would miss it; it has to be
    // found on the stretch between two steps.
    load_map({world_box(-5, 0, 1.05f, 5, 5, 1.15f)});  // between the steps at 1.0 and 1.25
    camera_y = 1;
    camera_z = 1.05f;
    struct Case {
        int penetration, power_after;
    };
    for (const Case& c : {Case{0, 55}, Case{1, 75}}) {
        SCOPED_TRACE(c.penetration);
        // Just the effects and bullets are cleared: the wall and the camera set above serve both
        // cases.
        effect_clear();
        bullet_clear();
        size_t before = ricochets().size();
        shoot(0, 1, 0, 100, c.penetration);
        fly(1);
        const Bullet& bullet = bullets[0];
        EXPECT_EQ(bullet.life, BULLET_LIFE - 1);
        EXPECT_NEAR(bullet.z, 2, 1e-5f);
        EXPECT_EQ(bullet.power, c.power_after);
        // A thin wall costs power but no pass-through. With one in hand 75 of 100 is left, without
        // one 55.
        EXPECT_EQ(bullet.penetration, c.penetration);
        ASSERT_EQ(effects_of(ET_SMOKE, 150), 2);
        for (const Effect& effect : effects) {
            if (effect.life) {
                EXPECT_NEAR(effect.z, 1.05f, 1e-4f);
            }
        }
        std::vector<int> volumes = ricochets();
        ASSERT_EQ(volumes.size(), before + 1);
        EXPECT_EQ(volumes.back(), 75);
        // Beyond the wall nothing is marked again.
        fly(1);
        EXPECT_EQ(bullet.power, c.power_after);
    }
}

TEST_F(Bullets, ABulletWithoutPassThroughsDiesInsideABlockWithAPuffAndARicochet)
{
    record_sounds(SOUND_PROBE_PATH);
    // This wall is 2 thick, so steps do land inside it, and the rule for steps within a block
    // applies instead of the thin-wall rule.
    load_map({world_box(-5, 0, 1, 5, 5, 3)});
    camera_y = 1;
    camera_z = 1.25f;
    shoot(0, 1, 0, 100, 0);
    fly(1);
    const Bullet& bullet = bullets[0];
    EXPECT_EQ(bullet.life, 0);
    EXPECT_NEAR(bullet.z, 1.25f, 1e-5f);  // 1.0 lies on the face, not inside
    // The puff's alpha tells the two rules apart: 160 for a step inside a block, 150 for a thin
    // wall.
    EXPECT_EQ(effects_of(ET_SMOKE, 160), 1);
    EXPECT_EQ(effects_of(ET_SMOKE, 150), 0);  // no thin wall
    EXPECT_EQ(ricochets(), std::vector<int>{80});
    EXPECT_EQ(noises_of(3.0f), 1);
}

TEST_F(Bullets, EveryStepInsideABlockCostsAPassThrough)
{
    // Steps fall at 1.25, 1.5 and 1.75 inside the wall that ends at 2.0; the one at 2.0 is on the
    // face and counts as outside. Power is cut at each: 100, 60, 36, then 21.6 becomes 21. A
    // pass-through leaves two puffs and the final stop one, so the second case makes 2 + 1 = 3.
    struct Case {
        float wall_end;
        int penetration;
        int alive;
        int power_after;
    };
    const Case cases[] = {
        {1.3f, 1, 1, 60},   // one step inside: through at 60 percent
        {2.0f, 1, 0, 60},   // three steps inside: stopped at the second
        {2.0f, 3, 1, 21},   // 100 x 0.6 x 0.6 x 0.6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wall_end << " " << c.penetration);
        world_clear();
        load_map({world_box(-5, 0, 1, 5, 5, c.wall_end)});
        // Speed 12 reaches z 3 in one frame, beyond both walls, so a bullet that gets through does
        // so within this single update.
        shoot(0, 1, 0, 100, c.penetration, 12);
        fly(1);
        EXPECT_EQ(bullets[0].life != 0, c.alive);
        EXPECT_EQ(bullets[0].power, c.power_after);
        // Each pass-through leaves its exit puff.
        EXPECT_EQ(effects_of(ET_SMOKE, 160), 2 * (c.penetration - bullets[0].penetration) + !c.alive);
    }
}

TEST_F(Bullets, AComputerIsHitAtEveryStepWithinItsRadius)
{
    record_sounds(SOUND_PROBE_PATH);
    // Unlike a person, an article is not remembered as the last one hit, so the same one is struck
    // again at the next step within its radius.
    ASSERT_EQ(article_spawn(0, 1, 3, 0, 1, 0), 0);
    camera_y = 1;
    camera_z = 3;
    shoot(0, 1, 0, 36, 0, 16);
    fly(1);
    // 9 at z 2.75, 6 at 3.0 (power 25), 4 at 3.25 (power 17).
    EXPECT_EQ(articles[0].hp, 60 - 9 - 6 - 4);
    EXPECT_EQ(bullets[0].power, 11);
    EXPECT_EQ(effects_of(ET_SMOKE, 160), 6);
    EXPECT_EQ(volumes_played(SS_CAN), (std::vector<int>{90, 90, 90}));
}

TEST_F(Bullets, ACanIsDestroyedByPower24AndNeverHitAgain)
{
    record_sounds(SOUND_PROBE_PATH);
    ASSERT_EQ(article_spawn(0, 1, 2, 0, 0, 0), 0);
    camera_y = 1;
    camera_z = 2;
    shoot(0, 1, 0, 24, 0);
    fly(1);
    EXPECT_EQ(articles[0].hp, ARTICLE_WRECK_HP);
    EXPECT_EQ(volumes_played(SS_CAN), std::vector<int>{95});
    // 24 x 0.7 = 16.8 is cut to 16. A second hit would have left 11.
    EXPECT_EQ(bullets[0].power, 16);  // 24 x 0.7, once
}

TEST_F(Bullets, BloodFromAHitLandsOnTheWallBehindWithinTheZonesReach)
{
    config.effects = 1;
    struct Case {
        float wall;   // z of the wall's near face; the person stands at z 2
        int penetration;
        int marked;
    };
    // Hit at z 1.75, the bullet looks 6 steps (1.5) ahead for a wall, or 8 (2.0)
    // with a pass-through left.
    const Case cases[] = {
        {3.2f, 0, 1},
        {3.3f, 0, 0},
        {3.7f, 1, 1},
        {3.8f, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wall << " " << c.penetration);
        world_clear();
        load_map({world_box(-5, 0, c.wall, 5, 5, c.wall + 1)});
        person(0, 2);
        // Height 0.5 strikes the legs, whose 0.26 reach makes the hit fall at z 1.75; a body hit
        // would come a step later and shift the limits.
        shoot(0, 0.5f, 0, 40, c.penetration);
        fly(1);
        const WallMark& mark = wall_marks[0];
        if (!c.marked) {
            EXPECT_EQ(mark.life, 0);
            continue;
        }
        ASSERT_EQ(mark.life, WALL_MARK_ENDLESS);
        EXPECT_NEAR(mark.z, c.wall - 0.01f, 1e-5f);  // 0.04 steps before the face
        EXPECT_NEAR(mark.x, 0, 1e-5f);
        // The two vectors that span the mark have no z part, since the wall's face looks along z.
        EXPECT_NEAR(mark.uz, 0, 1e-5f);  // flat on the face
        EXPECT_NEAR(mark.wz, 0, 1e-5f);
        // The size comes from the power on arrival: 40 x 0.006 + 0.2 = 0.44. The case with a
        // pass-through expects the same, although the bullet flies on with less.
        EXPECT_NEAR(mark.size, 40 * 0.006f + 0.2f, 1e-5f);
        EXPECT_EQ(mark.alpha, 20 + 135);
        EXPECT_EQ(mark.alpha_step, -1);
        EXPECT_EQ(mark.texture, ET_BLOOD);
        EXPECT_EQ(mark.delay, 150);
    }
}

TEST_F(Bullets, WithEffectsOnAHitBleedsDropsByPowerAndWithThemOffShowsAGreyPuff)
{
    struct Case {
        int effects;
        float y;
        int power, penetration;
        int puffs, drops, exits, grey;
    };
    const Case cases[] = {
        {1, 0.5f, 40, 0, 1, 1, 0, 0},    // legs: 40 x 0.049
        {1, 1.5f, 100, 0, 1, 7, 0, 0},   // body: 100 x 0.07
        {1, 1.9f, 100, 1, 1, 14, 1, 0},  // head: 100 x 0.14, and out the back
        {0, 1.9f, 100, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effects << " " << c.y);
        world_clear();
        config.effects = (uint8_t)c.effects;
        person(0, 2);
        shoot(0, c.y, 0, c.power, c.penetration, 9);
        fly(1);
        // The kinds share textures, so size and alpha separate them. The sizes are compared
        // exactly, which holds only while effects keep the size they were made with.
        int puffs = 0, drops = 0, exits = 0, grey = 0;
        for (const Effect& effect : effects) {
            if (!effect.life)
                continue;
            puffs += effect.texture == ET_BLOOD && effect.size == 0.15f;
            drops += effect.texture == ET_BLOOD && effect.alpha == 255;
            exits += effect.texture == ET_BLOOD && effect.size == 0.08f && effect.alpha == 240;
            grey += effect.texture == ET_SMOKE && effect.size == 0.3f;
        }
        EXPECT_EQ(puffs, c.puffs);
        // The number of drops is cut to a whole number: 40 x 0.049 = 1.96 gives 1.
        EXPECT_EQ(drops, c.drops);
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(grey, c.grey);
        EXPECT_EQ(wall_marks[0].life, 0);  // no wall behind
    }
}

TEST_F(Bullets, ABulletWhizzesPastTheCameraUnlessItIsOfThePlayersSide)
{
    record_sounds(SOUND_PROBE_PATH);
    struct Case {
        const char* who;
        int player;
        int bullet_side;
        float camera_x;
        int whizz;
    };
    const Case cases[] = {
        {"an enemy's bullet", 0, TARGET_SIDE, 0.5f, 1},
        {"an enemy's bullet further off", 0, TARGET_SIDE, 1.3f, 0},
        {"the player's side's bullet", 0, SHOOTER_SIDE, 0.5f, 0},
        {"no player: the camera is a bystander", -1, SHOOTER_SIDE, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        world_clear();
        // This person becomes the player in slot 0 and stands far off the line of fire, so just
        // its side matters.
        person(30, 30, CIVILIAN, SHOOTER_SIDE);
        player_index = c.player;
        camera_x = c.camera_x;
        camera_y = 1;
        camera_z = 5;
        size_t before = volumes_played(SS_BULLET_PASS).size();
        // Speed 40 covers 10 units, so the whole pass by the camera at z 5 happens in one frame.
        shoot(0, 1, 0, 30, 0, 40, c.bullet_side);
        fly(1);
        std::vector<int> volumes = volumes_played(SS_BULLET_PASS);
        // With the camera 0.5 to the side, a step 1.0 before or after it is 1.118 away and sounds,
        // while one at 1.25 is 1.346 away and does not. That gives z 4.0 to 6.0 in steps of 0.25,
        // nine sounds. At 1.3 to the side no step is closer than 1.2.
        if (!c.whizz) {
            EXPECT_EQ(volumes.size(), before);
            continue;
        }
        // At every step closer than 1.2: z 4.0 to 6.0.
        ASSERT_EQ(volumes.size(), before + 9);
        EXPECT_GT(volumes.back(), 70);
    }
}

TEST_F(Bullets, TheMeshFliesNoseFirstAlongTheHeadingAndElevation)
{
    start_drawing({18}, {12});
    bullet_spawn(1, 2, 3, 0.8f, 0.3f, 8, BULLET_LIFE, 30, 0, 1);
    bullet_spawn(0, 0, 0, 0, 0, 8, BULLET_LIFE, 30, 0, 1);
    // The second bullet is ended by hand, so the single draw expected below shows that free slots
    // are skipped.
    bullets[1].life = 0;
    bullet_draw();
    ASSERT_EQ(headless_draw_count, 1);
    const HeadlessDraw& draw = headless_draws[0];
    expect_model_drawn(draw, 18, 12);
    Vec3 centre = drawn_point(draw, 0, 0, 0);
    // The model's nose points along its own -z. Subtracting the drawn centre leaves its direction,
    // and the length of 0.1 is the scale the mesh is drawn at.
    Vec3 nose = vec3_sub(drawn_point(draw, 0, 0, -1), centre);
    EXPECT_NEAR(centre.x, 1, 1e-5f);
    EXPECT_NEAR(centre.y, 2, 1e-5f);
    EXPECT_NEAR(centre.z, 3, 1e-5f);
    EXPECT_NEAR(nose.x, 0.1f * cosf(0.3f) * sinf(0.8f), 1e-5f);
    EXPECT_NEAR(nose.y, 0.1f * sinf(0.3f), 1e-5f);
    EXPECT_NEAR(nose.z, 0.1f * cosf(0.3f) * cosf(0.8f), 1e-5f);
}

TEST_F(Bullets, APersonWithATypeOutsideTheTableIsHitAsAnOrdinaryPerson)
{
    person(0, 2);
    // The type is changed after spawning, so the record keeps a civilian's 100 hit points and only
    // the hit has to cope with the number.
    humans[0].type = 100;
    shoot(0, 1.5f, 0, 30, 1);
    fly(1);
    EXPECT_LT(humans[0].hp, 100);
    // The one pass-through was spent, as for an ordinary person; a robot would have stopped the
    // bullet.
    EXPECT_EQ(bullets[0].penetration, 0);
}

TEST_F(Bullets, TestingOnlyWhoIsWithinReachOfTheFrameHitsWhatThePlainWalkHits)
{
    // A crowd and some articles in a small yard, and bullets from every side at every
    // speed; the plain walk tests every person and article at every step.
    random_seed(11);
    // The fixed seed gives the same trials on each run. Dividing by 32767 maps the generator's
    // range onto low to high.
    auto uniform = [](float low, float high) { return low + (high - low) * (random_next() / 32767.0f); };
    for (int i = 0; i < HUMAN_MAX; i++)
        person(uniform(-3, 3), uniform(-3, 3));
    for (int i = 0; i < ARTICLE_COUNT; i++)
        article_spawn(uniform(-3, 3), uniform(0, 2), uniform(-3, 3), 0, i % 12, 0);
    // These copies restore the scene before each trial, and the plain walk reads them because the
    // update has by then changed the live records.
    Human crowd[HUMAN_MAX];
    Article standing[ARTICLE_COUNT];
    memcpy(crowd, humans, sizeof crowd);
    memcpy(standing, articles, sizeof standing);
    int people_hit = 0;
    for (int trial = 0; trial < 300; trial++) {
        memcpy(humans, crowd, sizeof crowd);
        memcpy(articles, standing, sizeof standing);
        bullet_clear();
        const Vec3 from = {uniform(-5, 5), uniform(-0.5f, 2.5f), uniform(-5, 5)};
        const float yaw = uniform(-3.2f, 3.2f), pitch = uniform(-0.4f, 0.4f);
        const int speed = 1 + random_next() % 40;
        // With no pass-throughs the bullet ends at its first person, so there is at most one
        // victim. Power 200 is still about 4 after ten articles, enough for a quarter of it to
        // cost a hit point.
        bullet_spawn(from.x, from.y, from.z, yaw, pitch, speed, BULLET_LIFE, 200, 0, SHOOTER_SIDE);
        bullet_update();

        float level = cosf(pitch) * 0.25f;
        const Vec3 step = {level * sinf(yaw), sinf(pitch) * 0.25f, level * cosf(yaw)};
        // The position is built up by adding the step, as in flight, and not by multiplying, so
        // rounding near a zone's edge stays alike.
        Vec3 at = from;
        int victim = -1;
        int article_touched[ARTICLE_COUNT] = {};
        for (int n = 0; n < speed && victim == -1; n++) {
            at = vec3_add(at, step);
            // People are tested before articles at each step and the lowest index wins. Once
            // someone is hit, the articles at that same step are left alone.
            for (int i = 0; i < HUMAN_MAX && victim == -1; i++) {
                float dx = at.x - crowd[i].x, dz = at.z - crowd[i].z, dy = at.y - crowd[i].y;
                float h = sqrtf(dx * dx + dz * dz);
                // The three zones written out: reach 0.26 up to 1.05, 0.24 up to 1.75 and 0.15 up
                // to 2.04. The lower limit belongs to a zone and the upper one to the next.
                if ((h < 0.26f && dy >= 0 && dy < 1.05f) || (h < 0.24f && dy >= 1.05f && dy < 1.75f) ||
                    (h < 0.15f && dy >= 1.75f && dy < 2.04f))
                    victim = i;
            }
            for (int i = 0; i < ARTICLE_COUNT && victim == -1; i++) {
                const Article& a = standing[i];
                Vec3 apart = {at.x - a.x, at.y - a.y, at.z - a.z};
                // Here the limit itself counts as a touch, and an article already out of hit
                // points is passed over.
                if (a.hp > 0 && vec3_length(apart) <= article_kinds[a.kind].size * 0.013f)
                    article_touched[i] = 1;
            }
        }
        SCOPED_TRACE(trial);
        // A set hit direction marks whoever was struck, so this catches both a missed victim and a
        // wrong one.
        for (int i = 0; i < HUMAN_MAX; i++)
            ASSERT_EQ(humans[i].hit_dir != HIT_DIR_NONE, i == victim) << i;
        for (int i = 0; i < ARTICLE_COUNT; i++)
            ASSERT_EQ(articles[i].hp != standing[i].hp, article_touched[i]) << i;
        people_hit += victim != -1;
    }
    // Without this, trials that hit nobody would agree with the plain walk and prove little.
    EXPECT_GT(people_hit, 50);  // the trials do hit people
}

}  // namespace
