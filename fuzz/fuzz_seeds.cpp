#include "fuzz/fuzz_seeds.h"

#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/common/xfile.h"
#include "tests/support/block_fixture.h"
#include "world/point.h"

namespace fs = std::filesystem;

static std::vector<std::string> block_seeds(void)
{
    static const char* const names[10] = {"wall.bmp", "floor.dds", nullptr, "crate\\side.bmp", "map.bd1"};
    std::vector<std::string> seeds;
    // One box, the example every map starts from.
    Block box = block_fixture_box(0, 0, 0, 100, 50, 80);
    seeds.push_back(block_fixture_file(&box, 1, 1, names));
    // Faces on several textures, one of them on no texture at all (not drawn).
    Block three[3] = {block_fixture_box(-300, 0, -300, -100, 40, -100, 0),
                      block_fixture_box(100, 0, 100, 300, 80, 300, 3),
                      block_fixture_box(-50, -20, 200, 50, 0, 400, 12)};
    three[1].texture[4] = 9;
    seeds.push_back(block_fixture_file(three, 3, 3, names));
    // No blocks at all.
    seeds.push_back(block_fixture_file(nullptr, 0, 0));
    // A top face whose first two corners are one point, and a side whose first three
    // corners lie on one line.
    Block flat[2] = {block_fixture_box(0, 0, 0, 10, 10, 10), block_fixture_box(20, 0, 0, 30, 10, 10)};
    flat[0].x[1] = flat[0].x[0];
    flat[0].z[1] = flat[0].z[0];
    flat[1].y[5] = flat[1].y[1];
    flat[1].x[5] = flat[1].x[1] + 10;
    seeds.push_back(block_fixture_file(flat, 2, 2, names));
    // A count above the records the file holds.
    seeds.push_back(block_fixture_file(three, 2, 200, names));
    // A whole town of 160 blocks.
    std::vector<Block> town = block_fixture_town();
    seeds.push_back(block_fixture_file(town.data(), (int)town.size(), (int)town.size(), names));
    return seeds;
}

struct SeedPoint {
    float x, y, z, angle;
    int kind, p1, p2, label;  // stored as single bytes
};

// A .pd1 file: the count as stored, then the records.
static std::string point_file(const SeedPoint* list, int record_count, int stored_count)
{
    std::string bytes;
    bytes.push_back((char)(stored_count & 0xFF));
    bytes.push_back((char)((stored_count >> 8) & 0xFF));
    for (int i = 0; i < record_count; i++) {
        const SeedPoint& point = list[i];
        for (float value : {point.x, point.y, point.z, point.angle}) {
            uint32_t bits;
            memcpy(&bits, &value, sizeof bits);
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back((char)(bits >> shift));
        }
        for (int value : {point.kind, point.p1, point.p2, point.label})
            bytes.push_back((char)value);
    }
    return bytes;
}

static const char mission_messages[] =
    "Clear the warehouse.\r\n"
    "The hostage is upstairs.\n"
    "\n"
    "A line of exactly seventy-two characters fills one slot of the table, so\n"
    "The last line has no line feed";

static std::vector<std::string> point_seeds(void)
{
    // A small mission: a human type, the player and a guard on a patrol loop, a weapon
    // and an article, and three event chains.
    static const SeedPoint mission[] = {
        {0, 0, 0, 0, PT_HUMAN_TYPE, 3, 1, 10},
        {100, 0, 50, 1.5f, PT_PERSON, 10, 20, 0},
        {300, 0, 300, 0, PT_PATH, 0, 21, 20},
        {-300, 0, 300, 3.1f, PT_PATH, 2, 20, 21},
        {200, 0, -200, 0, PT_PERSON_EMPTY, 10, 22, 1},
        {50, 10, 50, 0.5f, PT_WEAPON, 4, 200, 30},
        {-50, 100, -50, 0, PT_ARTICLE, 2, 1, 31},
        {0, 0, 0, 0, PT_BRANCH, 20, 21, 22},
        {0, 0, 0, 0, PT_MESSAGE, 0, 40, -100},
        {0, 0, 0, 0, PT_WAIT_DEATH, 1, 41, 40},
        {0, 0, 0, 0, PT_SUCCESS, 0, 0, 41},
        {0, 0, 0, 0, PT_WAIT_TIME, 5, 42, -110},
        {0, 0, 0, 0, PT_FAILURE, 0, 0, 42},
        {0, 0, 0, 0, PT_MESSAGE, 15, 99, -120},
        {0, 0, 0, 0, 9, 0, 0, 50},
    };
    int count = (int)(sizeof mission / sizeof mission[0]);
    std::vector<std::string> seeds;
    // Each seed is a point file followed by its message file.
    seeds.push_back(point_file(mission, count, count) + mission_messages);
    seeds.push_back(point_file(mission, count, count));
    seeds.push_back(point_file(nullptr, 0, 0) + mission_messages);
    seeds.push_back(point_file(mission, 4, 300));
    seeds.push_back(point_file(mission, 3, -1) + "one line\n");
    return seeds;
}

// Point seeds played with the player's steps (mission_fuzz.cpp): a step is a key of
// its table going down or up, and the frames until the next one.
static std::string step(int entry, int frames)
{
    return std::string(1, (char)(entry | (frames - 1) << 5));
}

static std::vector<std::string> mission_seeds(void)
{
    enum { FORWARD = 4, STRAFE_LEFT = 6, JUMP = 9, RELOAD = 10, DROP = 11, ZOOM = 12, FIRE_MODE = 13,
           SWITCH = 14, FIRE = 17, F1 = 18, F2 = 19, F5 = 20, F6 = 21, F7 = 22, F8 = 23, F12 = 24,
           ENTER = 25, LEFT = 26, RIGHT = 27, HOME = 28, ORBIT = 29, MOUSE_ACROSS = 30, MOUSE_UP_DOWN = 31 };
    // Run forward firing and turning, jump, reload, change and drop weapons, zoom,
    // look from behind and orbit, the debug keys, take over other people, restart.
    const std::string fight = step(FORWARD, 8) + step(FIRE, 8) + step(MOUSE_ACROSS, 6) + step(FIRE, 4) +
                              step(JUMP, 1) + step(JUMP, 1) + step(RELOAD, 1) + step(RELOAD, 8) +
                              step(SWITCH, 1) + step(SWITCH, 8) + step(FIRE_MODE, 1) + step(FIRE_MODE, 1) +
                              step(ZOOM, 1) + step(ZOOM, 1) + step(FIRE, 8) + step(FIRE, 1) + step(DROP, 1) +
                              step(DROP, 1) + step(F1, 1) + step(F1, 1) + step(ORBIT, 8) + step(ORBIT, 1) +
                              step(F2, 1) + step(F2, 1) + step(HOME, 1) + step(HOME, 1) + step(MOUSE_UP_DOWN, 1) +
                              step(STRAFE_LEFT, 8) + step(F5, 1) + step(ENTER, 4) + step(ENTER, 1) + step(F5, 1) +
                              step(F6, 1) + step(ENTER, 1) + step(ENTER, 1) + step(F6, 1) + step(F7, 1) +
                              step(RIGHT, 1) + step(RIGHT, 1) + step(F7, 1) + step(F8, 1) + step(LEFT, 1) +
                              step(LEFT, 8) + step(LEFT, 1) + step(RIGHT, 8) + step(F8, 1) + step(F12, 1) +
                              step(F12, 8);
    std::vector<std::string> seeds = point_seeds();
    seeds.push_back(seeds[0] + '\0' + fight);
    seeds.push_back(seeds[1] + '\0' + fight);
    return seeds;
}

static std::vector<std::string> message_seeds(void)
{
    std::vector<std::string> seeds = {"", mission_messages};
    std::string many;
    for (int line = 0; line < MESSAGE_LINE_COUNT + 2; line++)
        many += "line " + std::to_string(line) + "\n";
    seeds.push_back(many);
    seeds.push_back(std::string(200, 'w') + "\r\nlone\rreturn\r\n" + std::string(72, 'x') + "\n\n");
    seeds.push_back(std::string("nul\0inside\n\xe3\x81\x82\xff\n", 17));
    return seeds;
}

// A file of the game's playable folder, empty when it is not there.
static std::string game_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A text with its lines (ending in a line feed) from the first on replaced.
static std::string replace_lines(const std::string& text, int first, const std::vector<std::string>& lines)
{
    size_t start = 0;
    for (int line = 0; line < first && start != std::string::npos; line++)
        start = text.find('\n', start) + 1;
    size_t end = start;
    for (size_t i = 0; i < lines.size() && end != std::string::npos && end < text.size(); i++)
        end = text.find('\n', end) + 1;
    if (start == std::string::npos || end == std::string::npos || start == 0)
        return text;
    std::string replaced;
    for (const std::string& line : lines)
        replaced += line + "\r\n";
    return text.substr(0, start) + replaced + text.substr(end);
}

// The example add-ons of the game's folder made to name the map, points and extra
// object of addon_fuzz.cpp, each with one of the game's briefings and the depot's
// extra object file; none when the game data is not made.
static std::vector<std::string> addon_seeds(void)
{
    const fs::path game = FUZZ_GAME_DIR;
    std::string harbour = game_file(game / "addon/harbour.mif"), depot = game_file(game / "addon/depot.mif");
    std::string extra = game_file(game / "addon/depot/drum.txt");
    std::vector<fs::path> briefings;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / "data", error))
        if (entry.path().extension() == ".txt")
            briefings.push_back(entry.path());
    std::sort(briefings.begin(), briefings.end());
    if (harbour.empty() || depot.empty() || briefings.empty())
        return {};
    const std::string mifs[2] = {
        replace_lines(harbour, 2, {"addon\\yard.bd1", "addon\\yard.pd1"}),
        replace_lines(depot, 2, {"addon\\yard.bd1", "addon\\yard.pd1", "5", "3", "addon\\extra.txt"}),
    };
    const char separator = 0x1D;
    std::vector<std::string> seeds;
    for (size_t i = 0; i < briefings.size(); i++)
        seeds.push_back(mifs[i % 2] + separator + game_file(briefings[i]) + separator + extra);
    return seeds;
}

// Block files, and missions with their messages and a briefing after a zero byte.
static std::vector<std::string> dump_seeds(void)
{
    std::vector<std::string> seeds = block_seeds();
    for (const std::string& mission : point_seeds()) {
        seeds.push_back(mission);
        seeds.push_back(mission + '\0' + "plan\r\ntarget\r\n3\r\nGo in.\r\n\r\n\"Quoted\" # kept\r\n");
    }
    return seeds;
}

// A text mesh of the given vertices (all at the origin) and fans, each fan a polygon
// of that many triangles over vertices 0, 1 and 2, then whatever else the mesh holds.
static std::string model_mesh(int vertex_count, const std::vector<int>& fans, const std::string& rest)
{
    std::string text = "Mesh {" + std::to_string(vertex_count) + ";";
    for (int i = 0; i < vertex_count; i++)
        text += i + 1 < vertex_count ? "0;0;0;," : "0;0;0;;";
    text += std::to_string(fans.size()) + ";";
    for (size_t f = 0; f < fans.size(); f++) {
        int corners = fans[f] + 2;
        text += std::to_string(corners) + ";";
        for (int corner = 0; corner < corners; corner++)
            text += std::to_string(corner % 3) + (corner + 1 < corners ? "," : "");
        text += f + 1 < fans.size() ? ";," : ";;";
    }
    return text + rest + "}\n";
}

// Models at each limit of what a file may hold, and one past it: the vertices and the
// subsets of all meshes together, and the triangles.
static std::vector<std::string> model_seeds(void)
{
    const std::string header = "xof 0303txt 0032\n";
    std::vector<std::string> seeds;
    for (int past = 0; past <= 1; past++) {
        seeds.push_back(header + model_mesh(XFILE_VERTEX_MAX - 3, {1}, "") + model_mesh(3 + past, {1}, ""));
        std::string materials = "MeshMaterialList {" + std::to_string(XFILE_SUBSET_MAX - 1 + past) + ";1;0;;}";
        seeds.push_back(header + model_mesh(3, {1}, materials) + model_mesh(3, {1}, ""));
        // A polygon has at most XFILE_VERTEX_MAX corners: the triangles come in fans.
        std::vector<int> fans;
        for (int left = XFILE_TRIANGLE_MAX + past; left > 0; left -= fans.back())
            fans.push_back(left < XFILE_VERTEX_MAX - 2 ? left : XFILE_VERTEX_MAX - 2);
        seeds.push_back(header + model_mesh(3, fans, ""));
    }
    return seeds;
}

std::vector<std::string> fuzz_seeds(const char* target)
{
    if (strcmp(target, "xfile") == 0)
        return model_seeds();
    if (strcmp(target, "block") == 0)
        return block_seeds();
    if (strcmp(target, "points") == 0)
        return point_seeds();
    if (strcmp(target, "messages") == 0)
        return message_seeds();
    if (strcmp(target, "mission") == 0)
        return mission_seeds();
    if (strcmp(target, "addon") == 0)
        return addon_seeds();
    if (strcmp(target, "dump") == 0)
        return dump_seeds();
    return {};
}
