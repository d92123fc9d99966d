// Weapon handling: firing and its effects, the shotgun, throwing, recoil and spread,
// reloading, changing, dropping and the fire mode, through update_humans on a floor.
#include "humans/handling.h"

#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"

namespace {

// The tests put one person on a floor, write an input word, and let update_humans carry out a
// frame of moving, firing, reloading or changing. Results are then read from the person's own
// fields and from the global tables of bullets, effects, noises, items and grenades. Bullets and
// grenades are never updated here, so they stay as the shot or throw made them. Many expected
// values depend on the order of steps within a frame, such as recoil being added before recovery
// takes one point off.
const float DEG = 0.017453289f;
// One point of spread in radians, which is 0.15 degrees: a spread of 20 lets a shot stray 3
// degrees either way.
const float SPREAD_STEP = 0.0026179934f;
// Weapon numbers, except CLERK, which is a character. It shares the value 13 with BOMB, so the two
// must not be swapped in spawn's arguments.
enum {
    UMP = 1, SR25 = 2, GLOCK_SEMI = 4, AKS = 7, G36 = 20, UMP_SD = 14, MINIMI = 12, BOMB = 13,
    CASE = 15, GLOCK_FULL = 16, SV98 = 17, M870 = 19, CLERK = 13
};

class Handling : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        load_map({floor_box()});
        // The zoom flag is a global that would otherwise carry over from an earlier test and
        // change the spread and kick of the scoped weapons.
        zoom_on = 0;
    }

    // A person holding the weapon in slot 1 (in hand), standing on the floor.
    int spawn(int weapon, float yaw = 0, int other_weapon = 0)
    {
        int index = spawn_human(0, 0, 0, yaw, CLERK, 1, other_weapon, weapon, 0);
        EXPECT_GE(index, 0);
        // Several tests compare pitch or muzzle positions exactly, so the aim has to start level.
        humans[index].pitch = 0;
        return index;
    }

    // One frame with the input word set; the noise table is cleared as the AI would.
    void frame(int index, uint16_t input)
    {
        // The noise table is left alone here so that a test can read the noise of the frame it
        // just ran. Longer runs clear it through frames or by hand.
        humans[index].input = input;
        update_humans();
    }

    void frames(int index, uint16_t input, int count)
    {
        for (int i = 0; i < count; i++) {
            frame(index, input);
            noise_clear();
        }
    }
};

int bullet_count(void)
{
    int n = 0;
    for (const Bullet& bullet : bullets)
        n += bullet.life != 0;
    return n;
}

int effect_count(int texture)
{
    int n = 0;
    for (const Effect& effect : effects)
        n += effect.life && effect.texture == texture;
    return n;
}

// Gives the lowest live slot, or null if there is none. The pointer leads into the table itself,
// so it is only good until the slot is cleared or reused.
const Effect* first_effect(int texture)
{
    for (const Effect& effect : effects)
        if (effect.life && effect.texture == texture)
            return &effect;
    return nullptr;
}

TEST_F(Handling, AShotMakesItsFlashSmokeCaseAndNoiseAtTheMuzzleAndItsBulletAtTheEye)
{
    struct Case {
        int weapon;
        float flash_size;
        int flash_alpha;
        float noise;
    };
    for (const Case& c : {Case{UMP, 52 * 0.003f, 160, 12.0f}, Case{UMP_SD, 0.06f, 120, 3.0f}}) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(c.weapon);
        // Standing away from the origin shows that the offsets are added to the person's position.
        humans[p].x = 1;
        humans[p].z = 2;
        frame(p, IN_FIRE);
        const WeaponSpec& spec = weapon_spec(c.weapon);
        // Facing +z level and upright, the muzzle offset only moves up by the shoulder.
        const Effect* flash = first_effect(ET_FLASH);
        ASSERT_NE(flash, nullptr);
        // The weapon's offsets are in hundredths of a world unit, hence the 0.01. The flash starts
        // from the shoulder height of 1.6, while the bullet below leaves from 1.9.
        EXPECT_NEAR(flash->x, 1 + spec.muzzle_x * 0.01f, 1e-5f);
        EXPECT_NEAR(flash->y, 1.6f + spec.muzzle_y * 0.01f, 1e-5f);
        EXPECT_NEAR(flash->z, 2 + spec.muzzle_z * 0.01f, 1e-5f);
        EXPECT_FLOAT_EQ(flash->size, c.flash_size);
        EXPECT_EQ(flash->alpha, c.flash_alpha);
        EXPECT_EQ(flash->life, 1);
        EXPECT_EQ(effect_count(ET_SMOKE), 2);
        ASSERT_EQ(effect_count(ET_CASE), 1);
        const Effect* shell_case = first_effect(ET_CASE);
        EXPECT_NEAR(shell_case->x, 1 + spec.eject_x * 0.01f, 1e-5f);
        EXPECT_NEAR(shell_case->z, 2 + spec.eject_z * 0.01f, 1e-5f);
        EXPECT_GT(shell_case->vx, 0);   // out to the right
        // A shooter of side 1 leaves tag 2. An entry with tag 0 is empty, which is how the tests
        // without a shot check for silence.
        EXPECT_EQ(noise_events[0].tag, 2);
        EXPECT_FLOAT_EQ(noise_events[0].radius, c.noise);
        EXPECT_FLOAT_EQ(noise_events[0].z, flash->z);

        ASSERT_EQ(bullet_count(), 1);
        EXPECT_EQ(bullets[0].x, 1);
        EXPECT_FLOAT_EQ(bullets[0].y, 1.9f);
        EXPECT_EQ(bullets[0].z, 2);
        EXPECT_EQ(bullets[0].speed, spec.bullet_speed);
        EXPECT_EQ(bullets[0].life, BULLET_LIFE);
        EXPECT_EQ(bullets[0].power, spec.power);
        EXPECT_EQ(bullets[0].side, 1);
        EXPECT_EQ(bullets[0].stat, BS_OTHER);
        EXPECT_EQ(humans[p].mag[1], 24);
    }
}

TEST_F(Handling, AnEjectedCaseCarriesTheShootersMotion)
{
    int p = spawn(UMP);
    // The move halves these speeds before the shot is handled, so the case gets 0.1 and -0.05.
    // Were the shot handled first, it would carry the full 0.2 and -0.1.
    humans[p].vx = 0.2f;
    humans[p].vz = -0.1f;
    frame(p, IN_FIRE);
    const Effect* shell_case = first_effect(ET_CASE);
    ASSERT_NE(shell_case, nullptr);
    // The velocity as halved by this frame's move.
    EXPECT_NEAR(shell_case->vx, weapon_spec(UMP).eject_side * 0.012f + 0.1f, 1e-6f);
    EXPECT_NEAR(shell_case->vz, -0.05f, 0.0201f);   // and the scatter of 0.02 either way
}

TEST_F(Handling, TheMuzzleTurnsWithTheAim)
{
    int p = spawn(AKS, 1.570796f);   // facing +x
    humans[p].pitch = 0.3f;
    frame(p, IN_FIRE);
    const Effect* flash = first_effect(ET_FLASH);
    ASSERT_NE(flash, nullptr);
    const WeaponSpec& spec = weapon_spec(AKS);
    // The pitch only changed after the shot: the muzzle was aimed 0.3 up, along +x.
    float forward = spec.muzzle_z * 0.01f * cosf(0.3f) - spec.muzzle_y * 0.01f * sinf(0.3f);
    // The offset is turned by the pitch in the plane of forward and up. A part 0.1 straight ahead
    // would come out 0.0955 forward and 0.0296 up.
    float up = spec.muzzle_z * 0.01f * sinf(0.3f) + spec.muzzle_y * 0.01f * cosf(0.3f);
    EXPECT_NEAR(flash->x, forward, 1e-4f);
    EXPECT_NEAR(flash->y, 1.6f + up, 1e-4f);
    // For someone facing +x the right-hand side is -z, so the sideways offset changes sign.
    EXPECT_NEAR(flash->z, -spec.muzzle_x * 0.01f, 1e-4f);
}

TEST_F(Handling, AWeaponFiresAtMostOnceEveryFireInterval)
{
    struct Case {
        int weapon;
        std::vector<int> shot_frames;
    };
    const Case cases[] = {
        {UMP, {0, 3, 6, 9}},
        {GLOCK_FULL, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {M870, {0}},
        {SR25, {0, 5}},
    };
    for (const Case& c : cases) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(c.weapon);
        std::vector<int> shots;
        for (int i = 0; i < 10; i++) {
            // Shots are found by the magazine count, since the bullets are cleared after each
            // frame.
            int mag = humans[p].mag[1];
            frame(p, IN_FIRE);
            noise_clear();
            bullet_clear();
            if (humans[p].mag[1] != mag)
                shots.push_back(i);
        }
        EXPECT_EQ(shots, c.shot_frames) << c.weapon;
    }
}

TEST_F(Handling, NothingHappensWithoutAWeaponOrRounds)
{
    struct Case {
        int weapon, mag, state;
    };
    // The first three have nothing to fire; the last two have rounds but are in a state that
    // forbids it.
    const Case cases[] = {
        {0, 0, HS_ACTIVE},  {UMP, 0, HS_ACTIVE},  {CASE, 0, HS_ACTIVE},
        {UMP, 5, HS_RELOADING}, {UMP, 5, HS_CHANGING},
    };
    for (const Case& c : cases) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(c.weapon);
        // Being the player makes the check on shots_fired mean something, since other people's
        // shots are not counted.
        player_index = p;
        humans[p].mag[1] = (uint8_t)c.mag;
        humans[p].state = (uint8_t)c.state;
        frame(p, IN_FIRE);
        EXPECT_EQ(bullet_count(), 0) << c.weapon;
        EXPECT_EQ(effect_count(ET_FLASH) + effect_count(ET_SMOKE) + effect_count(ET_CASE), 0)
            << c.weapon;
        EXPECT_EQ(noise_events[0].tag, 0) << c.weapon;
        EXPECT_EQ(shots_fired, 0) << c.weapon;
        // An empty magazine has to stay at 0, as the byte would wrap to 255 if a round were still
        // taken off.
        EXPECT_EQ(humans[p].mag[1], c.mag) << c.weapon;
    }
}

TEST_F(Handling, ThePlayersShotsAreCountedAndMarked)
{
    int other = spawn(UMP);
    int p = spawn(UMP);
    player_index = p;
    frame(other, IN_FIRE);
    // This frame updates the first person too, but a UMP fires only every third frame, so no third
    // bullet appears. The bullets lie in the order of the two calls.
    frame(p, IN_FIRE);
    ASSERT_EQ(bullet_count(), 2);
    EXPECT_EQ(bullets[0].stat, BS_OTHER);
    EXPECT_EQ(bullets[1].stat, BS_PLAYER);
    EXPECT_EQ(shots_fired, 1);
}

TEST_F(Handling, AShotWithTheBulletTableFullStillCountsAndRecoils)
{
    // Every slot is taken by a bullet of side 5. If the new shot replaced one, the last loop would
    // find side 1.
    for (int i = 0; i < BULLET_COUNT; i++)
        bullet_spawn(0, 0, 0, 0, 0, 1, 40, 1, 0, 5);
    int p = spawn(UMP);
    player_index = p;
    humans[p].spread = 12;
    frame(p, IN_FIRE);
    EXPECT_EQ(humans[p].mag[1], 24);
    EXPECT_EQ(shots_fired, 1);
    // The shot adds 5 and the recovery at the end of the same frame takes 1 off, giving 16.
    EXPECT_EQ(humans[p].spread, 12 + 5 - 1);
    for (const Bullet& bullet : bullets)
        EXPECT_EQ(bullet.side, 5);
}

TEST_F(Handling, TheShotgunFiresSixPelletsOfPower26ForOneTriggerPull)
{
    int p = spawn(M870);
    player_index = p;
    frame(p, IN_FIRE);
    ASSERT_EQ(bullet_count(), 6);
    EXPECT_EQ(shots_fired, 1);
    // One shell is used for the six pellets, and likewise one shot is counted and one case thrown
    // out.
    EXPECT_EQ(humans[p].mag[1], 7);
    const int speeds[6] = {9, 9, 9, 8, 8, 8};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(bullets[i].power, 26) << i;
        EXPECT_EQ(bullets[i].stat, BS_PLAYER_PELLET) << i;
        EXPECT_EQ(bullets[i].speed, speeds[i]) << i;
        EXPECT_FLOAT_EQ(bullets[i].y, 1.9f) << i;
        // Within the deviation and the widest ring (0.09 + 3.5 - 0.8 degrees).
        float spread = (22 + 0) * SPREAD_STEP + 2.8f * DEG;
        // The limit is 22 x 0.15 = 3.3 degrees of deviation plus 2.8 for the ring, 6.1 degrees in
        // all.
        EXPECT_LE(fabsf(bullets[i].yaw), spread) << i;
        EXPECT_LE(fabsf(bullets[i].pitch), spread) << i;
    }
    EXPECT_EQ(effect_count(ET_CASE), 1);
}

TEST_F(Handling, APlayersSniperRifleWithoutZoomFiresWildAndSettlesByOneAFrame)
{
    int p = spawn(SR25);
    player_index = p;
    frame(p, IN_FIRE);
    EXPECT_EQ(humans[p].spread, 15);   // 20 for the shot, 19 after recovery, then its top
    // The bullet strays by the full 20 because it leaves before recovery and the upper limit bring
    // the spread down to 15.
    EXPECT_LE(fabsf(bullets[0].yaw), 20 * SPREAD_STEP + 1e-6f);
    EXPECT_NEAR(humans[p].pitch, 3 * DEG, 0.6f * DEG + 1e-6f);   // the kick
    EXPECT_FLOAT_EQ(humans[p].weapon_kick, 0.069813155f);
    for (int expected = 14; expected >= 1; expected--) {
        frame(p, 0);
        EXPECT_EQ(humans[p].spread, expected);
    }
    // One more frame shows that 1 is the lowest value and recovery stops there.
    frame(p, 0);
    EXPECT_EQ(humans[p].spread, 1);
}

TEST_F(Handling, ZoomedOrNotThePlayerOnlyTheSniperRifleSetsItsSpread)
{
    struct Case {
        int weapon, player, zoom;
        int spread;        // after the shot's frame, from 0
        float pitch_kick;  // degrees, 0 for none
    };
    // Only the player's unzoomed SR25 is thrown to its top spread. The G36 trades its 9 points of
    // recoil for a pitch kick only when the player is zoomed. The UMP ignores the zoom and gets 12
    // + 5 - 1 = 16.
    const Case cases[] = {
        {SR25, 1, 0, 15, 3.0f}, {SR25, 1, 1, 1, 3.0f},  {SR25, 0, 0, 1, 3.0f},
        {G36, 1, 1, 3, 1.6f},   {G36, 1, 0, 3 + 9 - 1, 0}, {G36, 0, 1, 3 + 9 - 1, 0},
        {UMP, 1, 1, 12 + 5 - 1, 0},
    };
    for (const Case& c : cases) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(c.weapon);
        humans[p].spread = (int8_t)weapon_spec(c.weapon).spread_min;
        player_index = c.player ? p : -1;
        zoom_on = c.zoom;
        frame(p, IN_FIRE);
        EXPECT_EQ(humans[p].spread, c.spread) << c.weapon << " " << c.player << c.zoom;
        float scatter = (c.pitch_kick == 3.0f ? 0.6f : 0.4f) * DEG + 1e-6f;
        // Where no kick is expected the tolerance is 0, so the pitch must be exactly unchanged.
        EXPECT_NEAR(humans[p].pitch, c.pitch_kick * DEG, c.pitch_kick ? scatter : 0)
            << c.weapon << " " << c.player << c.zoom;
    }
}

TEST_F(Handling, ABoltActionRifleNeedsAReloadAfterEveryShot)
{
    int p = spawn(SV98);
    std::vector<int> shots;
    for (int i = 0; i < 300; i++) {
        int mag = humans[p].mag[1];
        // Both inputs are held, and a full magazine may be reloaded too, so firing has to be
        // handled before reloading. Otherwise the first frame would start a reload and no shot
        // would come at 0.
        frame(p, IN_FIRE | IN_RELOAD);
        noise_clear();
        if (humans[p].mag[1] < mag) {
            shots.push_back(i);
            EXPECT_EQ(humans[p].mag[1], 0);
        }
    }
    // One round is loaded and two are spare, so three shots are possible and the remaining frames
    // must stay quiet.
    EXPECT_EQ(shots, (std::vector<int>{0, 61, 122}));
    EXPECT_EQ(bullet_count(), 3);
    EXPECT_EQ(humans[p].reserve[1], 0);
}

TEST_F(Handling, ReloadingTakesTheReloadTimeAndLosesTheOldMagazine)
{
    struct Case {
        int weapon, mag, reserve;
        int mag_after, reserve_after;
    };
    // The rounds left in the old magazine are dropped, not returned: 5 + 50 becomes 25 + 25, not
    // 25 + 30. With 3 + 12 the new magazine holds just the 12 spare ones.
    const Case cases[] = {
        {UMP, 5, 50, 25, 25},
        {UMP, 25, 50, 25, 25},   // a full magazine is reloaded too
        {SR25, 3, 12, 12, 0},    // less in reserve than a magazine
        {MINIMI, 0, 200, 100, 100},
    };
    for (const Case& c : cases) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(c.weapon);
        humans[p].mag[1] = (uint8_t)c.mag;
        humans[p].reserve[1] = (uint8_t)c.reserve;
        frame(p, IN_RELOAD);
        EXPECT_EQ(humans[p].state, HS_RELOADING) << c.weapon;
        EXPECT_FLOAT_EQ(humans[p].weapon_kick, -0.34906578f) << c.weapon;
        // The frame that starts the reload isn't part of reload_time. After reload_time - 1 more
        // frames it is still running, and the next one ends it. The trigger is held throughout to
        // show that it is refused.
        frames(p, IN_FIRE, weapon_spec(c.weapon).reload_time - 1);
        EXPECT_EQ(humans[p].state, HS_RELOADING) << c.weapon;
        EXPECT_EQ(humans[p].mag[1], c.mag) << c.weapon;
        EXPECT_EQ(bullet_count(), 0) << c.weapon;
        frame(p, IN_FIRE);
        EXPECT_EQ(humans[p].state, HS_ACTIVE) << c.weapon;
        EXPECT_EQ(humans[p].mag[1], c.mag_after) << c.weapon;
        EXPECT_EQ(humans[p].reserve[1], c.reserve_after) << c.weapon;
        EXPECT_EQ(bullet_count(), 0) << c.weapon;   // a shot only from the next frame
        frame(p, IN_FIRE);
        EXPECT_EQ(bullet_count(), 1) << c.weapon;
    }
}

TEST_F(Handling, NoReloadWithoutSpareRounds)
{
    int p = spawn(UMP);
    humans[p].mag[1] = 3;
    humans[p].reserve[1] = 0;
    frame(p, IN_RELOAD);
    // The request is refused before anything changes, so the 3 loaded rounds are not thrown away.
    EXPECT_EQ(humans[p].state, HS_ACTIVE);
    EXPECT_EQ(humans[p].mag[1], 3);
}

TEST_F(Handling, AChangeTakesTenFramesAndSwapsTheSlot)
{
    int p = spawn(UMP, 0, SR25);
    player_index = p;
    zoom_on = 1;
    frame(p, IN_CHANGE);
    EXPECT_EQ(humans[p].state, HS_CHANGING);
    // The slot changes at the start, not the end. The new weapon is already in hand during the
    // change, and only the state keeps it from firing.
    EXPECT_EQ(humans[p].slot, 0);
    EXPECT_EQ(zoom_on, 0);
    EXPECT_FLOAT_EQ(humans[p].weapon_kick, -20 * DEG);
    for (int t = 1; t < 10; t++) {
        // Holding the change input must not start over. The kick rises 2 degrees a frame, so it is
        // -10 at t = 5, and a restart would put it back to -20.
        frame(p, IN_FIRE | IN_CHANGE);
        EXPECT_EQ(humans[p].state, HS_CHANGING) << t;
        EXPECT_FLOAT_EQ(humans[p].weapon_kick, (2.0f * t - 20) * DEG) << t;
    }
    frame(p, IN_FIRE);
    EXPECT_EQ(humans[p].state, HS_ACTIVE);
    EXPECT_EQ(humans[p].slot, 0);
    EXPECT_EQ(bullet_count(), 0);
    frame(p, IN_FIRE);
    EXPECT_EQ(bullet_count(), 1);
    EXPECT_EQ(humans[p].mag[0], 19);
}

TEST_F(Handling, TheFireModeSwapsTheGlockKeepingItsRounds)
{
    int p = spawn(GLOCK_SEMI);
    humans[p].mag[1] = 9;
    humans[p].spread = 0;
    frame(p, IN_FIRE_MODE);
    EXPECT_EQ(humans[p].weapon[1], GLOCK_FULL);
    EXPECT_EQ(humans[p].mag[1], 9);
    // The spread is brought within the limits of the weapon now in hand: 0 is raised to 22 for the
    // full-automatic one. Further down 80 is cut to 50, and going back to semi-automatic cuts that
    // to 34.
    EXPECT_EQ(humans[p].spread, 22);
    humans[p].spread = 80;
    frame(p, 0);
    EXPECT_EQ(humans[p].spread, 50);
    humans[p].state = HS_RELOADING;   // any alive state
    frame(p, IN_FIRE_MODE);
    EXPECT_EQ(humans[p].weapon[1], GLOCK_SEMI);
    EXPECT_EQ(humans[p].spread, 34);
    frame(p, IN_FIRE_MODE);
    EXPECT_EQ(humans[p].weapon[1], GLOCK_FULL);
    int other = spawn(UMP);
    frame(other, IN_FIRE_MODE);
    EXPECT_EQ(humans[other].weapon[1], UMP);
}

TEST_F(Handling, ADropTossesTheWeaponForwardAndLeavesTheHandEmpty)
{
    int p = spawn(UMP, 1.0f, SR25);
    humans[p].mag[1] = 11;
    frame(p, IN_DROP);
    EXPECT_EQ(humans[p].weapon[1], 0);
    EXPECT_EQ(humans[p].mag[1], 0);
    EXPECT_EQ(humans[p].reserve[1], 0);
    EXPECT_EQ(humans[p].slot, 1);
    EXPECT_EQ(humans[p].weapon[0], SR25);
    ASSERT_EQ(items[0].weapon, UMP);
    EXPECT_EQ(items[0].mag, 11);
    // The rounds go with the weapon, loaded and spare, so they must be copied to the item before
    // the slot is emptied.
    EXPECT_EQ(items[0].reserve, 50);
    // It starts half a unit ahead and moves the same way at 0.15. With yaw 1 that is x = 0.421 and
    // vx = 0.126.
    EXPECT_NEAR(items[0].x, sinf(1.0f) * 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(items[0].y, 1.6f);
    EXPECT_NEAR(items[0].z, cosf(1.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(items[0].vx, sinf(1.0f) * 0.15f, 1e-6f);
    EXPECT_NEAR(items[0].vz, cosf(1.0f) * 0.15f, 1e-6f);
    EXPECT_EQ(items[0].vy, 0);
    EXPECT_NEAR(items[0].heading, 1.0f + 3.141592f, 1e-6f);
    frame(p, IN_DROP);
    // The empty hand is still the slot in use, so a second drop finds nothing and must not make an
    // item without a weapon.
    EXPECT_EQ(items[1].weapon, 0);
}

TEST_F(Handling, ADropWhileReloadingOrChangingIsIgnored)
{
    for (int state : {HS_RELOADING, HS_CHANGING}) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(UMP);
        // The state is set directly, so the refusal is tested without going through a real reload
        // or change.
        humans[p].state = (uint8_t)state;
        frame(p, IN_DROP);
        EXPECT_EQ(humans[p].weapon[1], UMP) << state;
        EXPECT_EQ(items[0].weapon, 0) << state;
    }
}

TEST_F(Handling, BombsAreThrownAndTheLastOneEmptiesTheSlot)
{
    int p = spawn(BOMB);
    player_index = p;
    ASSERT_EQ(humans[p].mag[1], 1);
    ASSERT_EQ(humans[p].reserve[1], 2);
    for (int throw_number = 1; throw_number <= 3; throw_number++) {
        frame(p, IN_FIRE);
        int left = 3 - throw_number;
        // The next bomb moves up from the reserve in the frame of the throw, without a reload.
        // Loaded and spare go from 1 and 2 to 1 and 1, then 1 and 0, and then the slot is emptied.
        EXPECT_EQ(humans[p].mag[1], left ? 1 : 0) << throw_number;
        EXPECT_EQ(humans[p].reserve[1], left ? left - 1 : 0) << throw_number;
        EXPECT_EQ(humans[p].weapon[1], left ? BOMB : 0) << throw_number;
        EXPECT_FLOAT_EQ(humans[p].weapon_kick, 0.34906578f) << throw_number;
    }
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(grenades[i].active, 1);
        // The fuse is still 1 because grenade_update is never called, so the thrown bombs can be
        // examined unexploded.
        EXPECT_EQ(grenades[i].fuse, 1);
        EXPECT_EQ(grenades[i].stat, 1);
        EXPECT_FLOAT_EQ(grenades[i].y, 1.9f);
        // The length of the velocity is checked, not its parts, since the aim may stray but the
        // speed may not.
        EXPECT_NEAR(hypotf(hypotf(grenades[i].vx, grenades[i].vy), grenades[i].vz), 0.8f, 1e-5f);
    }
    EXPECT_EQ(grenades[3].active, 0);
    EXPECT_EQ(shots_fired, 0);
}

TEST_F(Handling, LowHealthAndMovementWidenTheDeviation)
{
    struct Case {
        int hp;
        uint16_t input;
        int move_spread;
    };
    // The penalty of 3 starts below 40, and 40 itself is still free of it. It adds to movement:
    // going forward is worth 8, so 39 with IN_FORWARD gives 11.
    for (const Case& c : {Case{40, 0, 0}, Case{39, 0, 3}, Case{39, IN_FORWARD, 11},
                          Case{100, IN_WALK, 4}}) {
        world_clear();
        load_map({floor_box()});
        int p = spawn(UMP);
        humans[p].hp = (int16_t)c.hp;
        frame(p, c.input);
        EXPECT_EQ(humans[p].move_spread, c.move_spread) << c.hp << " " << c.input;
    }
}

TEST_F(Handling, TheDeviationStaysWithinTheSpread)
{
    int p = spawn(GLOCK_FULL);
    for (int i = 0; i < 200; i++) {
        // The refill keeps 200 shots going without a reload, and zeroing the aim makes the
        // bullet's angles the deviation itself.
        humans[p].mag[1] = 10;
        humans[p].yaw = 0;
        humans[p].pitch = 0;
        // Read before the frame, because the shot uses this value and its recoil only widens the
        // next one. At 22 the limit is 3.3 degrees, at the top of 50 it is 7.5.
        int limit = humans[p].spread;   // no movement: the spread alone
        bullet_clear();
        frame(p, IN_FIRE);
        noise_clear();
        effect_clear();
        ASSERT_EQ(bullet_count(), 1);
        EXPECT_LE(fabsf(bullets[0].yaw), limit * SPREAD_STEP + 1e-6f);
        EXPECT_LE(fabsf(bullets[0].pitch), limit * SPREAD_STEP + 1e-6f);
    }
}

}  // namespace
