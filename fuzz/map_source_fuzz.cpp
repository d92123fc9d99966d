// Map sources (.map) as a modder may write them: any text, compiled as the compile
// command does (and again without the lines it refuses, so that one broken line
// does not hide the others). A source that compiles gives a block file the tool
// reads back as it was written and the check judges without crashing; when the game
// loads that file, it reads the blocks that were compiled, and their dump compiles
// to the same bytes.
#include <string>

#include "fuzz/fuzz.h"
#include "fuzz/tool_fuzz.h"
#include "tools/mission/check.h"
#include "tools/mission/map_source.h"
#include "tools/mission/report.h"
#include "world/block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tool_fuzz_begin();
    MapSource compiled;
    std::string text((const char*)data, size);
    if (!tool_fuzz_compile("fuzz.map", &text, [&](const std::string& source) {
            return map_source_compile("fuzz.map", source, &compiled);
        }))
        return 0;
    fuzz_require(compiled.file.blocks.size() <= BLOCK_MAX && compiled.block_lines.size() == compiled.file.blocks.size(),
                 "a compiled map has a source line for each of at most 160 blocks");
    std::string bytes = map_file_bytes(compiled.file);
    fuzz_write("source.bd1", (const uint8_t*)bytes.data(), bytes.size());
    std::string path = tool_fuzz_path("source.bd1");

    MapFile read;
    fuzz_require(map_file_read(path.c_str(), &read) && map_file_bytes(read) == bytes, "the tool reads back what it wrote");
    CheckSource place = {"fuzz.map", &compiled.block_lines};
    int errors = report_errors;
    int loaded = check_map(path.c_str(), &place);
    if (!loaded) {
        // The compile command then removes the file again.
        fuzz_require(report_errors > errors, "a compiled map the game refuses is reported");
        block_release();
        return 0;
    }
    MapFile game = tool_fuzz_loaded_map();
    block_release();
    fuzz_require(tool_fuzz_same_map(game, compiled.file), "the game reads the blocks that were compiled");

    int warnings = report_warnings;
    std::string dumped = map_source_dump(game, "source.bd1");
    fuzz_require(report_warnings == warnings, "a compiled map dumps without loss");
    MapSource again;
    int ok = map_source_compile("dumped.map", dumped, &again);
    if (!ok || map_file_bytes(again.file) != bytes) {
        fprintf(stderr, "fuzz: the dump:\n%s\n", dumped.c_str());
        fuzz_require(ok, "the dump of a compiled map compiles");
        fuzz_require(0, "the dump of a compiled map compiles to the same bytes");
    }
    return 0;
}
