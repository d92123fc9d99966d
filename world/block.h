// The block world: the map's solid geometry, at most 160 convex blocks of eight
// corners and six four-cornered faces, loaded from the map's .bd1 file at mission
// start and only read afterwards. Loading derives everything collision and drawing
// need: face normals, centres and planes, the band masks, the bounds and the grid of
// the queries, the face shading and one vertex buffer per texture. The collision
// queries (block_query.cpp) answer every question the game asks about the blocks, in
// world units (a tenth of file units).
#pragma once

#include <stdint.h>

#include "platform/gfx.h"
#include "world/vector.h"

enum {
    BLOCK_MAX = 160,
    BLOCK_FACE_MAX = BLOCK_MAX * 6,   // faces are numbered block x 6 + face (0-5)
    BLOCK_TEXTURE_COUNT = 10,         // the map's textures, texture slots 0-9
    BLOCK_TEXTURE_NAME_SIZE = 31,     // a name of at most 30 characters and its terminator
    BLOCK_CACHE_SLOTS = 800,          // face cache slots per block, owned by the callers
    BLOCK_CELL_ALL = 16,              // block_cell_blocks row of every block
    BLOCK_MASK_WORDS = 3,             // a set of blocks: bit b % 64 of word b / 64
    BLOCK_GRID_SIZE = 32,             // cells of the query grid along x and along z
    BLOCK_FACE_VERTICES = 6,          // two triangles of a triangle list per face
    BLOCK_BAND_MARGIN = 20            // file units (2 world units) a block reaches into the next band
};

// A block as stored in the file and kept in memory (316 bytes, little-endian).
// Corners 0-3 go around the top, corner 4 + k lies below corner k; every face normal
// must point out of the block.
struct Block {
    float x[8], y[8], z[8];   // corners, file units
    float u[24], v[24];       // texture coordinates, entry 4 x face + corner slot
    int32_t texture[6];       // texture number 0-9 per face; any other is not drawn
    int32_t reserved;
};

// Corners of each face in slot order: the order of its u/v entries, its vertices and
// its normal. Faces 0-5 of a box: top, bottom, -z, +x, +z, -x.
extern const int block_face_corners[6][4];

extern char block_texture_names[BLOCK_TEXTURE_COUNT][BLOCK_TEXTURE_NAME_SIZE];
extern int block_count;                                 // valid blocks, 0-160
extern Block blocks[BLOCK_MAX];
extern Vec3 block_face_normals[BLOCK_FACE_MAX];         // unit, outward; by face number
extern Vec3 block_face_centres[BLOCK_FACE_MAX];         // mean of the four corners, world units
extern Plane block_face_planes[BLOCK_FACE_MAX];         // through the centre, world units
extern uint32_t block_face_colours[BLOCK_FACE_MAX];     // 0xFFgggggg, lit by the fixed light
extern float block_extent;  // largest |x| + |y| + |z| of a face centre, for rounding margins
// Bits 0-3: the x (z) bands within BLOCK_BAND_MARGIN of the block's corners.
extern uint8_t block_x_bands[BLOCK_MAX];
extern uint8_t block_z_bands[BLOCK_MAX];
extern float block_x_band_limit, block_z_band_limit;    // world units
// The band masks turned around: for each cell x band x 4 + z band, the blocks whose
// masks hold both bands, in block order; row BLOCK_CELL_ALL lists every block.
extern uint8_t block_cell_blocks[BLOCK_CELL_ALL + 1][BLOCK_MAX];
extern int block_cell_counts[BLOCK_CELL_ALL + 1];
extern uint64_t block_cell_masks[BLOCK_CELL_ALL + 1][BLOCK_MASK_WORDS];  // the same rows as sets

// What the queries' shortcuts (block_query.cpp) derive at load; after block_release
// they, and the cell rows above, are empty, so that the queries find nothing.
// The inside test passes, by rounding, points within this angle (radians; the
// rounding reaches about 5.5e-4, 0.002 at most) of a slanted face's normal line out of
// its centre, and points this near a face centre (world units).
const double BLOCK_RAY_ANGLE = 0.005;
const double BLOCK_RAY_CENTRE = 1e-6;
// A box holding every point that the inside test can pass for a block, rounding and
// all, apart from those near its open rays; -inf..inf where no such box can be proved
// (faces that do not enclose a region, normals that are not unit), empty (low above
// high) when the block holds no point.
struct BlockBounds {
    Vec3 low, high;  // world units
};
extern BlockBounds block_bounds[BLOCK_MAX];
// Per block, bit f when the normal line of slanted face f runs out of the bounds with
// no other face to end it: its points near the line may pass without end.
extern uint8_t block_open_rays[BLOCK_MAX];
// 1 for a normal exactly along an axis, else 0: the inside test against such a face
// is mostly one compare.
extern uint8_t block_face_on_axis[BLOCK_FACE_MAX];
// For a face along an axis, the depth behind its plane from which every point within
// the block's bounds is behind the face (the cosine of the way to the centre is then
// beyond 3.2e-5, far from a right angle); infinite with infinite bounds.
extern float block_face_behind_depth[BLOCK_FACE_MAX];
// A grid over x and z of the finite bounds: each cell holds the blocks whose bounds,
// or open rays, reach into it; a block without finite x or z bounds is in every cell.
// The grid only answers for positions within its extent.
struct BlockGrid {
    float x0, x1, z0, z1;      // extent in world units; empty when x0 > x1
    float x_scale, z_scale;    // cells per world unit
};
extern BlockGrid block_grid;
extern uint64_t block_grid_masks[BLOCK_GRID_SIZE * BLOCK_GRID_SIZE][BLOCK_MASK_WORDS];
extern int block_faces_per_texture[BLOCK_TEXTURE_COUNT];
extern int block_vbuffers[BLOCK_TEXTURE_COUNT];         // by texture number, -1 absent
// Per block and slot, the face that last separated the slot's point from the block.
// Never reset, also not between missions.
extern uint8_t block_face_cache[BLOCK_MAX][BLOCK_CACHE_SLOTS];

// Mission start, after block_release: loads folder + file name (the folder ends with
// a separator), the textures named in it, and every derived table and buffer. A file
// that is missing or broken shows "block data open failed", stops the program and
// leaves the tables as they were; returns 1 when loaded, 0 then.
int block_load(const char* folder, const char* file_name);
// Mission start and exit: releases the block textures and vertex buffers and empties
// the queries' tables.
void block_release(void);
// The six vertices of a face in file units, as the vertex buffers hold them.
void block_face_vertices(int face, GfxVertex out[BLOCK_FACE_VERTICES]);
// The smaller and the larger of two numbers, neither of them not-a-number: plain
// compares for the queries, where fminf and fmaxf are calls.
inline float block_min(float a, float b)
{
    return a < b ? a : b;
}
inline float block_max(float a, float b)
{
    return a > b ? a : b;
}
// Band 0-3 of a coordinate against a band limit: 3 above it, 2 above 0, 1 from minus
// the limit up to 0, 0 below minus the limit. Inline, as the grid index below: every
// query asks them.
inline int block_band(float w, float limit)
{
    if (w > limit)
        return 3;
    if (w > 0)
        return 2;
    if (w >= -limit)
        return 1;
    return 0;
}
// The cell of a world position: x band x 4 + z band.
inline int block_cell(float x, float z)
{
    return block_band(x, block_x_band_limit) * 4 + block_band(z, block_z_band_limit);
}
// Column 0 to BLOCK_GRID_SIZE - 1 of a grid coordinate, clamped; never decreases as
// the coordinate grows. A column runs along z, a row along x.
inline int block_grid_index(float w, float origin, float scale)
{
    float column = (w - origin) * scale;
    if (!(column > 0))
        return 0;
    if (column >= BLOCK_GRID_SIZE - 1)
        return BLOCK_GRID_SIZE - 1;
    return (int)column;
}
inline int block_grid_column(float x)
{
    return block_grid_index(x, block_grid.x0, block_grid.x_scale);
}
inline int block_grid_row(float z)
{
    return block_grid_index(z, block_grid.z0, block_grid.z_scale);
}
// The grid cells that hold every position whose x and z lie within half of room of the
// segment from a to b: the columns *first to *last, and in each column c the rows
// rows[c][0] to rows[c][1]. Rounding stays far below room for room above 1e-5 of the
// coordinates.
void block_grid_strip(const Vec3& a, const Vec3& b, float room, int rows[BLOCK_GRID_SIZE][2],
                      int* first, int* last);

// Collision queries, world units. A face number is block x 6 + face.
// 1 when the point is inside some block.
int block_point_inside(float x, float y, float z);
// The highest-numbered block holding the point, or -1; *face (when given) gets the
// face the point came in through, as remembered in the cache slot (0-799; any other
// slot finds nothing).
int block_find_containing(float x, float y, float z, int slot, int* face);
// The nearest face the segment enters (leaving a block does not count), or -1; the
// crossing goes to *hit when given and found. Equal distances keep the first face.
int block_segment_hit(const Vec3& a, const Vec3& b, Vec3* hit);
// 1 when the segment enters any block.
int block_segment_blocked(const Vec3& a, const Vec3& b);
// When the test point (a body point of the mover) is inside a block, pushes the
// position (x, y, z) moved from old back out and along the face it came in through
// and returns 1; else returns 0 and changes nothing. Height mode 0 keeps the new
// height, 1 lets it sink but not rise above the moved height, 2 keeps the moved height.
int block_slide(const Vec3& test, float& x, float& y, float& z, const Vec3& old, int slot,
                int height_mode);
