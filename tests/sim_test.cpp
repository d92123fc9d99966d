// torvane-sim, run as the program it is on small missions of the test's own.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/mission_fixture.h"
#include "tests/support/world_fixture.h"
#include "tools/mission/game_files.h"
#include "tools/mission/map_source.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/source_text.h"
#include "world/point.h"

namespace {

// Runs the simulator through a shell and checks its exit code, its JSON on standard output and its
// messages on standard error. SetUp writes a data folder for the test, run() hands a command line
// to the program, and value() cuts single fields out of what it printed. The second fixture adds a
// mission in row 3 and plays it with short scripts that play() writes into the same folder. The
// program sees the tests' data only through these files, so they have to be on disk before run()
// is called.
struct SimRun {
    int status;        // exit code
    std::string out;   // standard output
    std::string error; // standard error
};

// Row 0 of the table: the player and two enemies far apart on a floor; row 1 has a
// briefing but no points; the add-on plays the same mission with nobody to fight.
class Simulator : public ::testing::Test {
protected:
    // The folder takes the name of the running test, so tests of different names keep their files
    // apart. In the list, the last value of a PT_HUMAN_TYPE point (10, 11) is what the PT_PERSON
    // points refer to with their first, so a type and its persons have to change together.
    void SetUp() override
    {
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::vector<Block> map = {world_box(-20, -1, -20, 20, 0, 20)};
        std::vector<FilePoint> list = {
            {0, 0, 0, 0, PT_HUMAN_TYPE, 0, 0, 10},      {0, 0, 0, 0, PT_HUMAN_TYPE, 2, 1, 11},
            {0, 0, 0, 0, PT_PERSON, 10, 0, 0},          {150, 0, 150, 0, PT_PERSON, 11, 0, 1},
            {-150, 0, 150, 0, PT_PERSON, 11, 0, 2},
        };
        mission_fixture_write(folder, 0, map, list);
        mission_fixture_write(folder, 1, map, {});
        // Row 1 reads its points from map5. Without this file its briefing still opens but its
        // points do not, which is the failure the error test expects from --mission 1.
        remove((folder + "/data/map5/ext.pd1").c_str());
        mkdir((folder + "/addon").c_str(), 0755);
        fixture_write(folder + "/addon/alone.mif",
                      "Alone\r\nALONE\r\ndata\\map0\\temp.bd1\r\ndata\\map0\\alone.pd1\r\n0\r\n0\r\n!\r\n"
                      "data\\briefing\\training.bmp\r\n!\r\nNobody here.\r\n");
        // The player's type and the player: list[2] refers to type 10, which is list[0], so both
        // have to be taken. Type 11 and the two enemies are left out.
        std::vector<unsigned char> alone = point_file({list[0], list[2]});
        fixture_write(folder + "/data/map0/alone.pd1", alone.data(), alone.size());
    }

    // The pipe from popen carries standard output only, so standard error goes to a file that is
    // read back after the program has ended. The redirection truncates that file, so a second run
    // does not see the first one's messages. The arguments pass through the shell as they are: a
    // path with spaces has to arrive quoted, as in data().
    SimRun run(const std::string& arguments)
    {
        std::string error_path = folder + "/stderr.txt";
        std::string command = std::string(TORVANE_SIM) + " " + arguments + " 2>'" + error_path + "'";
        FILE* pipe = popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        SimRun result;
        char buffer[4096];
        size_t got;
        while (pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.out.append(buffer, got);
        // A pipe that did not open counts as -1, which WIFEXITED does not take for a normal exit.
        // The status is then -1, a value no test expects.
        int status = pipe ? pclose(pipe) : -1;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        FILE* error = fopen(error_path.c_str(), "rb");
        while (error && (got = fread(buffer, 1, sizeof buffer, error)) > 0)
            result.error.append(buffer, got);
        if (error)
            fclose(error);
        return result;
    }

    std::string data() { return "--data '" + folder + "' "; }

    // Returns the raw text of a field: strings keep their quotes and numbers stay text. The search
    // includes the opening quote, so "hits" does not match inside "pellet_hits". For a key that is
    // not there, the text returned makes std::stoi throw.
    static std::string value(const std::string& json, const std::string& key)
    {
        size_t at = json.find("\"" + key + "\": ");
        if (at == std::string::npos)
            return "(missing)";
        at += key.size() + 4;
        // An object runs to its first closing brace, which is included, so {"0": 1, "1": 2} comes
        // back whole, but an object nested in it would be cut. Other values end before the next
        // comma or brace, so a string with a comma in it would come back short.
        size_t end = json[at] == '{' ? json.find('}', at) + 1 : json.find_first_of(",}", at);
        return json.substr(at, end - at);
    }

    std::string folder;
};

TEST_F(Simulator, ASeedGivesTheSameOutcomeEveryRunAndAnotherSeedAnotherState)
{
    SimRun first = run(data() + "--mission 0 --frames 50 --seed 7");
    ASSERT_EQ(first.status, 0) << first.error;
    SimRun again = run(data() + "--mission 0 --frames 50 --seed 7");
    EXPECT_EQ(again.out, first.out);
    SimRun other = run(data() + "--mission 0 --frames 50 --seed 8");
    ASSERT_EQ(other.status, 0) << other.error;
    // Only the hash is compared here: the output also states the seed, so the two texts would
    // differ even if the seed had no effect on the game.
    EXPECT_NE(value(other.out, "hash"), value(first.out, "hash"));

    EXPECT_EQ(value(first.out, "mission"), "0");
    EXPECT_EQ(value(first.out, "seed"), "7");
    EXPECT_EQ(value(first.out, "frames"), "50");
    EXPECT_EQ(value(first.out, "result"), "\"undecided\"");
    EXPECT_EQ(value(first.out, "alive"), "{\"0\": 1, \"1\": 2}");
    for (const char* key : {"shots_fired", "hits", "pellet_hits", "kills", "headshots", "pellet_headshots"})
        EXPECT_EQ(value(first.out, key), "0") << key;
    EXPECT_EQ(value(first.out, "hash").size(), 18u);  // 16 hexadecimal digits, quoted
}

TEST_F(Simulator, AWonMissionEndsWhenTheResultScreenWouldCome)
{
    // No --frames is given, so the run has to stop by itself once the mission is won.
    SimRun won = run(data() + "--addon addon/alone.mif --autoplay");
    ASSERT_EQ(won.status, 0) << won.error;
    EXPECT_EQ(value(won.out, "mission"), "\"addon/alone.mif\"");
    EXPECT_EQ(value(won.out, "result"), "\"success\"");
    EXPECT_LT(std::stoi(value(won.out, "frames")), 200);
    // A side that had nobody from the start has no entry. In the engaged walk further down, side 1
    // stays listed at 0 after its people died.
    EXPECT_EQ(value(won.out, "alive"), "{\"0\": 1}");
}

TEST_F(Simulator, ErrorsSayWhatFailedAndExitNonZero)
{
    // Status 1 goes with a mission or data that cannot be opened, 2 with a command line that is
    // wrong in itself. Row 2 has no files here and fails at its briefing, while row 1 gets past
    // the briefing and fails at its points. The seed 4294967296 is 2 to the power of 32, one more
    // than 32 bits can hold.
    const struct {
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {data() + "--mission 65", 1, "no such mission"},
        {data() + "--mission -1", 1, "no such mission"},
        {data() + "--mission 2", 1, "error: briefing data open failed"},
        {data() + "--mission 1", 1, "error: point data open failed"},
        {data() + "--addon addon/none.mif", 1, "error: briefing data open failed"},
        {"--data /nonexistent/folder --mission 0", 1, "cannot open the folder"},
        {data() + "--mission 0 --frames x", 2, "bad value for --frames"},
        {data() + "--mission 0 --frames -1", 2, "bad value for --frames"},
        {data() + "--mission 0 --seed 4294967296", 2, "bad value for --seed"},
        {data() + "--mission 0 --fast", 2, "unknown argument --fast"},
        {data() + "--mission", 2, "--mission needs a value"},
        {data() + "--mission 0 --addon addon/alone.mif", 2, "one of --mission and --addon"},
        {"--mission 0", 2, "give --data"},
    };
    for (const auto& c : cases) {
        SimRun failed = run(c.arguments);
        EXPECT_EQ(failed.status, c.status) << c.arguments;
        EXPECT_EQ(failed.out, "") << c.arguments;
        EXPECT_NE(failed.error.find(c.message), std::string::npos) << c.arguments << ": " << failed.error;
        if (c.status == 2) {
            EXPECT_NE(failed.error.find("usage: torvane-sim"), std::string::npos) << c.arguments;
        }
    }
}

TEST_F(Simulator, HelpDescribesTheToolAndItsOutput)
{
    SimRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"usage: torvane-sim --data DIR", "--autoplay", "hash", "alive"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// ---------------------------------------------------------------------------
// Scripts

// Row 3 from a mission source beside the scripts: the player with an MP7 (and a
// Five-seveN in the other hand) on a floor, a shotgun lying to the west; an unarmed
// target to the north, a box to the north-east and a second unarmed man behind a
// wall to the north-west. The mission is won by destroying the box and then killing
// the target, or by walking to the goal of chain1 in the east.
const char* const script_mission = R"(
us:      type black_mp7a1
clerks:  type clerk side=1
player:  person us at 0 0 -10 facing 0
target:  person clerks at 0 0 10 facing 180
hidden:  person clerks at -15 0 10 facing 180
crate:   article box at 5 0 0 drop
         weapon m870 at -3 0 -10 facing 90
chain0:  wait_gone crate
         wait_dead target
         success
chain1:  wait_near player at 12 0 -10
         success
)";

// Row 3 keeps its files in map2. The mission is stored twice: compiled, for the program to play,
// and as source text, for scripts to look up points by name.
class Scripted : public Simulator {
protected:
    void SetUp() override
    {
        Simulator::SetUp();
        // The second box is the wall, x -19 to -11 and z 5 to 6. The straight line from the player
        // at (0, -10) to the hidden man at (-15, 10) crosses it from x -11.25 to -12, at most one
        // unit inside its east end, so moving either of them a little can open the view.
        std::vector<Block> map = {world_box(-20, -1, -20, 20, 0, 20), world_box(-19, 0, 5, -11, 3, 6)};
        mission_fixture_write(folder, 3, map, {});
        MissionSource mission;
        ASSERT_TRUE(mission_source_compile("mission.mis", script_mission, &mission));
        fixture_write(folder + "/data/map2/ext.pd1", point_file_bytes(mission.file));
        fixture_write(folder + "/mission.mis", script_mission);
    }

    // Plays row 3 with the script's lines.
    SimRun play(const std::string& script, const char* frames = "3000")
    {
        fixture_write(folder + "/play.script", script);
        return run(data() + "--mission 3 --frames " + frames + " --script '" + folder + "/play.script'");
    }
};

TEST_F(Scripted, AScriptWalksThePlayerToAPointOnTheKeys)
{
    SimRun walked = play("source mission.mis\ngo 0 0 0\ngo chain1\n");
    ASSERT_EQ(walked.status, 0) << walked.error;
    EXPECT_EQ(value(walked.out, "result"), "\"success\"");
    EXPECT_EQ(value(walked.out, "script_line"), "0");  // it got to its end
    EXPECT_EQ(value(walked.out, "shots_fired"), "0");

    // Facing by heading and holding the key, with no source at all.
    SimRun keys = play("heading 90\nhold forward\nwait_near 12 0 -10 within 1\nrelease forward\nwait 400\n");
    ASSERT_EQ(keys.status, 0) << keys.error;
    EXPECT_EQ(value(keys.out, "result"), "\"success\"");

    // Without the keys nobody gets anywhere: the script waits at its line.
    SimRun standing = play("heading 90\nwait_near 12 0 -10\n", "400");
    EXPECT_EQ(value(standing.out, "result"), "\"undecided\"");
    EXPECT_EQ(value(standing.out, "script_line"), "2");
}

TEST_F(Scripted, AScriptShootsAnArticleAndAPersonItAimsAt)
{
    // The order matters: chain0 waits for the crate to go before it waits for the target's death.
    SimRun shot = play("source mission.mis\nattack crate\nattack target head\n");
    ASSERT_EQ(shot.status, 0) << shot.error;
    EXPECT_EQ(value(shot.out, "result"), "\"success\"");
    EXPECT_EQ(value(shot.out, "kills"), "1");
    EXPECT_NE(value(shot.out, "hits"), "0");
    EXPECT_EQ(value(shot.out, "alive"), "{\"0\": 1, \"1\": 1}");  // the man behind the wall
}

TEST_F(Scripted, AnAttackHoldsFireWhileAWallStandsBetween)
{
    SimRun hidden = play("source mission.mis\nattack hidden for 200\n");
    ASSERT_EQ(hidden.status, 0) << hidden.error;
    EXPECT_EQ(value(hidden.out, "shots_fired"), "0");
    // A fight finds whom it sees, and only that one.
    SimRun fight = play("source mission.mis\nfight\nwait 100\n", "400");
    EXPECT_EQ(value(fight.out, "alive"), "{\"0\": 1, \"1\": 1}");
}

TEST_F(Scripted, AnEngagedWalkStopsToShootWhomItSees)
{
    // The where line comes after the walk, so its report on standard error describes the target as
    // the walk left it: dead. It is the fourth line of the script, hence the 4 in the message.
    SimRun walked = play("source mission.mis\nengage 30\ngo chain1\nwhere target\n");
    ASSERT_EQ(walked.status, 0) << walked.error;
    EXPECT_EQ(value(walked.out, "result"), "\"success\"");
    // The man behind the wall comes into sight on the way east.
    EXPECT_EQ(value(walked.out, "kills"), "2");
    EXPECT_EQ(value(walked.out, "alive"), "{\"0\": 1, \"1\": 0}");
    EXPECT_NE(walked.error.find("play.script:4: frame "), std::string::npos) << walked.error;
    EXPECT_NE(walked.error.find(": the target is at "), std::string::npos) << walked.error;
    EXPECT_NE(walked.error.find(", dead"), std::string::npos) << walked.error;
}

TEST_F(Scripted, AFightLeavesAloneWhomItsWeaponDoesNotReach)
{
    // The MP7 dropped for the shotgun: the target 20 away is out of its reach, 10 away
    // within it.
    const std::string take_shotgun = "heading 180\nwait 10\npress drop\ngo -3 0 -10 within 0.2\nwait 10\n";
    // The shotgun lies at -3 0 -10, so this fight starts about 20.2 from the target at 0 0 10 (3
    // across, 20 along). The second run first walks to 0 0 0, which leaves 10.
    SimRun far = play(take_shotgun + "fight\nwait 100\nnote far\n", "400");
    ASSERT_EQ(far.status, 0) << far.error;
    // Shows that the shotgun really is in hand. Without this check, no shots could also mean that
    // nothing was picked up.
    EXPECT_NE(far.error.find("hp 120, m870 8+16"), std::string::npos) << far.error;
    EXPECT_EQ(value(far.out, "shots_fired"), "0");
    SimRun near = play(take_shotgun + "go 0 0 0\nfight\n", "600");
    EXPECT_EQ(value(near.out, "kills"), "1");
}

TEST_F(Scripted, APistolFiresOncePerPressAndFireGivesFreshPresses)
{
    // The Five-seveN of the other hand, aimed at the floor.
    SimRun held = play("press switch\npitch -60\nwait 20\nhold fire\nwait 60\n", "100");
    ASSERT_EQ(held.status, 0) << held.error;
    EXPECT_EQ(value(held.out, "shots_fired"), "1");
    // Weapon, aim and length are the same as in the run above; only the command differs, so the
    // extra shots come from fire letting go and pressing again.
    SimRun pulled = play("press switch\npitch -60\nwait 20\nfire 60\n", "100");
    EXPECT_GT(std::stoi(value(pulled.out, "shots_fired")), 5);
    // The MP7 in hand fires while the key is held.
    SimRun automatic = play("pitch -60\nhold fire\nwait 20\n", "30");
    EXPECT_GT(std::stoi(value(automatic.out, "shots_fired")), 5);
}

TEST_F(Scripted, TheGuidesScriptWinsTheWorkedExample)
{
    const std::string fixtures = TORVANE_SOURCE_DIR "/tests/mission_tool_fixtures/";
    std::string map_text, mission_text, script;
    ASSERT_TRUE(text_read_file((fixtures + "example.map").c_str(), &map_text));
    ASSERT_TRUE(text_read_file((fixtures + "example.mis").c_str(), &mission_text));
    ASSERT_TRUE(text_read_file((fixtures + "example.script").c_str(), &script));
    MapSource map;
    MissionSource mission;
    ASSERT_TRUE(map_source_compile("example.map", map_text, &map));
    ASSERT_TRUE(mission_source_compile("example.mis", mission_text, &mission));
    fixture_write(folder + "/data/map2/temp.bd1", map_file_bytes(map.file));
    fixture_write(folder + "/data/map2/ext.pd1", point_file_bytes(mission.file));
    fixture_write(folder + "/data/map2/ext.msg", message_file_bytes(mission.file));
    fixture_write(folder + "/example.mis", mission_text);
    // The guards do not always do the same: most seeds are won.
    int won = 0;
    for (const char* seed : {"1", "2", "3", "4"}) {
        fixture_write(folder + "/play.script", script);
        SimRun played = run(data() + "--mission 3 --seed " + seed + " --script '" + folder + "/play.script'");
        ASSERT_EQ(played.status, 0) << played.error;
        won += value(played.out, "result") == "\"success\"";
    }
    EXPECT_GE(won, 3);
}

TEST_F(Scripted, FaultsInAScriptNameItsLine)
{
    // A valid source, but not that of the mission being played: its only person is the player. The
    // last case expects the script to be refused for it.
    fixture_write(folder + "/other.mis", "us: type black_mp7a1\nplayer: person us at 0 0 0\n");
    const struct {
        std::string script;
        const char* message;
    } cases[] = {
        {"wait 5\njump\n", ":2: 'jump' is not a command"},
        {"hold sprint\n", ":1: 'sprint' is no key of the settings"},
        {"go target\n", ":1: names the point 'target', but no source line came before"},
        {"source mission.mis\ngo nobody\n", ":2: the source has no point named 'nobody'"},
        {"source mission.mis\n\nwait_dead crate\n", ":3: 'crate' is not a person"},
        {"wait 10 20\n", ":1: has more words than the command takes, from '20' on"},
        {"go 1 2\n", ":1: wants a place X Y Z"},
        {"mouse_speed 0\n", ":1: wants a mouse setting of 1 to 255"},
        {"engage 0\n", ":1: wants a range above 0, or off"},
        {"look \"high\"\n", ":1: wants a height"},
        {"source missing.mis\n", ":1: cannot read the source"},
        {"source other.mis\n", "its source " },
    };
    for (const auto& c : cases) {
        SimRun failed = play(c.script);
        EXPECT_EQ(failed.status, 1) << c.script;
        EXPECT_EQ(failed.out, "") << c.script;
        EXPECT_NE(failed.error.find(c.message), std::string::npos) << c.script << ": " << failed.error;
        EXPECT_NE(failed.error.find("play.script"), std::string::npos) << c.script << ": " << failed.error;
    }
    SimRun both = run(data() + "--mission 3 --autoplay --script '" + folder + "/play.script'");
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.error.find("give one"), std::string::npos) << both.error;
}

}  // namespace
