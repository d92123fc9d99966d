// torvane-sim, run as the program it is on small missions of the test's own.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/mission_fixture.h"
#include "tests/support/world_fixture.h"
#include "world/point.h"

namespace {

struct SimRun {
    int status;        // exit code
    std::string out;   // standard output
    std::string error; // standard error
};

// Row 0 of the table: the player and two enemies far apart on a floor; row 1 has a
// briefing but no points; the add-on plays the same mission with nobody to fight.
class Simulator : public ::testing::Test {
protected:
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
        remove((folder + "/data/map5/ext.pd1").c_str());
        mkdir((folder + "/addon").c_str(), 0755);
        fixture_write(folder + "/addon/alone.mif",
                      "Alone\r\nALONE\r\ndata\\map0\\temp.bd1\r\ndata\\map0\\alone.pd1\r\n0\r\n0\r\n!\r\n"
                      "data\\briefing\\training.bmp\r\n!\r\nNobody here.\r\n");
        std::vector<unsigned char> alone = point_file({list[0], list[2]});
        fixture_write(folder + "/data/map0/alone.pd1", alone.data(), alone.size());
    }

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

    static std::string value(const std::string& json, const std::string& key)
    {
        size_t at = json.find("\"" + key + "\": ");
        if (at == std::string::npos)
            return "(missing)";
        at += key.size() + 4;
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
    SimRun won = run(data() + "--addon addon/alone.mif --autoplay");
    ASSERT_EQ(won.status, 0) << won.error;
    EXPECT_EQ(value(won.out, "mission"), "\"addon/alone.mif\"");
    EXPECT_EQ(value(won.out, "result"), "\"success\"");
    EXPECT_LT(std::stoi(value(won.out, "frames")), 200);
    EXPECT_EQ(value(won.out, "alive"), "{\"0\": 1}");
}

TEST_F(Simulator, ErrorsSayWhatFailedAndExitNonZero)
{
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

}  // namespace
