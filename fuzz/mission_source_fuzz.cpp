// Mission sources (.mis) as a modder may write them: any text, compiled as the
// compile command does (and again without the lines it refuses, so that one broken
// line does not hide the others) and checked against a small fixed map, so that the
// placement checks run too. A source that compiles gives files the tool reads back
// as it wrote them and the game reads as the source says (every message line as
// given); their dump compiles to the same files.
#include <string>

#include "fuzz/fuzz.h"
#include "fuzz/tool_fuzz.h"
#include "tools/mission/check.h"
#include "tools/mission/map_source.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/report.h"

// A floor with a wall on it, where people may stand, stand inside and fall off.
static const char yard_map[] =
    "texture ground ../texture/grass.bmp\n"
    "box -20 -1 -20  20 0 20  ground\n"
    "box -10 0 5  10 3 6  ground\n";

static void load_yard(void)
{
    static int loaded;
    if (loaded)
        return;
    tool_fuzz_begin();
    MapSource yard;
    fuzz_require(map_source_compile("yard.map", yard_map, &yard), "the yard compiles");
    std::string bytes = map_file_bytes(yard.file);
    fuzz_write("yard.bd1", (const uint8_t*)bytes.data(), bytes.size());
    fuzz_require(check_load_map(tool_fuzz_path("yard.bd1").c_str()), "the yard loads");
    loaded = 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load_yard();
    tool_fuzz_begin();
    MissionSource compiled;
    std::string text((const char*)data, size);
    if (!tool_fuzz_compile("fuzz.mis", &text, [&](const std::string& source) {
            return mission_source_compile("fuzz.mis", source, &compiled);
        }))
        return 0;
    const MissionFile& file = compiled.file;
    fuzz_require(file.points.size() <= POINT_MAX && compiled.point_lines.size() == file.points.size() &&
                     file.messages.size() <= MESSAGE_LINE_COUNT,
                 "a compiled mission has a source line for each of at most 200 points, and 16 messages");
    tool_fuzz_write_mission("mission", file);
    std::string path = tool_fuzz_path("mission.pd1");
    CheckSource place = {"fuzz.mis", &compiled.point_lines};
    // Each kind of mission by turns, for the checks of the extra article.
    const MissionKind kinds[] = {MK_STANDARD, MK_ADDON, MK_ADDON_WITH_OBJECT};
    fuzz_require(check_mission(path.c_str(), &place, 1, kinds[size % 3]), "the game loads a compiled mission");
    if (file.has_briefing)
        check_briefing_text("fuzz.mis", file);
    for (int line = 0; line < MESSAGE_LINE_COUNT; line++)
        fuzz_require(message_lines[line] == (line < (int)file.messages.size() ? file.messages[line] : std::string()),
                     "the game reads every message line as the source gives it");

    MissionFile read = {};
    fuzz_require(point_file_read(path.c_str(), &read) && point_file_bytes(read) == point_file_bytes(file),
                 "the tool reads back the points it wrote");
    message_file_read(tool_fuzz_path("mission.msg").c_str(), &read);
    briefing_file_read(tool_fuzz_path("mission.txt").c_str(), &read);
    fuzz_require(tool_fuzz_same_briefing(read, file), "the tool reads back the briefing it wrote");

    int warnings = report_warnings;
    std::string dumped = mission_source_dump(read, "mission.pd1");
    fuzz_require(report_warnings == warnings, "a compiled mission dumps without loss");
    MissionSource again;
    int ok = mission_source_compile("dumped.mis", dumped, &again);
    if (!ok || point_file_bytes(again.file) != point_file_bytes(file) ||
        message_file_bytes(again.file) != message_file_bytes(read) || !tool_fuzz_same_briefing(again.file, file)) {
        fprintf(stderr, "fuzz: the dump:\n%s\n", dumped.c_str());
        fuzz_require(ok, "the dump of a compiled mission compiles");
        fuzz_require(0, "the dump of a compiled mission compiles to the same files");
    }
    return 0;
}
