// The settings tool torvane-config, run as a program.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/config.h"
#include "tests/support/fixture.h"

namespace {

// Runs the built settings tool through the shell and judges it by its exit status, its output and
// the bytes it leaves in the settings file. run_tool() joins the arguments in unquoted, so one
// string can hold several changes, and folds the error stream into the output so that messages can
// be checked too. The fixture gives each test a folder of its own and only names a path in it; a
// test that needs a settings file first creates it, with init or by writing the bytes.
CommandRun run_tool(const std::string& arguments)
{
    return fixture_run(std::string(TORVANE_BUILD_DIR "/torvane-config ") + arguments + " 2>&1");
}

// Reads the file as raw bytes. A file that can't be opened gives an empty vector, which the size
// checks then catch.
std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class ConfigTool : public ::testing::Test {
protected:
    std::string folder, path;
    void SetUp() override
    {
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = folder + "/config.dat";
    }
    // Counts hidden files as well, since ls -A leaves out only "." and "..". If the pipe fails or
    // prints no number the result is -1, which can't pass for a real count.
    int files_in_folder()
    {
        FILE* pipe = popen(("ls -A '" + folder + "' | wc -l").c_str(), "r");
        int count = -1;
        if (pipe) {
            if (fscanf(pipe, "%d", &count) != 1)
                count = -1;
            pclose(pipe);
        }
        return count;
    }
};

TEST_F(ConfigTool, InitWritesTheModernDefaults)
{
    ASSERT_EQ(run_tool("init " + path).status, 0);
    std::vector<unsigned char> bytes = file_bytes(path);
    // Must stop the test on a wrong size, because the cast below reads the buffer as a whole
    // Config. The pointer stays valid only as long as bytes is not changed.
    ASSERT_EQ(bytes.size(), (size_t)CONFIG_SIZE);
    const Config* c = reinterpret_cast<const Config*>(bytes.data());
    // The file holds an index into the game's key list, not a key code, so each index goes through
    // config_key_code() before it is compared.
    const struct {
        int index;
        int code;
    } keys[] = {
        {c->key_look_up, 38}, {c->key_look_down, 40}, {c->key_turn_left, 37},
        {c->key_turn_right, 39}, {c->key_forward, 'W'}, {c->key_back, 'S'},
        {c->key_strafe_left, 'A'}, {c->key_strafe_right, 'D'}, {c->key_walk, 16},
        {c->key_jump, 32}, {c->key_reload, 'R'}, {c->key_drop, 'G'}, {c->key_zoom, 2},
        {c->key_fire_mode, 'X'}, {c->key_switch, 'Q'}, {c->key_weapon_1, '1'},
        {c->key_weapon_2, '2'}, {c->key_fire, 1},
    };
    for (const auto& k : keys)
        EXPECT_EQ(config_key_code(k.index), k.code);
    EXPECT_EQ(c->mouse_speed, 30);
    EXPECT_EQ(c->full_screen, 0);
    EXPECT_EQ(c->sound_on, 1);
    EXPECT_EQ(c->effects, 1);
    EXPECT_EQ(c->brightness, 0);
    EXPECT_EQ(c->invert_mouse, 0);
    EXPECT_EQ(c->frame_skip, 0);
    EXPECT_EQ(c->sight_style, 0);
}

TEST_F(ConfigTool, EverySettingRoundTripsThroughSetAndShow)
{
    ASSERT_EQ(run_tool("init " + path).status, 0);
    // The plain numbers all differ from the defaults checked in the test above, so a setting that
    // was silently dropped would show. 255, 51 and 2 are also the highest values accepted: one
    // more of each is refused in the next test.
    const char* changes[] = {
        "key_look_up=NUMPAD_8", "key_look_down=NUMPAD_2", "key_turn_left=NUMPAD_4",
        "key_turn_right=NUMPAD_6", "key_forward=UP", "key_back=DOWN", "key_strafe_left=LEFT",
        "key_strafe_right=RIGHT", "key_walk=CTRL", "key_jump=ENTER", "key_reload=BACKSPACE",
        "key_drop=TAB", "key_zoom=Z", "key_fire_mode=NUMPAD_DECIMAL", "key_switch=BACKSLASH",
        "key_weapon_1=SEMICOLON", "key_weapon_2=QUOTE", "key_fire=SPACE", "mouse_speed=255",
        "full_screen=1", "sound_on=0", "effects=0", "brightness=51", "invert_mouse=1",
        "frame_skip=1", "sight_style=2",
    };
    std::string arguments = "set " + path;
    // All changes go into a single set command, which also shows that none of them overwrites
    // another.
    for (const char* change : changes)
        arguments += std::string(" ") + change;
    ASSERT_EQ(run_tool(arguments).status, 0);
    CommandRun shown = run_tool("show " + path);
    ASSERT_EQ(shown.status, 0);
    // The newline is part of the search, so the value has to match to its end: "frame_skip=1"
    // would otherwise also be found in "frame_skip=10".
    for (const char* change : changes)
        EXPECT_NE(shown.output.find(std::string(change) + "\n"), std::string::npos) << change;
    EXPECT_EQ(file_bytes(path).size(), (size_t)CONFIG_SIZE);
}

TEST_F(ConfigTool, RefusalsLeaveTheFileUntouched)
{
    ASSERT_EQ(run_tool("init " + path).status, 0);
    std::vector<unsigned char> before = file_bytes(path);
    // Covers an unknown setting, an unknown and an empty key name, numbers just past either end of
    // their range, a word in place of a number and a setting without a value. The shell splits the
    // last entry into two changes.
    const char* refused[] = {
        "no_such_setting=1", "key_fire=F13", "key_fire=", "brightness=52",
        "mouse_speed=256", "mouse_speed=-1", "sight_style=3", "full_screen=yes", "effects",
        // A good change before a bad one is not written either.
        "mouse_speed=50 brightness=99",
    };
    for (const char* change : refused) {
        CommandRun run = run_tool("set " + path + " " + change);
        EXPECT_NE(run.status, 0) << change;
        EXPECT_FALSE(run.output.empty()) << change;
        // Compared with the bytes from before the loop, so even a partial write by any of the
        // commands fails here.
        EXPECT_EQ(file_bytes(path), before) << change;
    }
    EXPECT_EQ(files_in_folder(), 1);  // no temporary file left behind
}

TEST_F(ConfigTool, ShowNamesAKeyOutsideTheList)
{
    unsigned char bytes[CONFIG_SIZE] = {};
    // Byte 17 is where key_fire is stored, as the expected output shows. The other bytes stay
    // zero, and the file has its full size so that only the key is unusual.
    bytes[17] = 200;
    fixture_write(path, bytes, sizeof bytes);
    CommandRun shown = run_tool("show " + path);
    // An unknown key is reported by its number but is no error: show still succeeds, unlike with
    // the missing file below.
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.output.find("key_fire=200 (not a key the game knows)"), std::string::npos);
    EXPECT_NE(run_tool("show " + folder + "/missing.dat").status, 0);
}

TEST_F(ConfigTool, AFolderIsNoSettingsFile)
{
    std::string dir = folder + "/config.dat.d";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // Both commands are tried because one only reads the path while the other would also write to
    // it. The text looked for is the system's own message for this error.
    for (const std::string& arguments : {"show " + dir, "set " + dir + " mouse_speed=50"}) {
        CommandRun run = run_tool(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_NE(run.output.find("Is a directory"), std::string::npos) << run.output;
    }
    struct stat info;
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));  // not replaced by a file
}

}  // namespace
