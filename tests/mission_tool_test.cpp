// The mission tool: map and mission sources compiled into the game's files, dumped
// back byte for byte, and checked the way the game reads them.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/catalogue.h"
#include "shell/random.h"
#include "tests/support/block_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/world_fixture.h"
#include "tools/mission/check.h"
#include "tools/mission/game_files.h"
#include "tools/mission/map_source.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/names.h"
#include "tools/mission/report.h"
#include "tools/mission/source_text.h"
#include "tools/mission/summary.h"
#include "world/block.h"
#include "world/point.h"

namespace {

// The path ends in a slash, so tests append a bare file name. TORVANE_SOURCE_DIR has to be a
// string literal, since it is joined to its neighbour at compile time.
const std::string fixtures = TORVANE_SOURCE_DIR "/tests/mission_tool_fixtures/";

// Answers 1 for whatever stat can reach, a folder as well as a file. Links are followed, so a link
// whose target is gone counts as absent.
int file_exists_for_test(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Returns a value, so it cannot use ASSERT: a failed read marks the test as failed but the caller
// goes on with whatever text was left.
std::string read_file(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(text_read_file(path.c_str(), &text)) << path;
    return text;
}

// Every test writes into a playable folder of its own: data/ with the game's
// textures, pictures and skies beside the test's map folder data/test/.
class MissionTool : public WorldFixture {
protected:
    // open_memstream owns this buffer and may move it as it grows. The pointer and the size are
    // valid only after a flush or a close of report_stream, so tests read them through reports().
    char* report_text = nullptr;
    size_t report_size = 0;
    // data ends in a slash. map_path and mission_path both lie in data/test/, where a map's
    // "../texture/x.bmp" leads to the linked texture folder.
    std::string data, map_path, mission_path;

    // Runs before each test. If an ASSERT here fails, the test body is skipped but TearDown still
    // runs, so the stream is opened ahead of the first ASSERT to give TearDown something to close.
    void SetUp() override
    {
        WorldFixture::SetUp();
        report_reset();
        report_stream = open_memstream(&report_text, &report_size);
        data = folder + "data/";
        ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((data + "test").c_str(), 0755), 0);
        // The game's folders are linked, not copied, so a test that wrote into data/texture/ would
        // change the game's own files.
        for (const char* part : {"texture", "briefing", "sky", "model"})
            ASSERT_EQ(symlink((std::string(TORVANE_GAME_DIR "/data/") + part).c_str(), (data + part).c_str()), 0);
        map_path = data + "test/temp.bd1";
        // The message and briefing files are found by the same base name: test.pd1 goes with
        // test.msg and test.txt.
        mission_path = data + "test/test.pd1";
    }

    // The stream is closed before its buffer is freed, because closing still writes to the buffer.
    // The base class comes last, in the reverse order of SetUp.
    void TearDown() override
    {
        fclose(report_stream);
        report_stream = nullptr;
        free(report_text);
        WorldFixture::TearDown();
    }

    // Gives all the text reported since SetUp or the last clear_reports(). The flush brings
    // report_text and report_size up to date; the text stays in the stream, so a second call
    // returns it again.
    std::string reports()
    {
        fflush(report_stream);
        return std::string(report_text, report_size);
    }

    // Starts a fresh stream and sets the error and warning counts back. Tests that loop over cases
    // call it between them, or a report from an earlier case could satisfy a later search.
    void clear_reports()
    {
        fclose(report_stream);
        free(report_text);
        report_text = nullptr;
        report_stream = open_memstream(&report_text, &report_size);
        report_reset();
    }

    // Compiles map source text into data/test/temp.bd1; 1 without errors.
    int write_map(const std::string& text, MapSource* out = nullptr)
    {
        // A failed compile leaves the map file of an earlier call in place, while out still
        // receives the partial result. Callers therefore test the return value before they rely on
        // the file.
        MapSource compiled;
        int ok = map_source_compile("test.map", text, &compiled);
        if (ok)
            fixture_write(map_path, map_file_bytes(compiled.file));
        if (out)
            *out = compiled;
        return ok;
    }

    // Compiles mission source and writes the points to test.pd1 and the messages to test.msg;
    // returns 1 without errors. A briefing in the source is compiled but not written, so a test
    // that needs test.txt writes it itself.
    int write_mission(const std::string& text, MissionSource* out = nullptr)
    {
        MissionSource compiled;
        int ok = mission_source_compile("test.mis", text, &compiled);
        if (ok) {
            fixture_write(mission_path, point_file_bytes(compiled.file));
            fixture_write(data + "test/test.msg", message_file_bytes(compiled.file));
        }
        if (out)
            *out = compiled;
        return ok;
    }

    // Compiles and checks a mission against a map; the reports of both.
    std::string check(const std::string& map_text, const std::string& mission_text)
    {
        // Both compiled sources must outlive the two checks, since the CheckSource values below
        // hold pointers to their line tables.
        MapSource map;
        MissionSource mission;
        EXPECT_TRUE(write_map(map_text, &map)) << reports();
        EXPECT_TRUE(write_mission(mission_text, &mission)) << reports();
        // With these the checker can report "test.map:5" instead of the path of the compiled file
        // and a block number alone.
        CheckSource map_place = {"test.map", &map.block_lines};
        CheckSource mission_place = {"test.mis", &mission.point_lines};
        // The map goes first: the mission check judges where people and things stand by the blocks
        // this call loads, and is told through loaded whether there are any.
        int loaded = check_map(map_path.c_str(), &map_place);
        check_mission(mission_path.c_str(), &mission_place, loaded, MK_STANDARD);
        return reports();
    }
};

const char* const yard_map =
    "texture ground ../texture/grass.bmp\n"
    "texture wall ../texture/brick.bmp tile=3\n"
    "box -20 -1 -20  20 0 20  ground\n"
    "box -10 0 5  10 3 6  wall\n";

// A mission on the yard: two sides and the player; the test adds its own lines.
std::string yard_mission(const std::string& lines)
{
    return "message go \"Go.\"\n"
           "us:     type black_mp7a1\n"
           "them:   type green_ak103 side=1\n"
           "player: person us at 0 0 -10\n"
           "enemy:  person them at 0 0 10 path=post\n"
           "post:   guard at 0 0 12\n" +
           lines;
}

// ---------------------------------------------------------------------------
// The worked example

TEST_F(MissionTool, TheWorkedExampleCompilesAndChecksClean)
{
    // Kept in a variable because the counts below are set by this call and its text explains a
    // failure of any of them.
    std::string reported = check(read_file(fixtures + "example.map"), read_file(fixtures + "example.mis"));
    EXPECT_EQ(report_errors, 0) << reported;
    EXPECT_EQ(report_warnings, 0) << reported;
    // These counts and message_lines are the game's own globals, filled when check() loads the
    // written files. They show what was read back, not what the compiler held in memory.
    EXPECT_EQ(block_count, 11);
    EXPECT_EQ(point_count, 19);
    EXPECT_STREQ(message_lines[2], "One guard down.");
}

// Searches for each whole file as one string, so a single differing space fails. Whoever edits an
// example must paste the same change into the guide.
TEST_F(MissionTool, TheModdingGuideShowsTheExampleSourcesAsTheyAre)
{
    std::string guide = read_file(TORVANE_SOURCE_DIR "/docs/modding.md");
    for (const char* name : {"example.map", "example.mis", "example.script"})
        EXPECT_NE(guide.find(read_file(fixtures + name)), std::string::npos) << name << " differs in the guide";
}

// ---------------------------------------------------------------------------
// Dump, then compile: the same bytes

std::string map_round_trip(const MapFile& file, std::string* text = nullptr)
{
    // Returns the bytes of the recompiled map and leaves the comparison to the caller, which holds
    // the original. The dumped text goes out through text so that a failing test can print it.
    std::string dumped = map_source_dump(file, "hand.bd1");
    if (text)
        *text = dumped;
    MapSource again;
    EXPECT_TRUE(map_source_compile("dumped.map", dumped, &again)) << dumped;
    return map_file_bytes(again.file);
}

// Compares the messages and the briefing here and returns the point bytes for the caller to
// compare, so a caller that checks only the result still covers all three files.
std::string mission_round_trip(const MissionFile& file, std::string* text = nullptr)
{
    std::string dumped = mission_source_dump(file, "hand.pd1");
    if (text)
        *text = dumped;
    MissionSource again;
    EXPECT_TRUE(mission_source_compile("dumped.mis", dumped, &again)) << dumped;
    EXPECT_EQ(message_file_bytes(again.file), message_file_bytes(file)) << dumped;
    EXPECT_EQ(again.file.has_briefing, file.has_briefing);
    // Briefing bytes are compared only when the original has a briefing; the line above already
    // fails if one side has it and the other not.
    if (file.has_briefing) {
        EXPECT_EQ(briefing_file_bytes(again.file), briefing_file_bytes(file)) << dumped;
    }
    return point_file_bytes(again.file);
}

// Equal bytes alone would also pass with a dump of raw corners and numbers. The searches below pin
// the readable form: shapes recognised, coordinates left to the tile size, and names in place of
// labels.
TEST_F(MissionTool, DumpingTheExampleGivesSourcesOfTheSameBytes)
{
    MapSource map;
    MissionSource mission;
    ASSERT_TRUE(map_source_compile("example.map", read_file(fixtures + "example.map"), &map));
    ASSERT_TRUE(mission_source_compile("example.mis", read_file(fixtures + "example.mis"), &mission));
    std::string map_text, mission_text;
    EXPECT_EQ(map_round_trip(map.file, &map_text), map_file_bytes(map.file));
    EXPECT_EQ(mission_round_trip(mission.file, &mission_text), point_file_bytes(mission.file));
    // The dump writes shapes and names, not corners and labels.
    EXPECT_NE(map_text.find("wedge 4 0 8  8 2 11 east  concrete"), std::string::npos) << map_text;
    EXPECT_NE(map_text.find("texture crate ../texture/crate.bmp tile=1.5"), std::string::npos) << map_text;
    // A uv line is needed only for coordinates that no tile size explains, so none may appear for
    // blocks compiled from plain shapes.
    EXPECT_EQ(map_text.find("uv "), std::string::npos) << map_text;
    EXPECT_EQ(mission_text.find("label="), std::string::npos) << mission_text;
    // A point without a given name is called by its kind and its index, so the target here is the
    // person at point 3.
    EXPECT_NE(mission_text.find("chain2:  wait_dead person3"), std::string::npos) << mission_text;
}

// Maps a draw of 0 to low and one of 32767 to high, so both ends can occur.
float random_float(float low, float high)
{
    return low + (high - low) * (float)random_next() / 32767.0f;
}

// Eight corners a little off a box, coordinates the game never had in a source,
// textures and a reserved field of every sort.
Block hand_made_block(void)
{
    float x = random_float(-500, 500), y = random_float(-50, 50), z = random_float(-500, 500);
    Block block = block_fixture_box(x, y, z, x + random_float(5, 80), y + random_float(5, 40), z + random_float(5, 80));
    // The sides are at least 5 long and two opposite corners can close in by at most 2 + 2 = 4, so
    // a distance of at least 1 is left and no block turns inside out.
    for (int k = 0; k < 8; k++) {
        block.x[k] += random_float(-2, 2);
        block.y[k] += random_float(-2, 2);
        block.z[k] += random_float(-2, 2);
    }
    // There are 24 entries, four corners on each of six faces; face f owns entries 4 * f to 4 * f
    // + 3.
    for (int entry = 0; entry < 24; entry++) {
        block.u[entry] = random_float(-3, 3);
        // Entries 0, 5, 10, 15 and 20 get minus zero. It compares equal to 0 but has another sign
        // bit, so a dump that printed a plain 0 would fail the byte comparison.
        block.v[entry] = entry % 5 ? random_float(-3, 3) : -0.0f;
    }
    // Slots run from 0 to 9. The values -1, -7 and 12 name no slot at all and must still come back
    // unchanged.
    const int textures[] = {0, 1, 2, 4, 9, -1, 12, -7};
    for (int f = 0; f < 6; f++)
        block.texture[f] = textures[random_next() % 8];
    // About two blocks in three keep the usual 0; the others get a value of either sign, which the
    // dump has to write out.
    block.reserved = random_next() % 3 ? 0 : random_next() - 16000;
    return block;
}

TEST_F(MissionTool, HandMadeBlockFilesComeBackByteForByte)
{
    // A fixed seed makes a failing round come up again on the next run.
    random_seed(7);
    for (int round = 0; round < 20; round++) {
        // Zeroing matters: the bytes after the end of a texture name are part of the file, and a
        // source can only give them back as zeros.
        MapFile file = {};
        // The names are chosen to be awkward: empty slots between used ones, one file in two
        // slots, and names with a space, a quote and a hash, which need quoting in a source.
        const char* names[] = {"../texture/brick.bmp", "", "my texture.bmp", "", "a\"b#c.bmp",
                               "../texture/brick.bmp", "", "", "", "../texture/rock.bmp"};
        // Odd rounds fill from all ten names, even rounds only slots 0 to 4, so that a face with
        // texture 9 then points at an empty slot.
        for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++)
            if (round % 2 || slot < 5)
                strcpy(file.texture_names[slot], names[slot]);
        int count = 1 + random_next() % 40;
        for (int b = 0; b < count; b++)
            file.blocks.push_back(hand_made_block());
        // Shapes and derived coordinates among them, textured at a tile of 2.5.
        Block wedge = map_wedge(0, 0, 0, 40, 20, 30, round % 4);
        for (int f = 0; f < 6; f++) {
            // Slot 2 is named in every round, so the dump has a texture to which it can attach the
            // tile size.
            wedge.texture[f] = 2;
            // Writes the four u and four v values of face f in place. The dump may then drop them
            // and the compiler must work out the very same floats again.
            map_face_uv(wedge, f, 2.5, &wedge.u[4 * f], &wedge.v[4 * f]);
        }
        file.blocks.push_back(wedge);
        // The file carries its own count beside the blocks, so a file made by hand has to set it
        // after the last push_back.
        file.stored_count = (int)file.blocks.size();
        std::string text;
        EXPECT_EQ(map_round_trip(file, &text), map_file_bytes(file)) << text;
        EXPECT_EQ(report_errors, 0) << reports();
    }
}

TEST_F(MissionTool, HandMadePointFilesComeBackByteForByte)
{
    // As with the maps, the seed is fixed so that a failing round can be repeated.
    random_seed(11);
    for (int round = 0; round < 30; round++) {
        MissionFile file = {};
        // Gives 0 to 119 points; a mission without points must survive the trip as well.
        int count = random_next() % 120;
        for (int i = 0; i < count; i++) {
            PointFileRecord point = {};
            point.x = random_float(-900, 900);
            // Every seventh height is minus zero, for the same reason as in the block test: its
            // sign bit shows only in the bytes.
            point.y = i % 7 ? random_float(-50, 50) : -0.0f;
            point.z = random_float(-900, 900);
            point.angle = i % 3 ? random_float(-7, 7) : 0;
            // Every kind, some the game ignores; parameters and labels of every
            // value, labels repeated, unmatched and with a meaning.
            point.kind = (int8_t)(random_next() % 4 ? random_next() % 21 : random_next() % 256);
            point.p1 = (int8_t)(random_next() % 256);
            point.p2 = (int8_t)(random_next() % 3 ? random_next() % 40 : random_next() % 256);
            const int8_t labels[] = {0, -1, -100, -110, -120, 1, 2, 3};
            point.p3 = random_next() % 3 ? (int8_t)(random_next() % 256) : labels[random_next() % 8];
            file.points.push_back(point);
        }
        // The count must agree with the points pushed above, as the dump compares the two.
        file.stored_count = count;
        // Gives 0 to 4 lines. The even ones are empty, the odd ones hold quotes, a comma, a
        // backslash and a hash, which the source has to escape or quote.
        for (int line = 0; line < round % 5; line++)
            file.messages.push_back(line % 2 ? "Move \"now\", \\ # go" : "");
        // Two rounds in three have no briefing, so both branches of mission_round_trip are used.
        if (round % 3 == 0) {
            file.has_briefing = 1;
            file.picture_1 = "plan";
            file.picture_2 = round % 2 ? "target" : "";
            // The sky takes a single character in the briefing file, so it stays between 0 and 9.
            file.sky = round % 10;
            // The empty line in the middle must be kept, or the lines after it would move up.
            file.text = {"First line.", "", "Third, \"quoted\"."};
        }
        std::string text;
        EXPECT_EQ(mission_round_trip(file, &text), point_file_bytes(file)) << text;
        EXPECT_EQ(report_errors, 0) << reports();
    }
}

TEST_F(MissionTool, AnOrdinaryMissionDumpsWithoutLabels)
{
    // Points named on purpose and points no one refers to: the dump needs no label=.
    MissionSource mission;
    // The guard of yard_mission is point 4, which is why the dump below calls it guard4. The 120
    // is the label of no point here, so it has to stay a number.
    ASSERT_TRUE(mission_source_compile("test.mis", yard_mission("walk at 1 0 1\nrun at 2 0 2\nbranch post 120\n"),
                                       &mission));
    std::string text;
    EXPECT_EQ(mission_round_trip(mission.file, &text), point_file_bytes(mission.file));
    EXPECT_EQ(text.find("label="), std::string::npos) << text;
    EXPECT_NE(text.find("branch guard4 120"), std::string::npos) << text;  // 120 is no point's label
}

// Builds the value from its bits: the exponent is all ones and the fraction is not zero, which
// makes it not a number, and the low bits are the payload. The copy through memcpy avoids reading
// an integer through a float pointer.
float nan_with_payload(void)
{
    const uint32_t bits = 0x7fc01234;
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

TEST_F(MissionTool, DumpsWarnOfWhatASourceCannotHold)
{
    // A file the dump holds whole, spoilt one way a case: the warning names the loss,
    // and a source that still compiles holds what the game reads.
    MapSource map;
    // The yard uses texture slots 0 and 1 and has two blocks, so slot 9 is empty and its name has
    // 0 characters. The first case puts a byte behind that end; the second fills slot 1 with no
    // terminator at all.
    ASSERT_TRUE(map_source_compile("test.map", yard_map, &map));
    // The lambdas capture nothing, so they convert to plain function pointers and each case can
    // carry its own change.
    const struct {
        const char* warning;
        void (*spoil)(MapFile*);
    } map_losses[] = {
        {"texture 9: the bytes after its first 0 characters are not kept",
         [](MapFile* file) { file->texture_names[9][4] = 'x'; }},
        {"texture 1: the bytes after its first 30 characters are not kept",
         [](MapFile* file) { memset(file->texture_names[1], 'a', BLOCK_TEXTURE_NAME_SIZE); }},
        {"holds 161 blocks; the game reads the first 160, and so does the dump",
         [](MapFile* file) { file->blocks.resize(BLOCK_MAX + 1, file->blocks[0]); }},
        {"block 1: a not-a-number keeps no payload in a source",
         [](MapFile* file) { file->blocks[1].v[7] = nan_with_payload(); }},
    };
    for (const auto& loss : map_losses) {
        SCOPED_TRACE(loss.warning);
        // Each case spoils a fresh copy, so that the losses do not add up and a warning belongs to
        // its own case.
        MapFile file = map.file;
        loss.spoil(&file);
        // Needed after the case that resizes to 161 blocks; with the old count of 2 the file would
        // not say that it holds more than the game reads.
        file.stored_count = (int)file.blocks.size();
        // Without this the search below could find a warning of the case before.
        clear_reports();
        std::string text = map_source_dump(file, "hand.bd1");
        EXPECT_NE(reports().find(std::string("hand.bd1: warning: ") + loss.warning), std::string::npos) << reports();
        MapSource again;
        // All four map losses still give a source that compiles: the dump leaves out what it
        // cannot hold and keeps the rest.
        EXPECT_TRUE(map_source_compile("dumped.map", text, &again)) << reports();
        // The 161 blocks come back as 160, the other cases keep their two.
        EXPECT_EQ(again.file.blocks.size(), std::min(file.blocks.size(), (size_t)BLOCK_MAX));
    }

    MissionSource mission;
    // Starts from a mission with one message, one briefing picture and one text line, so each case
    // has something at index 0 to spoil.
    ASSERT_TRUE(mission_source_compile("test.mis", "briefing plan\ntext \"Go.\"\n" + yard_mission(""), &mission));
    // With compiles at 0 the dump still writes the line, and the compiler must then refuse it. In
    // the last case two lines of 399 characters with two characters of line end each make 2 * 401
    // = 802, over the 799 allowed. The zero byte case gives its length of 3, or the string would
    // end at the zero.
    const struct {
        const char* warning;
        int compiles;
        void (*spoil)(MissionFile*);
    } mission_losses[] = {
        {"holds 201 points; the game reads the first 200, and so does the dump", 1,
         [](MissionFile* file) { file->points.resize(POINT_MAX + 1, file->points[0]); }},
        {"point 2: a not-a-number keeps no payload in a source", 1,
         [](MissionFile* file) { file->points[2].angle = nan_with_payload(); }},
        {"message line 0 cannot stand in a source: the message has 72 characters", 0,
         [](MissionFile* file) { file->messages[0] = std::string(MESSAGE_LINE_LENGTH, 'x'); }},
        {"message line 0 cannot stand in a source: a message is one line", 0,
         [](MissionFile* file) { file->messages[0] = "a\rb"; }},
        {"briefing picture \"\" cannot stand in a source: the first picture is needed", 0,
         [](MissionFile* file) { file->picture_1.clear(); }},
        {"briefing text line 1 cannot stand in a source: the text holds a zero byte", 0,
         [](MissionFile* file) { file->text[0] = std::string("a\0b", 3); }},
        {"its briefing text has 802 characters with its line ends; a source holds 799", 0,
         [](MissionFile* file) { file->text.assign(2, std::string(399, 'x')); }},
    };
    for (const auto& loss : mission_losses) {
        SCOPED_TRACE(loss.warning);
        MissionFile file = mission.file;
        loss.spoil(&file);
        // Kept in step with the points, as in the map cases; it matters for the case that resizes
        // to 201.
        file.stored_count = (int)file.points.size();
        clear_reports();
        std::string text = mission_source_dump(file, "hand.pd1");
        EXPECT_NE(reports().find(std::string("hand.pd1: warning: ") + loss.warning), std::string::npos) << reports();
        MissionSource again;
        // Compares with the expected result instead of testing for success: a dump that quietly
        // repaired a bad line would fail here too.
        EXPECT_EQ(mission_source_compile("dumped.mis", text, &again), loss.compiles) << reports();
        if (loss.compiles) {
            EXPECT_EQ(again.file.points.size(), std::min(file.points.size(), (size_t)POINT_MAX));
        }
    }
}

// A sky of two digits is cut, so "12" gives 1, and a character that is no digit gives 0.
TEST_F(MissionTool, ABriefingsSkyIsTheFirstCharacterOfItsLineAsTheGameReadsIt)
{
    const struct {
        const char* line;
        int sky;
    } cases[] = {{"3", 3}, {"12", 1}, {"7 night", 7}, {"x", 0}, {"", 0}};
    for (const auto& c : cases) {
        // The lines are the first picture, a "!" in the second picture's place, the sky and then
        // the text. An empty sky line still takes its place, so "Text." must remain the only text
        // line in each case.
        fixture_write(data + "test/test.txt", std::string("plan\r\n!\r\n") + c.line + "\r\nText.\r\n");
        MissionFile briefing = {};
        ASSERT_TRUE(briefing_file_read((data + "test/test.txt").c_str(), &briefing));
        EXPECT_EQ(briefing.sky, c.sky) << c.line;
        EXPECT_EQ(briefing.text, std::vector<std::string>{"Text."});
    }
}

// ---------------------------------------------------------------------------
// Shapes and texture coordinates

TEST_F(MissionTool, ABoxHasTheGamesCornerOrder)
{
    // The x bounds are given as 10 and -30, the wrong way round, and must come out as -30 and 10.
    // Comparing memory asks for the same floats in the same corner slots, not just the same solid.
    Block box = map_box(10, 0, -20, -30, 40, 50);  // bounds in any order
    Block expected = block_fixture_box(-30, 0, -20, 10, 40, 50);
    EXPECT_EQ(memcmp(box.x, expected.x, sizeof box.x), 0);
    EXPECT_EQ(memcmp(box.y, expected.y, sizeof box.y), 0);
    EXPECT_EQ(memcmp(box.z, expected.z, sizeof box.z), 0);
}

TEST_F(MissionTool, WedgesAndRampsAreSolidUnderTheirSlopeOnly)
{
    // Each rises across 8 units toward its direction, to 4 high: a wedge from the
    // ground, a ramp from 1 high.
    const float along[DIRECTION_COUNT][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    // The rows of along, as x and z, must stand in the order of direction_names, since d indexes
    // both.
    for (int d = 0; d < DIRECTION_COUNT; d++) {
        for (int ramp = 0; ramp < 2; ramp++) {
            std::string shape = ramp ? "ramp -4 0 -4  4 4 4 " + std::string(direction_names[d]) + " 1"
                                     : "wedge -4 0 -4  4 4 4 " + std::string(direction_names[d]);
            SCOPED_TRACE(shape);
            // The counts start at zero for each shape, so the error check below speaks of this
            // shape alone.
            clear_reports();
            ASSERT_TRUE(write_map("texture t ../texture/rock.bmp\n" + shape + " t\n")) << reports();
            // Loads the written map into the world; block_point_inside below asks those loaded
            // blocks, not the compiled source.
            ASSERT_TRUE(check_map(map_path.c_str(), nullptr));
            EXPECT_EQ(report_errors, 0) << reports();
            // t is the distance from the low edge across the 8 units, taken along the middle of
            // the block. The ends 0 and 8 are left out, as a probe there would lie on a side face.
            for (float t : {0.1f, 2.0f, 4.0f, 6.0f, 7.9f}) {
                float x = along[d][0] * (t - 4), z = along[d][1] * (t - 4);
                // At t = 4 the wedge is 2 high and the ramp 1 + 3 * 4 / 8 = 2.5.
                float top = ramp ? 1 + 3 * t / 8 : 4 * t / 8;
                // The margin must stay below 0.05: at t = 0.1 the wedge is only 0.05 high, so this
                // probe is a mere 0.01 above its floor.
                EXPECT_EQ(block_point_inside(x, top - 0.04f, z), 1) << t;
                EXPECT_EQ(block_point_inside(x, top + 0.04f, z), 0) << t;
            }
        }
    }
}

TEST_F(MissionTool, TexturesTileAtTheirOwnScaleOnEveryFace)
{
    MapSource map;
    ASSERT_TRUE(write_map("texture wall ../texture/brick.bmp tile=2\n"
                          "texture floor ../texture/tiles.bmp tile=2\n"
                          "box 0 0 0  8 3 1  wall\n"
                          "box 8 0 0  12 3 1  wall\n"
                          "wedge 0 0 10  4 3 14  north wall top=floor\n",
                          &map));
    // Points into the vector inside map, so map must not be changed or compiled again while b is
    // in use.
    const Block* b = map.file.blocks.data();
    // The south face of the first wall: 8 wide is 4 repeats, 3 high 1.5; seen from
    // the south, u grows eastward and v downward, so the texture is not mirrored.
    const float* u = &b[0].u[4 * 2];
    // Face 2 is the south face, so its four entries start at 8.
    const float* v = &b[0].v[4 * 2];
    EXPECT_FLOAT_EQ(fabsf(u[1] - u[0]), 4);
    EXPECT_GT(b[0].x[1], b[0].x[0]);
    EXPECT_GT(u[1], u[0]);  // slot 1 (corner 1) lies east of slot 0 (corner 0)
    EXPECT_FLOAT_EQ(v[2] - v[1], 1.5f);  // slot 2 (corner 5) lies below slot 1 (corner 1)
    // The next wall goes on where the first ends.
    EXPECT_FLOAT_EQ(b[1].u[4 * 2 + 0], b[0].u[4 * 2 + 1]);
    // The wedge's slope, its top and its south face, has the floor all along: 5 long
    // from bottom to top, 2.5 repeats.
    EXPECT_EQ(b[2].texture[0], 1);
    EXPECT_EQ(b[2].texture[2], 1);
    EXPECT_EQ(b[2].texture[4], 0);
    // The wedge climbs 3 over a depth of 4, so the slope is 5 long, and at a tile of 2 that is 2.5
    // repeats. The two values come from different faces, so the test also shows that v runs on
    // from one to the other.
    float top_v = b[2].v[0], low_v = b[2].v[4 * 2 + 2];
    EXPECT_NEAR(fabsf(low_v - top_v), 2.5f, 1e-4);
}

// ---------------------------------------------------------------------------
// Errors in sources

struct SourceError {
    // A string and not a pointer, since some cases are put together from generated text.
    std::string source;
    // A part of the expected report, found by search, so the wording after it may change without
    // breaking the test.
    std::string report;
};

TEST_F(MissionTool, MapSourceErrorsNameTheFileAndLine)
{
    const SourceError cases[] = {
        {"texture a ../a.bmp\nbox 0 0 0 1 1 1 b\n", "test.map:2: error: 'b' is not a texture declared above"},
        {"texture a\n", "test.map:1: error: texture wants a name and a file"},
        {"texture a 0123456789012345678901234567890.bmp\n", "test.map:1: error: texture file"},
        {"texture a a.bmp\ntexture a b.bmp\n", "test.map:2: error: texture 'a' is declared twice"},
        {"\n\nbox 0 0 0 1 x 1 none\n", "test.map:3: error: 'x' is not a number"},
        {"box 0 0 0 1 0 1 none\n", "test.map:1: error: box has no size along y"},
        {"wedge 0 0 0 1 1 1 up none\n", "test.map:1: error: 'up' is not a direction"},
        {"ramp 0 0 0 1 1 1 east 2 none\n", "test.map:1: error: ramp's LOW '2' must lie between"},
        {"box 0 0 0 1 1 1 none side=none\n", "test.map:1: error: 'side' is not a face"},
        {"uv top 0 0 0 0 0 0 0 0\n", "test.map:1: error: uv belongs to the block above it"},
        {"box 0 0 0 1 1 1 none\nuv top 0 0\n", "test.map:2: error: uv wants a face and four corners"},
        {"cube 0 0 0 1 1 1\n", "test.map:1: error: 'cube' is not a map line"},
        {"box 0 0 0 1 1 1 \"none\n", "test.map:1: error: a quote is not closed"},
        {"texture a \"x\\x00.bmp\"\n", "test.map:1: error: texture file \"x\\x00.bmp\" holds a zero byte, where the game's"},
    };
    for (const SourceError& c : cases) {
        MapSource map;
        // A report alone is not enough: the compile must fail too, or the tool would write a
        // broken file.
        EXPECT_FALSE(map_source_compile("test.map", c.source, &map)) << c.source;
        EXPECT_NE(reports().find(c.report), std::string::npos) << c.source << "\n" << reports();
        clear_reports();
    }
}

TEST_F(MissionTool, MissionSourceErrorsNameTheFileAndLine)
{
    // A fault of the whole file, such as a sky without a briefing, has no line number. The
    // messages of 72 and 73 characters mark the limit from above: 71 is the longest that fits. The
    // label -1 stands for none, so a point that carries it would catch every next=none.
    const SourceError cases[] = {
        {"person nobody at 0 0 0\n", "test.mis:1: error: no point is named 'nobody'"},
        {"a: type robot\na: type robot\n", "test.mis:2: error: point 'a' is named twice (first on line 1)"},
        {"type android\n", "test.mis:1: error: 'android' is not a human type"},
        {"weapon laser at 0 0 0\n", "test.mis:1: error: 'laser' is not a weapon of the game"},
        {"t: type robot\nperson t\n", "test.mis:2: error: person wants its place: at X Y Z"},
        {"walk at 0 0\n", "test.mis:1: error: at wants three numbers"},
        {"walk at 0 0 0 side=1\n", "test.mis:1: error: side= means nothing on a walk line"},
        {"weapon g36 at 0 0 0 rounds=300\n", "test.mis:1: error: rounds '300' is not a whole number from 0 to 255"},
        {"show hello\n", "test.mis:1: error: no message is named 'hello'"},
        {"message \"" + std::string(73, 'x') + "\"\n", "test.mis:1: error: the message has 73 characters"},
        {"message \"" + std::string(72, 'x') + "\"\n", "test.mis:1: error: the message has 72 characters; a line shows at most 71"},
        {"jump at 0 0 0\n", "test.mis:1: error: 'jump' is not a kind of point"},
        {"player: type robot label=5\n", "test.mis:1: error: player always carries label 0"},
        {"type robot label=7\nseven: type robot label=7\n", "test.mis:2: error: 'seven' carries label 7"},
        {"x: type robot label=-1\nwalk at 0 0 0 next=none\n", "test.mis:2: error: none would lead to the point on line 1"},
        {"sky 3\n", "test.mis: error: has sky or text lines but no briefing line"},
        {"none: type robot\n", "test.mis:1: error: 'none' cannot name a point"},
        {"path at 0 0 0 action=follow\n", "test.mis:1: error: a path point that follows is written follow LEADER"},
        {"message \"a\\x00b\"\n", "test.mis:1: error: the message holds a zero byte, where the game ends the line"},
        {"briefing plan \"!none\"\n", "test.mis:1: error: \"!none\" cannot name a briefing picture: a line starting with !"},
        {"briefing plan\ntext \"a\\x0ab\"\n", "test.mis:2: error: a text line is one line"},
    };
    for (const SourceError& c : cases) {
        MissionSource mission;
        EXPECT_FALSE(mission_source_compile("test.mis", c.source, &mission)) << c.source;
        EXPECT_NE(reports().find(c.report), std::string::npos) << c.source << "\n" << reports();
        // Keeps the next case from matching this one's report.
        clear_reports();
    }
}

TEST_F(MissionTool, SourcesOverTheGamesLimitsAreRefused)
{
    std::string map = "texture t ../texture/rock.bmp\n", mission, messages;
    // The loops run up to and including the limit, so each source is exactly one over: 161 blocks,
    // 201 points and 17 messages.
    for (int i = 0; i <= BLOCK_MAX; i++)
        map += "box " + std::to_string(i) + " 0 0 " + std::to_string(i + 1) + " 1 1 t\n";
    for (int i = 0; i <= POINT_MAX; i++)
        mission += "type robot\n";
    for (int i = 0; i <= MESSAGE_LINE_COUNT; i++)
        messages += "message \"x\"\n";
    MapSource compiled_map;
    MissionSource compiled_mission;
    EXPECT_FALSE(map_source_compile("test.map", map, &compiled_map));
    EXPECT_FALSE(mission_source_compile("test.mis", mission, &compiled_mission));
    EXPECT_FALSE(mission_source_compile("test.mis", messages, &compiled_mission));
    // The reports of the three compiles are gathered in one text, so they are searched together at
    // the end.
    EXPECT_NE(reports().find("test.map: error: has 161 blocks; the game reads 160"), std::string::npos) << reports();
    EXPECT_NE(reports().find("test.mis: error: has 201 points; the game reads 200"), std::string::npos) << reports();
    EXPECT_NE(reports().find("test.mis: error: has 17 messages; the game reads 16"), std::string::npos) << reports();
}

TEST_F(MissionTool, ImplicitNextFollowsLinesOfItsOwnSortOnly)
{
    MissionSource mission;
    ASSERT_TRUE(mission_source_compile("test.mis",
                                       "a: walk at 0 0 0\n"      // goes on to b
                                       "b: run at 1 0 0\n"       // the next line is an event: none
                                       "c: wait_time 5\n"        // goes on to d
                                       "d: success\n"            // outcomes take none
                                       "e: guard at 2 0 0 next=a\n",
                                       &mission))
        << reports();
    // On these lines p2 holds the label of the next point and p3 the point's own label, so a link
    // is right when one point's p2 equals the other's p3.
    const std::vector<PointFileRecord>& p = mission.file.points;
    EXPECT_EQ(p[0].p2, p[1].p3);
    EXPECT_EQ(p[1].p2, -1);
    EXPECT_EQ(p[2].p2, p[3].p3);
    EXPECT_EQ(p[3].p2, -1);
    // The last line has nothing after it and would get none; the written next= leads back to the
    // first point.
    EXPECT_EQ(p[4].p2, p[0].p3);
    // Labels are all different and none has a meaning of its own.
    for (size_t i = 0; i < p.size(); i++)
        for (size_t k = 0; k < i; k++)
            EXPECT_NE(p[i].p3, p[k].p3);

    // A next line whose label an earlier point carries first cannot be reached.
    ASSERT_TRUE(mission_source_compile("test.mis", "type robot label=7\nwalk at 0 0 0\nrun at 1 0 0 label=7\n",
                                       &mission));
    EXPECT_EQ(mission.file.points[1].p2, -1);
}

TEST_F(MissionTool, TwoHundredPointsGetLabelsOfTheirOwn)
{
    // The names player and chain0 bring fixed labels with them. That leaves 198 unnamed points,
    // which must share out the other values of a single byte without a repeat.
    std::string text = "player: type robot\nchain0: type robot\n";
    for (int i = 2; i < POINT_MAX; i++)
        text += "type robot\n";
    MissionSource mission;
    ASSERT_TRUE(mission_source_compile("test.mis", text, &mission)) << reports();
    int seen[256] = {};
    // Labels run from -128 to 127, so adding 128 gives an index from 0 to 255. The comparison
    // takes the count before it goes up, so the second use of a label fails.
    for (const PointFileRecord& point : mission.file.points)
        EXPECT_EQ(seen[point.p3 + 128]++, 0) << (int)point.p3;
    EXPECT_EQ(mission.file.points[0].p3, 0);
    EXPECT_EQ(mission.file.points[1].p3, POINT_LABEL_CHAIN_0);
    // These values have a meaning for the game even though no point here uses them, so the
    // compiler may not hand them out as ordinary labels.
    for (int meaning : {-1, (int)POINT_LABEL_CHAIN_1, (int)POINT_LABEL_CHAIN_2})
        EXPECT_EQ(seen[meaning + 128], 0) << meaning;
}

TEST_F(MissionTool, NamesAndNumbersMeanTheSame)
{
    MissionSource named, numbered;
    ASSERT_TRUE(mission_source_compile("a.mis",
                                       "type olive_m249minimi side=2\nweapon \"H&K UMP.45 SD\" at 0 0 0\n"
                                       "weapon ump45sd at 0 0 0\nweapon hkump45sd at 0 0 0\narticle cone at 0 0 0\n"
                                       "path at 0 0 0 action=pause next=none\n",
                                       &named));
    // The same mission in bare numbers. The three spellings of one weapon all become 14, and a
    // path with action=pause is the same point as a pause line.
    ASSERT_TRUE(mission_source_compile("b.mis",
                                       "type 27 side=2\nweapon 14 at 0 0 0\nweapon 14 at 0 0 0\n"
                                       "weapon 14 at 0 0 0\narticle 11 at 0 0 0\npause at 0 0 0 next=none\n",
                                       &numbered));
    EXPECT_EQ(point_file_bytes(named.file), point_file_bytes(numbered.file));
    // A magazine of this weapon holds 25, so the default is 75 rounds.
    EXPECT_EQ(named.file.points[1].p2, 3 * 25);  // three magazines unless rounds= says
    MissionSource minimi;
    ASSERT_TRUE(mission_source_compile("c.mis", "weapon m249minimi at 0 0 0\n", &minimi));
    // The field is a signed byte, so 255 is stored as -1 and has to be read through uint8_t. Three
    // magazines of this weapon would go past what the byte holds, and the count stops at its top.
    EXPECT_EQ((uint8_t)minimi.file.points[0].p2, 255);  // as many as a point holds
}

// ---------------------------------------------------------------------------
// Checks

struct CheckCase {
    // Shown by SCOPED_TRACE when the case fails; it takes no part in the comparison.
    const char* name;
    std::string map;
    std::string mission;
    const char* report;
};

TEST_F(MissionTool, ChecksReportEachProblemWithItsBlockOrPoint)
{
    std::string map = yard_map;
    const CheckCase cases[] = {
        {"unresolved", map, yard_mission("wait_dead 50\n"), "test.mis:7: error: wait_dead: its person refers to label 50"},
        {"wrong kind", map, yard_mission("wait_dead post\n"),
         "test.mis:7: error: wait_dead: its person leads to the guard on line 6, not to a person"},
        {"none where needed", map, yard_mission("branch post none\n"), "its second way is none; it needs a path"},
        {"event going on to a path", map, yard_mission("wait_dead enemy next=post\n"),
         "wait_dead: its next point leads to the guard on line 6, not to an event point"},
        {"person in a block", map, yard_mission("person them at 0 0 5.5\n"),
         "test.mis:7: error: person: stands inside block 1"},
        {"feet in the ground", map, yard_mission("person them at 0 -0.5 0\n"), "stands inside block 0"},
        {"head in a beam", map + "box -1 1.5 -1  1 3 1  wall\n", yard_mission("person them at 0 0 0\n"),
         "stands inside block 2"},
        {"person over the void", map, yard_mission("person them at 30 0 0\n"), "stands over the void"},
        {"weapon in a block", map, yard_mission("weapon g36 at 3 1 5.5\n"), "weapon: stands inside block 1"},
        {"weapon over the void", map, yard_mission("weapon g36 at 3 1 25\n"), "weapon: stands over the void"},
        {"path point in a block", map, yard_mission("walk at 9 0 5.5 next=post\n"), "walk: lies inside block 1"},
        {"article in a block", map, yard_mission("article can at 9 1 5.5\n"), "article: stands inside block 1"},
        {"message without a line", map, yard_mission("show 1\n"), "show: shows message line 1, which the message"},
        {"empty message line", map, "message \"\"\nmessage \"b\"\n" + yard_mission("show 0\n"), "shows message line 0"},
        {"extra article", map, yard_mission("article extra at 1 0 1\n"), "the extra article exists only in an add-on"},
        {"human type out of the table", map, yard_mission("type 43\n"), "human type 43 is not in the table"},
        {"no player", map, "t: type robot\nperson t at 0 0 0\n", "has no player"},
        {"inward faces", map + "block  0 0 0  1 0 0  1 0 1  0 0 1  0 1 0  1 1 0  1 1 1  0 1 1  wall\n",
         yard_mission(""), "test.map:5: error: block 2: face 0 (top) faces into the block"},
        {"not convex", map + "block  0 9 0  1 9 0  1 9 1  0.2 9 0.2  0 8 0  1 8 0  1 8 1  0 8 1  wall\n",
         yard_mission(""), "test.map:5: error: block 2: not convex"},
        {"flat", map + "block  0 9 0  1 9 0  1 9 1  0 9 1  0 9 0  1 9 0  1 9 1  0 9 1  wall\n", yard_mission(""),
         "block 2: face 2 (south) has no direction"},
        {"missing texture", map + "texture gone ../texture/gone.bmp\nbox 0 9 0 1 10 1 gone\n", yard_mission(""),
         "test.map: error: texture 2 \"../texture/gone.bmp\" does not load"},
        {"texture without a file", map + "texture -\nbox 0 9 0 1 10 1 2\n", yard_mission(""),
         "test.map:6: error: block 2: face 0 (top) uses texture 2, which names no file"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes both files again for each case, so nothing of the case before is left in them.
        std::string reported = check(c.map, c.mission);
        EXPECT_NE(reported.find(c.report), std::string::npos) << reported;
        // Asks for an error and not a mere warning, since a warning leaves this count at 0.
        EXPECT_GT(report_errors, 0);
        clear_reports();
    }
}

// The counterpart of the test above: everything stands one unit or more clear of the wall and each
// reference leads to the right kind of point. It fails when a check becomes too strict.
TEST_F(MissionTool, AMissionWithinTheLimitsChecksClean)
{
    std::string reported = check(yard_map, yard_mission("walk at 9 0 4 next=post\nweapon g36 at 3 1 4\n"
                                                         "article can at 9 1 4 drop\nchain0: wait_dead enemy\n"
                                                         "show go\nsuccess\n"));
    EXPECT_EQ(report_errors, 0) << reported;
    EXPECT_EQ(report_warnings, 0) << reported;
}

TEST_F(MissionTool, MoreThanTenPersonTexturesAreReported)
{
    std::string people;
    // Type number n stands at x = n - 10, from -10 to 9, on the ground and five units from the
    // wall, so no report about places gets in the way.
    for (int type = 0; type < 20; type++)
        people += "t" + std::to_string(type) + ": type " + std::to_string(type) + " side=1\nperson t" +
                  std::to_string(type) + " at " + std::to_string(type - 10) + " 0 0\n";
    std::string reported = check(yard_map, yard_mission(people));
    // Rows 0-19 wear fifteen different textures.
    EXPECT_NE(reported.find("its people wear 15 different textures; the game loads 10"), std::string::npos)
        << reported;
}

TEST_F(MissionTool, FilesOverTheGamesLimitsAreReported)
{
    // Hand-made: 161 blocks, 201 points and 97 people, which no source compiles to.
    std::vector<Block> boxes;
    // The 161 boxes stand side by side, each 10 wide, with their tops at y 0, and make one long
    // floor.
    for (int b = 0; b <= BLOCK_MAX; b++)
        boxes.push_back(block_fixture_box(b * 10.0f, -10, 0, b * 10.0f + 10, 0, 10));
    fixture_write(map_path, block_fixture_file(boxes.data(), (int)boxes.size(), (int)boxes.size()));
    // Built directly, since the compiler refuses a source with more than 200 points.
    MissionFile mission = {};
    mission.points.push_back({0, 0, 0, 0, PT_HUMAN_TYPE, 0, 1, 1});
    // Adds 200 people to the one type, 201 points in all. The game reads the first 200, which are
    // the type and 199 people, hence the 199 below. The last read stands at x = 198 * 8 + 5 =
    // 1589, still above the 160 blocks that are read.
    for (int i = 0; i < POINT_MAX; i++)
        mission.points.push_back({i * 8.0f + 5, 0, 5, 0, PT_PERSON, 1, -1, (int8_t)(i ? 2 : 0)});
    fixture_write(mission_path, point_file_bytes(mission));
    // Without a source the reports name the compiled file instead of a line.
    int loaded = check_map(map_path.c_str(), nullptr);
    check_mission(mission_path.c_str(), nullptr, loaded, MK_STANDARD);
    std::string reported = reports();
    EXPECT_NE(reported.find("holds 161 blocks; the game reads the first 160"), std::string::npos) << reported;
    EXPECT_NE(reported.find("holds 201 points; the game reads the first 200"), std::string::npos) << reported;
    EXPECT_NE(reported.find("has 199 people; the game makes 96"), std::string::npos) << reported;
}

TEST_F(MissionTool, AMessageLineThatFillsTheGamesSlotIsReported)
{
    // The game reads such a line's line end as an empty slot: every later line moves.
    MapSource map;
    MissionSource mission;
    ASSERT_TRUE(write_map(yard_map, &map)) << reports();
    ASSERT_TRUE(write_mission(yard_mission(""), &mission)) << reports();
    // Written over the file that write_mission has just made. It has to be done by hand, because
    // the compiler refuses a message of 72 characters.
    fixture_write(data + "test/test.msg", std::string(MESSAGE_LINE_LENGTH, 'x') + "\r\nnext\r\n");
    // The inner check_map call is an argument, so it is finished and the blocks are loaded before
    // check_mission starts.
    check_mission(mission_path.c_str(), nullptr, check_map(map_path.c_str(), nullptr), MK_STANDARD);
    EXPECT_NE(reports().find("line 1 has 72 characters; the game reads its line end as an empty next line"),
              std::string::npos)
        << reports();
}

TEST_F(MissionTool, TheExtraArticleIsJudgedByTheKindOfMission)
{
    // The same point is an error in a standard mission, a warning in an add-on without the object,
    // and nothing in an add-on that has it.
    struct {
        MissionKind kind;
        int errors, warnings;
    } cases[] = {{MK_STANDARD, 1, 0}, {MK_ADDON, 0, 1}, {MK_ADDON_WITH_OBJECT, 0, 0}};
    ASSERT_TRUE(write_map(yard_map));
    ASSERT_TRUE(write_mission(yard_mission("article extra at 9 1 4 drop\n")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Sets the counts back as well, so each kind of mission is judged by its own numbers.
        clear_reports();
        check_mission(mission_path.c_str(), nullptr, check_map(map_path.c_str(), nullptr), c.kind);
        EXPECT_EQ(report_errors, c.errors) << reports();
        EXPECT_EQ(report_warnings, c.warnings) << reports();
    }
}

TEST_F(MissionTool, ReportsWithoutASourceNameThePoint)
{
    ASSERT_TRUE(write_map(yard_map));
    ASSERT_TRUE(write_mission(yard_mission("person them at 0 0 5.5\n")));
    // Must come before the mission check, which finds block 1 among the loaded blocks; the 1
    // handed over on the next line says that they are there.
    ASSERT_TRUE(check_map(map_path.c_str(), nullptr));
    check_mission(mission_path.c_str(), nullptr, 1, MK_STANDARD);
    // The whole path stands where the source name would, and the point is told by its index and
    // place. Index 5 is the first one after the five points of yard_mission.
    EXPECT_NE(reports().find(mission_path + ": error: point 5 (person at 0 0 5.5): stands inside block 1"),
              std::string::npos)
        << reports();
}

// ---------------------------------------------------------------------------
// The standard catalogue

TEST_F(MissionTool, TheCatalogueCheckReportsMissingMissionsAndChecksThePresent)
{
    // DUEL_EXT (row 6) is there; its briefing names a picture that is not.
    ASSERT_EQ(mkdir((data + "map9").c_str(), 0755), 0);
    MapSource map;
    MissionSource mission;
    ASSERT_TRUE(map_source_compile("example.map", read_file(fixtures + "example.map"), &map));
    ASSERT_TRUE(mission_source_compile("example.mis", read_file(fixtures + "example.mis"), &mission));
    fixture_write(data + "map9/temp.bd1", map_file_bytes(map.file));
    fixture_write(data + "map9/ext.pd1", point_file_bytes(mission.file));
    fixture_write(data + "map9/ext.msg", message_file_bytes(mission.file));
    fixture_write(data + "map9/ext.txt", briefing_file_bytes(mission.file));
    // Takes the folder that holds data/, not data/ itself.
    CatalogueCheck result = check_catalogue(folder.c_str());
    EXPECT_EQ(result.checked, 1);
    EXPECT_EQ(result.missing, MISSION_TABLE_ROWS - 1);
    // A missing mission is reported and counted in missing, but it is not an error here.
    EXPECT_EQ(report_errors, 0) << reports();
    EXPECT_NE(reports().find("data/map0/tr.pd1: missing: row 0 TRAINING YARD"), std::string::npos) << reports();

    // Only the briefing file is written again, so the one new fault is the picture. The reports of
    // the first run need no clearing, as it had no errors.
    mission.file.picture_2 = "nowhere";
    fixture_write(data + "map9/ext.txt", briefing_file_bytes(mission.file));
    check_catalogue(folder.c_str());
    EXPECT_NE(reports().find("data/map9/ext.txt: error: briefing picture ./data/briefing/nowhere.bmp does not load"),
              std::string::npos)
        << reports();
}

TEST_F(MissionTool, EveryStandardMissionThatExistsPassesTheCheck)
{
    // Runs over the game's real folder. A mission that is absent passes this test, so the presence
    // of the files is left to EveryStandardMissionHasItsSourcesAndItsFiles.
    CatalogueCheck result = check_catalogue(TORVANE_GAME_DIR);
    EXPECT_EQ(result.checked + result.missing, MISSION_TABLE_ROWS);
    EXPECT_EQ(report_errors, 0) << reports();
}

// On since every mission of the table has been written: a mission that goes
// missing fails here (set it off only while the catalogue is being rebuilt).
const bool CATALOGUE_COMPLETE = true;

TEST_F(MissionTool, EveryStandardMissionHasItsSourcesAndItsFiles)
{
    std::string missing;
    int missing_count = 0;
    for (int row = 0; row < MISSION_TABLE_ROWS; row++) {
        const MissionEntry& entry = mission_table[row];
        // A local string that hides the fixture's folder for the rest of the loop. For
        // "./data/map8/" the last slash is dropped first; otherwise rfind would find that one and
        // the erase would leave nothing.
        std::string folder = entry.folder;  // "./data/map8/": map8
        folder.pop_back();
        folder.erase(0, folder.rfind('/') + 1);
        std::string built = std::string(TORVANE_GAME_DIR "/data/") + folder + "/" + entry.base;
        // The sources come first, then the built files, so a mission not yet written is reported
        // by its source and not by its missing output.
        const std::string paths[] = {
            TORVANE_SOURCE_DIR "/content/maps/" + folder + ".map",
            TORVANE_SOURCE_DIR "/content/missions/" + folder + "/" + entry.base + ".mis",
            std::string(TORVANE_GAME_DIR "/data/") + folder + "/temp.bd1",
            built + ".pd1", built + ".msg", built + ".txt"};
        for (const std::string& path : paths) {
            if (!file_exists_for_test(path)) {
                missing += "\n  row " + std::to_string(row) + " " + entry.short_name + ": no " + path;
                missing_count++;
                // Stops at the first absent file, so missing_count counts missions and not files.
                break;
            }
        }
    }
    // Skips only while the switch is off. With it on, control falls through to the check below,
    // which lists the missing rows.
    if (!CATALOGUE_COMPLETE && missing_count)
        GTEST_SKIP() << missing_count << " of the " << MISSION_TABLE_ROWS
                     << " standard missions are not written yet; set CATALOGUE_COMPLETE once they all are:" << missing;
    EXPECT_EQ(missing_count, 0) << missing;
}

// ---------------------------------------------------------------------------
// Summaries

TEST_F(MissionTool, ASummaryCountsPeopleBySideAndKind)
{
    // People are counted under the side of their type. The yard gives one soldier to each of sides
    // 0 and 1 and these lines add one more to each, besides a clerk, a robot and two zombies. Two
    // boxes and a can check the plural.
    ASSERT_TRUE(write_mission(yard_mission(
        "cattle:  type zombie1 side=2\n"
        "steel:   type robot side=1\n"
        "clerks:  type clerk\n"
        "         person them at 2 0 10\n"
        "         person us at 1 0 -10 empty_hands\n"  // keeps its pistol: still a soldier
        "         person clerks at 2 0 -10\n"
        "         person steel at 4 0 10\n"
        "         person cattle at 6 0 0\n"
        "         person cattle at 7 0 0\n"
        "         weapon g36 at 1 0 1\n"
        "         random_weapon ak103 case at 2 0 2\n"
        "         article box at 3 0 3\n"
        "         article box at 3 0 4\n"
        "         article can at 3 0 5\n")));
    // The line has three parts divided by tabs: people, weapons and articles. A weapon that may be
    // a case is written with "or".
    std::string line;
    ASSERT_TRUE(summary_points(mission_path.c_str(), &line)) << reports();
    EXPECT_EQ(line,
              "side 0 (player): 2 soldiers, 1 civilian; side 1: 2 soldiers, 1 robot; side 2: 2 zombies\t"
              "carried: fiveseven, mp7a1, hk45, ak103, pp2000, m249minimi; lying: g36, ak103 or case\t"
              "1 can, 2 boxes");

    // The smallest mission: a civilian with empty hands and no articles, so both lists must say
    // none instead of being left empty.
    ASSERT_TRUE(write_mission("us: type clerk\nplayer: person us at 0 0 0 empty_hands\n"));
    ASSERT_TRUE(summary_points(mission_path.c_str(), &line));
    EXPECT_EQ(line, "side 0 (player): 1 civilian\tcarried: none\tnone");
    EXPECT_FALSE(summary_points((data + "test/none.pd1").c_str(), &line));
    // Counts from the start of the test, so it also shows that the two good summaries above
    // reported no error.
    EXPECT_EQ(report_errors, 1);
}

TEST_F(MissionTool, AMissionsTypeIsItsFileBaseWithoutDigits)
{
    // Rows whose file bases differ only in their digits share a type, as rows 1 and 11 do. Row 65
    // has no type and must give an empty string.
    const struct {
        int row;
        const char* type;
    } cases[] = {{0, "TR"}, {1, "EXT"}, {11, "EXT"}, {13, "DEF"}, {30, "KT"}, {17, "RE"},
                 {18, "CAP"}, {19, "DE"}, {34, "ESC"}, {58, "DEMO"}, {64, "OP"}, {65, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(summary_type(c.row), c.type) << c.row;
}

// ---------------------------------------------------------------------------
// The program

CommandRun run_tool(const std::string& arguments)
{
    // Joins the error stream to the output, so tests find reports and normal output in run.output.
    // The arguments go into a command line as they are, so a path with a space would have to be
    // quoted.
    return fixture_run(std::string(TORVANE_BUILD_DIR "/torvane-mission ") + arguments + " 2>&1");
}

TEST_F(MissionTool, HelpDescribesTheCommands)
{
    CommandRun run = run_tool("--help");
    // The tests below fix the exit status: 0 for success, 1 for a command that ran and failed, 2
    // for arguments it cannot use.
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"compile SOURCE", "dump FILE", "check MAP.bd1", "check --data", "docs/modding.md"})
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
    EXPECT_EQ(run_tool("").status, 2);
    EXPECT_EQ(run_tool("compile thing.txt").status, 2);
}

TEST_F(MissionTool, TheProgramCompilesDumpsAndChecks)
{
    std::string map = data + "test/temp.bd1", mission = data + "test/example.pd1";
    // The map has to be there first, because the mission is compiled with --map and checked
    // against it.
    CommandRun run = run_tool("compile " + fixtures + "example.map " + map);
    EXPECT_EQ(run.status, 0) << run.output;
    run = run_tool("compile " + fixtures + "example.mis " + mission + " --map " + map);
    EXPECT_EQ(run.status, 0) << run.output;
    // One compile of a mission writes these beside the .pd1 file, under the same base name.
    for (const char* extension : {".msg", ".txt"})
        EXPECT_TRUE(file_exists_for_test(file_with_extension(mission, extension)));
    run = run_tool("dump " + mission + " " + folder + "again.mis");
    EXPECT_EQ(run.status, 0) << run.output;
    // No map is given for this copy, so the check is switched off; the point here is the bytes
    // alone.
    run = run_tool("compile " + folder + "again.mis " + folder + "again.pd1 --no-check");
    EXPECT_EQ(run.status, 0) << run.output;
    // The full circle through the program: source, game file, dumped source, and the same game
    // file again.
    EXPECT_EQ(read_file(folder + "again.pd1"), read_file(mission));
    run = run_tool("check " + map + " " + mission);
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(MissionTool, TheSummaryListsEveryRowOfTheTable)
{
    CommandRun run = run_tool("summary --data " TORVANE_GAME_DIR);
    EXPECT_EQ(run.status, 0) << run.output;
    // Counts line ends, so the output must have one line for each row of the table and no heading.
    int lines = 0;
    for (char c : run.output)
        lines += c == '\n';
    EXPECT_EQ(lines, MISSION_TABLE_ROWS) << run.output;
    // The columns are divided by tabs: row, name and type come first.
    EXPECT_NE(run.output.find("0\tTRAINING YARD\tTR\t"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\tALLEY_EXT\tEXT\t"), std::string::npos) << run.output;
    // Night missions say so.
    EXPECT_NE(run.output.find("\tyes\n"), std::string::npos) << run.output;
    // Without --data the command is incomplete, which gives 2; a folder that does not exist gives
    // 1, since the arguments themselves were in order.
    EXPECT_EQ(run_tool("summary").status, 2);
    EXPECT_EQ(run_tool("summary --data " + folder + "nowhere").status, 1);
}

TEST_F(MissionTool, AFailedCheckLeavesNoOutputBehind)
{
    std::string map = data + "test/temp.bd1", mission = data + "test/bad.pd1";
    // Uses ASSERT, since without the map the compile below would fail for another reason than the
    // one tested.
    ASSERT_EQ(run_tool("compile " + fixtures + "example.map " + map).status, 0);
    // The yard's points are checked against the example map here, where the added person at 5 0
    // 2.5 stands inside block 6.
    fixture_write(folder + "bad.mis", yard_mission("person them at 5 0 2.5\n"));
    CommandRun run = run_tool("compile " + folder + "bad.mis " + mission + " --map " + map);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("bad.mis:7: error: person: stands inside block 6"), std::string::npos) << run.output;
    // The compile itself succeeds and the check fails. The file must be gone afterwards, or a game
    // folder could keep a mission that was refused.
    EXPECT_FALSE(file_exists_for_test(mission));
    // The program fails when missions are missing, although check_catalogue does not count them as
    // errors.
    EXPECT_EQ(run_tool("check --data " + folder).status, 1);  // every mission missing
}

}  // namespace
