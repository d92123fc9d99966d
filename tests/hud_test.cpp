// The HUD and the screens on the recorded device, read back as rectangles, lines
// and texts in pixels of the 640 x 480 picture.
#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "humans/player.h"
#include "humans/weapon.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/hud.h"
#include "render/scene.h"
#include "shell/caption.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/scene_fixture.h"
#include "world/point.h"

// Sets the game's global state, renders a frame and checks the rectangles, lines, texts and models
// that the device recorded. The Hud tests work on a spawned player and vary his record, the HUD
// mode and the options; the Screens tests pick a screen through game_state. After render_scene the
// fixture's readers turn the recorded draws into lists in drawing order, which lets a test tell a
// shadow from the text over it. A list describes the frame it was read from, so it is read again
// after another render. Rectangles that cover the whole picture are told apart from the others
// because fades, tints and flashes are drawn that way.
static int full_screen(const ScreenQuad& q)
{
    return q.x1 == 0 && q.y1 == 0 && q.x2 == 640 && q.y2 == 480;
}

// Alphas of the untextured full-screen rectangles of a colour, in drawing order.
static std::vector<int> full_screen_alphas(const std::vector<ScreenQuad>& all, uint32_t rgb)
{
    std::vector<int> out;
    // Slot -1 marks a rectangle without a texture. The colour holds alpha in its top byte:
    // 0xC8FF0000 matches rgb 0xFF0000 and yields 200.
    for (const ScreenQuad& q : all)
        if (full_screen(q) && q.slot == -1 && (q.colour & 0xFFFFFF) == rgb)
            out.push_back((int)(q.colour >> 24));
    return out;
}

static int has_glyph(const std::vector<ScreenText>& all, int code)
{
    // The cast is needed for codes above 127: where char is signed, 189 becomes a negative value,
    // the same one the string holds.
    for (const ScreenText& t : all)
        if (t.text.find((char)code) != std::string::npos)
            return 1;
    return 0;
}

class Hud : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The player holds weapon 7, the AKS-74U, in slot 1. That is why the tests change
        // weapon[1] and mag[1] to affect the weapon in hand.
        spawn_player(2, 0, 0, 0, 0, 7);
    }
    Human& player(void) { return humans[player_index]; }
};

TEST_F(Hud, HealthShowsItsColourAndWordAtTheThresholds)
{
    // FINE runs from 80 up, CAUTION from 40 to 79, DANGER from 1 to 39, and DEAD from 0 down. Red
    // grows by about 5.1 for a point lost below 100 until it is full near 50; from there green
    // shrinks at the same rate. At 79 that is 21 x 5.1 = 107.1, cut to 107. Values above 100 or
    // below 0 keep the end colours.
    static const struct {
        int hp;
        const char* word;
        int r, g;
    } cases[] = {
        {150, "FINE", 0, 255},   {100, "FINE", 0, 255},    {99, "FINE", 5, 255},
        {80, "FINE", 101, 255},  {79, "CAUTION", 107, 255}, {50, "CAUTION", 254, 255},
        {49, "CAUTION", 255, 249}, {40, "CAUTION", 255, 203}, {39, "DANGER", 255, 198},
        {1, "DANGER", 255, 5},   {0, "DEAD", 255, 0},      {-20, "DEAD", 255, 0},
    };
    for (const auto& c : cases) {
        player().hp = (int16_t)c.hp;
        // Set again in each pass, because the second half of the loop leaves the reduced HUD on.
        hud_mode = 0;
        render_scene();
        std::vector<ScreenText> all = texts();
        const ScreenText* word = find_text(all, c.word);
        ASSERT_NE(word, nullptr) << "hp " << c.hp;
        EXPECT_EQ(word->colour, hud_colour(c.r, c.g, 0, 255)) << "hp " << c.hp;
        EXPECT_FLOAT_EQ(word->y, 451.875f);
        // The word is centred on x = 64, so its start moves with its length: half the text width
        // added to x gives 64 for both FINE and CAUTION.
        EXPECT_FLOAT_EQ(word->x + word->w * strlen(c.word) / 2, 64);

        // The reduced HUD frames the screen in the same colour.
        hud_mode = 1;
        render_scene();
        std::vector<ScreenLine> frame = lines();
        // The frame's four lines come first and others may follow, so the size is only a lower
        // bound.
        ASSERT_GE(frame.size(), 4u);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(frame[i].colour, hud_colour(c.r, c.g, 0, 160)) << "hp " << c.hp;
        EXPECT_EQ(find_text(texts(), c.word), nullptr);
    }
}

TEST_F(Hud, TheFullHudShowsTheWeaponAndItsRounds)
{
    // Slot 1 is the one in hand; the HUD joins the two numbers as magazine/reserve, here 12/60.
    player().mag[1] = 12;
    player().reserve[1] = 60;
    render_scene();
    std::vector<ScreenText> all = texts();
    const ScreenText* name = find_text(all, "AKS-74U");
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->x, 28.125f);
    EXPECT_FLOAT_EQ(name->y, 405.875f);
    const ScreenText* rounds = find_text(all, "12/60");
    ASSERT_NE(rounds, nullptr);
    EXPECT_FLOAT_EQ(rounds->x, 18);
    EXPECT_FLOAT_EQ(rounds->y, 429.875f);

    hud_mode = 2;
    render_scene();
    EXPECT_EQ(find_text(texts(), "AKS-74U"), nullptr);
    EXPECT_EQ(find_text(texts(), "12/60"), nullptr);
}

// The aiming mark is drawn in red lines (and white brackets in style 0) around the
// centre; a weapon that shows none leaves no line at all with hud_mode 2.
TEST_F(Hud, NoAimingMarkWithASniperScopeAnEmptyHandTheCaseOrOutsideEyeView)
{
    hud_mode = 2;
    // Weapon 7 loses its mark outside eye view, and 2 and 17 have none, zoomed or not. Slot value
    // 0 is the empty hand and 15 the case, while 13, the case bomb, does show a mark. Weapon 11
    // keeps its mark even when zoomed.
    static const struct {
        int weapon, zoom, eye_view, marked;
    } cases[] = {
        {7, 0, 1, 1},  {7, 0, 0, 0},  {2, 0, 1, 0},  {2, 1, 1, 0}, {17, 1, 1, 0},
        {0, 0, 1, 0},  {15, 0, 1, 0}, {13, 0, 1, 1}, {20, 0, 1, 1}, {11, 1, 1, 1},
    };
    for (const auto& c : cases) {
        player().weapon[1] = (int8_t)c.weapon;
        zoom_on = c.zoom;
        first_person_view = last_view_flag = c.eye_view;
        render_scene();
        EXPECT_EQ(!lines().empty(), c.marked) << "weapon " << c.weapon;
        // Code 189 is \xbd, the left bracket of sight style 0. Style 1 draws no text, so this
        // check needs style 0 to be set.
        EXPECT_EQ(has_glyph(texts(), 189), c.marked) << "weapon " << c.weapon;
        // The sniper's zoomed view is the scope picture alone.
        int scope_picture = 0;
        for (const ScreenQuad& q : quads())
            scope_picture += full_screen(q) && q.slot == SCOPE_TEXTURE_SLOT;
        // Exactly one scope picture is expected when zoomed in eye view, and none otherwise. For
        // weapon 11 the picture and the aiming mark appear together.
        EXPECT_EQ(scope_picture, c.zoom && c.eye_view) << "weapon " << c.weapon;
    }
}

TEST_F(Hud, TheLowPowerScopeZoomedShowsTheBlackReticle)
{
    hud_mode = 2;
    player().weapon[1] = 20;
    zoom_on = 1;
    render_scene();
    // The four black lines replace the usual mark, which weapon 20 does show when not zoomed. The
    // first one starts 4 pixels left of the centre at 320 and runs outward to 270.
    std::vector<ScreenLine> reticle = lines();
    ASSERT_EQ(reticle.size(), 4u);
    for (const ScreenLine& l : reticle)
        EXPECT_EQ(l.colour, 0xFF000000u);
    EXPECT_EQ(reticle[0].x1, 316);
    EXPECT_EQ(reticle[0].x2, 270);
    EXPECT_FALSE(has_glyph(texts(), 189));
}

TEST_F(Hud, TheAimingMarkOpensWithTheSpreadBeyondTheWeaponsBest)
{
    hud_mode = 2;
    const WeaponSpec& rifle = weapon_specs[7];
    // The opening is the spread above the weapon's own minimum plus the spread from moving: 6 + 4
    // = 10, the s used below.
    player().spread = (int8_t)(rifle.spread_min + 6);
    player().move_spread = 4;
    const int s = 10;

    config.sight_style = 0;
    render_scene();
    std::vector<ScreenText> all = texts();
    const ScreenText* left = find_text(all, "\xbd");
    const ScreenText* right = find_text(all, "\xbe");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The brackets move apart by s on either side: the left one to 295, the right one to 314.
    EXPECT_FLOAT_EQ(left->x, 305 - s);
    EXPECT_FLOAT_EQ(right->x, 304 + s);
    EXPECT_EQ(left->colour, hud_colour(255, 255, 255, 80));
    EXPECT_EQ(lines().size(), 4u);

    config.sight_style = 1;
    render_scene();
    std::vector<ScreenLine> marks = lines();
    // Style 1 has six lines, and entries 2 and 3 are the upright marks at the sides. With s = 10
    // the left one stands at x = 306 from y = 231 to 249, so it grows longer as it moves out. Its
    // alpha falls by 7 for each step of s: 255 - 70 = 185.
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks[2].x1, 316 - s);
    EXPECT_EQ(marks[2].y1, 236 - s / 2);
    EXPECT_EQ(marks[2].y2, 244 + s / 2);
    EXPECT_EQ(marks[3].x1, 324 + s);
    EXPECT_EQ(marks[3].colour, hud_colour(255, 0, 0, 255 - 7 * s));
    EXPECT_TRUE(texts().empty());

    // 7 x 37 passes 255: the side lines are gone.
    player().spread = (int8_t)(rifle.spread_min + 33);
    render_scene();
    EXPECT_EQ(lines().size(), 4u);
    // One step less gives s = 32 + 4 = 36 and an alpha of 255 - 252 = 3, the last opening at which
    // the side lines are still drawn.
    player().spread = (int8_t)(rifle.spread_min + 32);
    render_scene();
    EXPECT_EQ(lines().size(), 6u);

    config.sight_style = 2;
    render_scene();
    EXPECT_TRUE(lines().empty());
}

TEST_F(Hud, StateTextsSpeedWarningAndNightTint)
{
    hud_mode = 2;
    player().state = HS_RELOADING;
    // At 10 frames a second the warning appears with 29%; at 30, set further down, it must be
    // gone.
    fps = 10;
    night_tint = 1;
    render_scene();
    std::vector<ScreenText> all = texts();
    const ScreenText* reloading = find_text(all, "RELOADING");
    ASSERT_NE(reloading, nullptr);
    EXPECT_EQ(reloading->colour, hud_colour(0, 0, 0, 120));  // the shadow first
    EXPECT_FLOAT_EQ(reloading->y, 303);
    const ScreenText* speed = find_text(all, "PROCESSING SPEED 29%");
    ASSERT_NE(speed, nullptr);
    // The warning is aligned on its right end: start plus full width comes to 635 whatever the
    // number of digits.
    EXPECT_FLOAT_EQ(speed->x + speed->w * speed->text.size(), 635);
    // The night tint is one dark blue rectangle of alpha 60 over the whole picture.
    EXPECT_EQ(full_screen_alphas(quads(), 0x000014), (std::vector<int>{60}));

    player().state = HS_CHANGING;
    fps = 30;
    night_tint = 0;
    render_scene();
    all = texts();
    EXPECT_NE(find_text(all, "CHANGING"), nullptr);
    // Searching for a part of the text catches the warning with any percentage, which an exact
    // match would miss.
    for (const ScreenText& t : all)
        EXPECT_EQ(t.text.find("PROCESSING"), std::string::npos);
    EXPECT_TRUE(full_screen_alphas(quads(), 0x000014).empty());
}

TEST_F(Hud, AHitFlashesRedForOneFrameWhileAlive)
{
    player().hit_dir = 45;
    render_scene();
    EXPECT_EQ(full_screen_alphas(quads(), 0xFF0000), (std::vector<int>{200}));
    // Drawing the flash also resets the direction, so rendering changes the player's record here.
    // Without that the next frame would flash again.
    EXPECT_EQ(player().hit_dir, HIT_DIR_NONE);
    render_scene();
    EXPECT_TRUE(full_screen_alphas(quads(), 0xFF0000).empty());

    player().hit_dir = 45;
    player().hp = 0;
    render_scene();
    EXPECT_TRUE(full_screen_alphas(quads(), 0xFF0000).empty());
    // For a dead player the hit is neither shown nor cleared, so the direction keeps its 45.
    EXPECT_EQ(player().hit_dir, 45);
}

TEST_F(Hud, TheFadeOutAlphaIsThePlayFadeModulo256)
{
    // Two fades share play_fade. Below 256 the picture fades in with alpha 255 - fade. Once the
    // mission is decided, a second rectangle of alpha fade modulo 256 is added: 300 gives 44, and
    // 256 gives 0, which is still drawn. Fade 100 with a failure shows both, 155 and then 100.
    static const struct {
        int fade, result;
        std::vector<int> alphas;
    } cases[] = {
        {256, MR_UNDECIDED, {}},      {256, MR_SUCCESS, {0}},     {300, MR_FAILURE, {44}},
        {510, MR_SUCCESS, {254}},     {0, MR_UNDECIDED, {255}},   {100, MR_FAILURE, {155, 100}},
    };
    for (const auto& c : cases) {
        play_fade = c.fade;
        mission_result = c.result;
        render_scene();
        // An empty list and a list holding 0 are different results: no rectangle at all, against
        // one that is fully transparent.
        EXPECT_EQ(full_screen_alphas(quads(), 0), c.alphas) << "fade " << c.fade;
    }
}

TEST_F(Hud, ACameraInsideAWallBlacksOutTheSidesThatAreInside)
{
    load_map({floor_box(), world_box(-5, 0, 1, 5, 5, 2)});
    hud_mode = 2;
    // The camera stands 0.05 short of the wall box, whose near side is at z = 1. It is not inside
    // the wall itself; the points probed around the view are.
    camera_x = 0, camera_y = 1.9f, camera_z = 0.95f;
    camera_yaw = camera_pitch = 0;
    render_scene();
    // Whole-picture rectangles are left out, so that a black fade is not counted as a covered
    // side.
    int black = 0;
    for (const ScreenQuad& q : quads())
        black += q.colour == 0xFF000000u && !full_screen(q);
    EXPECT_EQ(black, 4);

    // Only the probe turned right reaches the wall on the right.
    camera_yaw = -1.570796f + 0.3f;
    // Turned by almost a quarter, the view runs nearly along the wall, which now lies to the
    // right.
    render_scene();
    std::vector<ScreenQuad> sides;
    for (const ScreenQuad& q : quads())
        if (q.colour == 0xFF000000u)
            sides.push_back(q);
    ASSERT_EQ(sides.size(), 1u);
    // The right cover starts at 305, 15 pixels left of the centre, and reaches the edge of the
    // picture.
    EXPECT_EQ(sides[0].x1, 305);
    EXPECT_EQ(sides[0].x2, 640);

    camera_yaw = 0;
    // The camera is back where four sides were black a moment ago, so their absence now is due to
    // the dead state alone.
    player().state = HS_DEAD;
    render_scene();
    for (const ScreenQuad& q : quads())
        EXPECT_NE(q.colour, 0xFF000000u);
}

TEST_F(Hud, TheWeaponIconsTurnInTheirOwnView)
{
    player().weapon[0] = 2;
    // The icons turn two degrees a frame, so frame 45 gives a quarter turn, where the sine is 1
    // and the matrix entry is the plain scale.
    frame_count = 45;
    render_scene();
    std::vector<ModelDraw> all = models_drawn();
    // The icons are the last two models of the frame: first the weapon in the other slot, then the
    // one in hand.
    ASSERT_GE(all.size(), 2u);
    const ModelDraw& other = all[all.size() - 2];
    const ModelDraw& held = all.back();
    EXPECT_EQ(other.model, weapon_specs[2].model);
    EXPECT_EQ(held.model, weapon_specs[7].model);
    EXPECT_EQ(held.slot, weapon_specs[7].texture);
    EXPECT_FLOAT_EQ(held.world.m[3][0], 1.4515625f);
    EXPECT_FLOAT_EQ(held.world.m[3][1], -0.98828125f);
    EXPECT_FLOAT_EQ(held.world.m[3][2], 2.5f);
    // 90 degrees at frame 45: the model's x axis points along -z.
    float scale = weapon_specs[7].scale * 0.01f;
    EXPECT_NEAR(held.world.m[0][2], -scale, 1e-4);
    // The factor is 0.005 where the held weapon has 0.01: the other weapon is shown at half the
    // size.
    EXPECT_NEAR(other.world.m[0][2], -weapon_specs[2].scale * 0.005f, 1e-4);

    hud_mode = 1;
    render_scene();
    // The held icon sits at z = 2.5, so no model at that depth means that the reduced HUD draws no
    // such icon.
    for (const ModelDraw& d : models_drawn())
        EXPECT_NE(d.world.m[3][2], 2.5f);
}

TEST_F(Hud, TheMessageIsDimAsItComesAndGoes)
{
    strcpy(message_lines[3], "the hostage is free");
    message_index = 3;
    // The message is dim for timer values 0 to 3, full from 4 to 162, and dim again at 163. Both
    // sides of the two switches are covered.
    static const struct {
        int timer, shadow, text;
    } cases[] = {{0, 100, 130}, {3, 100, 130}, {4, 200, 255}, {162, 200, 255}, {163, 100, 130}};
    for (const auto& c : cases) {
        message_timer = c.timer;
        render_scene();
        std::vector<const HeadlessDraw*> all = font_texts();
        // The message is drawn twice, first the black shadow and then the white text, so the
        // entries have a fixed order.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_STREQ(all[0]->text, "the hostage is free");
        EXPECT_EQ(all[0]->colour, hud_colour(0, 0, 0, c.shadow));
        EXPECT_EQ(all[0]->left, 1);
        EXPECT_EQ(all[0]->top, 341);
        EXPECT_EQ(all[0]->centred, 1);
        EXPECT_EQ(all[1]->colour, hud_colour(255, 255, 255, c.text));
        EXPECT_EQ(all[1]->right, 640);
    }
    // An index one past the last line stands for no message.
    message_index = MESSAGE_LINE_COUNT;
    render_scene();
    EXPECT_TRUE(font_texts().empty());
}

TEST_F(Hud, CaptionsFadeInAndOutAndBrightnessGoesOverEverything)
{
    caption_add(100, 200, 20, 20, "objective complete", 255, 255, 0);
    // Alpha rises by 8 a frame, so age 31 gives 248, and stays at 255 from 32 to 95. From there it
    // falls by 8 a frame, counted from 96: age 100 gives 255 - 8 x 4 = 223, and age 126 gives 255
    // - 8 x 30 = 15.
    static const struct {
        int age, alpha;
    } cases[] = {{0, 0}, {10, 80}, {31, 248}, {32, 255}, {95, 255}, {100, 223}, {126, 15}};
    config.brightness = 10;
    for (const auto& c : cases) {
        // The age is written straight into the first caption, which spares rendering the frames in
        // between.
        captions[0].age = (int16_t)c.age;
        render_scene();
        const ScreenText* caption = find_text(texts(), "objective complete");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->colour, hud_colour(255, 255, 0, c.alpha)) << "age " << c.age;
        std::vector<ScreenQuad> all = quads();
        ASSERT_FALSE(all.empty());
        // Brightness has to be the last rectangle to lie over the rest. Setting 10 gives a white
        // one of alpha 50; setting 0 draws none, as checked at the end.
        EXPECT_TRUE(full_screen(all.back()));
        EXPECT_EQ(all.back().colour, hud_colour(255, 255, 255, 50));
    }
    config.brightness = 0;
    render_scene();
    EXPECT_TRUE(full_screen_alphas(quads(), 0xFFFFFF).empty());
}

TEST_F(Hud, ATextIsOneDrawOfItsGlyphsAndALongOneIsDrawnWholeInSeveral)
{
    std::string long_text;
    // Seventy glyphs are more than one draw takes: the text is split into 64 and 6.
    for (int i = 0; i < 70; i++)
        long_text.push_back((char)('A' + i % 26));
    gfx_begin_scene();
    texture_set(5);
    draw_text("", 0, 0, 10, 10, HUD_WHITE);  // nothing, and the texture stays
    EXPECT_EQ(headless_texture, texture_slots[5]);
    draw_text("AMMO", 20, 30, 8, 12, HUD_WHITE);
    draw_text(long_text.c_str(), 0, 100, 9, 14, hud_colour(10, 20, 30, 40));
    gfx_end_scene();

    // One draw for AMMO and two for the long text; the empty string adds none.
    ASSERT_EQ(headless_draw_count, 3);
    EXPECT_EQ(headless_draws[0].vertex_count, 4 * SQUARE_VERTICES);
    EXPECT_EQ(headless_draws[1].vertex_count, 64 * SQUARE_VERTICES);
    EXPECT_EQ(headless_draws[2].vertex_count, 6 * SQUARE_VERTICES);
    std::vector<ScreenText> all = texts();
    // Read back, the two parts of the long text are joined again, so a caller sees two texts
    // although three draws were made.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text, "AMMO");
    EXPECT_FLOAT_EQ(all[0].x, 20);
    EXPECT_FLOAT_EQ(all[0].y, 30);
    EXPECT_FLOAT_EQ(all[0].w, 8);
    EXPECT_FLOAT_EQ(all[0].h, 12);
    EXPECT_EQ(all[1].text, long_text);
    EXPECT_FLOAT_EQ(all[1].x, 0);
    EXPECT_FLOAT_EQ(all[1].w, 9);
    EXPECT_EQ(all[1].colour, hud_colour(10, 20, 30, 40));
}

// --- The other screens ---

class Screens : public SceneFixture {};

TEST_F(Screens, TheOpeningFadesInAndOutBetweenItsBars)
{
    game_state = GS_OPENING;
    // The picture fades in by 4 a frame: 255 - 4 x 10 = 215 at frame 10 and 3 at frame 63, then
    // nothing is drawn. From frame 372 it fades out by 2 a frame: 2 x 28 = 56 at 400 and 254 at
    // 499. From 500 on it stays black. The frames on both sides of each change are listed.
    static const struct {
        int frame;
        std::vector<int> alphas;
    } cases[] = {{0, {255}}, {10, {215}}, {63, {3}}, {64, {}}, {371, {}}, {372, {0}}, {400, {56}},
                 {499, {254}}, {500, {255}}, {549, {255}}};
    for (const auto& c : cases) {
        opening_frame = c.frame;
        render_scene();
        std::vector<ScreenQuad> all = quads();
        ASSERT_GE(all.size(), 2u);
        // The bars are the first two rectangles: the upper one ends at y = 40 and the lower one
        // starts at 440, which leaves 400 rows between them.
        EXPECT_EQ(all[0].y2, 40);
        EXPECT_EQ(all[1].y1, 440);
        EXPECT_EQ(full_screen_alphas(all, 0), c.alphas) << "frame " << c.frame;
    }
}

TEST_F(Screens, TheMenuListsItsRowsWhereTheirHitAreasAre)
{
    game_state = GS_MISSION_SELECT;
    list_top = 3;
    // The hover value counts from the start of the list and not from the first visible row, so
    // with list_top 3 the third row shown, n = 2, is highlighted.
    menu_hover = 5;
    headless_set_cursor(300, 250);
    render_scene();
    std::vector<ScreenText> all = texts();
    for (int n = 0; n < LIST_VISIBLE_ROWS; n++) {
        const char* name = mission_table[list_top + n].short_name;
        const ScreenText* row = nullptr;
        // The position is part of the match, so the same name drawn elsewhere is passed over. If
        // several fit, the last one drawn is taken.
        for (const ScreenText& t : all)
            if (t.text == name && t.x == 280)
                row = &t;
        ASSERT_NE(row, nullptr) << name;
        EXPECT_FLOAT_EQ(row->y, 170 + 30 * n);
        EXPECT_FLOAT_EQ(row->w, 20);
        EXPECT_EQ(row->colour, list_top + n == menu_hover ? hud_colour(255, 140, 140, 255)
                                                         : hud_colour(140, 140, 255, 255));
    }
    // The pointer crosses at the mouse.
    std::vector<ScreenLine> pointer = lines();
    ASSERT_EQ(pointer.size(), 2u);
    // The first line is the level one at the cursor's y, the second the upright one at its x.
    EXPECT_EQ(pointer[0].y1, 250);
    EXPECT_EQ(pointer[1].x1, 300);
    const ScreenText* version = find_text(all, "0.96t");
    ASSERT_NE(version, nullptr);
    // The copy found is the shadow, black at alpha 130.
    EXPECT_EQ(version->colour, hud_colour(0, 0, 0, 130));
}

TEST_F(Screens, AMenuWithoutAddOnsHasAShorterPanelAndNoListSwitch)
{
    game_state = GS_MISSION_SELECT;
    // With add-ons the panel reaches 24 pixels lower, from 441 to 465, to make room for the switch
    // at y = 441. The switch names the list one can change to, so other_switch must be missing and
    // shown_switch, where given, must be there.
    static const struct {
        int addons, list;
        float bottom;
        const char* other_switch;
        const char* shown_switch;
    } cases[] = {
        {0, 0, 441, "ADD-ON MISSIONS >>", nullptr},
        {3, 0, 465, "<< STANDARD MISSIONS", "ADD-ON MISSIONS >>"},
        {3, 1, 465, "ADD-ON MISSIONS >>", "<< STANDARD MISSIONS"},
    };
    for (const auto& c : cases) {
        addon_count = c.addons;
        addon_list = c.list;
        // The names are filled in because the add-on list draws them when addon_list is 1.
        for (int i = 0; i < c.addons; i++)
            snprintf(addon_display_names[i], ADDON_NAME_SIZE, "ADDON %d", i);
        render_scene();
        std::vector<ScreenQuad> all = quads();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].x1, 278);
        EXPECT_EQ(all[0].y2, c.bottom);
        std::vector<ScreenText> words = texts();
        EXPECT_EQ(find_text(words, c.other_switch), nullptr);
        if (c.shown_switch) {
            const ScreenText* shown = find_text(words, c.shown_switch);
            ASSERT_NE(shown, nullptr);
            EXPECT_FLOAT_EQ(shown->x, 281);
            EXPECT_FLOAT_EQ(shown->y, 441);
            EXPECT_FLOAT_EQ(shown->w, 17);
        }
    }
}

TEST_F(Screens, ListButtonsAreFaintAtTheEndsAndSitDownWhileHeld)
{
    game_state = GS_MISSION_SELECT;
    list_top = 0;
    menu_hover = HOVER_DOWN;
    // The high bit of a key's byte means that it is held down.
    keys[VK_LBUTTON] = 0x80;
    render_scene();
    std::vector<ScreenText> up = find_texts(texts(), "<  UP  >");
    // At the top of the list UP cannot scroll: it is drawn once, faint and without a shadow, where
    // a working button appears twice.
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].colour, hud_colour(255, 255, 255, 90));
    EXPECT_FLOAT_EQ(up[0].x, 279);
    std::vector<ScreenText> down = find_texts(texts(), "< DOWN >");
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].colour, hud_colour(0, 0, 0, 130));
    EXPECT_EQ(down[1].colour, hud_colour(100, 255, 255, 255));
    EXPECT_FLOAT_EQ(down[1].x, 281);  // held: on its shadow

    keys[VK_LBUTTON] = 0;
    // This is the last possible scroll position, so now DOWN is the faint one. UP is hovered but
    // not held and therefore stands clear of its shadow.
    list_top = STANDARD_LISTED - LIST_VISIBLE_ROWS;
    menu_hover = HOVER_UP;
    render_scene();
    down = find_texts(texts(), "< DOWN >");
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].colour, hud_colour(255, 255, 255, 90));
    up = find_texts(texts(), "<  UP  >");
    ASSERT_EQ(up.size(), 2u);
    EXPECT_FLOAT_EQ(up[1].x, 279);  // 2 pixels up and left of its shadow
    EXPECT_FLOAT_EQ(up[1].y, 139);
}

TEST_F(Screens, TheBriefingEchoGrowsAndFadesEveryThirtyFrames)
{
    game_state = GS_BRIEFING;
    // The echo runs in a cycle of 30 frames. At frame 29 the height has grown by 29 to 53, the
    // letter width by 29 x 0.18 to 23.22, and alpha has dropped by 29 x 6 to 6. The prompt has 19
    // letters, so x moves left by half the added width, 19 x 5.22 / 2 = 49.59, and y moves up by
    // half the added height, which keeps the echo centred. Frame 30 starts over.
    static const struct {
        int frame;
        float x, y, w, h;
        int alpha;
    } cases[] = {{0, 250, 430, 18, 24, 180}, {29, 200.41f, 415.5f, 23.22f, 53, 6}, {30, 250, 430, 18, 24, 180}};
    for (const auto& c : cases) {
        frame_count = c.frame;
        render_scene();
        std::vector<ScreenText> prompts = find_texts(texts(), "LEFT CLICK TO BEGIN");
        ASSERT_EQ(prompts.size(), 2u);
        // The prompt itself is drawn first and stays in place while the echo grows.
        EXPECT_FLOAT_EQ(prompts[0].x, 250);
        const ScreenText& echo = prompts[1];
        EXPECT_NEAR(echo.x, c.x, 1e-3) << "frame " << c.frame;
        EXPECT_NEAR(echo.y, c.y, 1e-3);
        EXPECT_NEAR(echo.w, c.w, 1e-3);
        EXPECT_NEAR(echo.h, c.h, 1e-3);
        EXPECT_EQ(echo.colour, hud_colour(250, 250, 250, c.alpha));
    }
}

TEST_F(Screens, TheBriefingShowsTheTitleTextAndPictures)
{
    game_state = GS_BRIEFING;
    mission_index = 2;
    strcpy(briefing_text, "Clear the building.\nNobody leaves.");
    frame_count = 5;
    render_scene();
    std::vector<ScreenText> all = texts();
    const ScreenText* heading = find_text(all, "BRIEFING");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->colour, hud_colour(240, 220, 20, 255 - 40));
    // Eight letters, each 60 wide, are centred on 320, so the heading starts four letters to the
    // left, at 80.
    EXPECT_FLOAT_EQ(heading->x, 320 - 4 * 60);
    ASSERT_NE(find_text(all, "BUILDING extermination"), nullptr);
    std::vector<const HeadlessDraw*> font = font_texts();
    // The briefing text goes through the font and not the glyph squares, so it is found in
    // font_texts, as one draw with its line break inside.
    ASSERT_EQ(font.size(), 1u);
    EXPECT_STREQ(font[0]->text, briefing_text);
    EXPECT_EQ(font[0]->left, 230);
    EXPECT_EQ(font[0]->top, 180);
    std::vector<int> pictures;
    for (const ScreenQuad& q : quads())
        if (q.slot == BRIEFING_IMAGE_1_SLOT || q.slot == BRIEFING_IMAGE_2_SLOT)
            pictures.push_back(q.slot);
    // Mission 2 has one picture, so the second slot must not be drawn.
    EXPECT_EQ(pictures, (std::vector<int>{BRIEFING_IMAGE_1_SLOT}));

    // An add-on mission has its own title and here a second picture.
    addon_list = 1;
    strcpy(mission_title, "NIGHT RAID");
    second_image = 1;
    render_scene();
    ASSERT_NE(find_text(texts(), "NIGHT RAID"), nullptr);
    // The vector still holds the slot from the first render and would otherwise show it twice.
    pictures.clear();
    for (const ScreenQuad& q : quads())
        if (q.slot == BRIEFING_IMAGE_1_SLOT || q.slot == BRIEFING_IMAGE_2_SLOT)
            pictures.push_back(q.slot);
    EXPECT_EQ(pictures, (std::vector<int>{BRIEFING_IMAGE_1_SLOT, BRIEFING_IMAGE_2_SLOT}));
}

TEST_F(Screens, TheResultShowsTheOutcomeAndTheStatistics)
{
    game_state = GS_RESULT;
    mission_index = 0;
    mission_result = MR_SUCCESS;
    shots_fired = 10;
    hits = 4;
    render_scene();
    std::vector<ScreenText> all = texts();
    const ScreenText* outcome = find_text(all, "mission successful");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->colour, hud_colour(10, 255, 20, 255));
    for (int line = 0; line < RESULT_LINE_COUNT; line++) {
        char text[64];
        // The expected strings come from result_text itself, so the loop checks that the lines are
        // shown and where, 50 pixels apart from y = 210, and not how they are worded.
        result_text(line, text, sizeof text);
        const ScreenText* shown = find_text(all, text);
        ASSERT_NE(shown, nullptr) << text;
        EXPECT_FLOAT_EQ(shown->y, 210 + 50 * line);
    }
    mission_result = MR_FAILURE;
    render_scene();
    const ScreenText* failure = find_text(texts(), "mission failure");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->colour, hud_colour(255, 0, 0, 255));
}
