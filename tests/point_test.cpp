// Loading a mission's point data and message files, good and bad.
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "shell/shell.h"
#include "tests/support/fixture.h"
#include "tests/support/point_fixture.h"
#include "world/point.h"

namespace {

// Writes small point and message files into a folder named after the test, loads them with
// load_points() or load_messages(), and checks the globals those fill. labelled() builds a record
// at the origin whose label is its last field, read back as p3, and Points::load() writes and
// loads the bytes in one call. Success shows as a return of 1 with running still 1. A failure
// shows as 0, one recorded message box and running at 0. The point and message tables outlive a
// load, so several tests load twice to see what is cleared and what is kept.
FilePoint labelled(int kind, int label, int p1 = 0, int p2 = 0)
{
    return {0, 0, 0, 0, kind, p1, p2, label};
}

class Points : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_reset();
        running = 1;
        // The trailing slash is needed because folder and file name are joined by plain
        // concatenation, here and in the calls to load_points().
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
    }

    // The bytes are written as they are, so they may be cut short or carry a false count. With the
    // default name the matching message file is ext.msg, which a test has to write before calling
    // this.
    int load(const std::vector<unsigned char>& bytes, const std::string& name = "ext.pd1")
    {
        fixture_write(folder + name, bytes.data(), bytes.size());
        return load_points(folder.c_str(), name.c_str());
    }

    std::string folder;
};

TEST_F(Points, PositionsAreScaledToWorldUnitsAndBytesAreSignExtended)
{
    // Byte 156 is the label -100, which also starts chain 0.
    ASSERT_EQ(load(point_file({{10, 20, -30, 1.5f, PT_PATH, 0xfe, 0, 156}})), 1);
    ASSERT_EQ(point_count, 1);
    EXPECT_FLOAT_EQ(points[0].x, 1.0f);
    EXPECT_FLOAT_EQ(points[0].y, 2.0f);
    EXPECT_FLOAT_EQ(points[0].z, -3.0f);
    EXPECT_FLOAT_EQ(points[0].angle, 1.5f);
    EXPECT_EQ(points[0].kind, PT_PATH);
    // The byte 0xfe is 254 unsigned, and 254 - 256 = -2 once the sign is extended.
    EXPECT_EQ(points[0].p1, -2);
    EXPECT_EQ(points[0].p3, -100);
    EXPECT_EQ(event_cursor[0], 0);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(headless_message_count, 0);
}

TEST_F(Points, CountZeroLeavesNoPointsAndNoChainsButLoadsTheMessages)
{
    fixture_write(folder + "ext.msg", "first\nsecond\n");
    ASSERT_EQ(load(point_file({})), 1);
    EXPECT_EQ(point_count, 0);
    // A cursor of -1 marks a chain without a starting point, since 0 is a valid point index.
    for (int chain = 0; chain < EVENT_CHAIN_COUNT; chain++)
        EXPECT_EQ(event_cursor[chain], -1);
    EXPECT_STREQ(message_lines[0], "first");
    EXPECT_STREQ(message_lines[1], "second");
}

// Chain n starts at the label -100 - 10 * n. Points 1 and 3 both carry -100, so chain 0 starts at
// 3; point 2 carries -110 for chain 1; nothing carries -120, so chain 2 stays at -1.
TEST_F(Points, LastPointCarryingAChainLabelStartsTheChain)
{
    ASSERT_EQ(load(point_file({labelled(PT_MESSAGE, 1), labelled(PT_MESSAGE, -100),
                               labelled(PT_MESSAGE, -110), labelled(PT_MESSAGE, -100)})), 1);
    EXPECT_EQ(event_cursor[0], 3);
    EXPECT_EQ(event_cursor[1], 2);
    EXPECT_EQ(event_cursor[2], -1);
}

TEST_F(Points, ReferencesAreResolvedOnlyInTheParametersTheKindRefersWith)
{
    // A true flag means the loader replaces that parameter, a label in the file, with the index of
    // the point carrying the label.
    struct Case {
        int kind;
        bool p1_ref, p2_ref;
    };
    const Case cases[] = {
        {PT_PERSON, true, true},        {PT_WEAPON, false, false},      {PT_PATH, false, true},
        {PT_HUMAN_TYPE, false, false},  {PT_ARTICLE, false, false},     {PT_PERSON_EMPTY, true, true},
        {PT_RANDOM_WEAPON, false, false}, {PT_BRANCH, true, true},      {9, false, false},
        {PT_SUCCESS, false, true},      {PT_FAILURE, false, true},      {PT_WAIT_DEATH, true, true},
        {PT_WAIT_ARRIVAL, true, true},  {PT_RELEASE, true, true},       {PT_WAIT_ARTICLE, true, true},
        {PT_WAIT_CASE, true, true},     {PT_WAIT_TIME, false, true},    {PT_MESSAGE, false, true},
        {PT_SIDE_CHANGE, true, true},   {20, false, false},             {-1, false, false},
    };
    // Point 0 carries label 7; every other point names label 7 in both parameters.
    std::vector<FilePoint> list = {labelled(PT_HUMAN_TYPE, 7)};
    // The label 50 keeps these points from matching 7 themselves, so point 0 is the only possible
    // target.
    for (const Case& c : cases)
        list.push_back(labelled(c.kind, 50, 7, 7));
    ASSERT_EQ(load(point_file(list)), 1);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        // The cases start at point 1, behind the target.
        const PointRecord& point = points[i + 1];
        // A resolved 7 becomes 0, the index of the target; an untouched parameter is still 7.
        EXPECT_EQ(point.p1, cases[i].p1_ref ? 0 : 7) << "kind " << cases[i].kind;
        EXPECT_EQ(point.p2, cases[i].p2_ref ? 0 : 7) << "kind " << cases[i].kind;
    }
}

// Points 1 and 2 share the label 5 and the reference takes index 1. This is the reverse of the
// chain labels, where the last point wins.
TEST_F(Points, ReferenceGoesToTheFirstPointWithTheLabel)
{
    ASSERT_EQ(load(point_file({labelled(PT_BRANCH, 1, 5, 5), labelled(PT_PATH, 5),
                               labelled(PT_PATH, 5)})), 1);
    EXPECT_EQ(points[0].p1, 1);
    EXPECT_EQ(points[0].p2, 1);
}

TEST_F(Points, UnmatchedReferenceKeepsItsValueAndFailsTheCheckWhenOutsideTheTable)
{
    // 77 is no label and no point; 1 is no label but happens to be a point index.
    ASSERT_EQ(load(point_file({labelled(PT_BRANCH, 3, 77, 1), labelled(PT_PATH, 4)})), 1);
    EXPECT_EQ(points[0].p1, 77);
    EXPECT_EQ(points[0].p2, 1);
    // With two points loaded the valid indices are 0 and 1. A reference that stayed unresolved
    // therefore passes the check whenever its raw value happens to lie in that range.
    EXPECT_FALSE(point_valid(points[0].p1));
    EXPECT_TRUE(point_valid(points[0].p2));
    EXPECT_FALSE(point_valid(-1));
    EXPECT_FALSE(point_valid(point_count));
}

TEST_F(Points, ReferencesNeverMatchPointsLeftFromAnEarlierFile)
{
    ASSERT_EQ(load(point_file({labelled(PT_PATH, 1), labelled(PT_PATH, 2), labelled(PT_PATH, 9)})), 1);
    // The label 9 was on point 2 of the first file. The search has to stop at the new count of
    // one, or p1 would become 2.
    ASSERT_EQ(load(point_file({labelled(PT_BRANCH, 1, 9, 9)})), 1);
    EXPECT_EQ(point_count, 1);
    EXPECT_EQ(points[0].p1, 9);
    // Records past the new count are cleared as well, not just left out of the count.
    EXPECT_EQ(points[2].p3, 0);
}

TEST_F(Points, BadCountsReadOnlyTheRecordsInTheFile)
{
    // The chain label on the middle record shows whether the records were read: chain 0 then
    // starts at 1, otherwise it is -1.
    std::vector<FilePoint> three = {labelled(PT_PATH, 1), labelled(PT_PATH, -100), labelled(PT_PATH, 3)};
    std::vector<unsigned char> short_file = point_file(three, 5);
    short_file.resize(short_file.size() + 10);  // part of a fourth record
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int count;
    };
    // The second argument of point_file() replaces the true count. The cases with no points after
    // the three-record one also show that the cursor left by it is reset.
    const Case cases[] = {
        {"negative count", point_file(three, -1), 0},
        {"most negative count", point_file(three, -32768), 0},
        {"count beyond the records", short_file, 3},
        {"no whole count", {0x05}, 0},
        {"empty file", {}, 0},
    };
    for (const Case& c : cases) {
        // A wrong count or a cut file is no load error: the call still returns 1 and no message
        // box appears.
        ASSERT_EQ(load(c.bytes), 1) << c.what;
        EXPECT_EQ(point_count, c.count) << c.what;
        EXPECT_EQ(event_cursor[0], c.count ? 1 : -1) << c.what;
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(headless_message_count, 0);
}

TEST_F(Points, CountOver200ReadsTheFirst200)
{
    std::vector<FilePoint> list;
    // Index 199 is the last record kept and carries the label of chain 1. Index 210 lies past the
    // limit, so its label must not start chain 0.
    for (int i = 0; i < 250; i++)
        list.push_back(labelled(PT_PATH, i == 199 ? -110 : i == 210 ? -100 : 1));
    ASSERT_EQ(load(point_file(list)), 1);
    EXPECT_EQ(point_count, 200);
    EXPECT_EQ(event_cursor[1], 199);
    EXPECT_EQ(event_cursor[0], -1);
}

TEST_F(Points, MissingFileIsReportedAndLeavesEverythingAsItWas)
{
    fixture_write(folder + "ext.msg", "kept\n");
    ASSERT_EQ(load(point_file({labelled(PT_PATH, 1), labelled(PT_PATH, -120)})), 1);
    // Loading messages sets this index to -1, so a 0 that survives shows the message file was not
    // touched either.
    message_index = 0;
    EXPECT_EQ(load_points(folder.c_str(), "missing.pd1"), 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].caption, "error");
    EXPECT_STREQ(headless_messages[0].text, "point data open failed");
    EXPECT_EQ(running, 0);
    EXPECT_EQ(point_count, 2);
    EXPECT_EQ(event_cursor[2], 1);
    EXPECT_STREQ(message_lines[0], "kept");
    EXPECT_EQ(message_index, 0);
}

TEST_F(Points, PathOver99CharactersIsRefusedNotCut)
{
    // Cutting the 100-character path to 99 would name a file that exists.
    std::string name99(POINT_PATH_MAX - folder.size() - 4, 'p');
    // The run of p is 4 short of the limit less the folder, and the extension fills those 4,
    // giving exactly 99 characters.
    name99 += ".pd1";
    ASSERT_EQ((folder + name99).size(), 99u);
    std::vector<unsigned char> bytes = point_file({labelled(PT_PATH, 1)});
    ASSERT_EQ(load(bytes, name99), 1);
    EXPECT_EQ(point_count, 1);
    EXPECT_EQ(running, 1);

    // The file with the longer name exists too, so the refusal below can only come from the length
    // of the path.
    fixture_write(folder + name99 + "x", bytes.data(), bytes.size());
    EXPECT_EQ(load_points(folder.c_str(), (name99 + "x").c_str()), 0);
    ASSERT_EQ(headless_message_count, 1);
    EXPECT_STREQ(headless_messages[0].text, "point data open failed");
    EXPECT_EQ(running, 0);
}

TEST_F(Points, AddOnFolderEndingInABackslashIsFound)
{
    ASSERT_EQ(mkdir((folder + "addon").c_str(), 0755), 0);
    std::vector<unsigned char> bytes = point_file({labelled(PT_PATH, 1), labelled(PT_PATH, 2)});
    fixture_write(folder + "addon/m.pd1", bytes.data(), bytes.size());
    fixture_write(folder + "addon/m.msg", "hello\n");
    // The files were written with a forward slash, so the backslash has to be turned into a
    // separator for both the point file and its message file.
    EXPECT_EQ(load_points((folder + "addon\\").c_str(), "m.pd1"), 1);
    EXPECT_EQ(point_count, 2);
    EXPECT_STREQ(message_lines[0], "hello");
    EXPECT_EQ(running, 1);
}

TEST_F(Points, MessageFileTakesThePointFileNameWithTheExtensionMsg)
{
    fixture_write(folder + "m07.msg", "seven\n");
    // A second message file under the usual name would show up as "other" if the name were fixed
    // instead of derived.
    fixture_write(folder + "ext.msg", "other\n");
    ASSERT_EQ(load(point_file({}), "m07.pd1"), 1);
    EXPECT_STREQ(message_lines[0], "seven");
}

TEST(Messages, LinesFillSlotsOf72Characters)
{
    const std::string line72(72, 'a'), line100(100, 'b');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> slots;
    };
    std::vector<std::string> lines20;
    std::string text20;
    // Twenty lines are four more than the slots can take; the last four have to be dropped.
    for (int i = 0; i < 20; i++) {
        lines20.push_back("line " + std::to_string(i));
        text20 += lines20.back() + "\n";
    }
    // A slot ends at a line feed or when it is full. After exactly 72 characters the slot is
    // already closed, so the line feed that follows closes an empty one and "next" lands in slot
    // 2. With 71 characters the line feed ends the same slot. A line of 100 splits into 72 and 28.
    const Case cases[] = {
        {"72 characters then a line feed", line72 + "\nnext\n", {line72, "", "next"}},
        {"71 characters then a line feed", line72.substr(1) + "\nnext\n", {line72.substr(1), "next"}},
        {"a longer line goes on", line100 + "\n", {line100.substr(0, 72), line100.substr(72)}},
        {"no line feed at the end", "one\ntwo", {"one", "two"}},
        {"carriage returns before line feeds", "one\r\ntwo\r\n", {"one", "two"}},
        {"a lone carriage return is text", "a\rb\n", {"a\rb"}},
        {"empty lines", "\n\nthird\n", {"", "", "third"}},
        {"16 slots at most", text20, std::vector<std::string>(lines20.begin(), lines20.begin() + 16)},
    };
    const std::string folder = fixture_folder("Messages");
    for (const Case& c : cases) {
        std::string path = fixture_write(folder + "/m.msg", c.text);
        // Any value but -1 would do here; it makes the reset visible.
        message_index = 2;
        load_messages(path.c_str());
        EXPECT_EQ(message_index, -1) << c.what;
        // Unused slots must be empty, which also catches text left over from the case before.
        for (int slot = 0; slot < MESSAGE_LINE_COUNT; slot++) {
            std::string expected = slot < (int)c.slots.size() ? c.slots[slot] : "";
            EXPECT_EQ(message_lines[slot], expected) << c.what << ", slot " << slot;
        }
    }
}

TEST(Messages, MissingFileLeavesNoMessagesWithoutAnError)
{
    headless_reset();
    running = 1;
    const std::string folder = fixture_folder("MissingMessages");
    // Fills the first slot, so that the missing file can be seen to clear it.
    load_messages(fixture_write(folder + "/m.msg", "old\n").c_str());
    message_index = 0;
    load_messages((folder + "/none.msg").c_str());
    EXPECT_EQ(message_index, -1);
    EXPECT_STREQ(message_lines[0], "");
    // Unlike a missing point file, a missing message file opens no box and leaves running alone.
    EXPECT_EQ(headless_message_count, 0);
    EXPECT_EQ(running, 1);
}

}  // namespace
