// Start-up load times: a typical .x model (assimp's animated cylinder, 1720
// vertices) and a 256 x 256 24-bit bitmap with its full mipmap chain.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/common/image.h"
#include "platform/common/xfile.h"

namespace {

// Each iteration parses the file afresh and frees the mesh within the timing, so memory does not
// grow with the iteration count.
void BM_XFileLoad(benchmark::State& state)
{
    std::string path = std::string(TORVANE_TESTDATA_DIR) + "/x/anim_test.x";
    for (auto _ : state) {
        XMesh mesh;
        if (!xfile_load(path.c_str(), &mesh)) {
            state.SkipWithError("anim_test.x did not load");
            return;
        }
        benchmark::DoNotOptimize(mesh.vertices);
        xfile_free(&mesh);
    }
}
BENCHMARK(BM_XFileLoad);

// Empty until bitmap_path writes the file; remove_bitmap reads it at exit.
std::string path;

void remove_bitmap(void)
{
    unlink(path.c_str());
}

// A 256 x 256 24-bit bitmap file with a colour ramp, written once and removed at
// the end.
std::string bitmap_path(void)
{
    if (!path.empty())
        return path;
    // Registered after the global path was constructed, so the handler runs before that string is
    // destroyed.
    atexit(remove_bitmap);
    path = "/tmp/torvane-loader-bench-" + std::to_string(getpid()) + ".bmp";
    // A row is 768 bytes, already a multiple of four, so it needs no padding; the file is 54 +
    // 196608 = 196662 bytes.
    const int side = 256, row = side * 3, size = 54 + row * side;
    std::vector<uint8_t> bytes((size_t)size, 0);
    // Stores a value low byte first: 196662 becomes 36 00 03 00 in hexadecimal.
    auto put = [&](int at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            bytes[(size_t)at + i] = (uint8_t)(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, (uint32_t)size);
    put(10, 54);
    put(14, 40);
    put(18, side);
    put(22, side);
    bytes[26] = 1;
    bytes[28] = 24;
    for (int i = 0; i < row * side; i++)
        bytes[54 + (size_t)i] = (uint8_t)(i * 7);
    FILE* file = fopen(path.c_str(), "wb");
    if (file) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}

void BM_BitmapLoadWithMipmaps(benchmark::State& state)
{
    // Called before the loop, so writing the file is not timed.
    std::string path = bitmap_path();
    std::vector<uint32_t> level(128 * 128);
    for (auto _ : state) {
        Image image;
        if (!image_load_file(path.c_str(), &image)) {
            state.SkipWithError("the bitmap did not load");
            return;
        }
        mipmap_next_level(image.pixels, image.width, image.height, level.data());
        // Seven more levels, from 64 down to 1, each written over its own source; this relies on
        // mipmap_next_level reading pixels before it overwrites them.
        for (int side = 128; side > 1; side /= 2)
            mipmap_next_level(level.data(), side, side, level.data());
        benchmark::DoNotOptimize(level.data());
        image_free(&image);
    }
}
BENCHMARK(BM_BitmapLoadWithMipmaps);

}  // namespace
