// What the fuzz targets of the mission tool (map_source, mission_source, dump)
// share: quiet reports, the game's tables after a load taken as the tool's files,
// and comparisons of what the game reads. Floats compare by their bits, except that
// every not-a-number equals every other: a source writes one without its payload.
#pragma once

#include <functional>
#include <string>

#include "tools/mission/game_files.h"
#include "world/point.h"

// Before each input: the tool's reports go nowhere and their counts start at 0.
void tool_fuzz_begin(void);
// The scratch folder's path of a file name.
std::string tool_fuzz_path(const char* name);
// Compiles a source (compile returns 1 without errors), and when that fails, again
// with the lines its errors name emptied, at most three times: a mutation that breaks
// one line still tries the others. *text is left as last compiled; 1 when it
// compiled.
int tool_fuzz_compile(const char* source_name, std::string* text, const std::function<int(const std::string&)>& compile);

// The block world the game loaded, as a block file: the texture names as it keeps
// them (30 characters, nothing after the end), its blocks and their count.
MapFile tool_fuzz_loaded_map(void);
// Whether two block files give the game the same textures and blocks.
int tool_fuzz_same_map(const MapFile& a, const MapFile& b);

// A mission as the game read it: the points with their references resolved, the
// heads of the chains and the message lines.
struct LoadedMission {
    int count;
    PointRecord points[POINT_MAX];
    int cursors[EVENT_CHAIN_COUNT];
    char messages[MESSAGE_LINE_COUNT][MESSAGE_LINE_LENGTH + 1];
};
// The game's tables after load_points.
void tool_fuzz_loaded_mission(LoadedMission* out);
int tool_fuzz_same_mission(const LoadedMission& a, const LoadedMission& b);

// Writes a mission's files as the compile command does, BASE.pd1, BASE.msg and,
// with a briefing, BASE.txt (removed without one), into the scratch folder.
void tool_fuzz_write_mission(const char* base, const MissionFile& mission);
// Whether two missions have the same briefing as the tool reads one.
int tool_fuzz_same_briefing(const MissionFile& a, const MissionFile& b);
