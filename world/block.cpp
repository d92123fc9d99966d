#include "world/block.h"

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
int block_faces_per_texture[BLOCK_TEXTURE_COUNT];
int block_vbuffers[BLOCK_TEXTURE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
uint8_t block_face_cache[BLOCK_MAX][BLOCK_CACHE_SLOTS];

int block_band(float w, float limit)
{
    if (w > limit)
        return 3;
    if (w > 0)
        return 2;
    if (w >= -limit)
        return 1;
    return 0;
}

int block_cell(float x, float z)
{
    return block_band(x, block_x_band_limit) * 4 + block_band(z, block_z_band_limit);
}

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

void block_release(void)
{
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++)
        texture_release(i);
    block_release_buffers();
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

static uint8_t block_band_mask(const float* corners, float limit)
{
    int lowest = 3, highest = 0;
    for (int corner = 0; corner < 8; corner++) {
        int band = block_band(corners[corner], limit);
        if (band < lowest)
            lowest = band;
        if (band > highest)
            highest = band;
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
        for (int b = 0; b < block_count; b++)
            if (cell == BLOCK_CELL_ALL ||
                ((block_x_bands[b] >> (cell / 4) & 1) && (block_z_bands[b] >> (cell % 4) & 1)))
                block_cell_blocks[cell][count++] = (uint8_t)b;
        block_cell_counts[cell] = count;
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
    block_build_faces();
    block_build_bands();
    block_build_shading();
    block_build_vbuffers();
    return 1;
}
