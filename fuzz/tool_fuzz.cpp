#include "fuzz/tool_fuzz.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "fuzz/fuzz.h"
#include "tools/mission/report.h"
#include "world/block.h"

enum { BLOCK_FLOATS = 72 };  // the corners and texture coordinates lead the record

void tool_fuzz_begin(void)
{
    if (!report_stream)
        report_stream = fopen("/dev/null", "w");
    fuzz_require(report_stream != nullptr, "the reports have somewhere to go");
    report_reset();
}

std::string tool_fuzz_path(const char* name)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_path(name, path);
    return path;
}

static int same_float(float a, float b)
{
    return memcmp(&a, &b, sizeof a) == 0 || (isnan(a) && isnan(b));
}

static int same_floats(const float* a, const float* b, int count)
{
    for (int i = 0; i < count; i++)
        if (!same_float(a[i], b[i]))
            return 0;
    return 1;
}

MapFile tool_fuzz_loaded_map(void)
{
    MapFile map = {};
    for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++)
        memcpy(map.texture_names[slot], block_texture_names[slot],
               strnlen(block_texture_names[slot], BLOCK_TEXTURE_NAME_SIZE - 1));
    map.stored_count = block_count;
    map.blocks.assign(blocks, blocks + block_count);
    return map;
}

static std::string kept_name(const char* field)
{
    return std::string(field, strnlen(field, BLOCK_TEXTURE_NAME_SIZE - 1));
}

int tool_fuzz_same_map(const MapFile& a, const MapFile& b)
{
    for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++)
        if (kept_name(a.texture_names[slot]) != kept_name(b.texture_names[slot]))
            return 0;
    if (a.blocks.size() != b.blocks.size())
        return 0;
    for (size_t i = 0; i < a.blocks.size(); i++) {
        const Block& p = a.blocks[i];
        const Block& q = b.blocks[i];
        static_assert(sizeof p.x * 3 + sizeof p.u * 2 == BLOCK_FLOATS * sizeof(float), "the floats lead");
        if (!same_floats(p.x, q.x, BLOCK_FLOATS) || memcmp(p.texture, q.texture, sizeof p.texture) != 0 ||
            p.reserved != q.reserved)
            return 0;
    }
    return 1;
}

void tool_fuzz_loaded_mission(LoadedMission* out)
{
    out->count = point_count;
    memcpy(out->points, points, sizeof points);
    memcpy(out->cursors, event_cursor, sizeof out->cursors);
    memcpy(out->messages, message_lines, sizeof out->messages);
}

int tool_fuzz_same_mission(const LoadedMission& a, const LoadedMission& b)
{
    if (a.count != b.count || memcmp(a.cursors, b.cursors, sizeof a.cursors) != 0)
        return 0;
    for (int i = 0; i < a.count; i++) {
        const PointRecord& p = a.points[i];
        const PointRecord& q = b.points[i];
        if (!same_float(p.x, q.x) || !same_float(p.y, q.y) || !same_float(p.z, q.z) ||
            !same_float(p.angle, q.angle) || p.kind != q.kind || p.p1 != q.p1 || p.p2 != q.p2 || p.p3 != q.p3)
            return 0;
    }
    for (int line = 0; line < MESSAGE_LINE_COUNT; line++)
        if (strcmp(a.messages[line], b.messages[line]) != 0)
            return 0;
    return 1;
}

static void write_text(const std::string& name, const std::string& bytes)
{
    fuzz_write(name.c_str(), (const uint8_t*)bytes.data(), bytes.size());
}

void tool_fuzz_write_mission(const char* base, const MissionFile& mission)
{
    std::string name = base;
    write_text(name + ".pd1", point_file_bytes(mission));
    write_text(name + ".msg", message_file_bytes(mission));
    if (mission.has_briefing)
        write_text(name + ".txt", briefing_file_bytes(mission));
    else
        fuzz_remove((name + ".txt").c_str());
}

int tool_fuzz_same_briefing(const MissionFile& a, const MissionFile& b)
{
    if (a.has_briefing != b.has_briefing)
        return 0;
    return !a.has_briefing || (a.picture_1 == b.picture_1 && a.picture_2 == b.picture_2 && a.sky == b.sky &&
                               a.text == b.text);
}
