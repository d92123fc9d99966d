// The surface decoder: Pillow's public DDS files, read in place, and small surfaces
// made here for each kind the game's textures use and for lying headers.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/image.h"
#include "tests/support/picture_suite.h"

// Runs the image loader and decoder over two folders of suite files and over surfaces assembled in
// memory. Files in the good folder must come within a tolerance of their PAM references, while
// those in the other folder may either load or be refused. The remaining tests take a 128-byte
// header from dds_header, append block or texel bytes, and compare the decoded pixels as
// 0xAARRGGBB values. A picture that decodes belongs to the test, which hands it back with
// image_free.
static const std::string suite = testdata_folder() + "/dds/";

// A PAM reference with 8-bit RGBA tuples.
static bool read_pam(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char word[32];
    int depth = 0, top = 0;
    *width = *height = 0;
    bool ok = fscanf(file, "P7") == 0;
    // The header is read as words parted by white space, and a word that is no known key is passed
    // over. The limit of 31 leaves room for the terminator in word.
    while (ok && fscanf(file, "%31s", word) == 1 && strcmp(word, "ENDHDR") != 0) {
        if (!strcmp(word, "WIDTH"))
            ok = fscanf(file, "%d", width) == 1;
        else if (!strcmp(word, "HEIGHT"))
            ok = fscanf(file, "%d", height) == 1;
        else if (!strcmp(word, "DEPTH"))
            ok = fscanf(file, "%d", &depth) == 1;
        else if (!strcmp(word, "MAXVAL"))
            ok = fscanf(file, "%d", &top) == 1;
        else if (!strcmp(word, "TUPLTYPE"))
            ok = fscanf(file, "%31s", word) == 1;
    }
    // The fgetc takes exactly the one newline after ENDHDR, so fread starts on the first pixel
    // byte. Skipping white space here instead would also swallow pixels whose bytes look like
    // spaces.
    ok = ok && depth == 4 && top == 255 && fgetc(file) == '\n';
    if (ok) {
        // The cast comes first so that the whole product is worked out in size_t rather than int.
        rgba->resize((size_t)*width * *height * 4);
        ok = fread(rgba->data(), 1, rgba->size(), file) == rgba->size();
    }
    fclose(file);
    return ok;
}

TEST(Dds, EveryGoodSuiteFileMatchesItsReference)
{
    TESTDATA_NEEDED();
    std::vector<std::string> names = suite_files(suite + "good", ".dds");
    for (const std::string& name : names) {
        Image image;
        ASSERT_EQ(image_load_file((suite + "good/" + name).c_str(), &image), 1) << name;
        int width, height;
        std::vector<uint8_t> rgba;
        // The last four characters are the ".dds" ending: good/x.dds is compared with ref/x.pam.
        ASSERT_TRUE(read_pam(suite + "ref/" + name.substr(0, name.size() - 4) + ".pam", &width, &height, &rgba))
            << name;
        ASSERT_EQ(image.width, width) << name;
        ASSERT_EQ(image.height, height) << name;
        EXPECT_LE(picture_difference(image, rgba, 4), 4) << name;
        image_free(&image);
    }
}

TEST(Dds, OtherSuiteFilesLoadOrAreRefusedWithoutHarm)
{
    TESTDATA_NEEDED();
    std::vector<std::string> names = suite_files(suite + "other", ".dds");
    for (const std::string& name : names) {
        Image image;
        // Both outcomes pass. What is tested is that the loader returns at all, and that a picture
        // it does accept has a width.
        if (image_load_file((suite + "other/" + name).c_str(), &image)) {
            EXPECT_GT(image.width, 0) << name;
            image_free(&image);
        }
    }
}

// A surface header for a width x height picture, with the pixel format given.
static std::vector<uint8_t> dds_header(int width, int height, uint32_t format_flags, const char* four_cc,
                                       uint32_t bit_count, const uint32_t masks[4])
{
    // Four bytes of magic and a 124-byte header. Fields that are not put below stay 0.
    std::vector<uint8_t> bytes(128, 0);
    // Writes the value low byte first whatever the host's byte order: put(4, 124) stores 7C 00 00
    // 00.
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = (uint8_t)(value >> (8 * i));
    };
    memcpy(bytes.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1007);
    // Height comes before width in the header, the reverse of this function's parameters.
    put(12, (uint32_t)height);
    put(16, (uint32_t)width);
    put(76, 32);
    put(80, format_flags);
    // A null four_cc leaves the code zero, as the uncompressed cases need. Exactly four characters
    // are copied, without the terminator.
    if (four_cc)
        memcpy(bytes.data() + 84, four_cc, 4);
    put(88, bit_count);
    // Testing masks in the loop condition lets block formats pass null and keep all four masks 0.
    for (int i = 0; masks && i < 4; i++)
        put(92 + 4 * i, masks[i]);
    return bytes;
}

static void add(std::vector<uint8_t>* bytes, std::initializer_list<uint8_t> more)
{
    bytes->insert(bytes->end(), more);
}

TEST(Dds, Dxt1WithTheSecondColourAboveTheFirstHasTransparentTexels)
{
    // Colours red (0xF800) <= white (0xFFFF): three colours and transparent black.
    // Indices by row: 0 1 2 3 repeated.
    std::vector<uint8_t> bytes = dds_header(4, 4, 0x4, "DXT1", 0, nullptr);
    // Two 5-6-5 colours, low byte first, then one index byte for each row. 0xE4 is 11 10 01 00 in
    // binary and the lowest pair belongs to the leftmost texel, hence 0 1 2 3.
    add(&bytes, {0x00, 0xF8, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4});
    Image image;
    ASSERT_EQ(image_decode(bytes.data(), bytes.size(), &image), 1);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0xFFFFFFFFu);
    // Green and blue lie between 0 and 255, and 127.5 is expected to round up to 0x80.
    EXPECT_EQ(image.pixels[2], 0xFFFF8080u);  // halfway
    EXPECT_EQ(image.pixels[3], 0x00000000u);  // transparent
    EXPECT_EQ(image.pixels[15], 0x00000000u);
    image_free(&image);
}

TEST(Dds, Dxt1WithTheFirstColourAboveHasFourOpaqueColours)
{
    std::vector<uint8_t> bytes = dds_header(4, 4, 0x4, "DXT1", 0, nullptr);
    add(&bytes, {0xFF, 0xFF, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4});  // white > black
    Image image;
    ASSERT_EQ(image_decode(bytes.data(), bytes.size(), &image), 1);
    EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels[1], 0xFF000000u);
    // The two mixed colours are 255 * 2 / 3 = 170 (0xAA) and 255 / 3 = 85 (0x55).
    EXPECT_EQ(image.pixels[2], 0xFFAAAAAAu);  // two thirds white
    EXPECT_EQ(image.pixels[3], 0xFF555555u);
    image_free(&image);
}

TEST(Dds, Dxt3KeepsItsFourBitAlphaAndAlwaysHasFourColours)
{
    // Alpha nibbles 0, 1, ... 15 in texel order; colours black <= white still give
    // four colours in a DXT3 block.
    std::vector<uint8_t> bytes = dds_header(4, 4, 0x4, "DXT3", 0, nullptr);
    // The low nibble of each byte comes first: 0x10 gives alpha 0 to texel 0 and 1 to texel 1.
    add(&bytes, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE});
    add(&bytes, {0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4});
    Image image;
    ASSERT_EQ(image_decode(bytes.data(), bytes.size(), &image), 1);
    EXPECT_EQ(image.pixels[0], 0x00000000u);
    // A nibble is widened by repeating it, so 1 becomes 0x11 and 15 becomes 0xFF.
    EXPECT_EQ(image.pixels[1], 0x11FFFFFFu);
    EXPECT_EQ(image.pixels[3] >> 24, 0x33u);
    // Index 3 is one third black and two thirds white. With the three-colour rule of DXT1 it would
    // be black here.
    EXPECT_EQ(image.pixels[3] & 0xFFFFFF, 0xAAAAAAu);
    EXPECT_EQ(image.pixels[15], 0xFFAAAAAAu);
    image_free(&image);
}

TEST(Dds, Dxt5InterpolatesAlphaInBothModes)
{
    // With a0 above a1, indices 2 to 7 are six steps between them: index 2 is 255 * 6 / 7, about
    // 219, and index 7 is 255 / 7, about 36. Otherwise 2 to 5 are four steps, so index 2 is 255 /
    // 5 = 51, while 6 means 0 and 7 means 255.
    struct Case {
        uint8_t a0, a1;
        uint32_t index;  // of every texel
        uint32_t alpha;
    } cases[] = {
        {255, 0, 0, 255}, {255, 0, 1, 0}, {255, 0, 2, 219}, {255, 0, 7, 36},
        {0, 255, 2, 51}, {0, 255, 6, 0}, {0, 255, 7, 255},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = dds_header(4, 4, 0x4, "DXT5", 0, nullptr);
        uint64_t bits = 0;
        // Sixteen 3-bit indices make 48 bits, so the shift reaches 45 and needs the 64-bit cast.
        for (int i = 0; i < 16; i++)
            bits |= (uint64_t)c.index << (3 * i);
        add(&bytes, {c.a0, c.a1});
        for (int i = 0; i < 6; i++)
            bytes.push_back((uint8_t)(bits >> (8 * i)));
        // Both colours are white and every colour index is 0, so only alpha can vary between the
        // cases.
        add(&bytes, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
        Image image;
        ASSERT_EQ(image_decode(bytes.data(), bytes.size(), &image), 1);
        // Texel 5 has index bits 15 to 17, which straddle two bytes, so a decoder that reads byte
        // by byte shows up here.
        EXPECT_EQ(image.pixels[5] >> 24, c.alpha) << (int)c.a0 << " " << (int)c.a1 << " " << c.index;
        EXPECT_EQ(image.pixels[5] & 0xFFFFFF, 0xFFFFFFu);
        image_free(&image);
    }
}

TEST(Dds, AnOddSizedBlockSurfaceKeepsOnlyItsOwnTexels)
{
    // 5 x 3 needs two blocks across and one down.
    std::vector<uint8_t> bytes = dds_header(5, 3, 0x4, "DXT1", 0, nullptr);
    // All indices are 0, so a whole block takes its first colour.
    add(&bytes, {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0});  // red
    add(&bytes, {0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0});  // blue
    Image image;
    ASSERT_EQ(image_decode(bytes.data(), bytes.size(), &image), 1);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.pixels[3], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[4], 0xFF0000FFu);
    // Rows are packed at the picture's width of 5, not at the 8 texels the blocks cover: 2 * 5 + 4
    // = 14 is the last pixel.
    EXPECT_EQ(image.pixels[2 * 5 + 4], 0xFF0000FFu);
    image_free(&image);
}

TEST(Dds, UncompressedSurfacesFollowTheirMasks)
{
    const uint32_t argb8888[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const uint32_t rgb565[4] = {0xF800, 0x7E0, 0x1F, 0};
    const uint32_t argb1555[4] = {0x7C00, 0x3E0, 0x1F, 0x8000};
    const uint32_t red_first[4] = {0xFF, 0xFF00, 0xFF0000, 0};
    struct Case {
        const char* what;
        uint32_t flags, bits;
        const uint32_t* masks;
        // Bytes are in file order, low byte first: 0x1F, 0xF8 is 0xF81F, which has full red and
        // blue and no green. The first two cases share one texel and differ only in flag 0x1,
        // without which alpha must come out as 0xFF.
        std::vector<uint8_t> texel;
        uint32_t expected;
    } cases[] = {
        {"32-bit with alpha", 0x41, 32, argb8888, {0x30, 0x20, 0x10, 0x80}, 0x80102030u},
        {"32-bit, alpha mask not flagged", 0x40, 32, argb8888, {0x30, 0x20, 0x10, 0x80}, 0xFF102030u},
        {"16-bit 5-6-5", 0x40, 16, rgb565, {0x1F, 0xF8}, 0xFFFF00FFu},
        {"16-bit 1-5-5-5 transparent", 0x41, 16, argb1555, {0x00, 0x7C}, 0x00FF0000u},
        {"24-bit with red in the first byte", 0x40, 24, red_first, {0x10, 0x20, 0x30}, 0xFF102030u},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = dds_header(1, 1, c.flags, nullptr, c.bits, c.masks);
        bytes.insert(bytes.end(), c.texel.begin(), c.texel.end());
        Image image;
        ASSERT_EQ(image_decode(bytes.data(), bytes.size(), &image), 1) << c.what;
        EXPECT_EQ(image.pixels[0], c.expected) << c.what;
        image_free(&image);
    }
}

TEST(Dds, LyingOrTruncatedHeadersAreRefused)
{
    const uint32_t argb8888[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // Red claims bits 8 to 15, which are green's as well.
    const uint32_t overlapping[4] = {0xFFFF00, 0xFF00, 0xFF, 0};
    const uint32_t beyond_bits[4] = {0xF80000, 0x7E0, 0x1F, 0};
    // The 65536 x 65536 case needs 16384 x 16384 blocks of 16 bytes, which is 2^32 bytes and would
    // wrap to 0 in 32-bit arithmetic.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"block data one byte short", dds_header(8, 8, 0x4, "DXT1", 0, nullptr)},
        {"a picture far larger than the file", dds_header(65536, 65536, 0x4, "DXT5", 0, nullptr)},
        {"width 0", dds_header(0, 4, 0x4, "DXT1", 0, nullptr)},
        {"an unknown block kind", dds_header(4, 4, 0x4, "ATI2", 0, nullptr)},
        {"overlapping masks", dds_header(1, 1, 0x40, nullptr, 32, overlapping)},
        {"a mask beyond the pixel's bits", dds_header(1, 1, 0x40, nullptr, 16, beyond_bits)},
        {"an odd bit count", dds_header(1, 1, 0x40, nullptr, 8, argb8888)},
        {"no pixel format at all", dds_header(1, 1, 0, nullptr, 32, argb8888)},
        {"the header alone, cut", dds_header(4, 4, 0x4, "DXT1", 0, nullptr)},
    };
    // An 8 x 8 DXT1 surface has four blocks of 8 bytes. This line and the next pick cases by
    // position, so a new row must not shift rows 0 and 8.
    cases[0].bytes.resize(128 + 4 * 8 - 1);
    cases[8].bytes.resize(100);
    for (Case& c : cases) {
        // Cases still at the bare header size get data, so that they are refused for what the
        // header says and not for missing texels. The two resized above have other lengths and
        // stay short.
        if (c.bytes.size() == 128)
            c.bytes.resize(128 + 16, 0);  // enough for any single block or texel
        Image image;
        EXPECT_EQ(image_decode(c.bytes.data(), c.bytes.size(), &image), 0) << c.what;
        EXPECT_EQ(image.pixels, nullptr) << c.what;
    }
}
