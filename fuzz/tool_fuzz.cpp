/*
 * Supports fuzz targets that compile a mutated source and check what the game then loads. Compile
 * reports go into a memory stream, and the line numbers parsed from them pick the lines to empty
 * before the next try. After a load, the game's global block and mission tables are copied into
 * plain values, so a later load can be compared with an earlier one. The report stream is shared
 * state: tool_fuzz_begin must open it first, and each compile swaps it out and puts it back.
 */
#include "fuzz/tool_fuzz.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/fuzz.h"
#include "tools/mission/report.h"
#include "world/block.h"

enum { BLOCK_FLOATS = 72 };  // the corners and texture coordinates lead the record

void tool_fuzz_begin(void)
{
    // Opened once and kept for later inputs, which then only reset the counts.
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

// The lines that reports of the source name, "NAME:LINE: error: ...", from 1; none
// when an error names no line.
static std::vector<int> error_lines(const char* source_name, const std::string& reports)
{
    std::vector<int> lines;
    std::string head = std::string(source_name) + ":";
    for (size_t at = 0; at < reports.size();) {
        size_t end = reports.find('\n', at);
        if (end == std::string::npos)
            end = reports.size();
        std::string report = reports.substr(at, end - at);
        // Steps past the newline; after a last report without one this lands beyond the size and
        // ends the loop.
        at = end + 1;
        if (report.find(": error: ") == std::string::npos)
            continue;
        // With the source name "a.txt", "a.txt:12: error: x" gives 12, as strtol stops at the
        // colon; a report with another prefix gives 0.
        long line = report.compare(0, head.size(), head) == 0 ? strtol(report.c_str() + head.size(), nullptr, 10) : 0;
        // One error without a usable line drops those already found, which makes tool_fuzz_compile
        // stop retrying.
        if (line <= 0)
            return {};
        lines.push_back((int)line);
    }
    return lines;
}

static std::string without_lines(const std::string& text, const std::vector<int>& lines)
{
    std::string out;
    int line = 1;
    for (size_t at = 0; at <= text.size(); line++) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            out.append(text, at, end - at);
        if (end < text.size())
            out += '\n';
        at = end + 1;
    }
    return out;
}

int tool_fuzz_compile(const char* source_name, std::string* text, const std::function<int(const std::string&)>& compile)
{
    // Rounds 0 to 3 give up to four compiles with three emptyings between them.
    for (int round = 0;; round++) {
        char* reports = nullptr;
        size_t reports_size = 0;
        FILE* quiet = report_stream;
        report_stream = open_memstream(&reports, &reports_size);
        fuzz_require(report_stream != nullptr, "the reports can be kept");
        int ok = compile(*text);
        // Closing comes before reading, since a memory stream's buffer and size are only settled
        // by a flush or close; the buffer is then ours to free.
        fclose(report_stream);
        report_stream = quiet;
        std::vector<int> lines = error_lines(source_name, std::string(reports, reports_size));
        free(reports);
        // Returns before the text is changed again, so the caller holds exactly what was compiled
        // last.
        if (ok || round == 3 || lines.empty())
            return ok;
        *text = without_lines(*text, lines);
    }
}

// Bitwise, so 0.0 and -0.0 differ although == would call them equal.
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
    // The map starts zeroed and at most size - 1 bytes are copied, so every name stays terminated.
    for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++)
        memcpy(map.texture_names[slot], block_texture_names[slot],
               strnlen(block_texture_names[slot], BLOCK_TEXTURE_NAME_SIZE - 1));
    map.stored_count = block_count;
    map.blocks.assign(blocks, blocks + block_count);
    return map;
}

// Bytes after the terminator, or in the field's last place, don't count.
static std::string kept_name(const char* field)
{
    return std::string(field, strnlen(field, BLOCK_TEXTURE_NAME_SIZE - 1));
}

int tool_fuzz_same_map(const MapFile& a, const MapFile& b)
{
    for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++)
        if (kept_name(a.texture_names[slot]) != kept_name(b.texture_names[slot]))
            return 0;
    // Compares the blocks held; stored_count takes no part.
    if (a.blocks.size() != b.blocks.size())
        return 0;
    for (size_t i = 0; i < a.blocks.size(); i++) {
        const Block& p = a.blocks[i];
        const Block& q = b.blocks[i];
        // The float comparison runs from x through the arrays behind it, so a change in their
        // sizes must stop the build.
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
    // Only the first count points matter; the snapshot copies the whole table, including entries
    // beyond them.
    for (int i = 0; i < a.count; i++) {
        const PointRecord& p = a.points[i];
        const PointRecord& q = b.points[i];
        if (!same_float(p.x, q.x) || !same_float(p.y, q.y) || !same_float(p.z, q.z) ||
            !same_float(p.angle, q.angle) || p.kind != q.kind || p.p1 != q.p1 || p.p2 != q.p2 || p.p3 != q.p3)
            return 0;
    }
    // strcmp ignores leftovers behind a line's terminator.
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
    // Without the removal, a briefing written for an earlier input would be left beside this
    // mission.
    if (mission.has_briefing)
        write_text(name + ".txt", briefing_file_bytes(mission));
    else
        fuzz_remove((name + ".txt").c_str());
}

int tool_fuzz_same_briefing(const MissionFile& a, const MissionFile& b)
{
    if (a.has_briefing != b.has_briefing)
        return 0;
    // Without a briefing on either side, the pictures, sky and text are ignored.
    return !a.has_briefing || (a.picture_1 == b.picture_1 && a.picture_2 == b.picture_2 && a.sky == b.sky &&
                               a.text == b.text);
}
