// Player control: the key bindings of the settings file, the fire rules, the weapon
// and zoom keys, the fixed view and debug keys, and the mouse.
#include "humans/player.h"

#include <string.h>

#include <initializer_list>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/weapon.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"

namespace {

// UMP and SR25 are weapon numbers, CLERK and ZOMBIE are person types; the two kinds of number are
// separate and go into different fields.
enum { UMP = 1, SR25 = 2, CLERK = 13, ZOMBIE = 29 };
const int KEY_A = 32;   // key list index of the letter A; the letters follow in order

class Player : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        zoom_on = 0;
        // Every binding on a letter of its own: byte b on the letter A + b.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&config);
        // Bytes 0 to 17 land on the letters A to R. As no two bindings share a key, one key down
        // can set only its own bit.
        for (int b = 0; b <= 17; b++)
            bytes[b] = (uint8_t)(KEY_A + b);
        // SR25 goes into slot 0 and UMP into slot 1, the slot in hand. Tests that need another
        // weapon in hand therefore write weapon[1].
        player_index = spawn_human(0, 0, 0, 0, CLERK, 1, SR25, UMP, 0);
        // A press is a key that is down now and was up in the snapshot before. Two snapshots make
        // both states equal, so a key left down earlier does not count as a press in the test's
        // first frame.
        snapshot_keys();
        snapshot_keys();
    }

    // Looks the slot up on each call, so it follows player_index when a debug key changes it.
    Human& player() { return humans[player_index]; }

    // The virtual-key code of the letter bound by a settings byte.
    static int letter(const uint8_t& binding) { return config_key_code(binding); }

    // A frame of the player's controls with the keys given down and all others up.
    uint16_t frame(std::initializer_list<int> codes)
    {
        // All keys are released before the given ones go down, so each call describes the full
        // keyboard. The snapshot has to come before the input is read. Passing the same key twice
        // in a row means it is held; an empty frame between two calls makes the second a new
        // press.
        for (int code = 0; code < 256; code++)
            headless_set_key(code, 0);
        for (int code : codes)
            headless_set_key(code, 1);
        snapshot_keys();
        read_player_input();
        return humans[player_index].input;
    }
};

TEST_F(Player, EveryBindingSetsItsBitHeldOrOnThePress)
{
    struct Case {
        const uint8_t* binding;
        uint16_t bit;
        int held;   // 0: only in the frame the key goes down
    };
    const Case cases[] = {
        {&config.key_look_up, IN_LOOK_UP, 1},
        {&config.key_look_down, IN_LOOK_DOWN, 1},
        {&config.key_turn_left, IN_TURN_LEFT, 1},
        {&config.key_turn_right, IN_TURN_RIGHT, 1},
        {&config.key_forward, IN_FORWARD, 1},
        {&config.key_back, IN_BACK, 1},
        {&config.key_strafe_left, IN_STRAFE_LEFT, 1},
        {&config.key_strafe_right, IN_STRAFE_RIGHT, 1},
        {&config.key_walk, IN_WALK, 1},
        {&config.key_fire, IN_FIRE, 1},            // an automatic weapon in hand
        {&config.key_jump, IN_JUMP, 0},
        {&config.key_reload, IN_RELOAD, 0},
        {&config.key_drop, IN_DROP, 0},
        {&config.key_switch, IN_CHANGE, 0},
        {&config.key_weapon_1, IN_CHANGE, 0},      // slot 1 in hand
        {&config.key_fire_mode, IN_FIRE_MODE, 0},
    };
    // Each binding gets three frames: up, pressed, held. A held binding gives its bit in the last
    // two, a press binding only in the second. Comparing the whole input also catches any extra
    // bit.
    for (const Case& c : cases) {
        frame({});
        EXPECT_EQ(frame({letter(*c.binding)}), c.bit) << c.bit;
        EXPECT_EQ(frame({letter(*c.binding)}), c.held ? c.bit : 0) << c.bit;
    }
    EXPECT_EQ(frame({}), 0);
}

TEST_F(Player, SemiAutomaticWeaponsAndZombiesFireOncePerPress)
{
    struct Case {
        int type, weapon;
        int once;
    };
    // Repeating depends on both the weapon and the person: weapon 0 repeats for a clerk but fires
    // once per press for a zombie. The later release and press show that the trigger works again
    // after it was let go.
    for (const Case& c : {Case{CLERK, UMP, 0}, Case{CLERK, SR25, 1}, Case{CLERK, 4, 1},
                          Case{CLERK, 16, 0}, Case{ZOMBIE, 0, 1}, Case{CLERK, 0, 0}}) {
        player().type = (int8_t)c.type;
        player().weapon[1] = (int8_t)c.weapon;
        const int fire = letter(config.key_fire);
        frame({});
        EXPECT_EQ(frame({fire}) & IN_FIRE, IN_FIRE) << c.type << " " << c.weapon;
        EXPECT_EQ(frame({fire}) & IN_FIRE, c.once ? 0 : IN_FIRE) << c.type << " " << c.weapon;
        frame({});
        EXPECT_EQ(frame({fire}) & IN_FIRE, IN_FIRE) << c.type << " " << c.weapon;
    }
}

TEST_F(Player, EachWeaponKeyChangesOnlyToItsOwnSlot)
{
    struct Case {
        int slot;
        const uint8_t* binding;
        int change;
    };
    // A weapon key asks for a change only when the other slot is in hand, while the switch key
    // asks from either slot. The result is the same IN_CHANGE bit, so the slot must be checked
    // before the bit is set.
    const Case cases[] = {
        {0, &config.key_weapon_1, 0}, {1, &config.key_weapon_1, 1},
        {0, &config.key_weapon_2, 1}, {1, &config.key_weapon_2, 0},
        {0, &config.key_switch, 1},   {1, &config.key_switch, 1},
    };
    for (const Case& c : cases) {
        player().slot = (int8_t)c.slot;
        frame({});
        EXPECT_EQ(frame({letter(*c.binding)}), c.change ? IN_CHANGE : 0) << c.slot;
    }
}

TEST_F(Player, AKeyIndexOutsideTheKeyListBindsNothing)
{
    // A settings byte can hold up to 255 but the key list is shorter. These four indices lie past
    // its end and must not be used to look up a key code.
    config.key_forward = 75;
    config.key_jump = 255;
    config.key_fire = 200;
    config.key_zoom = 120;
    frame({});
    uint16_t input = 0;
    // Every key at once but the fixed ones: only the bindings inside the list count.
    for (int pass = 0; pass < 2; pass++) {
        // Enter and the arrows are down in these passes, so F5 to F8 would trigger the debug
        // actions, and the view keys would change the view. The first pass is a press and the
        // second a hold.
        for (int code = 0; code < 256; code++)
            headless_set_key(code, code != VK_HOME && (code < VK_F1 || code > VK_F12));
        snapshot_keys();
        read_player_input();
        input = player().input;
    }
    EXPECT_EQ(input & (IN_FORWARD | IN_JUMP | IN_FIRE), 0);
    // The back binding is still on its letter, which shows that the keys really were down and that
    // one bad index does not disable the others.
    EXPECT_EQ(input & IN_BACK, IN_BACK);
    EXPECT_EQ(zoom_on, 0);
}

TEST_F(Player, WithEveryBindingOnTheUpArrowOnlyTheHeldBitsStay)
{
    // Zero is the key list index of the up arrow, so clearing the settings puts all bindings on
    // one key.
    memset(&config, 0, sizeof config);
    // The press sets all 15 input bits. In the next frame 0x00FF remains for the eight look, turn
    // and move bits, together with walk and fire. The zoom is toggled by the press alone, so
    // holding the key leaves it on.
    EXPECT_EQ(frame({VK_UP}), 0x7FFF);
    EXPECT_EQ(zoom_on, 1);
    EXPECT_EQ(frame({VK_UP}), 0x00FF | IN_WALK | IN_FIRE);   // an automatic weapon in hand
    EXPECT_EQ(zoom_on, 1);
    // With a semi-automatic weapon in hand, fire becomes a press bit too and drops out while the
    // key is held.
    player().weapon[1] = SR25;
    EXPECT_EQ(frame({VK_UP}), 0x00FF | IN_WALK);
}

TEST_F(Player, TheZoomKeyTogglesTheZoom)
{
    const int zoom = letter(config.key_zoom);
    frame({zoom});
    EXPECT_EQ(zoom_on, 1);
    frame({zoom});
    EXPECT_EQ(zoom_on, 1);
    frame({});
    frame({zoom});
    EXPECT_EQ(zoom_on, 0);
}

TEST_F(Player, TheViewKeysToggleAndCycleOnThePress)
{
    // The starting values are set here so that each toggle has a known direction.
    first_person_view = 1;
    show_own_arms = 0;
    hud_mode = 0;
    frame({VK_F1, VK_F2, VK_HOME});
    EXPECT_EQ(first_person_view, 0);
    EXPECT_EQ(show_own_arms, 1);
    EXPECT_EQ(hud_mode, 1);
    frame({VK_F1, VK_F2, VK_HOME});   // held: nothing more
    EXPECT_EQ(first_person_view, 0);
    EXPECT_EQ(hud_mode, 1);
    // The HUD mode runs 0, 1, 2 and back to 0. It stands at 1 here, so three more presses give 2,
    // 0 and 1. The empty frame is needed each time, or the key would count as held.
    for (int expected : {2, 0, 1}) {
        frame({});
        frame({VK_F2});
        EXPECT_EQ(hud_mode, expected);
    }
    frame({});
    frame({VK_F1, VK_HOME});
    EXPECT_EQ(first_person_view, 1);
    EXPECT_EQ(show_own_arms, 0);
}

TEST_F(Player, TheMouseMovesByItsDistanceFromTheMiddleUpTo127)
{
    struct Case {
        int x, y, invert;
        int dx, dy;
    };
    // The distance is the middle, 320 by 240, minus the cursor: x 310 gives 10 and y 250 gives
    // -10. Inverting flips only dy. Each axis is limited to 127 by itself, so x 900 gives -580 and
    // then -127. The last two cases sit exactly at the limit and one pixel inside it.
    const Case cases[] = {
        {320, 240, 0, 0, 0},     {310, 250, 0, 10, -10},  {310, 250, 1, 10, 10},
        {900, -100, 0, -127, 127}, {-300, 700, 0, 127, -127}, {-300, 700, 1, 127, 127},
        {447, 113, 0, -127, 127},  {446, 114, 0, -126, 126},
    };
    for (const Case& c : cases) {
        config.invert_mouse = (uint8_t)c.invert;
        headless_set_cursor(c.x, c.y);
        frame({});
        EXPECT_EQ(mouse_dx, c.dx) << c.x << " " << c.y;
        EXPECT_EQ(mouse_dy, c.dy) << c.x << " " << c.y;
        // Reading the mouse puts the cursor back in the middle, so the next frame measures only
        // new movement.
        int x, y;
        platform_cursor_position(&x, &y);
        EXPECT_EQ(x, 320);
        EXPECT_EQ(y, 240);
    }
}

TEST_F(Player, AMouseJumpOver127PixelsTurnsBy127PixelsOnly)
{
    load_map({floor_box()});
    mouse_sensitivity = 0.1f;
    // 400 pixels to the right are cut to 127. At a sensitivity of 0.1 degrees per pixel that is
    // 12.7 degrees, about 0.2217 radians. The yaw is read after the input frame because the turn
    // is applied in update_humans.
    headless_set_cursor(320 + 400, 240);
    frame({});
    float before = player().yaw;
    update_humans();
    EXPECT_NEAR(player().yaw - before, 127 * 0.1f * 0.017453289f, 1e-5f);   // to the right
}

TEST_F(Player, DebugKeysLiftThePlayerAndFillTheReserveUpTo255)
{
    // The height is the total after two frames with both keys down. The vertical speed must be 0
    // as well, so no fall speed is carried along after the lift.
    frame({VK_F5, VK_RETURN});
    frame({VK_F5, VK_RETURN});
    EXPECT_NEAR(player().y, 0.8f, 1e-6f);
    EXPECT_EQ(player().vy, 0);

    struct Case {
        int weapon, reserve, expected;
    };
    // The amount added depends on the weapon: 25 for UMP, 100 for weapon 12, nothing for weapon 0.
    // The reserve must stop at 255, since 200 + 100 = 300 would wrap to 44 in a byte. The starts
    // 155 and 154 test both sides of that limit.
    for (const Case& c : {Case{UMP, 50, 75}, Case{12, 200, 255}, Case{12, 155, 255},
                          Case{12, 154, 254}, Case{0, 10, 10}}) {
        player().weapon[1] = (int8_t)c.weapon;
        player().reserve[1] = (uint8_t)c.reserve;
        frame({});
        frame({VK_F6, VK_RETURN});
        EXPECT_EQ(player().reserve[1], c.expected) << c.weapon << " " << c.reserve;
        frame({VK_F6, VK_RETURN});   // Enter held: once per press
        EXPECT_EQ(player().reserve[1], c.expected) << c.weapon << " " << c.reserve;
    }
    player().weapon[1] = 0;
    player().reserve[1] = 0;
    frame({});
    frame({VK_RETURN});   // Enter alone does nothing
    EXPECT_EQ(player().reserve[1], 0);
}

TEST_F(Player, DebugKeysPickTheWeaponAndThePersonRoundTheTables)
{
    // Weapon 22 is the last in the table. Left steps up and wraps to 0, right steps down and wraps
    // back to 22. The rounds in the magazine are not touched. F7 alone comes first each time, so
    // that the arrow counts as a press.
    player().weapon[1] = 22;
    player().mag[1] = 9;
    frame({VK_F7});
    frame({VK_F7, VK_LEFT});
    EXPECT_EQ(player().weapon[1], 0);
    EXPECT_EQ(player().mag[1], 9);
    frame({VK_F7});
    frame({VK_F7, VK_RIGHT});
    EXPECT_EQ(player().weapon[1], 22);
    frame({VK_F7});
    frame({VK_F7, VK_RIGHT});
    EXPECT_EQ(player().weapon[1], 21);

    // Slot 95 is the last person, and the same wrapping applies. The frame helper reads the input
    // of whoever is the player after the step.
    player_index = 95;
    frame({VK_F8});
    frame({VK_F8, VK_LEFT});
    EXPECT_EQ(player_index, 0);
    frame({VK_F8});
    frame({VK_F8, VK_RIGHT});
    EXPECT_EQ(player_index, 95);
    frame({});
    frame({VK_LEFT});   // the arrow alone does nothing
    EXPECT_EQ(player_index, 95);
}

TEST_F(Player, NothingIsReadWithoutAPlayer)
{
    // The snapshot and the read are called directly because the frame helper would index humans
    // with -1. F1 is down and the cursor is off the middle, so a missing check for the player
    // would show in the view or in mouse_dx.
    player_index = -1;
    headless_set_key(VK_F1, 1);
    headless_set_cursor(100, 100);
    mouse_dx = 0;
    first_person_view = 1;
    snapshot_keys();
    read_player_input();
    EXPECT_EQ(first_person_view, 1);
    EXPECT_EQ(mouse_dx, 0);
}

}  // namespace
