#include "world/block.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "render/device.h"
#include "shell/shell.h"
#include "world/path.h"

enum {
    BLOCK_RECORD_SIZE = 316,
    BLOCK_COUNT_OFFSET = BLOCK_TEXTURE_COUNT * BLOCK_TEXTURE_NAME_SIZE,  // 310
    BLOCK_HEADER_SIZE = BLOCK_COUNT_OFFSET + 2,
    BLOCK_FILE_MAX = BLOCK_HEADER_SIZE + BLOCK_MAX * BLOCK_RECORD_SIZE,
    BLOCK_PATH_SIZE = 512
};

static_assert(sizeof(Block) == BLOCK_RECORD_SIZE, "a block is stored as it is in the file");

const int block_face_corners[6][4] = {
    {3, 2, 1, 0},  // top
    {4, 5, 6, 7},  // bottom
    {0, 1, 5, 4},  // low z side
    {1, 2, 6, 5},  // high x side
    {2, 3, 7, 6},  // high z side
    {3, 0, 4, 7},  // low x side
};

char block_texture_names[BLOCK_TEXTURE_COUNT][BLOCK_TEXTURE_NAME_SIZE];
int block_count;
Block blocks[BLOCK_MAX];
Vec3 block_face_normals[BLOCK_FACE_MAX];
Vec3 block_face_centres[BLOCK_FACE_MAX];
Plane block_face_planes[BLOCK_FACE_MAX];
uint32_t block_face_colours[BLOCK_FACE_MAX];
float block_extent;
uint8_t block_x_bands[BLOCK_MAX];
uint8_t block_z_bands[BLOCK_MAX];
float block_x_band_limit, block_z_band_limit;
uint8_t block_cell_blocks[BLOCK_CELL_ALL + 1][BLOCK_MAX];
int block_cell_counts[BLOCK_CELL_ALL + 1];
uint64_t block_cell_masks[BLOCK_CELL_ALL + 1][BLOCK_MASK_WORDS];
BlockBounds block_bounds[BLOCK_MAX];
uint8_t block_open_rays[BLOCK_MAX];
uint8_t block_face_on_axis[BLOCK_FACE_MAX];
float block_face_behind_depth[BLOCK_FACE_MAX];
BlockGrid block_grid = {1, 0, 1, 0, 1, 1};
uint64_t block_grid_masks[BLOCK_GRID_SIZE * BLOCK_GRID_SIZE][BLOCK_MASK_WORDS];
int block_faces_per_texture[BLOCK_TEXTURE_COUNT];
int block_vbuffers[BLOCK_TEXTURE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
uint8_t block_face_cache[BLOCK_MAX][BLOCK_CACHE_SLOTS];

static Vec3 block_corner(const Block& block, int corner)
{
    return {block.x[corner], block.y[corner], block.z[corner]};
}

static uint32_t read_le32(const uint8_t* bytes)
{
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
           (uint32_t)bytes[3] << 24;
}

static void block_decode(const uint8_t* record, Block* block)
{
    uint32_t words[BLOCK_RECORD_SIZE / 4];
    for (int i = 0; i < BLOCK_RECORD_SIZE / 4; i++)
        words[i] = read_le32(record + 4 * i);
    memcpy(block, words, sizeof *block);
}

// A corner that is not a number, or one so far out that the cross products of the
// face normals overflow, would make a block that holds every point. No map comes
// near this bound (file units).
static int block_corners_in_range(const Block& block)
{
    const float limit = 1e9f;
    for (int corner = 0; corner < 8; corner++)
        if (!(fabsf(block.x[corner]) <= limit && fabsf(block.y[corner]) <= limit &&
              fabsf(block.z[corner]) <= limit))
            return 0;
    return 1;
}

static int block_load_failed(void)
{
    message_box("error", "block data open failed");
    running = 0;
    return 0;
}

static void block_release_buffers(void)
{
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        if (block_vbuffers[i] >= 0)
            gfx_vbuffer_release(block_vbuffers[i]);
        block_vbuffers[i] = -1;
    }
}

// The queries walk the cell rows and the grid: emptied, they find nothing.
static void block_clear_queries(void)
{
    memset(block_cell_blocks, 0, sizeof block_cell_blocks);
    memset(block_cell_counts, 0, sizeof block_cell_counts);
    memset(block_cell_masks, 0, sizeof block_cell_masks);
    memset(block_bounds, 0, sizeof block_bounds);
    memset(block_open_rays, 0, sizeof block_open_rays);
    memset(block_face_on_axis, 0, sizeof block_face_on_axis);
    memset(block_face_behind_depth, 0, sizeof block_face_behind_depth);
    memset(block_grid_masks, 0, sizeof block_grid_masks);
    block_grid = {1, 0, 1, 0, 1, 1};
}

void block_release(void)
{
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++)
        texture_release(i);
    block_release_buffers();
    block_clear_queries();
}

static void block_load_textures(const char* folder)
{
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        char path[BLOCK_PATH_SIZE];
        if (block_texture_names[i][0] && path_join(path, sizeof path, folder, block_texture_names[i]))
            texture_load(i, path, 4);
        else
            texture_release(i);
    }
}

// A face whose first three corners lie on one line takes its normal from the last
// three instead.
static void block_build_faces(void)
{
    block_extent = 0;
    for (int b = 0; b < block_count; b++) {
        for (int f = 0; f < 6; f++) {
            Vec3 p[4];
            for (int k = 0; k < 4; k++)
                p[k] = block_corner(blocks[b], block_face_corners[f][k]);
            Vec3 normal;
            if (points_not_collinear(p[0], p[1], p[2]))
                tri_normal(normal, p[2], p[1], p[0]);
            else
                tri_normal(normal, p[3], p[2], p[1]);
            vec3_normalize(normal);
            Vec3 sum = vec3_add(vec3_add(vec3_add(p[0], p[1]), p[2]), p[3]);
            Vec3 centre = vec3_scale(vec3_scale(sum, 0.25f), 0.1f);
            int face = b * 6 + f;
            block_face_normals[face] = normal;
            block_face_centres[face] = centre;
            block_face_planes[face] = plane_from_point_normal(centre, normal);
            block_extent = fmaxf(block_extent, fabsf(centre.x) + fabsf(centre.y) + fabsf(centre.z));
        }
    }
}

// A block is listed in every band within BLOCK_BAND_MARGIN of its corners, not only
// those its corners span. A body point tracked through the face cache must have been
// tested against a block before it enters it, or the cache would still hold a face
// from long ago and the body would slide along the wrong one; without the margin a
// point coming from the next band, across a face that lies on a band boundary, met
// the block only once it was inside and stuck there for good.
static uint8_t block_band_mask(const float* corners, float limit)
{
    int lowest = 3, highest = 0;
    for (int corner = 0; corner < 8; corner++) {
        int low = block_band(corners[corner] - BLOCK_BAND_MARGIN, limit);
        int high = block_band(corners[corner] + BLOCK_BAND_MARGIN, limit);
        if (low < lowest)
            lowest = low;
        if (high > highest)
            highest = high;
    }
    return (uint8_t)(((1 << (highest + 1)) - 1) & ~((1 << lowest) - 1));
}

// The limits are the mean distance of the corners from the x and z axes, so that the
// four bands split the map into parts holding similar numbers of blocks.
static void block_build_bands(void)
{
    float x_sum = 0, z_sum = 0;
    for (int b = 0; b < block_count; b++) {
        for (int corner = 0; corner < 8; corner++) {
            x_sum += fabsf(blocks[b].x[corner]) * 0.125f;
            z_sum += fabsf(blocks[b].z[corner]) * 0.125f;
        }
    }
    float x_limit = block_count > 0 ? x_sum / block_count : 0;
    float z_limit = block_count > 0 ? z_sum / block_count : 0;
    for (int b = 0; b < block_count; b++) {
        block_x_bands[b] = block_band_mask(blocks[b].x, x_limit);
        block_z_bands[b] = block_band_mask(blocks[b].z, z_limit);
    }
    block_x_band_limit = x_limit * 0.1f;
    block_z_band_limit = z_limit * 0.1f;

    // The queries then walk only the blocks of a position's cell.
    for (int cell = 0; cell <= BLOCK_CELL_ALL; cell++) {
        int count = 0;
        for (int b = 0; b < block_count; b++) {
            if (cell == BLOCK_CELL_ALL ||
                ((block_x_bands[b] >> (cell / 4) & 1) && (block_z_bands[b] >> (cell % 4) & 1))) {
                block_cell_blocks[cell][count++] = (uint8_t)b;
                block_cell_masks[cell][b / 64] |= 1ull << (b % 64);
            }
        }
        block_cell_counts[cell] = count;
    }
}

// The inside test passes a point for a block when the way from the point to each
// face centre makes an angle of at most 1.570796 with the face normal. Exactly, that
// is the region behind all six face planes; rounded, two more kinds of points pass:
// those straight out from a slanted face's centre, whose cosine rounds below -1 (an
// angle of 0), and those within 1e-19 of a centre, where the length underflows. The
// bounds hold all three with room to spare, but for the rays that no face ends (the
// open rays, tested apart); they are worked out in double precision.
static const double BOUND_SLANT = 1e-5;    // a face passes points in front of its plane
                                           // by less than this share of their way to
                                           // its centre (the rounding is below 1e-6)
static const double BOUND_NO_NORMAL = 1e-9;  // a face with a normal this short passes
                                             // no point: its cosines stay near 0

static double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static void cross3(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

static double length3(const double* v)
{
    return sqrt(dot3(v, v));
}

// The region where every face passes a point by its plane. A direction that is a mix
// of three normals with weights of at least 0 bounds it: the weighted sum of the
// three plane bounds. Each face's bound grows by BOUND_SLANT with the point's
// distance from the block's middle, so the six directions give a largest distance
// first and then the box. 0 when some direction has no such mix (the faces leave the
// region open) or the growth would not be bounded.
static int bound_planes(const double n[6][3], const double c[6][3], double low[3], double high[3])
{
    double middle[3] = {0, 0, 0};
    for (int f = 0; f < 6; f++)
        for (int i = 0; i < 3; i++)
            middle[i] += c[f][i] / 6;
    double limit[6], reach = 0;
    for (int f = 0; f < 6; f++) {
        double offset[3] = {c[f][0] - middle[0], c[f][1] - middle[1], c[f][2] - middle[2]};
        double distance = length3(offset);
        limit[f] = dot3(n[f], offset) + BOUND_SLANT * distance;
        reach = fmax(reach, distance);
    }
    double side[6], growth = 0;  // side e bounds +x, -x, +y, -y, +z, -z
    for (int e = 0; e < 6; e++) {
        double direction[3] = {0, 0, 0};
        direction[e / 2] = e % 2 ? -1 : 1;
        double best = INFINITY, best_growth = 0;
        for (int f0 = 0; f0 < 6; f0++)
            for (int f1 = f0 + 1; f1 < 6; f1++)
                for (int f2 = f1 + 1; f2 < 6; f2++) {
                    const int faces[3] = {f0, f1, f2};
                    double across[3][3];
                    cross3(n[f1], n[f2], across[0]);
                    cross3(n[f2], n[f0], across[1]);
                    cross3(n[f0], n[f1], across[2]);
                    double det = dot3(n[f0], across[0]);
                    if (fabs(det) < 1e-6)
                        continue;
                    double weights[3], value = 0, total = 0;
                    double rest[3] = {direction[0], direction[1], direction[2]};
                    int usable = 1;
                    for (int k = 0; k < 3; k++) {
                        weights[k] = dot3(direction, across[k]) / det;
                        usable &= weights[k] > -1e-9;
                        weights[k] = fmax(weights[k], 0);
                        value += weights[k] * limit[faces[k]];
                        total += weights[k];
                        for (int i = 0; i < 3; i++)
                            rest[i] -= weights[k] * n[faces[k]][i];
                    }
                    if (!usable)
                        continue;
                    // What the mix misses of the direction, and rounding here.
                    double grows = BOUND_SLANT * total + length3(rest) + 1e-12 * (total + 1);
                    if (value + grows * (reach + 1) < best) {
                        best = value + grows * (reach + 1);
                        side[e] = value;
                        best_growth = grows;
                    }
                }
        if (best == INFINITY)
            return 0;
        growth = fmax(growth, best_growth);
    }
    if (growth * sqrt(3.0) >= 0.5)
        return 0;
    double square = 0;
    for (int i = 0; i < 3; i++) {
        double most = fmax(fmax(side[2 * i], side[2 * i + 1]), 0);
        square += most * most;
    }
    double farthest = sqrt(square) / (1 - sqrt(3.0) * growth);
    for (int i = 0; i < 3; i++) {
        high[i] = middle[i] + side[2 * i] + growth * farthest;
        low[i] = middle[i] - side[2 * i + 1] - growth * farthest;
    }
    return 1;
}

// The points that a slanted face f passes by rounding lie near the ray out from its
// centre along its normal. Another face g ends the ray where the ray's points are in
// front of g's plane and too far from g's own ray. Grows the box by the ray up to the
// nearest such end; 0 when no face ends it: the ray is open.
static int bound_cone(const double n[6][3], const double c[6][3], const double lengths[6],
                      const int slanted[6], int f, double low[3], double high[3])
{
    double unit[3] = {n[f][0] / lengths[f], n[f][1] / lengths[f], n[f][2] / lengths[f]};
    double end = INFINITY;
    for (int g = 0; g < 6; g++) {
        if (g == f)
            continue;
        double gap[3] = {c[f][0] - c[g][0], c[f][1] - c[g][1], c[f][2] - c[g][2]};
        double apart = length3(gap);
        double leaving = dot3(unit, n[g]) - BLOCK_RAY_ANGLE * lengths[g] - BOUND_SLANT;
        if (leaving < 0.01)
            continue;
        double reach = fmax(fmax(BOUND_SLANT * apart - dot3(n[g], gap), 0) / leaving,
                            apart + BLOCK_RAY_CENTRE);
        if (slanted[g]) {
            double turned = cos(BLOCK_RAY_ANGLE) - dot3(unit, n[g]) / lengths[g] - BLOCK_RAY_ANGLE;
            if (turned < 0.01)
                continue;
            reach = fmax(reach, 2 * apart / turned);
        }
        end = fmin(end, reach);
    }
    if (end == INFINITY)
        return 0;
    for (int i = 0; i < 3; i++) {
        low[i] = fmin(low[i], c[f][i] + fmin(0, end * (unit[i] - BLOCK_RAY_ANGLE)));
        high[i] = fmax(high[i], c[f][i] + fmax(0, end * (unit[i] + BLOCK_RAY_ANGLE)));
    }
    return 1;
}

// The float just outside a double bound.
static float bound_down(double value)
{
    float rounded = (float)value;
    return rounded > value ? nextafterf(rounded, -INFINITY) : rounded;
}

static float bound_up(double value)
{
    float rounded = (float)value;
    return rounded < value ? nextafterf(rounded, INFINITY) : rounded;
}

static void block_build_bounds(int b)
{
    double n[6][3], c[6][3], lengths[6];
    int slanted[6], unit = 1;
    for (int f = 0; f < 6; f++) {
        int face = b * 6 + f;
        const Vec3& normal = block_face_normals[face];
        const Vec3& centre = block_face_centres[face];
        const float along[3] = {normal.x, normal.y, normal.z};
        int zeros = 0, axis = 0;
        for (int i = 0; i < 3; i++) {
            n[f][i] = along[i];
            if (along[i] == 0)
                zeros++;
            else
                axis = i;
        }
        c[f][0] = centre.x;
        c[f][1] = centre.y;
        c[f][2] = centre.z;
        int on_axis = zeros == 2 && fabsf(along[axis]) == 1;
        block_face_on_axis[face] = (uint8_t)on_axis;
        slanted[f] = !on_axis;
        lengths[f] = length3(n[f]);
        unit &= fabs(lengths[f] - 1) <= 1e-6;
        block_face_behind_depth[face] = INFINITY;
    }
    for (int f = 0; f < 6; f++) {
        if (fmax(fmax(fabs(n[f][0]), fabs(n[f][1])), fabs(n[f][2])) <= BOUND_NO_NORMAL) {
            block_bounds[b] = {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
            return;
        }
    }
    double low[3], high[3];
    if (!unit || !bound_planes(n, c, low, high)) {
        block_bounds[b] = {{-INFINITY, -INFINITY, -INFINITY}, {INFINITY, INFINITY, INFINITY}};
        return;
    }
    for (int f = 0; f < 6; f++)
        if (slanted[f] && !bound_cone(n, c, lengths, slanted, f, low, high))
            block_open_rays[b] |= (uint8_t)(1 << f);
    for (int f = 0; f < 6; f++) {
        for (int i = 0; i < 3; i++) {
            low[i] = fmin(low[i], c[f][i] - BLOCK_RAY_CENTRE);
            high[i] = fmax(high[i], c[f][i] + BLOCK_RAY_CENTRE);
        }
    }
    // Room for the rounding of the sums above.
    for (int i = 0; i < 3; i++) {
        double room = 1e-9 * (fabs(low[i]) + fabs(high[i]) + 1);
        low[i] -= room;
        high[i] += room;
    }
    block_bounds[b] = {{bound_down(low[0]), bound_down(low[1]), bound_down(low[2])},
                       {bound_up(high[0]), bound_up(high[1]), bound_up(high[2])}};
    // The farthest corner of the bounds from each centre; a block far smaller than the
    // rounding of a length is left to the angle test.
    const BlockBounds& box = block_bounds[b];
    const float box_low[3] = {box.low.x, box.low.y, box.low.z};
    const float box_high[3] = {box.high.x, box.high.y, box.high.z};
    for (int f = 0; f < 6; f++) {
        double square = 0;
        for (int i = 0; i < 3; i++) {
            double most = fmax(fabs(box_high[i] - c[f][i]), fabs(box_low[i] - c[f][i]));
            square += most * most;
        }
        double farthest = sqrt(square);
        if (farthest > 1e-10)
            block_face_behind_depth[b * 6 + f] = bound_up(3.2e-5 * 1.00001 * farthest);
    }
}

static int bounds_finite(float low, float high)
{
    return low <= high && low > -INFINITY && high < INFINITY;
}

static float grid_scale(float low, float high)
{
    double scale = BLOCK_GRID_SIZE / ((double)high - low);
    return scale > 0 && scale < FLT_MAX ? (float)scale : 1;
}

void block_grid_strip(const Vec3& a, const Vec3& b, float room, int rows[BLOCK_GRID_SIZE][2],
                      int* first, int* last)
{
    float x0 = block_min(a.x, b.x) - room, x1 = block_max(a.x, b.x) + room;
    float z0 = block_min(a.z, b.z) - room, z1 = block_max(a.z, b.z) + room;
    *first = block_grid_column(x0);
    *last = block_grid_column(x1);
    // Within one column, or spanning less than room in x, the segment's rows run from
    // end to end; else z changes along its line by slope per unit of x.
    float across_x = b.x - a.x;
    if (*first == *last || fabsf(across_x) < room) {
        for (int column = *first; column <= *last; column++) {
            rows[column][0] = block_grid_row(z0);
            rows[column][1] = block_grid_row(z1);
        }
        return;
    }
    // On the line, z at each column boundary, taken room further either way in x: the
    // rows of a column lie between those of its two boundaries, grown by room.
    float slope = (b.z - a.z) / across_x, width = 1 / block_grid.x_scale;
    float spread = fabsf(slope) * room + room;
    int low_row = block_grid_row(block_max(z0, a.z + (x0 - a.x) * slope - spread));
    int high_row = block_grid_row(block_min(z1, a.z + (x0 - a.x) * slope + spread));
    for (int column = *first; column <= *last; column++) {
        float right = column == *last ? x1 : block_grid.x0 + (column + 1) * width;
        float z_right = a.z + (right - a.x) * slope;
        int next_low = block_grid_row(block_max(z0, z_right - spread));
        int next_high = block_grid_row(block_min(z1, z_right + spread));
        rows[column][0] = low_row < next_low ? low_row : next_low;
        rows[column][1] = high_row > next_high ? high_row : next_high;
        low_row = next_low;
        high_row = next_high;
    }
}

static void grid_add(int column, int row, int b)
{
    block_grid_masks[column * BLOCK_GRID_SIZE + row][b / 64] |= 1ull << (b % 64);
}

// An open ray's points within the grid lie within the ray angle of its normal line, up
// to the length where the line, turning out by the ray angle, can have left the grid.
// A ray nearly straight up or down may stay above the grid: then every cell.
static void grid_add_ray(int b, int f)
{
    const Vec3& centre = block_face_centres[b * 6 + f];
    const Vec3& normal = block_face_normals[b * 6 + f];
    double farthest = 0;
    const float xs[2] = {block_grid.x0, block_grid.x1}, zs[2] = {block_grid.z0, block_grid.z1};
    for (float x : xs)
        for (float z : zs)
            farthest = fmax(farthest, hypot(x - (double)centre.x, z - (double)centre.z));
    double across = hypot(normal.x, normal.z) - BLOCK_RAY_ANGLE;
    double length = (farthest + 1) / across;
    if (across < BLOCK_RAY_ANGLE || !(length < 1e7)) {
        for (int column = 0; column < BLOCK_GRID_SIZE; column++)
            for (int row = 0; row < BLOCK_GRID_SIZE; row++)
                grid_add(column, row, b);
        return;
    }
    Vec3 end = vec3_add(centre, vec3_scale(normal, (float)length));
    float room = (float)(2 * (BLOCK_RAY_ANGLE * length + BLOCK_RAY_CENTRE) + 1e-3);
    int rows[BLOCK_GRID_SIZE][2], first, last;
    block_grid_strip(centre, end, room, rows, &first, &last);
    for (int column = first; column <= last; column++)
        for (int row = rows[column][0]; row <= rows[column][1]; row++)
            grid_add(column, row, b);
}

// The grid spans the finite bounds of the map; each block goes into the cells its
// bounds reach, found with the grid's own index, so that a position within a block's
// bounds always finds the block in its cell, and into those its open rays cross.
static void block_build_grid(void)
{
    BlockGrid& grid = block_grid;
    grid.x0 = grid.z0 = INFINITY;
    grid.x1 = grid.z1 = -INFINITY;
    for (int b = 0; b < block_count; b++) {
        const BlockBounds& box = block_bounds[b];
        if (bounds_finite(box.low.x, box.high.x)) {
            grid.x0 = fminf(grid.x0, box.low.x);
            grid.x1 = fmaxf(grid.x1, box.high.x);
        }
        if (bounds_finite(box.low.z, box.high.z)) {
            grid.z0 = fminf(grid.z0, box.low.z);
            grid.z1 = fmaxf(grid.z1, box.high.z);
        }
    }
    if (!(grid.x0 <= grid.x1 && grid.z0 <= grid.z1)) {
        block_grid = {1, 0, 1, 0, 1, 1};
        return;
    }
    grid.x_scale = grid_scale(grid.x0, grid.x1);
    grid.z_scale = grid_scale(grid.z0, grid.z1);
    for (int b = 0; b < block_count; b++) {
        const BlockBounds& box = block_bounds[b];
        if (box.low.x > box.high.x || box.low.y > box.high.y || box.low.z > box.high.z)
            continue;
        int first = 0, last = BLOCK_GRID_SIZE - 1, first_row = 0, last_row = BLOCK_GRID_SIZE - 1;
        if (bounds_finite(box.low.x, box.high.x)) {
            first = block_grid_column(box.low.x);
            last = block_grid_column(box.high.x);
        }
        if (bounds_finite(box.low.z, box.high.z)) {
            first_row = block_grid_row(box.low.z);
            last_row = block_grid_row(box.high.z);
        }
        for (int column = first; column <= last; column++)
            for (int row = first_row; row <= last_row; row++)
                grid_add(column, row, b);
        for (int f = 0; f < 6; f++)
            if (block_open_rays[b] >> f & 1)
                grid_add_ray(b, f);
    }
}

// One fixed light from above and to the side: a face turned straight toward it gets
// grey 255, one turned straight away 130.
static void block_build_shading(void)
{
    Vec3 light = {6, -10, 2};
    vec3_normalize(light);
    for (int face = 0; face < block_count * 6; face++) {
        double degrees = (double)vec3_angle(light, block_face_normals[face]) * (double)57.29579f;
        uint32_t grey = 255 - (int)((180.0 - degrees) * (double)0.7f);
        block_face_colours[face] = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
}

void block_face_vertices(int face, GfxVertex out[BLOCK_FACE_VERTICES])
{
    static const int slots[BLOCK_FACE_VERTICES] = {0, 1, 2, 0, 2, 3};
    const Block& block = blocks[face / 6];
    int f = face % 6;
    for (int i = 0; i < BLOCK_FACE_VERTICES; i++) {
        int slot = slots[i];
        int corner = block_face_corners[f][slot];
        out[i] = {block.x[corner], block.y[corner], block.z[corner], block_face_colours[face],
                  block.u[4 * f + slot], block.v[4 * f + slot]};
    }
}

// Drawing is then one call per texture: its faces in block and face order.
static void block_build_vbuffers(void)
{
    block_release_buffers();
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        int faces = 0;
        for (int face = 0; face < block_count * 6; face++)
            if (blocks[face / 6].texture[face % 6] == i)
                faces++;
        block_faces_per_texture[i] = faces;
        if (faces == 0)
            continue;
        int buffer = gfx_vbuffer_create(faces * BLOCK_FACE_VERTICES);
        GfxVertex* vertices = buffer >= 0 ? gfx_vbuffer_lock(buffer) : nullptr;
        if (!vertices) {
            if (buffer >= 0)
                gfx_vbuffer_release(buffer);
            continue;
        }
        for (int face = 0; face < block_count * 6; face++) {
            if (blocks[face / 6].texture[face % 6] != i)
                continue;
            block_face_vertices(face, vertices);
            vertices += BLOCK_FACE_VERTICES;
        }
        gfx_vbuffer_unlock(buffer);
        block_vbuffers[i] = buffer;
    }
}

int block_load(const char* folder, const char* file_name)
{
    static uint8_t data[BLOCK_FILE_MAX];
    char path[BLOCK_PATH_SIZE];
    FILE* file = path_join(path, sizeof path, folder, file_name) ? path_open_read(path) : nullptr;
    if (!file)
        return block_load_failed();
    size_t size = fread(data, 1, sizeof data, file);
    fclose(file);

    // Everything is checked before the tables change: a refused file leaves the
    // previous map in place.
    if (size < BLOCK_HEADER_SIZE)
        return block_load_failed();
    int count = (int16_t)(data[BLOCK_COUNT_OFFSET] | data[BLOCK_COUNT_OFFSET + 1] << 8);
    if (count < 0)
        return block_load_failed();
    if (count > BLOCK_MAX)
        count = BLOCK_MAX;
    // A file that ends early keeps its whole records; a cut one is dropped.
    int whole_records = (int)((size - BLOCK_HEADER_SIZE) / BLOCK_RECORD_SIZE);
    if (count > whole_records)
        count = whole_records;
    for (int b = 0; b < count; b++) {
        Block block;
        block_decode(data + BLOCK_HEADER_SIZE + b * BLOCK_RECORD_SIZE, &block);
        if (!block_corners_in_range(block))
            return block_load_failed();
    }

    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        memcpy(block_texture_names[i], data + i * BLOCK_TEXTURE_NAME_SIZE, BLOCK_TEXTURE_NAME_SIZE);
        block_texture_names[i][BLOCK_TEXTURE_NAME_SIZE - 1] = 0;
    }
    block_count = count;
    for (int b = 0; b < count; b++)
        block_decode(data + BLOCK_HEADER_SIZE + b * BLOCK_RECORD_SIZE, &blocks[b]);

    block_load_textures(folder);
    block_clear_queries();
    block_build_faces();
    block_build_bands();
    for (int b = 0; b < block_count; b++)
        block_build_bounds(b);
    block_build_grid();
    block_build_shading();
    block_build_vbuffers();
    return 1;
}
