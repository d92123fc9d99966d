// The game's mission files as stored, byte for byte: the block file (.bd1), the
// point file (.pd1), the message file (.msg) and the standard briefing (.txt).
// Reading keeps every record of a file, also past the game's limits, so that dump
// and check see what is there; the game's own loaders are what check judges with.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "world/block.h"

enum {
    BLOCK_FILE_HEADER = BLOCK_TEXTURE_COUNT * BLOCK_TEXTURE_NAME_SIZE + 2,  // names, count
    BLOCK_FILE_RECORD = 316,
    POINT_FILE_RECORD = 20,
    BRIEFING_LINE_MAX = 254,   // a picture name line, without its line end
    BRIEFING_TEXT_MAX = 799,   // characters of briefing text the game keeps
    BRIEFING_SHOWN_WIDTH = 44, // characters of a text line the briefing screen shows
    BRIEFING_SHOWN_LINES = 13  // text lines it shows
};

struct MapFile {
    char texture_names[BLOCK_TEXTURE_COUNT][BLOCK_TEXTURE_NAME_SIZE];  // the raw fields
    int stored_count;            // the count field as read
    std::vector<Block> blocks;   // every whole record the file holds, up to the count
    int trailing_bytes;          // bytes after those records
};

// A point record as stored: floats in file units and radians, four signed bytes.
struct PointFileRecord {
    float x, y, z, angle;
    int8_t kind, p1, p2, p3;
};

struct MissionFile {
    int stored_count;                      // the count field as read
    std::vector<PointFileRecord> points;   // every whole record, up to the count
    int trailing_bytes;                    // bytes after those records
    std::vector<std::string> messages;     // lines of the .msg file, without line ends
    int has_briefing;                      // 1 when a briefing (.txt) belongs to it
    std::string picture_1;                 // first briefing picture, data/briefing/NAME.bmp
    std::string picture_2;                 // second picture; empty for none ("!")
    int sky;                               // 0 no sky, 1-9 data/sky/skyN.bmp
    std::vector<std::string> text;         // briefing text, one entry a line
};

// The bytes of a file; the count field is the number of records held.
std::string map_file_bytes(const MapFile& map);
std::string point_file_bytes(const MissionFile& mission);
// Message lines and briefing with CR LF line ends, as the game's own files have them.
std::string message_file_bytes(const MissionFile& mission);
std::string briefing_file_bytes(const MissionFile& mission);

// Reading: 0 with a report when the file cannot be read or has no header.
int map_file_read(const char* path, MapFile* map);
int point_file_read(const char* path, MissionFile* mission);
// The lines of a message file as the game reads them (72 characters a slot, 16
// slots); a missing file gives none. Used beside point_file_read by dump.
void message_file_read(const char* path, MissionFile* mission);
// A standard briefing; a missing file leaves has_briefing 0.
int briefing_file_read(const char* path, MissionFile* mission);

// The file of the same base with another extension: "a/ext.pd1", ".msg" is "a/ext.msg".
std::string file_with_extension(const std::string& path, const char* extension);
