// The mission catalogue: the add-on scan, sort and line reader, and the mission
// select input with its rows, buttons, scroll bar and list switch.
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/catalogue.h"
#include "shell/shell.h"
#include "tests/support/fixture.h"

namespace {

// Drives the add-on scan, sort and line reader on real files, and the mission select input one
// frame at a time, then checks the game's globals. SetUp puts the globals the tests rely on back
// to a known state and moves into a folder named after the running test, since the scan looks for
// "addon" relative to the working directory; TearDown moves back. Input tests go through mouse(),
// which keeps the key state of the previous frame beside the new one, so the order of calls
// decides what counts as a press or a release.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_reset();
        running = 1;
        game_state = GS_MISSION_SELECT;
        addon_count = 0;
        addon_list = 0;
        list_top = 0;
        other_list_top = 0;
        thumb_top = 0;
        thumb_drag = 0;
        mission_index = 0;
        memset(keys, 0, sizeof keys);
        memset(prev_keys, 0, sizeof prev_keys);
        // Comes after the list and its position are reset, because the thumb length depends on
        // which list is shown.
        update_scroll_bar();
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The old folder must be read before chdir, or TearDown would have nowhere to return to.
        ASSERT_NE(getcwd(previous_folder, sizeof previous_folder), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }

    void TearDown() override { ASSERT_EQ(chdir(previous_folder), 0); }

    // One mission select frame with the mouse at (x, y) and the left button as given.
    void mouse(int x, int y, bool down)
    {
        // The last frame's keys are saved before the button changes, so a release shows as down in
        // prev_keys and up in keys. Two calls with the same state read as a button held or left
        // alone.
        memcpy(prev_keys, keys, sizeof keys);
        keys[VK_LBUTTON] = down ? 0x80 : 0;
        mission_select_input(x, y);
    }

    void click(int x, int y)
    {
        mouse(x, y, true);
        mouse(x, y, false);
    }

    // The add-on list shown with n missions.
    void show_addons(int n)
    {
        // Fills the names directly, without a scan, and shows the list without a click on the
        // switch. The scroll bar is worked out last because it needs both the count and the list
        // choice.
        addon_count = n;
        for (int i = 0; i < n; i++)
            snprintf(addon_display_names[i], ADDON_NAME_SIZE, "MISSION %d", i);
        addon_list = 1;
        update_scroll_bar();
    }

    std::string folder;
    char previous_folder[1024];
};

TEST_F(Catalogue, TheScanListsReadableMifFilesWithTheirFirstLine)
{
    ASSERT_EQ(mkdir("addon", 0755), 0);
    fixture_write("addon/yard.mif", "Yard\r\nYARD title\r\n");
    // Covers two rules at once: the extension matches in capitals too, and a first line of 40
    // characters is cut to 31.
    fixture_write("addon/LONG.MIF", std::string(40, 'n') + "\n");
    fixture_write("addon/notes.txt", "Notes\n");
    ASSERT_EQ(mkdir("addon/folder.mif", 0755), 0);
    // ".\addon\" and this name make 64 characters: no room for the terminator.
    fixture_write("addon/" + std::string(52, 'x') + ".mif", "Too long\n");
    int readable_only_by_its_owner = getuid() != 0;  // root reads anything
    if (readable_only_by_its_owner) {
        // Mode 0 denies reading even to the owner, so the scan has to leave this file out and the
        // count stays at 2.
        fixture_write("addon/locked.mif", "Locked\n");
        ASSERT_EQ(chmod("addon/locked.mif", 0), 0);
    }
    scan_addons();
    // The order in which a folder is read is not fixed, so the checks by index below hold only
    // after the sort.
    sort_addons();
    ASSERT_EQ(addon_count, 2);
    EXPECT_EQ(std::string(addon_display_names[0]), std::string(31, 'n'));
    EXPECT_STREQ(addon_paths[0], ".\\addon\\LONG.MIF");
    EXPECT_STREQ(addon_display_names[1], "Yard");
    EXPECT_STREQ(addon_paths[1], ".\\addon\\yard.mif");
}

TEST_F(Catalogue, TheScanStopsAt64AndFindsNothingWithoutTheFolder)
{
    scan_addons();
    EXPECT_EQ(addon_count, 0);
    ASSERT_EQ(mkdir("addon", 0755), 0);
    for (int i = 0; i < 70; i++)
        fixture_write("addon/m" + std::to_string(i) + ".mif", "Mission\n");
    scan_addons();
    EXPECT_EQ(addon_count, ADDON_MAX);
}

TEST_F(Catalogue, TheSortFoldsCapitalsPutsPrefixesFirstAndKeepsEqualNamesInScanOrder)
{
    // The byte 0xe9 is -23 as a signed char and sorts before the letters, which puts "\xe9t\xe9"
    // first. "Yard" still precedes "Yard\xe9", so the end of a name has to win even over such a
    // byte.
    const char* scanned[] = {"Banana", "apple", "Yard\xe9", "Yard", "\xe9t\xe9", "same", "SAME"};
    addon_count = 7;
    for (int i = 0; i < addon_count; i++) {
        strcpy(addon_display_names[i], scanned[i]);
        // Each path carries its scan position, which shows that paths move with their names and
        // that "same" (5) stays ahead of its equal "SAME" (6).
        snprintf(addon_paths[i], ADDON_PATH_SIZE, ".\\addon\\%d.mif", i);
    }
    sort_addons();
    const char* sorted[] = {"\xe9t\xe9", "apple", "Banana", "same", "SAME", "Yard", "Yard\xe9"};
    const char* paths[] = {".\\addon\\4.mif", ".\\addon\\1.mif", ".\\addon\\0.mif", ".\\addon\\5.mif",
                           ".\\addon\\6.mif", ".\\addon\\3.mif", ".\\addon\\2.mif"};
    for (int i = 0; i < addon_count; i++) {
        EXPECT_STREQ(addon_display_names[i], sorted[i]) << i;
        EXPECT_STREQ(addon_paths[i], paths[i]) << i;
    }
}

TEST_F(Catalogue, TheLineReaderCutsLongLinesAndReadsWindowsLineEndsAsOne)
{
    // The size includes the terminator, and a line end takes up room as well. With size 4, "abc"
    // and "def" each fill the three places, so the newline after "def" is left to be read as an
    // empty line. "ab" and its line end just fit, but only because CR LF counts as one character.
    const struct {
        const char* file;
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {"abcdef\nxy", 4, {"abc", "def", "", "xy"}},  // a cut line's rest is the next line
        {"ab\r\ncd\r\n", 4, {"ab", "cd"}},             // CR LF fits where LF does
        {"a\rb\n\r\r\n", 8, {"a\rb", "\r"}},          // a carriage return alone stays
        {"\n\n", 8, {"", ""}},
        {"", 8, {}},
    };
    for (const auto& c : cases) {
        fixture_write("lines.txt", c.file);
        // Binary mode hands the carriage returns to the reader unchanged.
        FILE* file = fopen("lines.txt", "rb");
        ASSERT_NE(file, nullptr);
        char line[8];
        std::vector<std::string> lines;
        while (addon_read_line(file, line, c.size))
            lines.push_back(line);
        // The call that finds the end of the file must itself empty the buffer. For the empty file
        // that is the first call, with nothing yet stored in line.
        EXPECT_STREQ(line, "") << c.file;
        fclose(file);
        EXPECT_EQ(lines, c.lines) << c.file;
    }
}

TEST_F(Catalogue, TheStandardThumbFollowsTheListAcross50Steps)
{
    // The thumb's 41 pixels and its 259 of travel make a track of 300. Eight visible rows of 58
    // give 300 x 8 / 58 = 41.4, cut to 41.
    EXPECT_EQ(thumb_length, 41);
    list_top = 25;
    mouse(0, 0, false);
    EXPECT_EQ(thumb_top, 130);  // 259 / 50 x 25 + 0.5
    list_top = 50;
    mouse(0, 0, false);
    EXPECT_EQ(thumb_top, 259);
}

TEST_F(Catalogue, DraggingTheThumbToTheBottomShowsTheLastEightRows)
{
    // thumb_drag is 0 when idle, 2 while the mouse is over the thumb and 1 while it is dragged.
    // The press lands 10 pixels below the thumb's top at y 140, and that distance is kept during
    // the drag: y 160 gives a thumb_top of 10.
    mouse(630, 150, false);
    EXPECT_EQ(thumb_drag, 2);  // over the thumb
    mouse(630, 150, true);
    EXPECT_EQ(thumb_drag, 1);
    mouse(630, 160, true);  // held over the thumb it is still dragged
    EXPECT_EQ(thumb_drag, 1);
    EXPECT_EQ(thumb_top, 10);
    EXPECT_EQ(list_top, 2);  // 10 / 5.18 + 0.5
    mouse(100, 300, true);  // the drag goes on off the bar
    EXPECT_EQ(thumb_top, 150);
    EXPECT_EQ(list_top, 29);  // 150 / 5.18 + 0.5
    mouse(300, 300, true);  // over a row's text, nothing is hovered while dragging
    EXPECT_EQ(menu_hover, HOVER_NONE);
    // The mouse has gone 329 pixels down from the press, but the thumb stops at 259, the end of
    // its travel.
    mouse(100, 479, true);
    EXPECT_EQ(thumb_top, 259);
    EXPECT_EQ(list_top, 50);
    EXPECT_EQ(menu_hover, HOVER_NONE);
    EXPECT_STREQ(listed_name(list_top + 7), "SCHOOL_DE");
    mouse(100, 479, false);
    EXPECT_EQ(thumb_drag, 0);
    // After the release, moving the mouse far up must not scroll the list.
    mouse(100, 0, false);
    EXPECT_EQ(list_top, 50);
}

TEST_F(Catalogue, TheThumbIsUnderTheMouseFromItsTopToItsBottomPixelOnTheTrack)
{
    // The standard thumb: 41 pixels from y 140, on the track from x 620 to 640.
    const struct {
        // Both ends count as inside: x 620 and 640, y 140 and 140 + 41 = 181.
        int x, y, over;
    } cases[] = {
        {620, 150, 1}, {640, 150, 1}, {619, 150, 0}, {641, 150, 0},
        {630, 140, 1}, {630, 181, 1}, {630, 139, 0}, {630, 182, 0},
    };
    for (const auto& c : cases) {
        mouse(c.x, c.y, false);
        EXPECT_EQ(thumb_drag, c.over ? 2 : 0) << c.x << ", " << c.y;
    }
}

TEST_F(Catalogue, EightAddOnsHaveNoScrollBarAndTheDownButtonStays)
{
    show_addons(8);
    // All eight rows fit on the screen, so there is nothing to scroll and -1 stands for no thumb.
    EXPECT_EQ(thumb_length, -1);
    click(300, 420);
    EXPECT_EQ(list_top, 0);
    click(300, 150);
    EXPECT_EQ(list_top, 0);
}

TEST_F(Catalogue, NineAddOnsScrollOneStepOf34Pixels)
{
    show_addons(9);
    // 300 x 8 / 9 is 266 when cut, which leaves 34 pixels for the single step.
    EXPECT_EQ(thumb_length, 266);
    click(300, 420);
    EXPECT_EQ(list_top, 1);
    mouse(0, 0, false);
    EXPECT_EQ(thumb_top, 34);
    // With list_top at 1 the ninth mission is already in the last row, so another click changes
    // nothing.
    click(300, 420);
    EXPECT_EQ(list_top, 1);
    click(300, 150);
    EXPECT_EQ(list_top, 0);
}

TEST_F(Catalogue, ARowIsHoveredOnlyOverItsCharacters)
{
    // "TRAINING YARD": 13 cells of 20 from x 280.
    const struct {
        // Row n reacts from y 171 + 30n to 194 + 30n, which leaves a gap of six pixels before the
        // next row. Across, the 13 cells end at 280 + 13 x 20 = 540, and both 280 and 540 are
        // outside.
        int x, y, hover;
    } cases[] = {
        {281, 180, 0}, {539, 180, 0}, {540, 180, HOVER_NONE}, {280, 180, HOVER_NONE},
        {300, 171, 0}, {300, 170, HOVER_NONE}, {300, 194, 0}, {300, 195, HOVER_NONE},
        {300, 201, 1}, {300, 150, HOVER_UP}, {300, 420, HOVER_DOWN}, {619, 420, HOVER_DOWN},
        {620, 420, HOVER_NONE}, {300, 450, HOVER_NONE},  // no add-ons: no list switch
        {280, 150, HOVER_NONE}, {281, 150, HOVER_UP},    {300, 140, HOVER_NONE},
        {300, 141, HOVER_UP},   {300, 164, HOVER_UP},    {300, 165, HOVER_NONE},
        {300, 410, HOVER_NONE}, {300, 411, HOVER_DOWN},  {300, 434, HOVER_DOWN},
        {300, 435, HOVER_NONE},
    };
    for (const auto& c : cases) {
        mouse(c.x, c.y, false);
        EXPECT_EQ(menu_hover, c.hover) << c.x << ", " << c.y;
    }
    // The hover value is an index into the whole list, not a screen row: row 1 with list_top 10
    // gives 11.
    list_top = 10;
    mouse(300, 201, false);
    EXPECT_EQ(menu_hover, 11);

    show_addons(3);
    mouse(300, 180 + 3 * 30, false);  // past the end of the list
    EXPECT_EQ(menu_hover, HOVER_NONE);
    const struct {
        int y, hover;
    } switch_cases[] = {{439, HOVER_NONE}, {440, HOVER_SWITCH}, {461, HOVER_SWITCH}, {462, HOVER_NONE}};
    for (const auto& c : switch_cases) {
        mouse(300, c.y, false);
        EXPECT_EQ(menu_hover, c.hover) << c.y;
    }
}

TEST_F(Catalogue, AClickIsAReleaseOverTheRowTheMouseIsOver)
{
    mouse(300, 210, true);
    // Nine cells of 20 from x 280 end at 460, so x 500 is beside the name and nothing is chosen.
    mouse(500, 300, false);  // pressed on row 1, released right of row 4's "MBASE_EXT"
    EXPECT_EQ(game_state, GS_MISSION_SELECT);

    list_top = 2;
    // Screen row 1 plus list_top 2 selects mission 3.
    click(300, 210);
    EXPECT_EQ(mission_index, 3);
    EXPECT_EQ(game_state, GS_BRIEFING);
}

TEST_F(Catalogue, SwitchingListsAndBackRestoresEachListsPosition)
{
    // The add-ons are filled in without show_addons(), so that the standard list is still showing
    // and the switch is made by a real click.
    addon_count = 9;
    for (int i = 0; i < 9; i++)
        snprintf(addon_display_names[i], ADDON_NAME_SIZE, "MISSION %d", i);
    list_top = 25;
    click(300, 450);
    EXPECT_EQ(addon_list, 1);
    EXPECT_EQ(list_top, 0);
    EXPECT_EQ(thumb_length, 266);
    click(300, 420);
    EXPECT_EQ(list_top, 1);
    // list_top and other_list_top trade places at each switch. Here the add-on position 1 is put
    // aside and the 25 comes back, and the thumb length follows the list shown.
    click(300, 450);
    EXPECT_EQ(addon_list, 0);
    EXPECT_EQ(list_top, 25);
    EXPECT_EQ(other_list_top, 1);
    EXPECT_EQ(thumb_length, 41);
    EXPECT_EQ(listed_count(), STANDARD_LISTED);
}

}  // namespace
