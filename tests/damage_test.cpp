// Damage and death: the zombie's blow, the death check with its weapon drops, the
// dying fall and the corpse.
#include "humans/damage.h"

#include <math.h>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "objects/effect.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"

namespace {

// Degrees to radians: 90 * DEG is about 1.5708.
const float DEG = 0.017453289f;
// Person kinds, passed as the fifth argument of spawn_human. The tests rely on a clerk starting
// with 100 health and a zombie with 1000.
enum { ZOMBIE = 29, SOLDIER = 2, ROBOT = 10, CLERK = 13 };

// Each test starts on a map that holds a single floor box, so no walls or other blocks affect the
// people in it.
class Damage : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        load_map({floor_box()});
    }

    // Advances people only; effects and items are not updated. Noises are cleared after each frame
    // so that they do not pile up over a long run.
    void run(int frames)
    {
        for (int i = 0; i < frames; i++) {
            update_humans();
            noise_clear();
        }
    }
};

// An effect with no life left is a free entry and must not be counted, even if its texture still
// matches.
int count_effects(int texture)
{
    int n = 0;
    for (const Effect& effect : effects)
        n += effect.life && effect.texture == texture;
    return n;
}

// Weapon number 0 marks a free item entry.
int count_items(void)
{
    int n = 0;
    for (const Item& item : items)
        n += item.weapon != 0;
    return n;
}

TEST_F(Damage, AZombieBlowReachesPeopleJustInFrontWithinItsHeight)
{
    // The victim stands at height dy and distance dz in front of a zombie at the origin with
    // heading 0, which faces +z.
    struct Case {
        const char* name;
        float dz, dy;
        int victim_side, victim_state;
        uint16_t input;
        int hit;
    };
    // Reach is measured from a point 0.2 in front of the zombie, so dz 0.3 is 0.1 away, while -0.2
    // is 0.4 away and misses. The paired heights pin both limits, and the limits themselves miss:
    // the feet must be more than -0.15 and less than 1.85 from the zombie's.
    const Case cases[] = {
        {"0.3 in front", 0.3f, 0, 2, HS_ACTIVE, IN_FIRE, 1},
        {"at the reach point", 0.2f, 0, 2, HS_ACTIVE, IN_FIRE, 1},
        {"behind, out of reach", -0.2f, 0, 2, HS_ACTIVE, IN_FIRE, 0},
        {"0.33 from the reach point", 0.53f, 0, 2, HS_ACTIVE, IN_FIRE, 0},
        {"feet 0.149 below", 0.3f, -0.149f, 2, HS_ACTIVE, IN_FIRE, 1},
        {"feet 0.15 below", 0.3f, -0.15f, 2, HS_ACTIVE, IN_FIRE, 0},
        {"feet 1.84 above", 0.3f, 1.84f, 2, HS_ACTIVE, IN_FIRE, 1},
        {"feet 1.85 above", 0.3f, 1.85f, 2, HS_ACTIVE, IN_FIRE, 0},
        {"reloading", 0.3f, 0, 2, HS_RELOADING, IN_FIRE, 1},
        {"changing", 0.3f, 0, 2, HS_CHANGING, IN_FIRE, 1},
        {"dying", 0.3f, 0, 2, HS_DYING, IN_FIRE, 0},
        {"the zombie's own side", 0.3f, 0, 1, HS_ACTIVE, IN_FIRE, 0},
        {"without the fire bit", 0.3f, 0, 2, HS_ACTIVE, IN_FORWARD, 0},
    };
    for (const Case& c : cases) {
        // Without this, people and noises of the previous case would remain, and entry 0 of the
        // noises might not belong to this blow.
        world_clear();
        int zombie = spawn_human(0, 0, 0, 0, ZOMBIE, 1, -1, -1, 0);
        int victim = spawn_human(0, c.dy, c.dz, 0, CLERK, c.victim_side, -1, -1, 0);
        humans[victim].state = (uint8_t)c.victim_state;
        humans[zombie].input = c.input;
        // The blow is called directly and not through update_humans, so nothing else moves or
        // hurts the two people first.
        damage_zombie_blow(zombie);
        int loss = 100 - humans[victim].hp;
        if (c.hit) {
            // The damage varies from blow to blow, so the test checks its range of 15 to 19. The
            // noise lies halfway to the victim, and its height stays at 1.85 even when the
            // victim's feet are higher or lower.
            EXPECT_GE(loss, 15) << c.name;
            EXPECT_LE(loss, 19) << c.name;
            EXPECT_EQ(humans[victim].hit_dir, 179) << c.name;  // heading 0 + pi, truncated
            EXPECT_EQ(noise_events[0].tag, NOISE_NO_SIDE) << c.name;
            EXPECT_FLOAT_EQ(noise_events[0].radius, 4.0f) << c.name;
            EXPECT_FLOAT_EQ(noise_events[0].y, 1.85f) << c.name;
            EXPECT_FLOAT_EQ(noise_events[0].z, c.dz / 2) << c.name;
        } else {
            EXPECT_EQ(loss, 0) << c.name;
            EXPECT_EQ(humans[victim].hit_dir, HIT_DIR_NONE) << c.name;
            EXPECT_EQ(noise_events[0].tag, 0) << c.name;
        }
        EXPECT_EQ(humans[zombie].hp, 1000) << c.name;
    }
}

TEST_F(Damage, OnlyZombiesStrikeWithTheFireBit)
{
    int soldier = spawn_human(0, 0, 0, 0, CLERK, 1, -1, -1, 0);
    int victim = spawn_human(0, 0, 0.3f, 0, CLERK, 2, -1, -1, 0);
    humans[soldier].input = IN_FIRE;
    damage_zombie_blow(soldier);
    EXPECT_EQ(humans[victim].hp, 100);
}

TEST_F(Damage, EveryFrameWithTheFireBitIsABlowToEveryoneInReach)
{
    int zombie = spawn_human(0, 0, 0, 0, ZOMBIE, 1, -1, -1, 0);
    int a = spawn_human(0.1f, 0, 0.3f, 0, CLERK, 2, -1, -1, 0);
    int b = spawn_human(-0.1f, 0, 0.3f, 0, CLERK, 3, -1, -1, 0);
    for (int frame = 0; frame < 3; frame++) {
        // The input is set anew for each blow. Three blows of 15 to 19 make 45 to 57, for each
        // victim separately, so damage is not shared between them.
        humans[zombie].input = IN_FIRE;
        humans[a].x = 0.1f, humans[a].z = 0.3f;   // hold them against the pushes
        humans[b].x = -0.1f, humans[b].z = 0.3f;
        damage_zombie_blow(zombie);
    }
    EXPECT_GE(100 - humans[a].hp, 45);
    EXPECT_LE(100 - humans[a].hp, 57);
    EXPECT_GE(100 - humans[b].hp, 45);
    EXPECT_LE(100 - humans[b].hp, 57);
}

TEST_F(Damage, BlowBloodOnlyWithTheEffectsSetting)
{
    // The setting governs only the blood: one blow gives three blood effects with it on and none
    // with it off.
    for (int setting : {0, 1}) {
        world_clear();
        config.effects = (uint8_t)setting;
        int zombie = spawn_human(0, 0, 0, 0, ZOMBIE, 1, -1, -1, 0);
        spawn_human(0, 0, 0.3f, 0, CLERK, 2, -1, -1, 0);
        humans[zombie].input = IN_FIRE;
        damage_zombie_blow(zombie);
        EXPECT_EQ(count_effects(ET_BLOOD), setting ? 3 : 0);
    }
}

TEST_F(Damage, TheDeathCheckDropsBothWeaponsAndStartsTheFall)
{
    int p = spawn_human(1, 0, 2, 0, SOLDIER, 1, 1, 12, 0);   // UMP and MINIMI
    // The second weapon gets an unusual load, 7 rounds and no reserve, to show that each item
    // carries the ammunition of its own slot. The first keeps the 25 and 50 it was spawned with.
    humans[p].mag[1] = 7;
    humans[p].reserve[1] = 0;
    humans[p].hp = 0;
    update_humans();
    EXPECT_EQ(humans[p].state, HS_DYING);
    EXPECT_EQ(humans[p].state_time, 1);
    EXPECT_EQ(humans[p].weapon[0], 0);
    EXPECT_EQ(humans[p].weapon[1], 0);
    ASSERT_EQ(count_items(), 2);
    EXPECT_EQ(items[0].weapon, 1);
    EXPECT_EQ(items[0].mag, 25);
    EXPECT_EQ(items[0].reserve, 50);
    EXPECT_EQ(items[1].weapon, 12);
    EXPECT_EQ(items[1].mag, 7);
    EXPECT_EQ(items[1].reserve, 0);
    // Both weapons leave from 1.6 above the feet with a random push, so only the limits of the
    // speed are checked. The small margin allows for float rounding.
    for (const Item& item : {items[0], items[1]}) {
        EXPECT_FLOAT_EQ(item.x, 1);
        EXPECT_FLOAT_EQ(item.y, 1.6f);
        EXPECT_FLOAT_EQ(item.z, 2);
        float speed = hypotf(item.vx, item.vz);
        EXPECT_GE(speed, 0.03f - 1e-6f);
        EXPECT_LE(speed, 0.12f + 1e-6f);
        EXPECT_GE(item.vy, 0);
        EXPECT_LE(item.vy, 0.19f + 1e-6f);
    }
}

TEST_F(Damage, AnEmptySlotDropsNothing)
{
    int p = spawn_human(0, 0, 0, 0, CLERK, 1, 5, 0, 0);
    // Health below zero must count as dead just as zero does, since a strong hit can overshoot.
    humans[p].hp = -40;
    update_humans();
    EXPECT_EQ(count_items(), 1);
    EXPECT_EQ(items[0].weapon, 5);
}

TEST_F(Damage, APersonKilledWhileReloadingDropsWhatTheMagazineHeld)
{
    int p = spawn_human(0, 0, 0, 0, CLERK, 1, 0, 1, 0);
    humans[p].mag[1] = 3;
    humans[p].input = IN_RELOAD;
    // This frame only begins the reload. Death comes before it finishes, so no rounds have moved
    // yet and the item has to show 3 and 50, not a refilled magazine.
    update_humans();
    ASSERT_EQ(humans[p].state, HS_RELOADING);
    humans[p].input = 0;
    humans[p].hp = 0;
    update_humans();
    EXPECT_EQ(humans[p].state, HS_DYING);
    ASSERT_EQ(count_items(), 1);
    EXPECT_EQ(items[0].mag, 3);
    EXPECT_EQ(items[0].reserve, 50);
}

TEST_F(Damage, TheFallTipsTheBodyByTheSideOfTheHitAndEndsDeadAfterFifteenFrames)
{
    struct Case {
        float yaw;
        int hit_dir;
        float sign;   // + backward
    };
    // The hit direction is compared with the heading: less than 90 degrees apart tips the body
    // backward, more tips it forward. A heading of 1.5 is about 86 degrees, so a hit from 90 is 4
    // apart. With no hit and a heading of 3.0, about 172 degrees, -180 - 172 = -352 wraps to 8,
    // hence backward.
    const Case cases[] = {
        {0, 0, 1},            // hit from in front
        {0, 89, 1},
        {0, 91, -1},
        {0, 180, -1},         // from behind
        {1.5f, 90, 1},
        {0, HIT_DIR_NONE, -1},     // never hit: -180 degrees less the heading
        {3.0f, HIT_DIR_NONE, 1},
    };
    for (const Case& c : cases) {
        world_clear();
        int p = spawn_human(0, 0, 0, c.yaw, CLERK, 1, 0, 0, 0);
        humans[p].hit_dir = (int16_t)c.hit_dir;
        humans[p].hp = 0;
        // This first update only starts the dying state. The fifteen that follow do the falling,
        // and the state is checked before each of them, so the change to dead must come with the
        // last.
        update_humans();
        for (int frame = 1; frame <= 15; frame++) {
            EXPECT_EQ(humans[p].state, HS_DYING) << frame;
            update_humans();
        }
        EXPECT_EQ(humans[p].state, HS_DEAD) << c.yaw << " " << c.hit_dir;
        EXPECT_NEAR(humans[p].tilt, c.sign * 90.25f * DEG, 1e-4f) << c.yaw << " " << c.hit_dir;
        EXPECT_FLOAT_EQ(humans[p].pitch, -1.570796f);  // from -30 degrees: down all the way
        EXPECT_FLOAT_EQ(humans[p].leg_yaw, c.yaw);
    }
}

TEST_F(Damage, AViewLookingUpSwingsUpAsItFalls)
{
    int p = spawn_human(0, 0, 0, 0, CLERK, 1, 0, 0, 0);
    // The sign of the view angle at death picks the way it swings: a small upward angle ends a
    // quarter turn up, where the test above ends a quarter turn down.
    humans[p].pitch = 0.1f;
    humans[p].hp = 0;
    for (int i = 0; i < 20; i++)
        update_humans();
    EXPECT_FLOAT_EQ(humans[p].pitch, 1.570796f);
}

TEST_F(Damage, ARobotSmokesOnceWhenItHasFallen)
{
    int robot = spawn_human(0, 0, 0, 0, ROBOT, 1, -1, -1, 0);
    // The clerk dies at the same moment but five units away. Smoke from it would raise the count
    // and fail the position check around x = 0.
    int soldier = spawn_human(5, 0, 0, 0, CLERK, 1, -1, -1, 0);
    humans[robot].hp = 0;
    humans[soldier].hp = 0;
    update_humans();
    for (int frame = 1; frame < 15; frame++) {
        update_humans();
        EXPECT_EQ(count_effects(ET_SMOKE), 0) << frame;
    }
    update_humans();
    EXPECT_EQ(humans[robot].state, HS_DEAD);
    EXPECT_EQ(count_effects(ET_SMOKE), 3);
    for (const Effect& effect : effects)
        if (effect.life) {
            EXPECT_NEAR(effect.x, 0, 0.05f + 1e-6f);
            EXPECT_FLOAT_EQ(effect.y, 0.2f);
            EXPECT_EQ(effect.life, 80);
        }
    // Because run does not age effects, the three puffs stay in place, and a count still at 3
    // after 300 frames shows that no more were added.
    run(300);
    EXPECT_EQ(count_effects(ET_SMOKE), 3);
}

TEST_F(Damage, APersonKilledInTheAirStaysThereAsACorpse)
{
    int p = spawn_human(2, 6, 0, 0, CLERK, 1, 5, 21, 0);
    humans[p].vy = -0.3f;
    humans[p].hp = 0;
    // Movement, jump and fire are held down through death to show that a dying person no longer
    // obeys them.
    humans[p].input = IN_FORWARD | IN_JUMP | IN_FIRE;
    run(1);   // the last fall of the living, then the death check
    ASSERT_EQ(humans[p].state, HS_DYING);
    // A copy of the whole person, taken after the last living frame. The corpse is compared with
    // it for exact equality, so even a slight drift over the next 60 frames fails.
    const Human fallen = humans[p];
    EXPECT_GT(fallen.y, 5);
    run(60);
    EXPECT_EQ(humans[p].state, HS_DEAD);
    EXPECT_EQ(humans[p].x, fallen.x);
    EXPECT_EQ(humans[p].y, fallen.y);
    EXPECT_EQ(humans[p].z, fallen.z);
    EXPECT_EQ(humans[p].hp, 0);
    EXPECT_EQ(humans[p].side, 1);
    EXPECT_EQ(humans[p].weapon[0], 0);
    EXPECT_EQ(humans[p].weapon[1], 0);
}

}  // namespace
