// The weapon table: names, the columns that are easy to put in the wrong place, and
// the rows and values every reader relies on.
#include <gtest/gtest.h>

#include "humans/weapon.h"

namespace {

TEST(WeaponTable, NamesOfTheEmptyHandAndTheCaseArePaddedTo12Characters)
{
    // The comparison includes trailing spaces: NONE and CASE carry eight each, while CASE BOMB and
    // SV-98 carry none.
    EXPECT_STREQ(weapon_names[WEAPON_NONE], "NONE        ");
    EXPECT_STREQ(weapon_names[WEAPON_CASE], "CASE        ");
    EXPECT_STREQ(weapon_names[WEAPON_CASE_BOMB], "CASE BOMB");
    EXPECT_STREQ(weapon_names[WEAPON_GLOCK_SEMI], "GLOCK18 SEMI");
    EXPECT_STREQ(weapon_names[WEAPON_GLOCK_FULL], "GLOCK18 FULL");
    EXPECT_STREQ(weapon_names[WEAPON_SV98], "SV-98");
    EXPECT_STREQ(weapon_names[WEAPON_M870], "M870");
    // Reached through the count, so a row added or dropped at the end without its name shows here.
    EXPECT_STREQ(weapon_names[WEAPON_COUNT - 1], "H&K HK45");
}

// Spot values in columns whose neighbours differ by row, so that a shifted or
// swapped column shows.
TEST(WeaponTable, ColumnsHoldTheirOwnValues)
{
    const WeaponSpec& ump = weapon_specs[1];
    EXPECT_EQ(ump.power, 52);
    EXPECT_EQ(ump.fire_interval, 3);
    EXPECT_EQ(ump.bullet_speed, 10);
    EXPECT_EQ(ump.mag_size, 25);
    EXPECT_EQ(ump.reload_time, 30);
    EXPECT_EQ(ump.spread_min, 12);
    EXPECT_EQ(ump.spread_max, 30);
    EXPECT_EQ(ump.hold_x, 8);
    EXPECT_EQ(ump.hold_y, 9);
    EXPECT_EQ(ump.hold_z, 35);
    EXPECT_EQ(ump.muzzle_z, 62);
    EXPECT_EQ(ump.eject_z, 38);
    EXPECT_EQ(ump.arm_model, 8);
    EXPECT_EQ(ump.texture, 16);
    EXPECT_EQ(ump.model, 11);
    EXPECT_EQ(ump.scale, 118);
    EXPECT_EQ(ump.eject_up, 5);
    EXPECT_EQ(ump.eject_side, 7);
    EXPECT_EQ(ump.sound, 3);
    EXPECT_EQ(ump.sound_volume, 92);
    EXPECT_EQ(ump.suppressed, 0);

    const WeaponSpec& pp2000_sd = weapon_specs[3];
    EXPECT_EQ(pp2000_sd.sound, 9);
    EXPECT_EQ(pp2000_sd.suppressed, 1);
    // A negative offset shows that the column keeps its sign.
    EXPECT_EQ(weapon_specs[13].hold_y, -2);
    EXPECT_EQ(weapon_specs[13].scale, 50);
    EXPECT_EQ(weapon_specs[WEAPON_SV98].mag_size, 1);
    EXPECT_EQ(weapon_specs[WEAPON_SV98].reload_time, 60);
    EXPECT_EQ(weapon_specs[WEAPON_M870].power, 100);
    // Twice this magazine is 200, within the byte limit that EveryRowIsUsable checks; 127 is the
    // largest size that passes there.
    EXPECT_EQ(weapon_specs[12].mag_size, 100);
    EXPECT_EQ(weapon_specs[WEAPON_CASE_BOMB].mag_size, 1);
    EXPECT_EQ(weapon_specs[WEAPON_CASE].mag_size, 0);
    EXPECT_EQ(weapon_specs[22].sound_volume, 86);
}

TEST(WeaponTable, OnlyTheScopedRowsHaveAScope)
{
    for (int row = 0; row < WEAPON_COUNT; row++) {
        // Rows are given by number, so inserting a row before one of them means changing this
        // line. Every other row must have no scope, which also catches a scope set on the wrong
        // weapon.
        int expected = row == 20 ? SCOPE_LOW : row == 2 || row == 17 ? SCOPE_SNIPER
                     : row == 11 ? SCOPE_ZOOM : SCOPE_NONE;
        EXPECT_EQ(weapon_specs[row].scope, expected) << weapon_names[row];
    }
}

TEST(WeaponTable, EveryRowIsUsable)
{
    for (int row = 0; row < WEAPON_COUNT; row++) {
        const WeaponSpec& entry = weapon_specs[row];
        // Equal bounds are allowed, as a weapon without spread has 0 for both.
        EXPECT_LE(entry.spread_min, entry.spread_max) << weapon_names[row];
        // 27 is the arm model of the empty hand, checked again after the loop; a new arm model has
        // to be added here.
        EXPECT_TRUE(entry.arm_model == 8 || entry.arm_model == 9 || entry.arm_model == 27) << weapon_names[row];
        EXPECT_TRUE(entry.semi_auto == 0 || entry.semi_auto == 1) << weapon_names[row];
        EXPECT_TRUE(entry.suppressed == 0 || entry.suppressed == 1) << weapon_names[row];
        // Magazine and reserve are kept in bytes: two magazines of reserve must fit.
        EXPECT_LE(entry.mag_size * 2, 255) << weapon_names[row];
    }
    EXPECT_EQ(weapon_specs[WEAPON_NONE].spread_max, 0);
    EXPECT_EQ(weapon_specs[WEAPON_NONE].arm_model, 27);
}

TEST(WeaponTable, NumbersOutsideTheTableReadAsTheEmptyHand)
{
    // -1 and WEAPON_COUNT are the nearest numbers outside the table, -128 and 127 the ends of a
    // signed byte. Addresses are compared, so the result must be the table's own row and not a
    // copy with equal values.
    for (int weapon : {-1, -128, (int)WEAPON_COUNT, 127, 1000})
        EXPECT_EQ(&weapon_spec(weapon), &weapon_specs[WEAPON_NONE]) << weapon;
    // The last valid row must still be itself, which catches a bound that is one too low.
    EXPECT_EQ(&weapon_spec(WEAPON_COUNT - 1), &weapon_specs[WEAPON_COUNT - 1]);
}

}  // namespace
