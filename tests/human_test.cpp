// The people table: the human types, spawning and the frame update's bookkeeping.
#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/weapon.h"

namespace {

// Checks how people are created in the global table of humans and how a frame's update ages them,
// along with the fixed tables of types and textures and the conversion of a hit's heading to
// degrees. spawn_human fills a free record from a row of the type table and returns its index, or
// -1 if it refuses; update_humans then advances the records in use. The table outlives a test, so
// the fixture zeroes it first, which also marks the records as free. Comparing whole records byte
// by byte shows that nothing else was touched.
class Humans : public ::testing::Test {
protected:
    void SetUp() override { memset(humans, 0, sizeof humans); }
};

TEST_F(Humans, SpawnedPersonCarriesTheTypesWeaponsWithTwoMagazinesInReserve)
{
    // The two -1 arguments ask for the type's own weapons, which for type 0 are 18 and 8. The last
    // argument becomes the path point.
    int index = spawn_human(1.5f, 2.0f, -3.0f, 0.7f, 0, 2, -1, -1, 12);
    ASSERT_EQ(index, 0);
    const Human& human = humans[index];
    EXPECT_EQ(human.state, HS_ACTIVE);
    EXPECT_EQ(human.state_time, 0);
    EXPECT_FLOAT_EQ(human.x, 1.5f);
    EXPECT_FLOAT_EQ(human.y, 2.0f);
    EXPECT_FLOAT_EQ(human.z, -3.0f);
    EXPECT_FLOAT_EQ(human.yaw, 0.7f);
    EXPECT_FLOAT_EQ(human.leg_yaw, 0.7f);
    // The person starts looking down by 30 degrees, given in radians.
    EXPECT_FLOAT_EQ(human.pitch, -0.5235987f);
    EXPECT_EQ(human.type, 0);
    EXPECT_EQ(human.side, 2);
    EXPECT_EQ(human.hp, 120);
    EXPECT_EQ(human.skill, 4);
    // Slot 1 is the one in hand, so weapon[1] is what the person holds at the start.
    EXPECT_EQ(human.slot, 1);
    EXPECT_EQ(human.weapon[0], 18);
    EXPECT_EQ(human.weapon[1], 8);
    EXPECT_EQ(human.mag[0], 20);
    // The reserve is twice the magazine: 2 x 20 = 40.
    EXPECT_EQ(human.reserve[0], 40);
    EXPECT_EQ(human.mag[1], 20);
    EXPECT_EQ(human.reserve[1], 40);
    EXPECT_EQ(human.path_point, 12);
    EXPECT_EQ(human.hit_dir, -180);
}

TEST_F(Humans, SpawnWritesEveryFieldOfAReusedRecord)
{
    // The pattern makes each byte non-zero, so a field that spawning forgets to write would fail
    // the checks for 0. The state must then be set free, or the record would not be taken.
    memset(&humans[0], 0x5a, sizeof humans[0]);
    humans[0].state = HS_FREE;
    ASSERT_EQ(spawn_human(0, 0, 0, 0, 0, 0, -1, -1, 0), 0);
    const Human& human = humans[0];
    for (float value : {human.tilt, human.weapon_kick, human.vy, human.vx, human.vz,
                        human.yaw_rate, human.pitch_rate})
        EXPECT_EQ(value, 0.0f);
    for (int value : {(int)human.leg_frame, (int)human.leg_count, (int)human.gait,
                      (int)human.shot_delay, (int)human.spread, (int)human.move_spread,
                      (int)human.input})
        EXPECT_EQ(value, 0);
}

TEST_F(Humans, Row7StartsWithAnEmptyHand)
{
    int index = spawn_human(0, 0, 0, 0, 7, 1, -1, -1, 0);
    const Human& human = humans[index];
    EXPECT_EQ(human.weapon[0], 3);
    EXPECT_STREQ(weapon_names[human.weapon[0]], "PP2000 SD");
    EXPECT_EQ(human.mag[0], 44);
    EXPECT_EQ(human.reserve[0], 88);
    // The type fills slot 0 but leaves slot 1, the one in hand, empty, and an empty slot has
    // neither magazine nor reserve.
    EXPECT_EQ(human.weapon[human.slot], WEAPON_NONE);
    EXPECT_EQ(human.mag[1], 0);
    EXPECT_EQ(human.reserve[1], 0);
}

TEST_F(Humans, SlotAmmunitionFollowsTheWeaponGiven)
{
    struct Case {
        int weapon, expected_weapon, mag, reserve;
    };
    // Three outcomes are covered: a valid number is used as given, -1 as a byte falls back to the
    // type's weapon 8, and a number outside the table gives an empty slot. Where there is
    // ammunition, the reserve is two magazines, as in 100 and 200.
    const Case cases[] = {
        {0, 0, 0, 0},        // an explicit 0 is an empty slot, not the default
        {12, 12, 100, 200},  // M249 MINIMI
        {13, 13, 1, 2},      // CASE BOMB
        {15, 15, 0, 0},      // CASE
        {17, 17, 1, 2},      // SV-98
        {255, 8, 20, 40},    // 255 is -1 as a byte: the default
        {WEAPON_COUNT, 0, 0, 0},  // outside the table: empty
        {-2, 0, 0, 0},
        {1000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Clearing the table lets the next spawn take record 0 again.
        memset(humans, 0, sizeof humans);
        ASSERT_EQ(spawn_human(0, 0, 0, 0, 0, 0, 18, c.weapon, 0), 0);
        EXPECT_EQ(humans[0].weapon[1], c.expected_weapon) << c.weapon;
        EXPECT_EQ(humans[0].mag[1], c.mag) << c.weapon;
        EXPECT_EQ(humans[0].reserve[1], c.reserve) << c.weapon;
        // The weapon asked for in slot 0 must stay 18 whatever is given for slot 1.
        EXPECT_EQ(humans[0].weapon[0], 18) << c.weapon;
    }
}

TEST_F(Humans, TypeOutsideTheTableIsNotSpawned)
{
    // Types are not wrapped to a byte or replaced by a default: -1 and 255 are both refused, as is
    // the first number past the table. The last valid row is tried at the end.
    for (int type : {-1, (int)HUMAN_TYPE_COUNT, 127, 255})
        EXPECT_EQ(spawn_human(0, 0, 0, 0, type, 0, -1, -1, 0), -1) << type;
    for (const Human& human : humans)
        EXPECT_EQ(human.state, HS_FREE);
    EXPECT_EQ(spawn_human(0, 0, 0, 0, HUMAN_TYPE_COUNT - 1, 0, -1, -1, 0), 0);
}

TEST_F(Humans, SpawnTakesTheLowestFreeRecordAndA97thIsRefused)
{
    for (int i = 0; i < HUMAN_MAX; i++)
        ASSERT_EQ(spawn_human((float)i, 0, 0, 0, 2, 1, -1, -1, 0), i);
    // An unusual hp marks the record, so a refused spawn that still wrote to record 0 would be
    // noticed.
    humans[0].hp = 33;
    Human before = humans[0];
    EXPECT_EQ(spawn_human(50, 50, 50, 0, 3, 0, -1, -1, 0), -1);
    EXPECT_EQ(memcmp(&humans[0], &before, sizeof before), 0);

    // A gap in the middle is filled again, with the other records still in use.
    humans[40].state = HS_FREE;
    EXPECT_EQ(spawn_human(7, 0, 0, 0, 3, 0, -1, -1, 0), 40);
    EXPECT_FLOAT_EQ(humans[40].x, 7.0f);
}

TEST_F(Humans, UpdateCountsStateTimeOfUsedRecordsOnly)
{
    spawn_human(0, 0, 0, 0, 0, 0, -1, -1, 0);
    // A free record full of a known pattern must come through the update byte for byte, so the
    // update has to check the state before it writes.
    memset(&humans[1], 0x5a, sizeof humans[1]);
    humans[1].state = HS_FREE;
    Human free_record = humans[1];
    update_humans();
    EXPECT_EQ(humans[0].state_time, 1);
    EXPECT_EQ(humans[0].state, HS_ACTIVE);
    update_humans();
    EXPECT_EQ(humans[0].state_time, 2);
    EXPECT_EQ(memcmp(&humans[1], &free_record, sizeof free_record), 0);
}

TEST_F(Humans, DeadPersonKeepsCountingAndWrapsWithoutEffect)
{
    spawn_human(1, 2, 3, 0.5f, 0, 0, -1, -1, 0);
    humans[0].state = HS_DEAD;
    // The counter is one byte: 254 goes to 255 and then wraps to 0. For a dead person the wrap
    // must not start anything, so the state stays the same.
    humans[0].state_time = 254;
    humans[0].weapon_kick = 0.8f;
    Human before = humans[0];
    update_humans();
    EXPECT_EQ(humans[0].state_time, 255);
    update_humans();
    EXPECT_EQ(humans[0].state_time, 0);
    EXPECT_EQ(humans[0].state, HS_DEAD);
    // Two updates halve the kick twice: 0.8, 0.4, 0.2.
    EXPECT_FLOAT_EQ(humans[0].weapon_kick, 0.2f);
    // The two fields that may change are brought into line, so the comparison covers the rest of
    // the record.
    before.state_time = 0;
    before.weapon_kick = humans[0].weapon_kick;
    EXPECT_EQ(memcmp(&humans[0], &before, sizeof before), 0);
}

// Reloading and changing then set a kick of their own (handling_test).
TEST_F(Humans, WeaponKickHalvesEveryFrameInEveryUsedState)
{
    for (int state : {HS_DEAD, HS_ACTIVE, HS_DYING}) {
        memset(humans, 0, sizeof humans);
        spawn_human(0, 0, 0, 0, 0, 0, -1, -1, 0);
        // Spawning leaves the person active, so the state under test is set afterwards. The
        // negative kick shows that halving works toward zero from below as well.
        humans[0].state = (uint8_t)state;
        humans[0].weapon_kick = -0.4f;
        update_humans();
        EXPECT_FLOAT_EQ(humans[0].weapon_kick, -0.2f) << state;
    }
}

TEST(HumanTypes, EveryRowNamesThingsThatExist)
{
    for (int row = 0; row < HUMAN_TYPE_COUNT; row++) {
        const HumanType& type = human_types[row];
        EXPECT_GE(type.texture, 0) << row;
        EXPECT_LT(type.texture, HUMAN_TEXTURE_COUNT) << row;
        // The upper body is model 0 or one of five others; a new type with another model has to be
        // added here.
        EXPECT_TRUE(type.upper_model == 0 || type.upper_model == 31 || type.upper_model == 33 ||
                    type.upper_model == 35 || type.upper_model == 36 || type.upper_model == 38) << row;
        EXPECT_GT(type.hp, 0) << row;
        EXPECT_GE(type.skill, 1) << row;
        EXPECT_LE(type.skill, 5) << row;
        EXPECT_GE(type.weapon_a, 0) << row;
        EXPECT_LT(type.weapon_a, WEAPON_COUNT) << row;
        EXPECT_GE(type.weapon_b, 0) << row;
        EXPECT_LT(type.weapon_b, WEAPON_COUNT) << row;
        EXPECT_GE(type.type_class, HC_NORMAL) << row;
        EXPECT_LE(type.type_class, HC_ZOMBIE) << row;
    }
    // The 13 characters compared are the length of the folder prefix.
    for (const char* path : human_texture_paths)
        EXPECT_EQ(strncmp(path, "./data/model/", 13), 0) << path;
}

TEST(HumanTypes, RobotsAndZombiesAreTheirOwnRows)
{
    for (int row = 0; row < HUMAN_TYPE_COUNT; row++) {
        // Row 10 is the robot, rows 29 to 32 are the zombies, and the rest are normal, so
        // inserting a row before these shifts the numbers and fails here.
        int expected = row == 10 ? HC_ROBOT : row >= 29 && row <= 32 ? HC_ZOMBIE : HC_NORMAL;
        EXPECT_EQ(human_types[row].type_class, expected) << row;
    }
    EXPECT_EQ(human_types[10].hp, 2500);
    EXPECT_EQ(human_types[32].hp, 950);
    EXPECT_STREQ(human_texture_paths[human_types[42].texture], "./data/model/brenk.bmp");
}

TEST(HitDirection, IsTheWrappedHeadingInWholeDegreesTruncatedTowardZero)
{
    struct Case {
        float heading;
        int degrees;
    };
    // The heading is first brought within half a turn, then multiplied by about 57.3 and cut
    // toward zero. So 3.5 becomes 3.5 - 6.2832 = -2.7832, which is -159.5 degrees and gives -159.
    // A heading that is not a number, or far too large to wrap, gives 0.
    const Case cases[] = {
        {0, 0},
        {1.0f, 57},
        {-1.0f, -57},           // toward zero, not down
        {3.141592f, 179},       // a shot along heading 0, turned half round
        {-3.141592f, -179},
        {7.2831853f, 57},       // a whole turn more
        {3.5f, -159},           // past a half turn: wraps to -2.7832
        {-7.0f, -41},
        {NAN, 0},               // never the "no hit" value
        {1e30f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(human_hit_dir(c.heading), c.degrees) << c.heading;
        // The value for no hit must stay out of the results, or a real hit would be taken for none
        // and show no flash.
        EXPECT_NE(human_hit_dir(c.heading), HIT_DIR_NONE) << c.heading;
    }
}

}  // namespace
