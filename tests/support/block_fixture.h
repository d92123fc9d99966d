// Small block maps for the block tests and the block benchmark: boxes in file units
// and the bytes of a .bd1 file holding them. Header only, so that the benchmark can
// use it without the test library.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "shell/random.h"
#include "world/block.h"

// The box from (x0, y0, z0) to (x1, y1, z1) in file units, corners 0-3 around the
// top and 4 + k below k, every face with the given texture and u, v = slot / 4.
inline Block block_fixture_box(float x0, float y0, float z0, float x1, float y1, float z1,
                               int texture = 0)
{
    Block block = {};
    const float xs[4] = {x0, x1, x1, x0}, zs[4] = {z0, z0, z1, z1};
    for (int k = 0; k < 4; k++) {
        block.x[k] = block.x[k + 4] = xs[k];
        block.z[k] = block.z[k + 4] = zs[k];
        block.y[k] = y1;
        block.y[k + 4] = y0;
    }
    for (int entry = 0; entry < 24; entry++) {
        block.u[entry] = (entry % 4) * 0.25f;
        block.v[entry] = entry * 0.01f;
    }
    for (int f = 0; f < 6; f++)
        block.texture[f] = texture;
    return block;
}

// A .bd1 file: the ten texture name fields (names may be null), the count as stored,
// then the first record_count of the blocks, whole.
inline std::string block_fixture_file(const Block* blocks, int record_count, int stored_count,
                                      const char* const* names = nullptr)
{
    std::string bytes(10 * 31, '\0');
    for (int i = 0; names && i < 10; i++)
        if (names[i])
            memcpy(&bytes[i * 31], names[i], strnlen(names[i], 31));
    uint16_t count = (uint16_t)(int16_t)stored_count;
    bytes.push_back((char)(count & 0xFF));
    bytes.push_back((char)(count >> 8));
    bytes.append((const char*)blocks, (size_t)record_count * sizeof(Block));
    return bytes;
}

// A full map like the game's: a 10 x 10 floor of tiles over -50..50 world units and
// 60 walls, pillars and crates of random sizes standing on it (160 blocks).
inline std::vector<Block> block_fixture_town(void)
{
    std::vector<Block> map;
    for (int i = 0; i < 10; i++)
        for (int k = 0; k < 10; k++)
            map.push_back(block_fixture_box(i * 100.0f - 500, -10, k * 100.0f - 500,
                                            i * 100.0f - 400, 0, k * 100.0f - 400));
    random_seed(1);
    while (map.size() < BLOCK_MAX) {
        float x = random_next() % 900 - 450.0f, z = random_next() % 900 - 450.0f;
        float width = random_next() % 80 + 5.0f, depth = random_next() % 80 + 5.0f;
        float height = random_next() % 40 + 10.0f;
        map.push_back(block_fixture_box(x, 0, z, x + width, height, z + depth));
    }
    return map;
}

// Writes the blocks as folder + "temp.bd1" (the folder ends with a separator) and
// loads them; 0 when the file cannot be written or the load refuses it.
inline int block_fixture_load(const std::string& folder, const std::vector<Block>& map)
{
    std::string bytes = block_fixture_file(map.data(), (int)map.size(), (int)map.size());
    FILE* file = fopen((folder + "temp.bd1").c_str(), "wb");
    if (!file)
        return 0;
    size_t written = fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return written == bytes.size() && block_load(folder.c_str(), "temp.bd1");
}
