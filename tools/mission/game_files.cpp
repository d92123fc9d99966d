/*
 * Turns maps and missions held in memory into the bytes of their files, and reads such files back.
 * The writers return a string and leave storing it to the caller; the readers of maps and points
 * take in the whole file and cut the stored count down to the records really there, keeping both
 * figures so that a caller can compare them. Numbers are put together a byte at a time, lowest
 * first, so the host's own byte order plays no part.
 */
#include "tools/mission/game_files.h"

#include <string.h>

#include "tools/mission/report.h"
#include "tools/mission/source_text.h"
#include "world/point.h"

// Keeps the low 16 bits, lowest byte first: 300 is written as 2C 01.
static void put_u16(std::string* bytes, int value)
{
    bytes->push_back((char)(value & 0xFF));
    bytes->push_back((char)((value >> 8) & 0xFF));
}

static void put_u32(std::string* bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes->push_back((char)((value >> shift) & 0xFF));
}

// The float's bits are copied, not converted to a number, so a negative zero stays a negative
// zero.
static void put_float(std::string* bytes, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    put_u32(bytes, bits);
}

// Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more would
// run into the sign bit.
static uint32_t get_u32(const unsigned char* bytes)
{
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
           (uint32_t)bytes[3] << 24;
}

static float get_float(const unsigned char* bytes)
{
    uint32_t bits = get_u32(bytes);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

std::string map_file_bytes(const MapFile& map)
{
    std::string bytes((const char*)map.texture_names, sizeof map.texture_names);
    // The count written is that of the blocks held, not stored_count, so a map read from a cut-off
    // file gets a count that fits its records.
    put_u16(&bytes, (int)map.blocks.size());
    for (const Block& block : map.blocks) {
        // The record is 79 little-endian words: floats, then the seven int32.
        uint32_t words[BLOCK_FILE_RECORD / 4];
        // Leans on Block having the record's layout in memory, with its fields in file order; a
        // field added or moved there changes the file.
        memcpy(words, &block, sizeof words);
        for (uint32_t word : words)
            put_u32(&bytes, word);
    }
    return bytes;
}

std::string point_file_bytes(const MissionFile& mission)
{
    std::string bytes;
    put_u16(&bytes, (int)mission.points.size());
    for (const PointFileRecord& point : mission.points) {
        put_float(&bytes, point.x);
        put_float(&bytes, point.y);
        put_float(&bytes, point.z);
        put_float(&bytes, point.angle);
        // The casts keep the bits: -1 is stored as FF and comes back as -1 through the int8_t
        // casts of point_file_read.
        bytes.push_back((char)point.kind);
        bytes.push_back((char)point.p1);
        bytes.push_back((char)point.p2);
        bytes.push_back((char)point.p3);
    }
    return bytes;
}

std::string message_file_bytes(const MissionFile& mission)
{
    std::string bytes;
    for (const std::string& line : mission.messages)
        bytes += line + "\r\n";
    return bytes;
}

std::string briefing_file_bytes(const MissionFile& mission)
{
    std::string bytes = mission.picture_1 + "\r\n";
    bytes += (mission.picture_2.empty() ? std::string("!") : mission.picture_2) + "\r\n";
    // The sky is a single character, so it has to be 0 to 9; 10 would come out as a colon.
    bytes += (char)('0' + mission.sky);
    bytes += "\r\n";
    for (const std::string& line : mission.text)
        bytes += line + "\r\n";
    return bytes;
}

int map_file_read(const char* path, MapFile* map)
{
    std::string bytes;
    if (!text_read_file(path, &bytes)) {
        report_error(path, "cannot be read");
        return 0;
    }
    if (bytes.size() < BLOCK_FILE_HEADER) {
        report_error(path, "is %d bytes long, shorter than the %d bytes of texture names and count",
                     (int)bytes.size(), BLOCK_FILE_HEADER);
        return 0;
    }
    const unsigned char* data = (const unsigned char*)bytes.data();
    memcpy(map->texture_names, data, sizeof map->texture_names);
    // The count is a signed 16-bit number: FF FF reads as -1, which stays in stored_count and
    // gives no blocks below.
    map->stored_count = (int16_t)(data[BLOCK_FILE_HEADER - 2] | data[BLOCK_FILE_HEADER - 1] << 8);
    // With 700 bytes after the header, whole is 2: a stored count of 5 then gives 2 blocks and 68
    // trailing bytes, a count of 1 gives 1 block and 384.
    size_t whole = (bytes.size() - BLOCK_FILE_HEADER) / BLOCK_FILE_RECORD;
    size_t count = map->stored_count > 0 ? (size_t)map->stored_count : 0;
    if (count > whole)
        count = whole;
    map->blocks.resize(count);
    for (size_t b = 0; b < count; b++) {
        uint32_t words[BLOCK_FILE_RECORD / 4];
        for (int i = 0; i < BLOCK_FILE_RECORD / 4; i++)
            words[i] = get_u32(data + BLOCK_FILE_HEADER + b * BLOCK_FILE_RECORD + 4 * i);
        memcpy(&map->blocks[b], words, sizeof words);
    }
    map->trailing_bytes = (int)(bytes.size() - BLOCK_FILE_HEADER - count * BLOCK_FILE_RECORD);
    return 1;
}

int point_file_read(const char* path, MissionFile* mission)
{
    std::string bytes;
    if (!text_read_file(path, &bytes)) {
        report_error(path, "cannot be read");
        return 0;
    }
    if (bytes.size() < 2) {
        report_error(path, "is %d bytes long, too short for its count", (int)bytes.size());
        return 0;
    }
    const unsigned char* data = (const unsigned char*)bytes.data();
    mission->stored_count = (int16_t)(data[0] | data[1] << 8);
    size_t whole = (bytes.size() - 2) / POINT_FILE_RECORD;
    size_t count = mission->stored_count > 0 ? (size_t)mission->stored_count : 0;
    if (count > whole)
        count = whole;
    mission->points.resize(count);
    for (size_t i = 0; i < count; i++) {
        const unsigned char* record = data + 2 + i * POINT_FILE_RECORD;
        PointFileRecord& point = mission->points[i];
        point.x = get_float(record);
        point.y = get_float(record + 4);
        point.z = get_float(record + 8);
        point.angle = get_float(record + 12);
        point.kind = (int8_t)record[16];
        point.p1 = (int8_t)record[17];
        point.p2 = (int8_t)record[18];
        point.p3 = (int8_t)record[19];
    }
    // Covers a cut-off last record as well as whole records beyond the stored count.
    mission->trailing_bytes = (int)(bytes.size() - 2 - count * POINT_FILE_RECORD);
    return 1;
}

void message_file_read(const char* path, MissionFile* mission)
{
    load_messages(path);
    int lines = 0;
    // The last slot with text sets the length, so empty slots before it are kept and later
    // messages keep their numbers: text in slots 0 and 2 gives three entries.
    for (int line = 0; line < MESSAGE_LINE_COUNT; line++)
        if (message_lines[line][0])
            lines = line + 1;
    mission->messages.clear();
    for (int line = 0; line < lines; line++)
        mission->messages.push_back(message_lines[line]);
}

// One line of the briefing's head, without its line end; 0 at the end of the file.
static int briefing_head_line(const std::string& bytes, size_t* at, std::string* line)
{
    // A file ending in a line end gives no extra empty line, as the position then equals the size;
    // a last line without one runs to the end of the file.
    if (*at >= bytes.size())
        return 0;
    size_t end = bytes.find('\n', *at);
    if (end == std::string::npos)
        end = bytes.size();
    *line = bytes.substr(*at, end - *at);
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    *at = end + 1;
    return 1;
}

int briefing_file_read(const char* path, MissionFile* mission)
{
    std::string bytes;
    // Cleared before the read and left so without a report, since a mission need not have a
    // briefing.
    mission->has_briefing = 0;
    if (!text_read_file(path, &bytes))
        return 0;
    size_t at = 0;
    std::string sky;
    mission->has_briefing = 1;
    briefing_head_line(bytes, &at, &mission->picture_1);
    briefing_head_line(bytes, &at, &mission->picture_2);
    // An empty name stands for no picture in memory; briefing_file_bytes turns it back into the
    // mark.
    if (mission->picture_2.compare(0, 1, "!") == 0)
        mission->picture_2.clear();
    briefing_head_line(bytes, &at, &sky);
    // The game reads the line's first character as the sky and skips the rest.
    mission->sky = !sky.empty() && sky[0] >= '0' && sky[0] <= '9' ? sky[0] - '0' : 0;
    mission->text.clear();
    std::string line;
    while (briefing_head_line(bytes, &at, &line))
        mission->text.push_back(line);
    return 1;
}

std::string file_with_extension(const std::string& path, const char* extension)
{
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/ext" with ".msg" becomes
    // "a.b/ext.msg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}
