// The game's files as a modder may hand them to dump and check: any bytes, read by
// the tool's own readers, checked, dumped into a source and compiled again. An input
// is a block file, and also a mission: a point file as long as its count says (all
// of the input when that is shorter), then its message file up to the first zero
// byte and its briefing after that byte, each missing when nothing is left for it.
//
// A dump that reports no loss compiles back to the same files: the same bytes of a
// block or point file, the same message lines for the game, and the same pictures,
// sky and text of a briefing (what the tool reads of one; it makes no promise about
// the bytes of a briefing it did not write). A dump that compiles at all, with or
// without a report, gives a file the game reads as it read the one dumped, but for
// the payload of a not-a-number, which a source does not hold.
#include <string.h>

#include <string>

#include "fuzz/fuzz.h"
#include "fuzz/tool_fuzz.h"
#include "tools/mission/check.h"
#include "tools/mission/map_source.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/report.h"
#include "world/block.h"

static void fail_with_dump(const std::string& dumped, const char* what)
{
    fprintf(stderr, "fuzz: the dump:\n%s\n", dumped.c_str());
    fuzz_require(0, what);
}

static void dump_map(const uint8_t* data, size_t size)
{
    fuzz_write("dump.bd1", data, size);
    std::string path = tool_fuzz_path("dump.bd1");
    MapFile read;
    if (!map_file_read(path.c_str(), &read))
        return;
    int loaded = check_map(path.c_str(), nullptr);
    MapFile game = tool_fuzz_loaded_map();
    block_release();

    int warnings = report_warnings;
    std::string dumped = map_source_dump(read, "dump.bd1");
    int lossless = report_warnings == warnings;
    MapSource again;
    int ok = map_source_compile("dumped.map", dumped, &again);
    if (lossless && !ok)
        fail_with_dump(dumped, "a block file that dumps without loss compiles again");
    if (lossless && map_file_bytes(again.file) != std::string((const char*)data, size))
        fail_with_dump(dumped, "a block file that dumps without loss compiles to the same bytes");
    if (!ok || !loaded)
        return;
    std::string bytes = map_file_bytes(again.file);
    fuzz_write("again.bd1", (const uint8_t*)bytes.data(), bytes.size());
    fuzz_require(block_load(fuzz_folder(), "again.bd1"), "the game loads the dump of a block file it loaded");
    int same = tool_fuzz_same_map(tool_fuzz_loaded_map(), game);
    block_release();
    if (!same)
        fail_with_dump(dumped, "the game reads the dump of a block file as it read the file");
}

static void write_or_remove(const char* name, const uint8_t* data, size_t size, int present)
{
    if (present)
        fuzz_write(name, data, size);
    else
        fuzz_remove(name);
}

static void dump_mission(const uint8_t* data, size_t size)
{
    size_t points_size = fuzz_point_file_size(data, size, INT16_MAX);
    const uint8_t* rest = data + points_size;
    size_t rest_size = size - points_size;
    const uint8_t* zero = (const uint8_t*)memchr(rest, 0, rest_size);
    size_t messages_size = zero ? (size_t)(zero - rest) : rest_size;
    fuzz_write("dump.pd1", data, points_size);
    write_or_remove("dump.msg", rest, messages_size, rest_size > 0);
    write_or_remove("dump.txt", zero ? zero + 1 : rest, zero ? rest_size - messages_size - 1 : 0, zero != nullptr);

    std::string path = tool_fuzz_path("dump.pd1");
    MissionFile read = {};
    if (!point_file_read(path.c_str(), &read))
        return;
    message_file_read(tool_fuzz_path("dump.msg").c_str(), &read);
    briefing_file_read(tool_fuzz_path("dump.txt").c_str(), &read);
    fuzz_require(check_mission(path.c_str(), nullptr, 0, MK_ADDON), "the game loads a point file the tool reads");
    if (read.has_briefing)
        check_briefing_text("dump.txt", read);
    LoadedMission game;
    tool_fuzz_loaded_mission(&game);

    int warnings = report_warnings;
    std::string dumped = mission_source_dump(read, "dump.pd1");
    int lossless = report_warnings == warnings;
    MissionSource again;
    int ok = mission_source_compile("dumped.mis", dumped, &again);
    if (lossless && !ok)
        fail_with_dump(dumped, "a mission that dumps without loss compiles again");
    if (lossless && (point_file_bytes(again.file) != std::string((const char*)data, points_size) ||
                     message_file_bytes(again.file) != message_file_bytes(read) ||
                     !tool_fuzz_same_briefing(again.file, read)))
        fail_with_dump(dumped, "a mission that dumps without loss compiles to the same files");
    if (ok) {
        tool_fuzz_write_mission("again", again.file);
        fuzz_require(load_points(fuzz_folder(), "again.pd1"), "the game loads the dump of a mission");
        LoadedMission recompiled;
        tool_fuzz_loaded_mission(&recompiled);
        if (!tool_fuzz_same_mission(recompiled, game))
            fail_with_dump(dumped, "the game reads the dump of a mission as it read the files");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tool_fuzz_begin();
    dump_map(data, size);
    dump_mission(data, size);
    return 0;
}
