// The bitmap decoder: the public BMP Suite, read in place, and small pictures made
// here for each depth and for the ways a file can lie.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/image.h"
#include "tests/support/picture_suite.h"

static const std::string suite = testdata_folder() + "/bmpsuite/";

// A binary PPM: width, height and 8-bit RGB.
static bool read_ppm(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int top = 0;
    bool ok = fscanf(file, "P6 %d %d %d", width, height, &top) == 3 && top == 255 && fgetc(file) != EOF;
    if (ok) {
        rgb->resize((size_t)*width * *height * 3);
        ok = fread(rgb->data(), 1, rgb->size(), file) == rgb->size();
    }
    fclose(file);
    return ok;
}

TEST(Bmp, EveryGoodSuiteFileLoadsAndMatchesItsReference)
{
    TESTDATA_NEEDED();
    std::vector<std::string> names = suite_files(suite + "g", ".bmp");
    for (const std::string& name : names) {
        Image image;
        ASSERT_EQ(image_load_file((suite + "g/" + name).c_str(), &image), 1) << name;
        int width, height;
        std::vector<uint8_t> rgb;
        std::string ref = suite + "ref/" + name.substr(0, name.size() - 4) + ".ppm";
        if (read_ppm(ref, &width, &height, &rgb)) {
            ASSERT_EQ(image.width, width) << name;
            ASSERT_EQ(image.height, height) << name;
            EXPECT_LE(picture_difference(image, rgb, 3), 4) << name;
        }
        image_free(&image);
    }
}

TEST(Bmp, EveryBrokenSuiteFileIsRefused)
{
    TESTDATA_NEEDED();
    std::vector<std::string> names = suite_files(suite + "b", ".bmp");
    for (const std::string& name : names) {
        Image image;
        EXPECT_EQ(image_load_file((suite + "b/" + name).c_str(), &image), 0) << name;
        EXPECT_EQ(image.pixels, nullptr) << name;
    }
}

TEST(Bmp, QuestionableSuiteFilesLoadOrAreRefusedWithoutHarm)
{
    TESTDATA_NEEDED();
    std::vector<std::string> names = suite_files(suite + "q", ".bmp");
    for (const std::string& name : names) {
        Image image;
        if (image_load_file((suite + "q/" + name).c_str(), &image)) {
            EXPECT_GT(image.width, 0) << name;
            image_free(&image);
        }
    }
}

// A bitmap file: the 14-byte file header, a 40-byte (or given) info header, the
// palette or masks, then the pixel rows as given.
struct BmpFixture {
    int width, height, bits, compression = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // written after a 40-byte header
    std::vector<uint8_t> rows;
    int colours_used = -1;          // -1: the palette's size
};

static void put_u32(std::vector<uint8_t>* bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        (*bytes)[at + i] = (uint8_t)(value >> (8 * i));
}

static std::vector<uint8_t> bmp_bytes(const BmpFixture& f)
{
    size_t extras = 4 * (f.palette.size() + f.masks.size());
    size_t offset = 14 + 40 + extras;
    std::vector<uint8_t> bytes(offset, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put_u32(&bytes, 2, (uint32_t)(offset + f.rows.size()));
    put_u32(&bytes, 10, (uint32_t)offset);
    put_u32(&bytes, 14, 40);
    put_u32(&bytes, 18, (uint32_t)f.width);
    put_u32(&bytes, 22, (uint32_t)f.height);
    bytes[26] = 1;
    bytes[28] = (uint8_t)f.bits;
    put_u32(&bytes, 30, (uint32_t)f.compression);
    put_u32(&bytes, 46, (uint32_t)(f.colours_used >= 0 ? f.colours_used : (int)f.palette.size()));
    size_t at = 54;
    for (uint32_t mask : f.masks) {
        put_u32(&bytes, at, mask);
        at += 4;
    }
    for (uint32_t colour : f.palette) {
        put_u32(&bytes, at, colour);
        at += 4;
    }
    bytes.insert(bytes.end(), f.rows.begin(), f.rows.end());
    return bytes;
}

// Decodes a fixture and gives its pixels row by row from the top, or nothing.
static std::vector<uint32_t> decode(const std::vector<uint8_t>& bytes, int* width = nullptr)
{
    Image image;
    std::vector<uint32_t> pixels;
    if (!bmp_decode(bytes.data(), bytes.size(), &image))
        return pixels;
    pixels.assign(image.pixels, image.pixels + (size_t)image.width * image.height);
    if (width)
        *width = image.width;
    image_free(&image);
    return pixels;
}

static const std::vector<uint32_t> four_colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TEST(Bmp, EachDepthDecodesToOpaqueArgbWithTheBottomRowLast)
{
    struct Case {
        const char* what;
        BmpFixture fixture;
        std::vector<uint32_t> expected;  // top row first
    } cases[] = {
        // 3 x 2: rows are stored bottom-up and padded to 4 bytes.
        {"1-bit", {3, 2, 1, 0, {0x000000, 0xFFFFFF}, {}, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
        {"4-bit", {3, 2, 4, 0, four_colours, {}, {0x12, 0x30, 0, 0, 0x32, 0x10, 0, 0}},
         {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"8-bit", {3, 2, 8, 0, four_colours, {}, {3, 3, 3, 0, 1, 2, 0, 0}},
         {0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
        {"16-bit, 5-5-5 by default", {2, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x80}},
         {0xFFFF0000, 0xFF0000FF}},
        {"16-bit with 5-6-5 fields", {2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0x1F, 0x00}},
         {0xFF00FF00, 0xFF0000FF}},
        {"24-bit in blue-green-red order", {1, 2, 24, 0, {}, {}, {0x10, 0x20, 0x30, 0, 0x01, 0x02, 0x03, 0}},
         {0xFF030201, 0xFF302010}},
        {"32-bit ignores the fourth byte", {1, 1, 32, 0, {}, {}, {0x10, 0x20, 0x30, 0x00}}, {0xFF302010}},
        {"32-bit fields with alpha", {1, 1, 32, 6, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x10, 0x20, 0x30, 0x40}},
         {0x40302010}},
        {"top-down rows", {1, 2, 8, 0, four_colours, {}, {1, 0, 0, 0, 2, 0, 0, 0}}, {0xFFFF0000, 0xFF00FF00}},
    };
    cases[8].fixture.height = -2;
    for (const Case& c : cases)
        EXPECT_EQ(decode(bmp_bytes(c.fixture)), c.expected) << c.what;
}

TEST(Bmp, RunLengthDataDrawsRunsAndLeavesSkippedPixelsTransparent)
{
    // 4 x 2, bottom row first: a run of two 1s, a delta of one right, one absolute
    // pixel... then the top row as an absolute run of 3, 2, 1, 0.
    BmpFixture rle8 = {4, 2, 8, 1, four_colours, {}, {2, 1, 0, 2, 1, 0, 1, 2, 0, 0,
                                                     0, 4, 3, 2, 1, 0, 0, 1}};
    std::vector<uint32_t> expected = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000,
                                      0xFFFF0000, 0xFFFF0000, 0x00000000, 0xFF00FF00};
    EXPECT_EQ(decode(bmp_bytes(rle8)), expected);

    // The same in 4 bits: runs alternate the two nibbles.
    BmpFixture rle4 = {4, 2, 4, 2, four_colours, {}, {4, 0x12, 0, 0, 0, 4, 0x32, 0x10, 0, 1}};
    expected = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000,
                0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00};
    EXPECT_EQ(decode(bmp_bytes(rle4)), expected);
}

TEST(Bmp, AnOs2HeaderWithThreeByteColoursDecodes)
{
    std::vector<uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 12 + 6, 0, 0, 0,
                                  12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 1, 0,
                                  0, 0, 0xFF, 0xFF, 0, 0,  // red, blue (blue, green, red order)
                                  0x40, 0, 0, 0};
    std::vector<uint32_t> expected = {0xFFFF0000, 0xFF0000FF};
    EXPECT_EQ(decode(bytes), expected);
}

TEST(Bmp, AnAlphaMaskAfterTheEndOfTheFileIsNotRead)
{
    // A 52-byte header holds three masks; alpha bit fields put the fourth after it.
    // Here the file ends with the header (its pixels are the header's own bytes),
    // and the memory after it holds a mask that would pass if it were read.
    std::vector<uint8_t> bytes(14 + 52 + 4, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put_u32(&bytes, 10, 14);
    put_u32(&bytes, 14, 52);
    put_u32(&bytes, 18, 1);
    put_u32(&bytes, 22, 1);
    bytes[26] = 1;
    bytes[28] = 32;
    put_u32(&bytes, 30, 6);
    put_u32(&bytes, 54, 0xFF0000);
    put_u32(&bytes, 58, 0xFF00);
    put_u32(&bytes, 62, 0xFF);
    put_u32(&bytes, 66, 0xFF000000);
    Image image;
    EXPECT_EQ(bmp_decode(bytes.data(), 14 + 52, &image), 0);
    EXPECT_EQ(image.pixels, nullptr);
    // With the mask inside the file the same picture decodes.
    ASSERT_EQ(bmp_decode(bytes.data(), bytes.size(), &image), 1);
    image_free(&image);
}

TEST(Bmp, FilesThatLieAreRefused)
{
    BmpFixture good = {3, 2, 8, 0, four_colours, {}, {3, 3, 3, 0, 1, 2, 0, 0}};
    ASSERT_FALSE(decode(bmp_bytes(good)).empty());
    struct Case {
        const char* what;
        BmpFixture fixture;
        size_t cut;  // bytes removed from the end
    } cases[] = {
        {"rows cut short", good, 1},
        {"an index beyond the palette", {3, 2, 8, 0, four_colours, {}, {4, 3, 3, 0, 1, 2, 0, 0}}, 0},
        {"more colours claimed than the depth has", {3, 2, 1, 0, four_colours, {}, {0, 0, 0, 0, 0, 0, 0, 0}}, 0},
        {"a palette running past the end", {3, 2, 8, 0, four_colours, {}, {3, 3, 3, 0, 1, 2, 0, 0}, 200}, 0},
        {"height 0", {3, 0, 8, 0, four_colours, {}, {}}, 0},
        {"a negative width", {-3, 2, 8, 0, four_colours, {}, {3, 3, 3, 0, 1, 2, 0, 0}}, 0},
        {"a size far beyond the file", {100000, 100000, 24, 0, {}, {}, {1, 2, 3, 4}}, 0},
        {"a run past the end of its row", {2, 1, 8, 1, four_colours, {}, {3, 1, 0, 1}}, 0},
        {"an absolute run past the end of its row", {2, 1, 8, 1, four_colours, {}, {0, 3, 1, 1, 1, 0, 0, 1}}, 0},
        {"a delta out of the picture", {2, 1, 8, 1, four_colours, {}, {0, 2, 0, 5, 1, 1, 0, 1}}, 0},
        {"a run above the top row", {2, 1, 8, 1, four_colours, {}, {0, 0, 2, 1, 0, 1}}, 0},
        {"run-length rows stored top-down", {2, -1, 8, 1, four_colours, {}, {2, 1, 0, 1}}, 0},
        {"fields that overlap", {1, 1, 16, 3, {}, {0xFC00, 0x07E0, 0x001F}, {0, 0}}, 0},
        {"a colour field missing", {1, 1, 16, 3, {}, {0xF800, 0x07E0, 0}, {0, 0}}, 0},
        {"an 8-bit picture with fields", {1, 1, 8, 3, four_colours, {0xE0, 0x1C, 0x03}, {0, 0, 0, 0}}, 0},
        {"a 7-bit depth", {1, 1, 7, 0, {}, {}, {0, 0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = bmp_bytes(c.fixture);
        bytes.resize(bytes.size() - c.cut);
        EXPECT_TRUE(decode(bytes).empty()) << c.what;
    }
}
