// The example add-on missions the build puts into the playable folder's addon/: the
// game's own scan lists them, each briefs and starts without an open failure, the
// depot's extra object fills the add-on article's model, texture, sound and numbers,
// and each is won the way its briefing asks. Reads the build's game folder.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "humans/human.h"
#include "objects/article.h"
#include "objects/sound.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "render/device.h"
#include "shell/catalogue.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "tests/support/world_fixture.h"
#include "world/block.h"
#include "world/path.h"
#include "world/point.h"

namespace {

const char* const DEPOT = "ALLEY_DEPOT_DE";
const char* const HARBOUR = "HARBOUR_ESC";

class AddonExamples : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ASSERT_NE(getcwd(previous_folder, sizeof previous_folder), nullptr);
        // Add-on paths are read from the playable folder, as the game does.
        ASSERT_EQ(chdir(TORVANE_GAME_DIR), 0);
        scan_addons();
        sort_addons();
        addon_list = 1;
    }

    void TearDown() override
    {
        release_device();
        release_model(article_kinds[ARTICLE_KIND_ADDON].model);
        addon_list = 0;
        ASSERT_EQ(chdir(previous_folder), 0);
        WorldFixture::TearDown();
    }

    // The row of the add-on list with this name, or -1.
    static int row_of(const char* name)
    {
        for (int i = 0; i < addon_count; i++)
            if (strcmp(addon_display_names[i], name) == 0)
                return i;
        return -1;
    }

    // A click on the add-on's row, then on its briefing.
    void start(const char* name)
    {
        mission_index = row_of(name);
        ASSERT_GE(mission_index, 0) << name;
        open_briefing();
        ASSERT_EQ(headless_message_count, 0) << name << ": " << headless_messages[0].text;
        reset_mission(MISSION_NORMAL);
        ASSERT_EQ(headless_message_count, 0) << name << ": " << headless_messages[0].text;
        ASSERT_EQ(running, 1);
    }

    // Plays until the mission is decided or `frames` have passed.
    static void play(int frames)
    {
        for (int i = 0; i < frames && mission_result == MR_UNDECIDED; i++)
            play_step();
    }

    char previous_folder[1024];
};

TEST_F(AddonExamples, TheGamesScanListsBothSortedByNameAndEachNameFitsItsRow)
{
    int depot = row_of(DEPOT), harbour = row_of(HARBOUR);
    ASSERT_GE(depot, 0);
    ASSERT_GE(harbour, 0);
    EXPECT_LT(depot, harbour);
    EXPECT_STREQ(addon_paths[depot], ".\\addon\\depot.mif");
    EXPECT_STREQ(addon_paths[harbour], ".\\addon\\harbour.mif");
    // A row's text runs from x 280 in cells 20 wide; past 17 it would reach the
    // scroll bar.
    for (int row : {depot, harbour})
        EXPECT_LE((int)strlen(addon_display_names[row]) * LIST_CELL_WIDTH, LIST_BUTTON_RIGHT - LIST_TEXT_X)
            << addon_display_names[row];
}

TEST_F(AddonExamples, EachBriefsAndStartsWithItsPicturesMapTexturesSkyAndBothSides)
{
    for (const char* name : {DEPOT, HARBOUR}) {
        SCOPED_TRACE(name);
        start(name);
        EXPECT_EQ(game_state, GS_PLAY);
        EXPECT_GT(strlen(mission_title), 0u);
        EXPECT_GT(strlen(briefing_text), 0u);
        EXPECT_GE(texture_slots[BRIEFING_IMAGE_1_SLOT], 0);
        EXPECT_EQ(second_image, 1);
        EXPECT_GE(texture_slots[BRIEFING_IMAGE_2_SLOT], 0);
        EXPECT_GT(sky_number, 0);
        EXPECT_GE(texture_slots[SKY_TEXTURE_SLOT], 0);
        // The harbour's textures are the game's, two folders up, and one of its own.
        ASSERT_GT(block_count, 0);
        for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++)
            EXPECT_TRUE(!block_texture_names[i][0] || texture_slots[i] >= 0) << block_texture_names[i];
        ASSERT_GE(player_index, 0);
        int enemies = 0;
        for (const Human& human : humans)
            enemies += human_alive(human) && human.side != humans[player_index].side;
        EXPECT_GT(enemies, 0);
    }
}

// The line of an add-on file, as the game reads it.
std::string file_line(const char* path, int number)
{
    FILE* file = path_open_read(path);
    if (!file)
        return "";
    char line[ADDON_LONG_LINE] = "";
    for (int i = 0; i < number; i++)
        addon_read_line(file, line, sizeof line);
    fclose(file);
    return line;
}

TEST_F(AddonExamples, TheDepotsExtraObjectFillsModel62Texture58SoundSlot14AndKind12)
{
    record_sounds(SOUND_PROBE_PATH);
    // The fixture holds the module open; its record stays where it is.
    void* probe = platform_library_open(SOUND_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    const ProbeLog* log = (const ProbeLog*)platform_library_symbol(probe, "probe_log");
    platform_library_close(probe);
    ASSERT_NE(log, nullptr);
    start(DEPOT);
    const ArticleKind& kind = article_kinds[ARTICLE_KIND_ADDON];
    EXPECT_EQ(kind.model, 62);
    EXPECT_EQ(kind.texture, 58);
    EXPECT_EQ(kind.sound, SS_ADDON);
    EXPECT_EQ(SS_ADDON, 14);
    EXPECT_GT(models[62].mesh.vertex_count, 0);
    EXPECT_GE(texture_slots[58], 0);

    std::string object = file_line(addon_paths[row_of(DEPOT)], 7);
    EXPECT_EQ(kind.size, atoi(file_line(object.c_str(), 3).c_str()));
    EXPECT_EQ(kind.hp, atoi(file_line(object.c_str(), 4).c_str()));
    EXPECT_EQ(kind.fly_up, atoi(file_line(object.c_str(), 6).c_str()));
    EXPECT_GT(kind.size, 0);
    EXPECT_GT(kind.hp, 0);

    // The sound module was handed slot 14 with a wave file that is there.
    std::string loaded;
    for (int i = 0; i < log->call_count && i < PROBE_CALL_MAX; i++)
        if (strcmp(log->calls[i].function, "DSload") == 0 && log->calls[i].slot == SS_ADDON)
            loaded = log->calls[i].path;
    ASSERT_FALSE(loaded.empty());
    FILE* wave = fopen(loaded.c_str(), "rb");
    ASSERT_NE(wave, nullptr) << loaded;
    char head[12] = {};
    EXPECT_EQ(fread(head, 1, sizeof head, wave), sizeof head);
    fclose(wave);
    EXPECT_EQ(memcmp(head, "RIFF", 4), 0);
    EXPECT_EQ(memcmp(head + 8, "WAVE", 4), 0);

    int drums = 0;
    for (int i = 0; i < ARTICLE_COUNT; i++)
        drums += article_standing(i) == &kind && articles[i].hp == kind.hp;
    EXPECT_EQ(drums, 4);
}

TEST_F(AddonExamples, TheDepotIsWonByDestroyingTheDrumsAndNotBefore)
{
    start(DEPOT);
    // Longer than the wait after the last drum: drums that were never there would
    // have won by now.
    play(200);
    EXPECT_EQ(mission_result, MR_UNDECIDED);
    for (int i = 0; i < ARTICLE_COUNT; i++)
        if (articles[i].kind == ARTICLE_KIND_ADDON)
            article_hit(i, -100, 90, 95);
    play(300);
    EXPECT_EQ(mission_result, MR_SUCCESS);
}

TEST_F(AddonExamples, TheHarbourIsWonAboardTheBoat)
{
    start(HARBOUR);
    play(100);
    EXPECT_EQ(mission_result, MR_UNDECIDED);
    // The place of the mission's only wait_near.
    const PointRecord* goal = nullptr;
    for (int i = 0; i < point_count; i++)
        if (points[i].kind == PT_WAIT_ARRIVAL)
            goal = &points[i];
    ASSERT_NE(goal, nullptr);
    Human& player = humans[player_index];
    player.x = goal->x;
    player.y = goal->y;
    player.z = goal->z;
    play(300);
    EXPECT_EQ(mission_result, MR_SUCCESS);
}

}  // namespace
