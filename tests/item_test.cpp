// Items: the table, falling in half steps and landing, the pick-up rules and drawing.
#include <math.h>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/item.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "tests/support/world_fixture.h"

namespace {

enum { M4 = 1, MP5 = 2 };  // weapon rows used as loot

// The tests drive item_spawn, item_update and item_draw directly and read the global tables items
// and humans. Both helpers return the index of the new record, so a test on a clear table can
// count on its first item and first person being number 0.
class Items : public WorldFixture {
protected:
    // An item lying still at the point.
    int lying_item(float x, float y, float z, int weapon = M4)
    {
        int index = item_spawn(x, y, z, 0, weapon, 30, 60, 0, 0, 0);
        // A full table gives -1, which must not be used as an index. With falling at 0 the item
        // stays exactly where it was put, so the pick-up tests can check distances to a hundredth
        // and less.
        if (index != -1)
            items[index].falling = 0;
        return index;
    }
    // A person of the type with both hands empty.
    int person(float x, float y, float z, int type = 13)
    {
        // A new person has slot 1 in hand, which is why the tests below look for the loot in
        // weapon[1].
        return spawn_human(x, y, z, 0, type, 1, WEAPON_NONE, WEAPON_NONE, 0);
    }
};

TEST_F(Items, AFullTableDropsTheNewItemAndKeepsTheOthers)
{
    // The result is the index, so free slots are handed out in order from 0. Each item gets its
    // index as x, which lets the last check see that the refused item overwrote nothing.
    for (int i = 0; i < ITEM_COUNT; i++)
        ASSERT_EQ(item_spawn((float)i, 0, 0, 0, M4, 30, 60, 0, 0, 0), i);
    EXPECT_EQ(item_spawn(99, 0, 0, 0, MP5, 1, 2, 0, 0, 0), -1);
    EXPECT_EQ(items[ITEM_COUNT - 1].weapon, M4);
    EXPECT_FLOAT_EQ(items[ITEM_COUNT - 1].x, ITEM_COUNT - 1);
}

TEST_F(Items, AWeaponNumberOutsideTheTableMakesNoItem)
{
    for (int weapon : {(int)WEAPON_NONE, -1, (int)WEAPON_COUNT, 255})
        EXPECT_EQ(item_spawn(0, 0, 0, 0, weapon, 1, 1, 0, 0, 0), -1) << weapon;
    // The last row of the table is still valid, and it lands in slot 0 because the refused calls
    // used up no slot.
    EXPECT_EQ(item_spawn(0, 0, 0, 0, WEAPON_COUNT - 1, 300, 2, 0, 0, 0), 0);
    // The magazine count is kept in a byte: 300 wraps to 44.
    EXPECT_EQ(items[0].mag, 300 - 256);
}

TEST_F(Items, ADroppedWeaponMovesAlongItsDirectionAndRestsOnTheFloor)
{
    load_map({floor_box()});
    ASSERT_EQ(item_spawn(0, 1.6f, 0, 0.3f, M4, 30, 60, 1.5707963f, 0.15f, 0), 0);
    const Item& item = items[0];
    // The direction is a quarter turn, so the speed goes wholly into x: 0.15 * sin = 0.15 and 0.15
    // * cos = 0.
    EXPECT_NEAR(item.vx, 0.15f, 1e-6f);
    EXPECT_NEAR(item.vz, 0, 1e-6f);
    // The first half step: down by 0, across by half the speed.
    item_update();
    // One update makes two half steps. The first moves x by 0.075; the speed is then damped by
    // 0.98, so the second adds 0.0735 and x ends at 0.1485. Only the second half step lowers y, by
    // 0.0075.
    EXPECT_NEAR(item.x, 0.075f + 0.075f * 0.98f, 1e-6f);
    EXPECT_NEAR(item.y, 1.6f - 0.0075f, 1e-6f);
    int frames = 1;
    // The limit of 100 frames turns an item that never lands into a failed check instead of an
    // endless loop.
    while (item.falling && frames < 100) {
        item_update();
        frames++;
    }
    EXPECT_EQ(item.falling, 0);
    EXPECT_GT(item.y, -0.09f);  // at most one half step into the floor
    EXPECT_LT(item.y, 0.08f);
    // At rest it moves no more.
    const float x = item.x, y = item.y;
    item_update();
    EXPECT_EQ(item.x, x);
    EXPECT_EQ(item.y, y);
}

TEST_F(Items, AnItemThrownAgainstAWallStopsSidewaysButKeepsFalling)
{
    // The wall fills x from 1 to 2 and is 4 high, so an item thrown from x 0.9 at height 3 meets
    // its side. Ten frames at no more than 0.18 each leave the item above the floor, so y must
    // drop in each of them.
    load_map({floor_box(), world_box(1, 0, -5, 2, 4, 5)});
    ASSERT_EQ(item_spawn(0.9f, 3, 0, 0, M4, 30, 60, 1.5707963f, 0.15f, 0), 0);
    const Item& item = items[0];
    for (int frame = 0; frame < 10; frame++) {
        float before = item.y;
        item_update();
        // The second half step would reach 0.975 + 0.0735 = 1.0485, inside the wall. Only the
        // sideways part is undone; undoing the whole step would leave the item hanging in the air.
        EXPECT_LT(item.x, 1) << frame;
        EXPECT_LT(item.y, before) << frame;
    }
    // The first half step came to 0.975; every later one into the wall is taken back.
    EXPECT_NEAR(item.x, 0.975f, 1e-6f);
}

TEST_F(Items, AnItemOverTheVoidFallsAtMost018PerFrameForEver)
{
    // No map is loaded, so nothing can stop the fall.
    ASSERT_EQ(item_spawn(0, 0, 0, 0, M4, 30, 60, 0, 0, 0.5f), 0);
    const Item& item = items[0];
    for (int frame = 0; frame < 200; frame++)
        item_update();
    float before = item.y;
    item_update();
    EXPECT_EQ(item.falling, 1);
    // By now y is tens of units below the start, where floats are coarser, hence the wider
    // tolerance.
    EXPECT_NEAR(before - item.y, 0.18f, 1e-4f);
    EXPECT_FLOAT_EQ(item.vy, -0.18f);
}

TEST_F(Items, AnItemIsTakenOnlyByAnActivePersonWithAnEmptyHandStandingOnIt)
{
    struct Case {
        const char* who;
        int type;
        int state;
        int in_hand;     // weapon in the slot in hand
        int slot;
        float dx, dy;    // item - person
        int taken;
    };
    // The rows change one condition at a time from a case that works. The pairs just inside and
    // outside a limit bracket it: 0.38 sideways, 0.1 below the feet and 2.0 above them.
    const Case cases[] = {
        {"on it", 13, HS_ACTIVE, 0, 1, 0, 0, 1},
        {"robot", 10, HS_ACTIVE, 0, 1, 0, 0, 1},
        {"other slot in hand", 13, HS_ACTIVE, 0, 0, 0, 0, 1},
        {"zombie", 29, HS_ACTIVE, 0, 1, 0, 0, 0},
        {"weapon in hand", 13, HS_ACTIVE, MP5, 1, 0, 0, 0},
        {"reloading", 13, HS_RELOADING, 0, 1, 0, 0, 0},
        {"changing", 13, HS_CHANGING, 0, 1, 0, 0, 0},
        {"dying", 13, HS_DYING, 0, 1, 0, 0, 0},
        {"dead", 13, HS_DEAD, 0, 1, 0, 0, 0},
        {"just in reach", 13, HS_ACTIVE, 0, 1, 0.379f, 0, 1},
        {"out of reach", 13, HS_ACTIVE, 0, 1, 0.381f, 0, 0},
        {"item a little below the feet", 13, HS_ACTIVE, 0, 1, 0, -0.09f, 1},
        {"item under the floor", 13, HS_ACTIVE, 0, 1, 0, -0.11f, 0},
        {"item at the head", 13, HS_ACTIVE, 0, 1, 0, 1.99f, 1},
        {"item over the head", 13, HS_ACTIVE, 0, 1, 0, 2.01f, 0},
        {"slot outside the record", 13, HS_ACTIVE, 0, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Clearing the world for each row puts the person and the item back into slot 0 of their
        // tables.
        world_clear();
        ASSERT_EQ(person(0, 1, 0, c.type), 0);
        Human& human = humans[0];
        human.state = (uint8_t)c.state;
        // The 7 is a marker: taking an item starts a weapon change and sets the time to 0, while a
        // refusal must leave it alone.
        human.state_time = 7;
        human.slot = (int8_t)c.slot;
        // The weapon array has two entries, so the row with slot 2 must not write its weapon here.
        if (c.slot < 2)
            human.weapon[c.slot] = (int8_t)c.in_hand;
        ASSERT_EQ(lying_item(c.dx, 1 + c.dy, 0), 0);
        item_update();
        if (c.taken) {
            EXPECT_EQ(items[0].weapon, WEAPON_NONE);
            EXPECT_EQ(human.weapon[c.slot], M4);
            EXPECT_EQ(human.mag[c.slot], 30);
            EXPECT_EQ(human.reserve[c.slot], 60);
            EXPECT_EQ(human.state, HS_CHANGING);
            EXPECT_EQ(human.state_time, 0);
        } else {
            EXPECT_EQ(items[0].weapon, M4);
            EXPECT_EQ(human.state, c.state);
            EXPECT_EQ(human.state_time, 7);
        }
    }
}

TEST_F(Items, OfTwoPeopleOnOneItemTheLowerIndexTakesIt)
{
    person(0, 0, 0.1f);
    person(0, 0, -0.1f);
    // Both people are 0.1 away and within reach. The second item, 5 away, is out of reach of both
    // and must stay.
    lying_item(0, 0, 0);
    lying_item(5, 0, 0);
    item_update();
    EXPECT_EQ(humans[0].weapon[1], M4);
    EXPECT_EQ(humans[1].weapon[1], WEAPON_NONE);
    EXPECT_EQ(items[1].weapon, M4);
}

TEST_F(Items, APersonTakesTheNextItemAfterDroppingTheWeaponInHand)
{
    spawn_human(0, 0, 0, 0, 13, 1, WEAPON_NONE, MP5, 0);
    lying_item(0, 0, 0);
    // The full hand blocks the pick-up although the person stands on the item. Emptying the slot
    // is enough for the next update to take it.
    item_update();
    EXPECT_EQ(items[0].weapon, M4);
    EXPECT_EQ(humans[0].weapon[1], MP5);
    humans[0].weapon[1] = WEAPON_NONE;  // dropped
    item_update();
    EXPECT_EQ(items[0].weapon, WEAPON_NONE);
    EXPECT_EQ(humans[0].weapon[1], M4);
}

TEST_F(Items, ARecordWithAWeaponOutsideTheTableIsNeitherTakenNorDrawn)
{
    start_drawing({}, {});
    person(0, 0, 0);
    lying_item(0, 0, 0);
    // The bad number is written straight into the record because item_spawn would refuse it. Used
    // as a row number it would read outside the weapon table, so both updating and drawing have to
    // skip it.
    items[0].weapon = -3;
    item_update();
    EXPECT_EQ(humans[0].weapon[1], WEAPON_NONE);
    EXPECT_EQ(humans[0].state, HS_ACTIVE);
    item_draw();
    EXPECT_EQ(headless_draw_count, 0);
}

TEST_F(Items, AnItemIsDrawnWithItsWeaponsMeshLyingOnItsSideAlongItsHeading)
{
    const WeaponSpec& spec = weapon_spec(MP5);
    start_drawing({spec.texture}, {spec.model});
    const float heading = 0.6f;
    item_spawn(1, 0.5f, -2, heading, MP5, 30, 60, 0, 0, 0);
    item_spawn(3, 0.5f, -2, heading, MP5, 30, 60, 0, 0, 0);
    items[1].weapon = WEAPON_NONE;  // taken: not drawn
    item_draw();

    ASSERT_EQ(headless_draw_count, 1);
    const HeadlessDraw& draw = headless_draws[0];
    expect_model_drawn(draw, spec.texture, spec.model);
    // drawn_point carries a mesh point through the transform of the draw. Subtracting the image of
    // the origin removes the position and leaves the turned and scaled axis.
    Vec3 centre = drawn_point(draw, 0, 0, 0);
    Vec3 length = vec3_sub(drawn_point(draw, 0, 0, 1), centre);
    Vec3 top = vec3_sub(drawn_point(draw, 0, 1, 0), centre);
    EXPECT_NEAR(centre.x, 1, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, -2, 1e-5f);
    // The scale in the weapon table is in hundredths, so a mesh unit becomes scale * 0.01 in the
    // world.
    const float scale = spec.scale * 0.01f;
    // The length of the mesh lies along the heading ...
    EXPECT_NEAR(length.x, scale * sinf(heading), 1e-5f);
    EXPECT_NEAR(length.y, 0, 1e-5f);
    EXPECT_NEAR(length.z, scale * cosf(heading), 1e-5f);
    // ... and its top is turned a quarter about it, to the left of the heading.
    EXPECT_NEAR(top.x, -scale * cosf(heading), 1e-5f);
    EXPECT_NEAR(top.y, 0, 1e-5f);
    EXPECT_NEAR(top.z, scale * sinf(heading), 1e-5f);
}

}  // namespace
