// The small yard behind the opening and the six menu demos: one map and one mission,
// written into every folder those rows of the mission table name whose map has no
// source in content/maps yet (the real map brings its own demo).
#include <string.h>

#include <string>
#include <vector>

#include "tools/content/content.h"
#include "tools/content/content_file.h"

namespace {

// A box in file units (ten to a world unit) with one texture of the map on every face.
struct Box {
    float x0, y0, z0, x1, y1, z1;
    int texture;
};

// A point as the point file stores it: file units, radians, four signed bytes.
struct Point {
    float x, y, z, angle;
    int kind, p1, p2, label;
};

const char* const yard_textures[] = {"../texture/concrete.bmp", "../texture/brick.bmp",
                                     "../texture/crate.bmp"};

// A floor 40 units square, walls round it and crates to hide behind.
const Box yard[] = {
    {-200, -10, -200, 200, 0, 200, 0},
    {-200, 0, -210, 200, 30, -200, 1},
    {-200, 0, 200, 200, 30, 210, 1},
    {-210, 0, -200, -200, 30, 200, 1},
    {200, 0, -200, 210, 30, 200, 1},
    {-60, 0, -20, -40, 20, 0, 2},
    {30, 0, 40, 50, 12, 60, 2},
    {-10, 0, 90, 30, 25, 100, 1},
    {80, 0, -90, 100, 12, -70, 2},
};

enum { KIND_PERSON = 1, KIND_WEAPON = 2, KIND_PATH = 3, KIND_TYPE = 4, KIND_ARTICLE = 5 };

// Labels: 0 the player, 10-12 the human types, 20-27 two patrol rounds.
const Point yard_points[] = {
    {0, 0, 0, 0, KIND_TYPE, 0, 0, 10},        // soldier, side 0
    {0, 0, 0, 0, KIND_TYPE, 9, 0, 11},        // soldier, side 0
    {0, 0, 0, 0, KIND_TYPE, 2, 1, 12},        // soldier, side 1
    {-120, 0, -120, 0, KIND_PATH, 0, 21, 20},
    {-120, 0, 120, 0, KIND_PATH, 0, 22, 21},
    {-20, 0, 150, 0, KIND_PATH, 0, 23, 22},
    {-60, 0, -140, 0, KIND_PATH, 0, 20, 23},
    {120, 0, 120, 0, KIND_PATH, 0, 25, 24},
    {120, 0, -120, 0, KIND_PATH, 0, 26, 25},
    {20, 0, -150, 0, KIND_PATH, 0, 27, 26},
    {60, 0, 140, 0, KIND_PATH, 0, 24, 27},
    {-80, 0, -60, 0.8f, KIND_PERSON, 10, 20, 0},
    {-100, 0, -30, 0.6f, KIND_PERSON, 11, 21, 1},
    {-50, 0, -90, 0.9f, KIND_PERSON, 11, 23, 2},
    {120, 0, 100, -2.4f, KIND_PERSON, 12, 24, 3},
    {140, 0, -60, -2.0f, KIND_PERSON, 12, 25, 4},
    {60, 0, 130, -2.8f, KIND_PERSON, 12, 27, 5},
    {-40, 5, 30, 0, KIND_WEAPON, 1, 60, 30},
    {40, 25, 50, 0.3f, KIND_ARTICLE, 8, 1, 31},
};

void put_float(std::vector<uint8_t>* bytes, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    bytes_put_u32(bytes, bits);
}

// The block file: ten texture names of 31 bytes, the count, and 316 bytes a block,
// corners 0-3 round the top and 4 + k below corner k.
std::vector<uint8_t> yard_map(void)
{
    std::vector<uint8_t> bytes(10 * 31, 0);
    for (size_t i = 0; i < sizeof yard_textures / sizeof yard_textures[0]; i++)
        memcpy(&bytes[i * 31], yard_textures[i], strlen(yard_textures[i]));
    bytes_put_u16(&bytes, sizeof yard / sizeof yard[0]);
    for (const Box& box : yard) {
        const float xs[4] = {box.x0, box.x1, box.x1, box.x0};
        const float zs[4] = {box.z0, box.z0, box.z1, box.z1};
        for (int corner = 0; corner < 8; corner++)
            put_float(&bytes, xs[corner % 4]);
        for (int corner = 0; corner < 8; corner++)
            put_float(&bytes, corner < 4 ? box.y1 : box.y0);
        for (int corner = 0; corner < 8; corner++)
            put_float(&bytes, zs[corner % 4]);
        // Each face's texture repeats every 4 units.
        static const float corner_u[4] = {0, 1, 1, 0}, corner_v[4] = {0, 0, 1, 1};
        float repeat = (box.x1 - box.x0 + box.z1 - box.z0) / 80;
        for (int entry = 0; entry < 24; entry++)
            put_float(&bytes, corner_u[entry % 4] * repeat);
        for (int entry = 0; entry < 24; entry++)
            put_float(&bytes, corner_v[entry % 4] * repeat);
        for (int face = 0; face < 6; face++)
            bytes_put_u32(&bytes, (uint32_t)box.texture);
        bytes_put_u32(&bytes, 0);
    }
    return bytes;
}

std::vector<uint8_t> yard_mission(void)
{
    std::vector<uint8_t> bytes;
    bytes_put_u16(&bytes, sizeof yard_points / sizeof yard_points[0]);
    for (const Point& point : yard_points) {
        put_float(&bytes, point.x);
        put_float(&bytes, point.y);
        put_float(&bytes, point.z);
        put_float(&bytes, point.angle);
        for (int value : {point.kind, point.p1, point.p2, point.label})
            bytes.push_back((uint8_t)(int8_t)value);
    }
    return bytes;
}

}  // namespace

void demo_missions_write(void)
{
    static const struct {
        const char* folder;
        const char* base;
    } rows[] = {{"map2", "demo"},  {"map8", "demo"}, {"map7", "demo"}, {"map4", "demo"},
                {"map5", "demo"},  {"map16", "demo"}, {"map10", "op"}};
    std::vector<uint8_t> map = yard_map(), mission = yard_mission();
    const std::string messages = "the yard\r\n";
    const std::string briefing = "training\r\n!\r\n1\r\nA yard to try the game in.\r\n";
    for (const auto& row : rows) {
        if (source_exists(std::string("maps/") + row.folder + ".map"))
            continue;
        std::string folder = std::string(row.folder) + "/";
        content_write(folder + "temp.bd1", map.data(), map.size());
        content_write(folder + row.base + ".pd1", mission.data(), mission.size());
        content_write(folder + row.base + ".msg", messages.data(), messages.size());
        content_write(folder + row.base + ".txt", briefing.data(), briefing.size());
    }
}
