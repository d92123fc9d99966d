// Map sources (.map): the blocks of a map as readable text, compiled into the game's
// block file (.bd1) and dumped back from any block file.
//
//   texture NAME FILE [tile=T]   the next of the ten texture slots (FILE relative to
//   texture -                    the map's folder); "-" leaves a slot empty
//   box   X0 Y0 Z0 X1 Y1 Z1 TEXTURES
//   wedge X0 Y0 Z0 X1 Y1 Z1 DIR TEXTURES        slope from the ground up to Y1 at DIR
//   ramp  X0 Y0 Z0 X1 Y1 Z1 DIR LOW TEXTURES    top from LOW up to Y1 at DIR
//   block X Y Z (eight corners) TEXTURES        corners in the game's order
//   uv FACE U0 V0 U1 V1 U2 V2 U3 V3             the previous block's face, by hand
//
// TEXTURES is one texture for every face, then FACE=TEXTURE for the faces that
// differ (top, bottom, south, east, north, west; none for a face that is not
// drawn); a block may end with reserved=N. Lengths are world units, y up, north +z,
// east +x. Texture coordinates come from the world position of each corner, one
// repeat every T units (4 unless the texture says), so that textures tile alike on
// every face and run on across neighbouring blocks.
#pragma once

#include <string>
#include <vector>

#include "tools/mission/game_files.h"

enum { MAP_TILE_DEFAULT = 4 };  // world units a texture spans unless its line says

// A source's blocks with the source line of each, for reports.
struct MapSource {
    MapFile file;
    std::vector<int> block_lines;
};

// Compiles a source's text; reports name the source file and line. 1 when there
// were no errors.
int map_source_compile(const char* source_name, const std::string& text, MapSource* out);
// The source text of a block file, which compiles back to the same bytes; what a
// source cannot hold (bytes after a texture name, data after the blocks, blocks past
// the 160 the game reads, the payload of a not-a-number) is reported as a warning
// under the file's name, and the source then holds what the game reads.
std::string map_source_dump(const MapFile& map, const char* file_name);

// The corners of the shapes from bounds in file units, given in any order; faces
// untextured (texture 0) and without texture coordinates.
Block map_box(float x0, float y0, float z0, float x1, float y1, float z1);
// direction: index into direction_names; low: the top's height at the low side.
// A wedge's slope is two faces in one plane: the top and the face of the low side.
Block map_wedge(float x0, float y0, float z0, float x1, float y1, float z1, int direction);
Block map_ramp(float x0, float y0, float z0, float x1, float y1, float z1, int direction,
               float low);
// Texture coordinates of a face from its corners, one repeat every tile world units:
// u runs to the right and v downward as the face is seen from outside.
void map_face_uv(const Block& block, int face, double tile, float u[4], float v[4]);
