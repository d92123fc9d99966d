// The map viewer photographs a mission with the real device: the picture it writes
// is a 640 x 480 PNG that shows the map, not a blank frame.
#include <stdio.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace {

uint32_t big_endian(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t)bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// The pixels of a PNG as the viewer writes it: one IDAT of stored deflate blocks.
std::vector<uint8_t> stored_png_pixels(const std::vector<uint8_t>& file, uint32_t* width, uint32_t* height)
{
    *width = big_endian(file, 16);
    *height = big_endian(file, 20);
    size_t at = 33;  // signature and the IHDR chunk
    EXPECT_EQ(std::string(file.begin() + at + 4, file.begin() + at + 8), "IDAT");
    size_t block = at + 8 + 2;  // after the zlib header
    std::vector<uint8_t> raw;
    for (;;) {
        uint8_t final_block = file[block];
        size_t length = file[block + 1] | file[block + 2] << 8;
        raw.insert(raw.end(), file.begin() + block + 5, file.begin() + block + 5 + length);
        block += 5 + length;
        if (final_block & 1)
            break;
    }
    return raw;
}

TEST(MapViewer, APlanOfADemoMissionShowsTheMapAndItsPeople)
{
    std::string folder = fixture_folder("MapViewerPlan");
    std::string out = folder + "/plan.png";
    std::string command = std::string(TORVANE_BUILD_DIR "/tools/sim/torvane-view --data " TORVANE_GAME_DIR
                                      " --mission 58 --plan --out ") + out + " 2>&1";
    int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    FILE* file = fopen(out.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes(1 << 21);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
    fclose(file);
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    uint32_t width, height;
    std::vector<uint8_t> raw = stored_png_pixels(bytes, &width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    ASSERT_EQ(raw.size(), (size_t)(640 * 3 + 1) * 480);
    // Many colours: the ground, the walls, the markers.
    std::set<uint32_t> colours;
    for (size_t row = 0; row < 480; row += 4)
        for (size_t x = 0; x < 640; x += 4) {
            const uint8_t* p = &raw[row * (640 * 3 + 1) + 1 + x * 3];
            colours.insert((uint32_t)p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 50u);
}

}  // namespace
