// The .bd1 loader and the tables it derives: normals, centres, planes, band masks,
// shading, vertex buffers and textures.
#include "world/block.h"

#include <math.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/device.h"
#include "tests/support/block_test_fixture.h"

namespace {

class BlockTest : public BlockFixture {
protected:
    // Writes the map file and loads it.
    int load_file(const std::string& bytes, const char* file_name = "temp.bd1")
    {
        fixture_write(folder + file_name, bytes);
        return block_load(folder.c_str(), file_name);
    }
    int load_blocks(const std::vector<Block>& map, const char* const* names = nullptr)
    {
        return load_file(block_fixture_file(map.data(), (int)map.size(), (int)map.size(), names));
    }
    void expect_refused()
    {
        EXPECT_EQ(running, 0);
        ASSERT_EQ(headless_message_count, 1);
        EXPECT_STREQ(headless_messages[0].caption, "error");
        EXPECT_STREQ(headless_messages[0].text, "block data open failed");
    }
};

// The box of the file format's example: x -20..40, y 0..30, z 10..70 file units.
Block example_box(int texture = 0)
{
    return block_fixture_box(-20, 0, 10, 40, 30, 70, texture);
}

void expect_vec3_near(const Vec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

uint32_t grey(uint32_t level)
{
    return 0xFF000000u | level << 16 | level << 8 | level;
}

TEST_F(BlockTest, ExampleBoxHasOutwardNormalsAndTheFixedLightsGreyLevels)
{
    ASSERT_EQ(load_blocks({example_box()}), 1);
    EXPECT_EQ(block_count, 1);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(headless_message_count, 0);
    const float normals[6][3] = {{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    const uint32_t levels[6] = {233, 152, 199, 171, 186, 214};
    for (int f = 0; f < 6; f++) {
        SCOPED_TRACE(f);
        expect_vec3_near(block_face_normals[f], normals[f][0], normals[f][1], normals[f][2]);
        EXPECT_EQ(block_face_colours[f], grey(levels[f]));
    }
}

TEST_F(BlockTest, FaceCentresAndPlanesAreInWorldUnits)
{
    ASSERT_EQ(load_blocks({example_box()}), 1);
    const float centres[6][3] = {{1, 3, 4}, {1, 0, 4}, {1, 1.5f, 1},
                                 {4, 1.5f, 4}, {1, 1.5f, 7}, {-2, 1.5f, 4}};
    for (int f = 0; f < 6; f++) {
        SCOPED_TRACE(f);
        const Vec3& c = block_face_centres[f];
        EXPECT_NEAR(c.x, centres[f][0], 1e-5f);
        EXPECT_NEAR(c.y, centres[f][1], 1e-5f);
        EXPECT_NEAR(c.z, centres[f][2], 1e-5f);
        const Plane& plane = block_face_planes[f];
        const Vec3& n = block_face_normals[f];
        EXPECT_EQ(plane.a, n.x);
        EXPECT_EQ(plane.b, n.y);
        EXPECT_EQ(plane.c, n.z);
        EXPECT_NEAR(plane.d, -vec3_dot(n, c), 1e-6f);
    }
    // The top face lies at y = 3 world units.
    EXPECT_NEAR(block_face_planes[0].d, -3, 1e-5f);
}

TEST_F(BlockTest, FaceWithCollinearFirstCornersTakesItsNormalFromTheLastThree)
{
    // A wedge: top corner 2 moved to the middle of the line from corner 3 to
    // corner 1, so the top face's slots 0, 1, 2 (corners 3, 2, 1) lie on one line.
    Block wedge = example_box();
    wedge.x[2] = (wedge.x[3] + wedge.x[1]) / 2;
    wedge.z[2] = (wedge.z[3] + wedge.z[1]) / 2;
    ASSERT_EQ(load_blocks({wedge}), 1);
    expect_vec3_near(block_face_normals[0], 0, 1, 0);
}

TEST_F(BlockTest, FaceWithTwoEqualCornersHasNoNormalAndAMiddleGrey)
{
    Block pinched = example_box();
    // Top corners 3 and 2 (the face's slots 0 and 1) made one point.
    pinched.x[2] = pinched.x[3];
    pinched.z[2] = pinched.z[3];
    ASSERT_EQ(load_blocks({pinched}), 1);
    expect_vec3_near(block_face_normals[0], 0, 0, 0);
    EXPECT_EQ(block_face_colours[0], grey(193));
}

TEST_F(BlockTest, BandMasksSpanTheCornersBands)
{
    std::vector<Block> map = {
        block_fixture_box(200, 0, 200, 300, 10, 300),    // far on the plus side
        block_fixture_box(-300, 0, -300, 300, 10, 300),  // across the whole map
        block_fixture_box(-10, 0, 5, -5, 10, 10),        // small, either side of 0
    };
    ASSERT_EQ(load_blocks(map), 1);
    // The mean |x| of a block's corners is 250, 300 and 7.5 (file units); the limit
    // is their mean. The same holds for z.
    const float limit = (250.0f + 300.0f + 7.5f) / 3;
    EXPECT_NEAR(block_x_band_limit, limit * 0.1f, 1e-4f);
    EXPECT_NEAR(block_z_band_limit, limit * 0.1f, 1e-4f);
    // Each block reaches 20 file units beyond its corners.
    EXPECT_EQ(block_x_bands[0], 0xC);  // x 180..320 with the margin: bands 2 and 3
    EXPECT_EQ(block_z_bands[0], 0xC);
    EXPECT_EQ(block_x_bands[1], 0xF);
    EXPECT_EQ(block_z_bands[1], 0xF);
    EXPECT_EQ(block_x_bands[2], 0x6);  // x -30..15: bands 1 and 2
    EXPECT_EQ(block_z_bands[2], 0x6);  // z -15..30: bands 1 and 2
}

TEST(BlockBandTest, BandsAgainstALimit)
{
    struct Case {
        float w;
        int band;
    };
    const Case cases[] = {{5.1f, 3}, {5, 2}, {0.1f, 2}, {0, 1}, {-5, 1}, {-5.1f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(block_band(c.w, 5), c.band) << c.w;
}

TEST_F(BlockTest, OneVertexBufferPerTextureInBlockAndFaceOrder)
{
    Block first = example_box();
    Block second = block_fixture_box(100, 0, 100, 150, 20, 150);
    const int first_textures[6] = {2, 5, 2, 12, -1, 5};
    const int second_textures[6] = {5, 5, 0, 10, 2, 9};
    for (int f = 0; f < 6; f++) {
        first.texture[f] = first_textures[f];
        second.texture[f] = second_textures[f];
    }
    ASSERT_EQ(load_blocks({first, second}), 1);

    const int expected_faces[BLOCK_TEXTURE_COUNT] = {1, 0, 3, 0, 0, 4, 0, 0, 0, 1};
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block_faces_per_texture[i], expected_faces[i]);
        if (expected_faces[i] == 0) {
            EXPECT_EQ(block_vbuffers[i], -1);
            continue;
        }
        ASSERT_GE(block_vbuffers[i], 0);
        EXPECT_EQ(headless_vbuffers[block_vbuffers[i]].vertex_count, expected_faces[i] * 6);
    }
    // Faces with texture 12, 10 or -1 are in no buffer.
    EXPECT_EQ(headless_vbuffer_count(), 4);

    // Texture 5 holds first's faces 1 and 5, then second's faces 0 and 1.
    const int texture_5_faces[4] = {1, 5, 6, 7};
    const GfxVertex* vertices = headless_vbuffers[block_vbuffers[5]].vertices;
    for (int k = 0; k < 4; k++) {
        GfxVertex expected[BLOCK_FACE_VERTICES];
        block_face_vertices(texture_5_faces[k], expected);
        EXPECT_EQ(memcmp(vertices + 6 * k, expected, sizeof expected), 0) << k;
    }
}

TEST_F(BlockTest, FaceVerticesAreTwoClockwiseTrianglesOfTheSlotCorners)
{
    ASSERT_EQ(load_blocks({example_box()}), 1);
    const Block& box = blocks[0];
    for (int f = 0; f < 6; f++) {
        SCOPED_TRACE(f);
        GfxVertex v[BLOCK_FACE_VERTICES];
        block_face_vertices(f, v);
        const int slots[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; i++) {
            int corner = block_face_corners[f][slots[i]];
            EXPECT_EQ(v[i].x, box.x[corner]);
            EXPECT_EQ(v[i].y, box.y[corner]);
            EXPECT_EQ(v[i].z, box.z[corner]);
            EXPECT_EQ(v[i].u, box.u[4 * f + slots[i]]);
            EXPECT_EQ(v[i].v, box.v[4 * f + slots[i]]);
            EXPECT_EQ(v[i].colour, block_face_colours[f]);
        }
        // Seen from outside, clockwise in the left-handed world: the edge cross
        // product points along the outward normal.
        for (int t = 0; t < 2; t++) {
            Vec3 p0 = {v[3 * t].x, v[3 * t].y, v[3 * t].z};
            Vec3 p1 = {v[3 * t + 1].x, v[3 * t + 1].y, v[3 * t + 1].z};
            Vec3 p2 = {v[3 * t + 2].x, v[3 * t + 2].y, v[3 * t + 2].z};
            Vec3 facing = vec3_cross(vec3_sub(p1, p0), vec3_sub(p2, p0));
            EXPECT_GT(vec3_dot(facing, block_face_normals[f]), 0) << t;
        }
    }
}

TEST_F(BlockTest, CountAbove160LoadsTheFirst160Blocks)
{
    std::vector<Block> map;
    for (int b = 0; b < 200; b++)
        map.push_back(block_fixture_box(b * 20.0f, 0, 0, b * 20.0f + 10, 10, 10));
    ASSERT_EQ(load_blocks(map), 1);
    EXPECT_EQ(block_count, 160);
    EXPECT_EQ(blocks[159].x[0], 159 * 20.0f);
    EXPECT_EQ(block_faces_per_texture[0], 160 * 6);
}

TEST_F(BlockTest, CountZeroLoadsNoBlocksAndMakesNoBuffers)
{
    ASSERT_EQ(load_blocks({example_box()}), 1);
    ASSERT_EQ(load_file(block_fixture_file(nullptr, 0, 0)), 1);
    EXPECT_EQ(block_count, 0);
    for (int i = 0; i < BLOCK_TEXTURE_COUNT; i++) {
        EXPECT_EQ(block_faces_per_texture[i], 0);
        EXPECT_EQ(block_vbuffers[i], -1);
    }
    EXPECT_EQ(headless_vbuffer_count(), 0);
    EXPECT_EQ(block_x_band_limit, 0);
    EXPECT_EQ(block_z_band_limit, 0);
}

TEST_F(BlockTest, CountBeyondTheRecordsLoadsTheWholeRecords)
{
    const Block map[3] = {example_box(), example_box(1), example_box(2)};
    // Three whole records and half of a fourth, under a count of 5.
    std::string bytes = block_fixture_file(map, 3, 5);
    bytes.append(sizeof(Block) / 2, '\0');
    ASSERT_EQ(load_file(bytes), 1);
    EXPECT_EQ(block_count, 3);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(blocks[2].texture[0], 2);
}

TEST_F(BlockTest, BrokenFilesAreRefusedAndTheMapStays)
{
    Block bad_corner = example_box();
    bad_corner.y[6] = NAN;
    Block infinite_corner = example_box();
    infinite_corner.z[1] = INFINITY;
    // Far enough out for the face normals to overflow into not-a-number.
    Block far_corner = block_fixture_box(-1e20f, -1e20f, -1e20f, 1e20f, 1e20f, 1e20f);
    const Block two[2] = {example_box(), bad_corner};
    const Block one[1] = {infinite_corner};
    const Block far[2] = {example_box(), far_corner};
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"negative count", block_fixture_file(two, 2, -1)},
        {"header cut short", block_fixture_file(nullptr, 0, 0).substr(0, 311)},
        {"empty file", ""},
        {"corner not a number", block_fixture_file(two, 2, 2)},
        {"infinite corner", block_fixture_file(one, 1, 1)},
        {"corner far beyond any map", block_fixture_file(far, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        block_release();
        headless_reset();
        running = 1;
        ASSERT_EQ(load_blocks({example_box(), example_box(4)}), 1);
        Block before[2];
        memcpy(before, blocks, sizeof before);
        EXPECT_EQ(load_file(c.bytes, "bad.bd1"), 0);
        expect_refused();
        EXPECT_EQ(block_count, 2);
        EXPECT_EQ(memcmp(before, blocks, sizeof before), 0);
    }
}

TEST_F(BlockTest, MissingFileIsRefusedAndTheMapStays)
{
    ASSERT_EQ(load_blocks({example_box(), example_box()}), 1);
    EXPECT_EQ(block_load(folder.c_str(), "absent.bd1"), 0);
    expect_refused();
    EXPECT_EQ(block_count, 2);
    // The queries still answer for it.
    EXPECT_EQ(block_find_containing(1, 1.5f, 4, 0, nullptr), 1);
    EXPECT_EQ(block_segment_hit({1, 5, 4}, {1, 1, 4}, nullptr), 0);
}

TEST_F(BlockTest, UnterminatedTextureNameIsCutAt30Characters)
{
    const char* names[10] = {"floor.bmp", "abcdefghijklmnopqrstuvwxyz01234"};  // 31 characters
    ASSERT_EQ(load_blocks({example_box()}, names), 1);
    EXPECT_STREQ(block_texture_names[0], "floor.bmp");
    EXPECT_STREQ(block_texture_names[1], "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_STREQ(block_texture_names[2], "");
}

// A 16 x 16 24-bit bitmap of one colour.
std::string bitmap_16x16()
{
    std::string bytes(54 + 16 * 16 * 3, '\0');
    auto put32 = [&](int offset, uint32_t value) {
        for (int i = 0; i < 4; i++)
            bytes[offset + i] = (char)(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, (uint32_t)bytes.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, 16);
    put32(22, 16);
    bytes[26] = 1;
    bytes[28] = 24;
    for (size_t i = 54; i < bytes.size(); i++)
        bytes[i] = (char)0x80;
    return bytes;
}

TEST_F(BlockTest, TexturesLoadFromTheMapFolderWithBackslashesAsSeparators)
{
    ASSERT_EQ(mkdir((folder + "walls").c_str(), 0755), 0);
    fixture_write(folder + "floor.bmp", bitmap_16x16());
    fixture_write(folder + "walls/brick.bmp", bitmap_16x16());
    const char* names[10] = {"floor.bmp", nullptr, "walls\\brick.bmp", "missing.bmp"};
    ASSERT_EQ(load_blocks({example_box()}, names), 1);
    EXPECT_STREQ(block_texture_names[2], "walls\\brick.bmp");
    ASSERT_GE(texture_slots[0], 0);
    ASSERT_GE(texture_slots[2], 0);
    EXPECT_EQ(headless_textures[texture_slots[0]].levels, 4);
    EXPECT_EQ(texture_slots[1], -1);  // empty name
    EXPECT_EQ(texture_slots[3], -1);  // no such file: left out silently
    EXPECT_EQ(headless_message_count, 0);
    EXPECT_EQ(running, 1);

    block_release();
    EXPECT_EQ(texture_slots[0], -1);
    EXPECT_EQ(texture_slots[2], -1);
    EXPECT_EQ(headless_texture_count(), 0);
}

TEST_F(BlockTest, BlockFileNameMayUseBackslashes)
{
    ASSERT_EQ(mkdir((folder + "maps").c_str(), 0755), 0);
    const Block box = example_box();
    fixture_write(folder + "maps/temp.bd1", block_fixture_file(&box, 1, 1));
    EXPECT_EQ(block_load(folder.c_str(), "maps\\temp.bd1"), 1);
    EXPECT_EQ(block_count, 1);
}

TEST_F(BlockTest, ReleaseFreesTheBuffersAndALaterLoadReplacesThem)
{
    ASSERT_EQ(load_blocks({example_box(0), example_box(1)}), 1);
    EXPECT_EQ(headless_vbuffer_count(), 2);
    // Loading over a loaded map does not keep the old buffers.
    ASSERT_EQ(load_blocks({example_box(3)}), 1);
    EXPECT_EQ(headless_vbuffer_count(), 1);
    EXPECT_EQ(block_vbuffers[0], -1);
    EXPECT_EQ(block_vbuffers[1], -1);
    EXPECT_GE(block_vbuffers[3], 0);
    block_release();
    EXPECT_EQ(headless_vbuffer_count(), 0);
    EXPECT_EQ(block_vbuffers[3], -1);
}

// Everything the queries derive at load goes with the map: after a release they find
// nothing, and a later map leaves nothing of the earlier one.
TEST_F(BlockTest, AReleasedOrReplacedMapLeavesNothingToTheQueries)
{
    // A floor tile of the town (block 55), beside the box that replaces the town.
    const Vec3 in_town = {5, -0.5f, 5}, above = {5, 5, 5}, below = {5, -5, 5};
    ASSERT_EQ(load_blocks(block_fixture_town()), 1);
    ASSERT_EQ(block_point_inside(in_town.x, in_town.y, in_town.z), 1);
    block_release();
    EXPECT_EQ(block_point_inside(in_town.x, in_town.y, in_town.z), 0);
    EXPECT_EQ(block_find_containing(in_town.x, in_town.y, in_town.z, 0, nullptr), -1);
    EXPECT_EQ(block_segment_hit(above, below, nullptr), -1);
    EXPECT_EQ(block_segment_blocked(above, below), 0);

    ASSERT_EQ(load_blocks(block_fixture_town()), 1);
    ASSERT_EQ(load_blocks({example_box()}), 1);
    EXPECT_EQ(block_point_inside(in_town.x, in_town.y, in_town.z), 0);
    EXPECT_EQ(block_segment_blocked(above, below), 0);
    EXPECT_EQ(block_point_inside(1, 1.5f, 4), 1);
    EXPECT_EQ(block_find_containing(1, 1.5f, 4, 0, nullptr), 0);
    EXPECT_EQ(block_segment_hit({1, 5, 4}, {1, 1, 4}, nullptr), 0);
    // No set of blocks the queries walk names a block of the town beyond the box.
    auto only_the_box = [](const uint64_t* set) {
        return set[0] <= 1 && set[1] == 0 && set[2] == 0;
    };
    for (int cell = 0; cell <= BLOCK_CELL_ALL; cell++)
        EXPECT_TRUE(only_the_box(block_cell_masks[cell])) << cell;
    for (int cell = 0; cell < BLOCK_GRID_SIZE * BLOCK_GRID_SIZE; cell++)
        ASSERT_TRUE(only_the_box(block_grid_masks[cell])) << cell;
}

}  // namespace
