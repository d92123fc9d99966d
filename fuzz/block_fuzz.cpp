// Map files (.bd1) as a modder may hand them over: written to the scratch folder and
// loaded as a mission start does. A refused file leaves the previous map; a loaded
// one gives tables that stay within the block table, buffers made without misuse of
// the device, and answers to a few of the questions the game asks of its blocks.
#include "fuzz/fuzz.h"
#include "platform/headless/headless_gfx.h"
#include "world/block.h"

static void check_tables(void)
{
    fuzz_require(block_count >= 0 && block_count <= BLOCK_MAX, "the block count is within the table");
    for (int cell = 0; cell <= BLOCK_CELL_ALL; cell++) {
        fuzz_require(block_cell_counts[cell] >= 0 && block_cell_counts[cell] <= block_count,
                     "a cell lists at most every block");
        for (int i = 0; i < block_cell_counts[cell]; i++)
            fuzz_require(block_cell_blocks[cell][i] < block_count, "a cell lists loaded blocks");
    }
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        fuzz_require(block_faces_per_texture[i] >= 0 && block_faces_per_texture[i] <= 6 * block_count,
                     "a texture has at most every face");
        fuzz_require((block_vbuffers[i] >= 0) == (block_faces_per_texture[i] > 0),
                     "a texture with faces has its buffer");
        fuzz_require(block_texture_names[i][BLOCK_TEXTURE_NAME_SIZE - 1] == 0, "a texture name ends");
    }
    fuzz_require(headless_gfx_errors == 0, "the buffers are made without misuse of the device");
}

// Points and shots around the first blocks, as the people and bullets make them.
static void ask_queries(void)
{
    for (int b = 0; b < block_count && b < 4; b++) {
        Vec3 centre = {0, 0, 0};
        for (int f = 0; f < 6; f++)
            centre = vec3_add(centre, block_face_centres[b * 6 + f]);
        centre = vec3_scale(centre, 1.0f / 6);
        int face = -1;
        int found = block_find_containing(centre.x, centre.y, centre.z, b, &face);
        fuzz_require(found < block_count && (found < 0 || (face >= 0 && face < 6)),
                     "a containing block and its face are in the tables");
        Vec3 outside = {centre.x + 50, centre.y + 10, centre.z - 50}, hit;
        int hit_face = block_segment_hit(outside, centre, &hit);
        fuzz_require(hit_face >= -1 && hit_face < block_count * 6, "a hit names a face");
        float x = centre.x, y = centre.y, z = centre.z;
        block_slide(centre, x, y, z, outside, b, b % 3);
        block_point_inside(x, y, z);
    }
}

// A 2 x 2 picture beside the map, so that a map naming "wall.bmp" loads a texture.
static const uint8_t wall_picture[] = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file header
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,           // 2 x 2, 24 bits
    0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0  // rows, padded to 8 bytes
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int wall_written;
    if (!wall_written)
        fuzz_write("wall.bmp", wall_picture, sizeof wall_picture);
    wall_written = 1;
    fuzz_write("map.bd1", data, size);
    headless_gfx_errors = 0;
    int count_before = block_count;
    int ok = block_load(fuzz_folder(), "map.bd1");
    if (ok) {
        check_tables();
        ask_queries();
    } else {
        fuzz_require(block_count == count_before, "a refused map leaves the previous one");
    }
    block_release();
    return 0;
}
