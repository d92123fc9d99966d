// Briefings and mission start: standard and add-on briefings, the extra object, and
// the people, weapons, articles and person textures a mission's points make.
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "humans/motion.h"
#include "objects/article.h"
#include "objects/item.h"
#include "platform/headless/headless.h"
#include "render/device.h"
#include "shell/catalogue.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/fixture.h"
#include "tests/support/mission_fixture.h"
#include "tests/support/world_fixture.h"
#include "world/point.h"

namespace {

// Labels of the two human type points every fixture mission has.
enum { OWN_TYPE = 10, ENEMY_TYPE = 11 };

// A type point carries the type in p1, the side in p2 and its label in p3. People name that label
// in their own p1, so type and side are looked up through it.
FilePoint human_type(int label, int type, int side)
{
    return {0, 0, 0, 0, PT_HUMAN_TYPE, type, side, label};
}

// A person at world (x, z) on the floor, facing angle.
FilePoint person(float x, float z, int type_label, int label, int kind = PT_PERSON, float angle = 0)
{
    // Point files hold coordinates ten times as large as the world's.
    return {x * 10, 0, z * 10, angle, kind, type_label, 0, label};
}

FilePoint at(float x, float z, int kind, int p1, int p2, int label = 50)
{
    return {x * 10, 20, z * 10, 0, kind, p1, p2, label};
}

// Each test writes a small map, point file and briefing into a temporary folder and makes it the
// working folder, because the game opens its data by relative paths. open_briefing and then
// reset_mission run on them, and the tests read the resulting global tables.
class MissionStart : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // The old folder has to be saved before the change, or TearDown could not go back to it.
        ASSERT_NE(getcwd(previous_folder, sizeof previous_folder), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // These are globals of the shell and keep their values from one test to the next, so each
        // test starts them from zero.
        addon_list = 0;
        addon_count = 0;
        mission_index = 0;
        sky_number = 0;
        second_image = 0;
        extra_probes = 0;
        night_tint = 0;
    }

    void TearDown() override
    {
        release_device();
        // An add-on test may leave a model loaded for the extra article; it is given back here so
        // that it does not reach the next test.
        release_model(article_kinds[ARTICLE_KIND_ADDON].model);
        ASSERT_EQ(chdir(previous_folder), 0);
        WorldFixture::TearDown();
    }

    // Row 0 of the table with these points on a floor, started as after its briefing.
    void start(const std::vector<FilePoint>& list, const std::string& briefing = MISSION_FIXTURE_BRIEFING)
    {
        // The files go to row 0, so mission_index must still be 0 when this is called. It may be
        // called several times in one test, each call replacing the files and the mission before.
        mission_fixture_write(folder, 0, {floor_box()}, list, briefing);
        open_briefing();
        reset_mission(MISSION_NORMAL);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(running, 1);
    }

    char previous_folder[1024];
};

std::vector<FilePoint> with_types(std::vector<FilePoint> list)
{
    // The type points go in front, so they are points 0 and 1 and the first point of the list is
    // points[2]. Own people are type 0 on side 0, enemies type 2 on side 1.
    list.insert(list.begin(), {human_type(OWN_TYPE, 0, 0), human_type(ENEMY_TYPE, 2, 1)});
    return list;
}

TEST_F(MissionStart, PeopleStandCloseToTheirPointsWithTheirTypePointsTypeAndSide)
{
    start(with_types({person(1, 2, OWN_TYPE, 0, PT_PERSON, 1.0f), person(-3, 4, ENEMY_TYPE, 7)}));
    EXPECT_EQ(game_state, GS_PLAY);
    ASSERT_EQ(player_index, 0);
    // Starting the mission overwrites p3 of a person's point: the label read from the file gives
    // way to the index in humans. The second person had label 7 and now holds 1.
    EXPECT_EQ(points[2].p3, 0);
    EXPECT_EQ(points[3].p3, 1);
    const Human& player = humans[0];
    EXPECT_EQ(player.type, 0);
    EXPECT_EQ(player.side, 0);
    // The offset is at most 100 * 0.0001 = 0.01 each way; the bound is a hair wider for float
    // rounding.
    EXPECT_NEAR(player.x, 1, 0.0100001f);
    EXPECT_NEAR(player.z, 2, 0.0100001f);
    EXPECT_FLOAT_EQ(player.y, 0.01f);
    EXPECT_NEAR(player.yaw, 1.0f, 0.014f);  // within 0.8 degree
    EXPECT_EQ(humans[1].type, 2);
    EXPECT_EQ(humans[1].side, 1);
    EXPECT_EQ(humans[2].state, HS_FREE);
}

TEST_F(MissionStart, TheLaterOfTwoPointsLabelled0IsThePlayer)
{
    start(with_types({person(0, 0, OWN_TYPE, 0), person(1, 0, OWN_TYPE, 0), person(2, 0, ENEMY_TYPE, 3)}));
    EXPECT_EQ(player_index, 1);
    EXPECT_EQ(humans[0].state, HS_ACTIVE);
}

TEST_F(MissionStart, WithoutAPointLabelled0TheFirstPersonIsThePlayer)
{
    // The 5 is a leftover value, so the checks show that the start sets player_index itself, both
    // with people and without.
    player_index = 5;
    start(with_types({person(0, 0, ENEMY_TYPE, 4), person(1, 0, OWN_TYPE, 3)}));
    EXPECT_EQ(player_index, 0);

    player_index = 5;
    start(with_types({}));
    EXPECT_EQ(player_index, -1);  // nobody to play
}

TEST_F(MissionStart, APersonWithEmptyHandsKeepsOnlyTheFirstWeapon)
{
    start(with_types({person(0, 0, OWN_TYPE, 0, PT_PERSON_EMPTY)}));
    const Human& human = humans[0];
    EXPECT_EQ(human.weapon[0], human_types[0].weapon_a);
    EXPECT_EQ(human.weapon[1], 0);
    EXPECT_EQ(human.mag[1], 0);
    EXPECT_EQ(human.reserve[1], 0);
}

TEST_F(MissionStart, PeopleBeyondTheTableOrOfABadTypeAreLeftOutAndTheirPointsHoldNone)
{
    // Type 43 lies outside the table, so its point loads but nobody can be made from it.
    std::vector<FilePoint> list = {human_type(OWN_TYPE, 0, 0), human_type(ENEMY_TYPE, 43, 1)};
    list.push_back(person(0, 0, ENEMY_TYPE, 3, PT_PERSON_EMPTY));  // a type outside the table
    list.push_back(person(0, 0, -50, 4));                          // names no point
    // One person more than the table holds. Label 0 goes to the second and to the last of them; as
    // the later label 0 normally wins, this shows that a person who was not made cannot become the
    // player.
    for (int i = 0; i < HUMAN_MAX + 1; i++)
        list.push_back(person((float)(i % 10), (float)(i / 10), OWN_TYPE,
                              i == 1 || i == HUMAN_MAX ? 0 : 5, PT_PERSON_EMPTY));
    start(list);
    EXPECT_EQ(points[2].p3, -1);
    EXPECT_EQ(points[3].p3, -1);
    EXPECT_EQ(points[4].p3, 0);
    // The two bad points before used up no record, so the people fill the table from index 0 to
    // the last.
    EXPECT_EQ(points[4 + HUMAN_MAX - 1].p3, HUMAN_MAX - 1);
    EXPECT_EQ(points[4 + HUMAN_MAX].p3, -1);  // the 97th
    EXPECT_EQ(player_index, 1);               // its label 0 made no player
}

TEST_F(MissionStart, AWeaponPointLoadsAMagazineAndKeepsTheRestInReserve)
{
    // Weapon 7 holds 30 rounds a magazine; the rounds are an unsigned byte.
    start(with_types({at(0, 0, PT_WEAPON, 7, 45), at(1, 0, PT_WEAPON, 7, 20), at(2, 0, PT_WEAPON, 7, 200),
                      at(3, 0, PT_WEAPON, 0, 30), at(4, 0, PT_WEAPON, 7, 0)}));
    const struct { int mag, reserve; } expected[] = {{30, 15}, {20, 0}, {30, 170}};
    // 45 rounds split into 30 and 15, 20 rounds all fit the magazine, and 200 leave 170 in
    // reserve.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(items[i].weapon, 7) << i;
        EXPECT_EQ(items[i].mag, expected[i].mag) << i;
        EXPECT_EQ(items[i].reserve, expected[i].reserve) << i;
    }
    // The point with weapon 0 takes no slot, so the last point's item follows directly in slot 3.
    // Having no rounds does not stop an item from being made.
    EXPECT_EQ(items[3].weapon, 7);  // weapon 0 makes no item
    EXPECT_EQ(items[3].mag, 0);
    EXPECT_EQ(items[4].weapon, 0);
}

TEST_F(MissionStart, ARandomWeaponPointPlacesOneOfItsTwoWithTwoMagazinesInReserve)
{
    int seen[2] = {0, 0};
    // The seeds are fixed, so the run repeats exactly, and eight of them are enough for both
    // weapons to turn up.
    for (int seed = 1; seed <= 8; seed++) {
        random_seed((uint32_t)seed);
        start(with_types({at(0, 0, PT_RANDOM_WEAPON, 7, 19)}));
        int weapon = items[0].weapon;
        ASSERT_TRUE(weapon == 7 || weapon == 19) << weapon;
        seen[weapon == 19]++;
        int mag_size = weapon == 7 ? 30 : 8;
        EXPECT_EQ(items[0].mag, mag_size);
        EXPECT_EQ(items[0].reserve, 2 * mag_size);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(MissionStart, APersonDrawsItsTurnZAndXOffsetsAndARandomWeaponOneNumberInPointOrder)
{
    for (uint32_t seed = 1; seed <= 4; seed++) {
        random_seed(seed);
        start(with_types({person(1, 2, OWN_TYPE, 0, PT_PERSON, 1.0f), at(0, 0, PT_RANDOM_WEAPON, 7, 19),
                          person(-3, 4, ENEMY_TYPE, 7)}));
        // The same seed is set again and the test draws the numbers itself. This matches only if
        // the start draws nothing before the first person and goes through the points in file
        // order; one extra draw anywhere would shift all later values.
        random_seed(seed);
        for (int point = 2; point <= 4; point++) {
            if (points[point].kind == PT_RANDOM_WEAPON) {
                // An even number picks the weapon in p1, an odd one that in p2.
                EXPECT_EQ(items[0].weapon, random_next() % 2 == 0 ? 7 : 19) << seed;
                continue;
            }
            // The remainder gives -80 to 80, in hundredths of a degree once multiplied below, so
            // at most 0.8 degree either way.
            int a = random_next() % 161 - 80;
            // The second draw belongs to z and the third to x; both run from -100 to 100, which is
            // 0.01 at most.
            int b = random_next() % 201 - 100;
            int c = random_next() % 201 - 100;
            const Human& human = humans[points[point].p3];
            // The comparison is exact because the test repeats the same float arithmetic on the
            // same numbers.
            EXPECT_EQ(human.x, points[point].x + c * 0.0001f) << seed << " " << point;
            EXPECT_EQ(human.z, points[point].z + b * 0.0001f) << seed << " " << point;
            EXPECT_EQ(human.yaw, points[point].angle + a * 0.00017453289f) << seed << " " << point;
            EXPECT_EQ(human.y, points[point].y + 0.01f) << seed << " " << point;
        }
    }
}

TEST_F(MissionStart, ArticlePointsHoldTheirArticlesSlotOrNoneWhenTheTableIsFull)
{
    std::vector<FilePoint> list;
    // One point more than the table holds, so the last finds no free slot and must hold -1, not an
    // index that belongs to another article.
    for (int i = 0; i < ARTICLE_COUNT + 1; i++)
        list.push_back(at((float)i, 0, PT_ARTICLE, 8, 0, 60));
    start(with_types(list));
    EXPECT_EQ(points[2].p3, 0);
    EXPECT_EQ(articles[0].kind, 8);
    EXPECT_EQ(points[2 + ARTICLE_COUNT - 1].p3, ARTICLE_COUNT - 1);
    EXPECT_EQ(points[2 + ARTICLE_COUNT].p3, -1);
}

TEST_F(MissionStart, ARestartReadsTheFilesAgainAndDrawsNewOffsets)
{
    start(with_types({person(0, 0, OWN_TYPE, 0), person(5, 5, ENEMY_TYPE, 1)}));
    float x = humans[1].x, z = humans[1].z, yaw = humans[1].yaw;
    humans[1].hp = 0;
    mission_result = MR_FAILURE;
    shots_fired = kills = 3;
    // The restart key sees the files as they are now: a third person.
    mission_fixture_write(folder, 0, {floor_box()},
                          with_types({person(0, 0, OWN_TYPE, 0), person(5, 5, ENEMY_TYPE, 1),
                                      person(6, 6, ENEMY_TYPE, 2)}));
    // The briefing is not opened again, so reset_mission alone must read the map and the points
    // and clear the result and the counts.
    reset_mission(MISSION_NORMAL);
    EXPECT_EQ(mission_result, MR_UNDECIDED);
    EXPECT_EQ(shots_fired, 0);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(humans[1].hp, human_types[2].hp);
    EXPECT_EQ(humans[2].state, HS_ACTIVE);
    // One offset could repeat by chance, since it has only 201 values; all three repeating
    // together is very unlikely.
    EXPECT_TRUE(humans[1].x != x || humans[1].z != z || humans[1].yaw != yaw);
}

TEST_F(MissionStart, TheDemoComesFromTheStandardTableWhileTheAddOnListIsShown)
{
    mission_fixture_write(folder, 0, {floor_box()}, with_types({person(3, 0, OWN_TYPE, 0)}));
    addon_list = 1;
    // These paths lead nowhere. If the demo took its files from the add-on list, loading would
    // fail and leave a message, so the empty message count shows that the standard table was used.
    strcpy(addon_block_path, "none\\temp.bd1");
    strcpy(addon_point_path, "none\\tr.pd1");
    reset_mission(MISSION_DEMO);
    EXPECT_EQ(running, 1);
    EXPECT_NEAR(humans[0].x, 3, 0.02f);
    EXPECT_EQ(headless_message_count, 0);
}

TEST_F(MissionStart, TheOpeningAndTheMenuDemosStartFromTheGamesFolder)
{
    // These rows need the game's own data instead of the temporary folder; TearDown returns to the
    // saved folder from here as well.
    ASSERT_EQ(chdir(TORVANE_GAME_DIR), 0);
    for (int row = MISSION_FIRST_DEMO; row <= MISSION_OPENING; row++) {
        mission_index = row;
        open_briefing();
        reset_mission(MISSION_DEMO);
        ASSERT_EQ(running, 1) << row;
        EXPECT_GT(block_count, 0) << row;
        EXPECT_GE(player_index, 0) << row;
        int sides[2] = {0, 0};
        // Each demo needs living people on both sides. The range check on side keeps an odd value
        // from counting outside the two entries.
        for (const Human& human : humans)
            if (human_alive(human) && human.side >= 0 && human.side < 2)
                sides[human.side]++;
        EXPECT_GT(sides[0], 0) << row;
        EXPECT_GT(sides[1], 0) << row;
    }
}

TEST_F(MissionStart, TheSkyOfTheBriefingIsLoadedAndSky0LeavesNone)
{
    // The third line of a briefing is the sky digit, after the two picture lines.
    start({}, "training\r\n!\r\n2\r\n");
    EXPECT_EQ(sky_number, 2);
    EXPECT_GE(texture_slots[SKY_TEXTURE_SLOT], 0);
    // The second start follows a mission that had a sky, so -1 shows that the old texture was
    // released and not just left unused.
    start({}, "training\r\n!\r\n0\r\n");
    EXPECT_EQ(sky_number, 0);
    EXPECT_EQ(texture_slots[SKY_TEXTURE_SLOT], -1);
}

TEST_F(MissionStart, TenPersonTexturesAtMostTheEleventhGetsNoSlot)
{
    // Types 2, 5, 7, 8, 9, 10, 11, 13, 15, 16, 17 wear eleven different textures.
    const int types[] = {2, 5, 7, 8, 9, 10, 11, 13, 15, 16, 17};
    std::vector<FilePoint> list;
    // Each person gets a type point of their own, labelled 20 to 30, and the first is the player.
    // The slots are then given out in the order in which the textures first appear.
    for (int i = 0; i < 11; i++) {
        list.push_back(human_type(20 + i, types[i], 0));
        list.push_back(person((float)i, 0, 20 + i, i == 0 ? 0 : 40 + i));
    }
    // This one comes when the slots are used up, and must share the slot its texture already has.
    list.push_back(person(0, 3, 20, 60));  // a second person of the first texture
    start(list);
    for (int i = 0; i < 10; i++) {
        int texture = human_types[types[i]].texture;
        EXPECT_EQ(human_texture_slot[texture], HUMAN_TEXTURE_FIRST_SLOT + i) << i;
        EXPECT_GE(texture_slots[HUMAN_TEXTURE_FIRST_SLOT + i], 0) << i;
    }
    // With -1 the texture has no slot; giving it the next number would run past the ten slots set
    // aside for people.
    EXPECT_EQ(human_texture_slot[human_types[types[10]].texture], -1);
    EXPECT_EQ(human_texture_slot[0], -1);  // nobody wears it
}

TEST_F(MissionStart, AStandardBriefingGivesPicturesSkyTextAndTheRowsFlags)
{
    start({}, "training\r\nescape\r\n3\r\nFirst line.\r\nSecond line.\r\n");
    EXPECT_EQ(game_state, GS_PLAY);
    EXPECT_EQ(second_image, 1);
    EXPECT_GE(texture_slots[BRIEFING_IMAGE_1_SLOT], 0);
    EXPECT_GE(texture_slots[BRIEFING_IMAGE_2_SLOT], 0);
    EXPECT_EQ(sky_number, 3);
    // The standard briefing keeps both characters of each line end, unlike the add-on one, which
    // keeps only the line feed.
    EXPECT_STREQ(briefing_text, "First line.\r\nSecond line.\r\n");
    EXPECT_EQ(extra_probes, 0);
    EXPECT_EQ(night_tint, 0);

    // A "!" line: no second picture, whatever was loaded before.
    mission_fixture_write(folder, 55, {floor_box()}, {}, "training\r\n!\r\n0\r\n");
    mission_fixture_write(folder, 33, {floor_box()}, {}, "training\r\n!\r\n0\r\n");
    // Rows 55 and 33 have briefings with the same text, so the differing flags can only come from
    // the mission table. Opening the second must also clear the flag set by the first.
    mission_index = 55;
    open_briefing();
    EXPECT_EQ(game_state, GS_BRIEFING);
    EXPECT_EQ(second_image, 0);
    EXPECT_EQ(extra_probes, 1);
    EXPECT_EQ(night_tint, 0);
    mission_index = 33;
    open_briefing();
    EXPECT_EQ(extra_probes, 0);
    EXPECT_EQ(night_tint, 1);
}

TEST_F(MissionStart, BrokenStandardBriefingsStayWithinTheirBuffers)
{
    const std::string long_text(2000, 'x');
    // In the last row the name is cut after 255 characters. The other 45 become the second
    // picture's name, so second_image is 1; the "!" is read as the sky digit, 33 - 48 = -15; and
    // the "0" line becomes the text.
    const struct {
        const char* name;
        std::string file;
        int second_image, sky;
        std::string text;
    } cases[] = {
        {"line feeds alone", "training\nescape\n4\ntext\n", 1, 4, "text\n"},
        {"empty file", "", 0, 0, ""},
        {"a line feed alone", "\n", 0, 0, ""},
        {"ends after the first picture", "training", 0, 0, ""},
        {"ends after the sky digit", "training\r\n!\r\n5", 0, 5, ""},
        {"text over 799 characters", "training\r\n!\r\n0\r\n" + long_text, 0, 0, long_text.substr(0, 799)},
        // Cut at 255 characters, the rest is the next line and shifts the others.
        {"a picture name over 255 characters", std::string(300, 'p') + "\r\n!\r\n0\r\n", 1, '!' - '0',
         "0\r\n"},
    };
    for (const auto& c : cases) {
        mission_fixture_write(folder, 0, {floor_box()}, {}, c.file);
        // Filling the buffer with letters leaves no zero byte in it, so a missing terminator or
        // text left from the case before shows up in the comparison.
        memset(briefing_text, 'z', sizeof briefing_text);
        open_briefing();
        EXPECT_EQ(running, 1) << c.name;
        EXPECT_EQ(second_image, c.second_image) << c.name;
        EXPECT_EQ(sky_number, c.sky) << c.name;
        EXPECT_EQ(std::string(briefing_text), c.text) << c.name;
    }
}

TEST_F(MissionStart, AMissingBriefingEndsTheProgram)
{
    mission_index = 1;  // no files for it
    // The state changes to the briefing even though its file is missing; clearing running is what
    // ends the program, after a single message.
    open_briefing();
    EXPECT_EQ(game_state, GS_BRIEFING);
    EXPECT_EQ(running, 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].caption, "error");
    EXPECT_STREQ(headless_messages[0].text, "briefing data open failed");
}

// An add-on mission as a player would save it on Windows: backslashes, names in
// another case than on disk, and line ends of either kind.
class AddonMission : public MissionStart {
protected:
    void SetUp() override
    {
        MissionStart::SetUp();
        ASSERT_EQ(system(("mkdir -p '" + folder + "addon' '" + folder + "Maps/Yard'").c_str()), 0);
        // The standard row 0 has files too, but no people, so a mission taken from there by
        // mistake would fail the checks on humans.
        mission_fixture_write(folder, 0, {floor_box()}, {});
        fixture_write(folder + "Maps/Yard/Yard.bd1", mission_fixture_map({floor_box()}));
        std::vector<unsigned char> bytes = point_file(with_types({person(2, 0, OWN_TYPE, 0),
                                                                  person(4, 4, ENEMY_TYPE, 1)}));
        fixture_write(folder + "Maps/Yard/Yard.pd1", bytes.data(), bytes.size());
        fixture_write(folder + "Maps/Yard/Yard.msg", "hello\r\n");
        // The lines are the model, the texture, the size, the hit points, a sound and the fly_up
        // value, in that order.
        fixture_write(folder + "Maps/Yard/Cone.txt",
                      "data\\ARTICLE\\Cone.x\r\ndata\\article\\CONE.bmp\r\n35\r\n20\r\ndata\\sound\\can.wav\r\n7\r\n");
    }

    std::string mif(const char* line_end, const std::string& text = "Hold the yard.")
    {
        // The order is fixed: name, title, map, points, sky digit, flags, extra object and the two
        // pictures, with the briefing text after them. The flag value 2 turns on night_tint and
        // leaves extra_probes off.
        const char* lines[] = {"Yard",
                               "YARD add-on",
                               "maps\\yard\\YARD.BD1",
                               "MAPS\\Yard\\yard.pd1",
                               "4",
                               "2",
                               "maps\\yard\\cone.txt",
                               "data\\briefing\\Training.BMP",
                               "!"};
        std::string file;
        for (const char* line : lines)
            file += std::string(line) + line_end;
        return file + text + line_end;
    }

    void brief(const std::string& file)
    {
        fixture_write(folder + "addon/yard.mif", file);
        // The path is stored with backslashes, as the list would hold it on Windows, so opening it
        // here also tests the conversion. The file becomes the only entry, and mission_index 0
        // then means this one because addon_list is set.
        strcpy(addon_paths[0], ".\\addon\\yard.mif");
        addon_count = 1;
        addon_list = 1;
        mission_index = 0;
        open_briefing();
    }
};

TEST_F(AddonMission, EitherLineEndPlaysAlike)
{
    // Both forms must give the same strings. A carriage return left at the end of a line would
    // spoil the title and make the paths impossible to open.
    for (const char* line_end : {"\r\n", "\n"}) {
        brief(mif(line_end));
        ASSERT_EQ(running, 1) << headless_messages[0].text;
        EXPECT_STREQ(mission_title, "YARD add-on");
        EXPECT_STREQ(addon_block_path, "maps\\yard\\YARD.BD1");
        EXPECT_EQ(sky_number, 4);
        EXPECT_EQ(extra_probes, 0);
        EXPECT_EQ(night_tint, 1);
        EXPECT_GE(texture_slots[BRIEFING_IMAGE_1_SLOT], 0);
        EXPECT_EQ(second_image, 0);
        EXPECT_STREQ(briefing_text, "Hold the yard.\n");

        reset_mission(MISSION_NORMAL);
        ASSERT_EQ(running, 1) << headless_messages[0].text;
        EXPECT_EQ(block_count, 1);
        EXPECT_EQ(humans[1].side, 1);
        // This text comes from Yard.msg, which lies beside the map and the points.
        EXPECT_STREQ(message_lines[0], "hello");
    }
}

TEST_F(AddonMission, TheExtraObjectGivesTheAddOnArticleItsModelTextureAndNumbers)
{
    brief(mif("\r\n"));
    const ArticleKind& kind = article_kinds[ARTICLE_KIND_ADDON];
    EXPECT_GT(models[kind.model].mesh.vertex_count, 0);
    EXPECT_GE(texture_slots[kind.texture], 0);
    // These are the three numbers from Cone.txt, so a line skipped or read twice would put the
    // wrong value in one of them.
    EXPECT_EQ(kind.size, 35);
    EXPECT_EQ(kind.hp, 20);
    EXPECT_EQ(kind.fly_up, 7);

    // "!" keeps it; a file that does not open leaves no model and texture.
    std::string keep = mif("\r\n");
    keep.replace(keep.find("maps\\yard\\cone.txt"), strlen("maps\\yard\\cone.txt"), "!");
    // The model from the first briefing is still loaded, and "!" in place of the object's path
    // must leave it so.
    brief(keep);
    EXPECT_GT(models[kind.model].mesh.vertex_count, 0);
    // The old model and texture go even though nothing replaces them, so an article of one mission
    // cannot appear in another.
    load_extra_object("maps\\yard\\none.txt");
    EXPECT_EQ(models[kind.model].mesh.vertex_count, 0);
    EXPECT_EQ(texture_slots[kind.texture], -1);
}

TEST_F(AddonMission, PathsWithoutAFolderAreReadFromTheCurrentFolder)
{
    // This map has two boxes and the one in Maps/Yard has one, so the block count tells which of
    // them was read.
    fixture_write(folder + "Yard.bd1", mission_fixture_map({floor_box(), world_box(0, 0, 0, 1, 1, 1)}));
    std::string file = mif("\n");
    file.replace(file.find("maps\\yard\\YARD.BD1"), strlen("maps\\yard\\YARD.BD1"), "yard.bd1");
    brief(file);
    reset_mission(MISSION_NORMAL);
    ASSERT_EQ(running, 1) << headless_messages[0].text;
    EXPECT_EQ(block_count, 2);
}

TEST_F(AddonMission, TheBriefingTextHoldsAt799Characters)
{
    brief(mif("\r\n", std::string(500, 'a') + "\r\n" + std::string(500, 'b')));
    // 500 letters, one line feed and 298 of the second 500 letters make 799. The "\r\n" counts as
    // one character here.
    EXPECT_EQ(strlen(briefing_text), 799u);
    EXPECT_EQ(briefing_text[500], '\n');  // the line end read the Windows way
}

TEST_F(AddonMission, AMissingMissionFileEndsTheProgram)
{
    // The list entry is there but its file is not, which must end in the same message as a missing
    // standard briefing.
    strcpy(addon_paths[0], ".\\addon\\gone.mif");
    addon_count = 1;
    addon_list = 1;
    mission_index = 0;
    open_briefing();
    EXPECT_EQ(running, 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].text, "briefing data open failed");
}

}  // namespace
