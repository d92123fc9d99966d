// The files of the example add-on missions (content/addons/) that are pictures,
// models and sounds rather than text: the harbour's water texture and its briefing
// plan, and the depot's extra object, a fuel drum. Each is written where the add-on's
// own files name it, so that a renamed file in a source cannot leave the game
// looking for one that was never made. Add-on paths are taken from the playable
// folder, the output folder's parent.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/content/content.h"
#include "tools/content/content_file.h"
#include "tools/content/font.h"
#include "tools/content/mesh.h"
#include "tools/content/object_layout.h"
#include "tools/content/picture.h"

namespace {

// Line `number` of a source (add-on files have one path a line, no blanks in it).
const SourceLine& numbered_line(const Source& source, int number)
{
    for (const SourceLine& line : source.lines)
        if (line.number == number)
            return line;
    content_fail(source.path, "line %d is empty or missing", number);
}

// An add-on path as a mission file writes it ("addon\depot\drum.x", either
// separator), as a path relative to the output folder. Only paths inside the
// playable folder's addon/ are written.
std::string addon_output(const Source& source, const SourceLine& line)
{
    source_expect_words(source, line, 1);
    std::string path = line.words[0];
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.compare(0, 6, "addon/") != 0 || path.find("/../") != std::string::npos ||
        path.compare(path.size() - 3, 3, "/..") == 0)
        source_fail(source, line, "'%s' is not a file in the addon folder", line.words[0].c_str());
    return "../" + path;
}

std::string file_name(const std::string& path)
{
    size_t slash = path.rfind('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

// --- The harbour: a map of its own with a texture of its own

// Dark harbour water at night, tiling: slow swell and small ripples catching a
// little light. 64 pixels a unit at a map's usual 4 units a picture.
void water_write(const std::string& relative)
{
    enum { SIZE = 256 };
    Picture image = picture_make(SIZE, SIZE, colour_rgb(22, 44, 58));
    const float TWO_PI = 6.2831853f;
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            float swell = noise_fbm(41, x * 4.0f / SIZE, y * 4.0f / SIZE, 4, 3);
            float ripple = sinf(TWO_PI * (3.0f * y / SIZE + 0.6f * swell)) *
                           sinf(TWO_PI * (2.0f * x / SIZE + 0.4f * swell));
            float glint = noise_fbm(43, x * 32.0f / SIZE, y * 32.0f / SIZE, 32, 2);
            float light = 0.75f + 0.5f * swell + 0.15f * ripple + fmaxf(glint - 0.68f, 0) * 3;
            picture_set(&image, x, y, colour_shade(colour_rgb(22, 44, 58), light));
        }
    bmp_write(relative, image);
}

// A block of the map source as the plan draws it: its extent from above, the height
// of its top and the file of its top's texture.
struct PlanBlock {
    float x0, z0, x1, z1, top;
    std::string texture;
};

// Words after the two corners before the textures: wedge DIR, ramp DIR LOW.
int shape_texture_word(const std::string& shape)
{
    return shape == "box" ? 7 : shape == "wedge" ? 8 : shape == "ramp" ? 9 : -1;
}

std::vector<PlanBlock> plan_blocks(const Source& map)
{
    std::vector<std::string> names, files;
    std::vector<PlanBlock> blocks;
    for (const SourceLine& line : map.lines) {
        const std::string& what = line.words[0];
        if (what == "texture") {
            names.push_back(source_word(map, line, 1));
            files.push_back(line.words.size() > 2 ? file_name(line.words[2]) : "");
            continue;
        }
        int first_texture = shape_texture_word(what);
        if (first_texture < 0)
            source_fail(map, line, "the plan draws boxes, wedges and ramps, not '%s'", what.c_str());
        float c[6];
        for (int i = 0; i < 6; i++)
            c[i] = source_number(map, line, 1 + i);
        std::string top = source_word(map, line, first_texture);
        for (size_t i = first_texture + 1; i < line.words.size(); i++)
            if (line.words[i].compare(0, 4, "top=") == 0)
                top = line.words[i].substr(4);
        auto named = std::find(names.begin(), names.end(), top);
        if (named == names.end())
            source_fail(map, line, "no texture is named '%s'", top.c_str());
        blocks.push_back({fminf(c[0], c[3]), fminf(c[2], c[5]), fmaxf(c[0], c[3]), fmaxf(c[2], c[5]),
                          fmaxf(c[1], c[4]), files[named - names.begin()]});
    }
    return blocks;
}

// The plan's colour of a texture file, lighter the higher the top.
uint32_t plan_colour(const PlanBlock& block)
{
    static const struct {
        const char* file;
        uint32_t colour;
    } colours[] = {
        {"water.bmp", 0xff1c3650},   {"asphalt.bmp", 0xff4a4c50}, {"stone.bmp", 0xff7a766c},
        {"wood.bmp", 0xff8a6a44},    {"rust.bmp", 0xff8a4a2c},    {"metal.bmp", 0xff4c6478},
        {"brick.bmp", 0xff7a4a3a},   {"crate.bmp", 0xffa88a52},   {"hazard.bmp", 0xffc8a830},
        {"plaster.bmp", 0xffb0a890},
    };
    uint32_t colour = 0xff808080;
    for (const auto& entry : colours)
        if (block.texture == entry.file)
            colour = entry.colour;
    return colour_shade(colour, 1 + fminf(fmaxf(block.top, 0), 8) * 0.06f);
}

// The place after "at" on the first line of the mission source whose first or
// second word is `word` (a point's name or its kind).
bool mission_place(const Source& mission, const char* word, float* x, float* z)
{
    for (const SourceLine& line : mission.lines) {
        if (line.words[0] != word && (line.words.size() < 2 || line.words[1] != word))
            continue;
        auto at = std::find(line.words.begin(), line.words.end(), "at");
        if (at == line.words.end())
            source_fail(mission, line, "the plan marks this point, which has no place");
        size_t index = at - line.words.begin();
        *x = source_number(mission, line, index + 1);
        *z = source_number(mission, line, index + 3);
        return true;
    }
    return false;
}

// The briefing's plan: the map from above, north up, drawn from its source, with the
// player's start in blue and the way out in green, and the caption along its foot as
// on the game's own plan pictures.
void harbour_plan_write(const std::string& relative, const Source& map, const Source& mission,
                        const char* caption)
{
    std::vector<PlanBlock> blocks = plan_blocks(map);
    if (blocks.empty())
        content_fail(map.path, "the map has no blocks to draw");
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (const PlanBlock& b : blocks) {
        x0 = fminf(x0, b.x0), z0 = fminf(z0, b.z0);
        x1 = fmaxf(x1, b.x1), z1 = fmaxf(z1, b.z1);
    }
    const float area_w = 240, area_h = 212;
    float scale = fminf(area_w / (x1 - x0), area_h / (z1 - z0));
    float left = (256 - (x1 - x0) * scale) / 2, top = (224 - (z1 - z0) * scale) / 2;
    auto px = [&](float x) { return left + (x - x0) * scale; };
    auto py = [&](float z) { return top + (z1 - z) * scale; };

    Picture image = picture_make(256, 256, colour_rgb(14, 18, 24));
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const PlanBlock& a, const PlanBlock& b) { return a.top < b.top; });
    for (const PlanBlock& b : blocks) {
        uint32_t colour = plan_colour(b);
        picture_rect(&image, (int)px(b.x0), (int)py(b.z1), (int)ceilf(px(b.x1)), (int)ceilf(py(b.z0)),
                     colour_shade(colour, 0.7f));
        picture_rect(&image, (int)px(b.x0) + 1, (int)py(b.z1) + 1, (int)ceilf(px(b.x1)) - 1,
                     (int)ceilf(py(b.z0)) - 1, colour);
    }
    picture_grain(&image, 0, 0, 256, 224, 47, 0.08f, 32);
    float x, z;
    if (mission_place(mission, "player:", &x, &z))
        picture_disc(&image, px(x), py(z), 5, colour_rgb(60, 140, 255));
    if (mission_place(mission, "wait_near", &x, &z))
        picture_disc(&image, px(x), py(z), 5, colour_rgb(60, 230, 90));
    picture_rect(&image, 0, 224, 256, 256, colour_with_alpha(colour_rgb(0, 0, 0), 170));
    font_paint(&image, FONT_BOLD, 20, caption, 128, 240, 240, colour_rgb(240, 240, 240));
    bmp_write(relative, image);
}

// The map's texture named `name`: its file, in the map's own folder.
std::string map_own_texture(const Source& map, const char* name, const std::string& map_folder)
{
    for (const SourceLine& line : map.lines)
        if (line.words[0] == "texture" && source_word(map, line, 1) == name) {
            const std::string& file = source_word(map, line, 2);
            if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos)
                source_fail(map, line, "the add-on's own texture lies in the map's folder");
            return map_folder + file;
        }
    content_fail(map.path, "no texture is named '%s'", name);
}

void harbour_write(void)
{
    Source mif = source_read("addons/harbour/harbour.mif");
    Source map = source_read("addons/harbour/harbour.map");
    Source mission = source_read("addons/harbour/harbour.mis");
    // Line 3 names the block file; its folder holds the map's own texture.
    std::string block_file = addon_output(mif, numbered_line(mif, 3));
    std::string map_folder = block_file.substr(0, block_file.rfind('/') + 1);
    water_write(map_own_texture(map, "water", map_folder));
    harbour_plan_write(addon_output(mif, numbered_line(mif, 8)), map, mission, "HARBOUR");
}

// --- The depot: a fuel drum as the extra object

// Drum texture areas: the wrapped side (top of the drum at its top), the lid and
// the rolling hoops.
const ObjectArea DRUM_SIDE = {0, 0, 256, 192};
const ObjectArea DRUM_LID = {0, 192, 64, 256};
const ObjectArea DRUM_HOOP = {64, 192, 256, 208};

UvRect drum_area(const ObjectArea& a)
{
    return uv_pixels(a.x0, a.y0, a.x1, a.y1, OBJECT_TEXTURE_SIZE);
}

// Upright, 2 model units tall round its centre (1 unit drawn at the articles' half
// scale): the body with its lid, two hoops standing out and a rim at either end.
void drum_model_write(const std::string& relative, const std::string& texture)
{
    Mesh mesh = mesh_make(1);
    UvRect side = drum_area(DRUM_SIDE), lid = drum_area(DRUM_LID), hoop = drum_area(DRUM_HOOP);
    mesh_cylinder(&mesh, vec3(0, -1, 0), vec3(0, 1, 0), 0.58f, 0.58f, 16, side, lid, 0);
    for (float y : {-0.36f, 0.3f})
        mesh_cylinder(&mesh, vec3(0, y, 0), vec3(0, y + 0.06f, 0), 0.61f, 0.61f, 16, hoop, hoop, 0);
    mesh_cylinder(&mesh, vec3(0, 0.94f, 0), vec3(0, 1.0f, 0), 0.6f, 0.6f, 16, hoop, UV_NONE, 0);
    mesh_cylinder(&mesh, vec3(0, -1.0f, 0), vec3(0, -0.94f, 0), 0.6f, 0.6f, 16, hoop, UV_NONE, 0);
    xfile_write(relative, mesh, texture.c_str());
}

// Red paint worn at the rims, rust running down from the top, the pressed ribs of the
// hoops, and a label that faces the front of the model.
void drum_texture_write(const std::string& relative)
{
    Picture image = picture_make(OBJECT_TEXTURE_SIZE, OBJECT_TEXTURE_SIZE, colour_rgb(40, 40, 40));
    const ObjectArea& s = DRUM_SIDE;
    uint32_t paint = colour_rgb(168, 38, 28);
    picture_rect(&image, s.x0, s.y0, s.x1, s.y1, paint);
    picture_grain(&image, s.x0, s.y0, s.x1, s.y1, 51, 0.1f, 32);
    // The side runs from the top of the drum (y 1) to its foot (y -1): the hoops sit
    // at y 0.33 and -0.33, a third of the way from each end.
    int height = s.y1 - s.y0;
    for (int rib : {height / 3, 2 * height / 3}) {
        picture_rect(&image, s.x0, rib - 6, s.x1, rib - 3, colour_shade(paint, 1.35f));
        picture_rect(&image, s.x0, rib - 3, s.x1, rib + 4, colour_shade(paint, 0.55f));
    }
    Rng rng = rng_make(53);
    for (int streak = 0; streak < 40; streak++) {
        float x = rng_range(&rng, 0, 256), length = rng_range(&rng, 8, 60);
        picture_line(&image, x, 0, x + rng_range(&rng, -2, 2), length, rng_range(&rng, 1, 4),
                     colour_with_alpha(colour_rgb(96, 52, 24), 120));
    }
    picture_rect(&image, s.x0, s.y0, s.x1, s.y0 + 6, colour_rgb(70, 62, 56));
    picture_rect(&image, s.x0, s.y1 - 6, s.x1, s.y1, colour_rgb(70, 62, 56));
    // The label between the hoops, at the middle of the wrap: the model's front.
    picture_rect(&image, 92, 72, 164, 122, colour_rgb(232, 226, 204));
    picture_rect(&image, 92, 72, 164, 80, colour_rgb(230, 150, 20));
    font_paint(&image, FONT_BOLD, 26, "FUEL", 128, 97, 66, colour_rgb(30, 26, 24));
    font_paint(&image, FONT_BOLD, 10, "FLAMMABLE", 128, 115, 66, colour_rgb(180, 30, 20));
    // The lid: a pressed ring and two bungs.
    const ObjectArea& l = DRUM_LID;
    float cx = (l.x0 + l.x1) / 2.0f, cy = (l.y0 + l.y1) / 2.0f;
    picture_rect(&image, l.x0, l.y0, l.x1, l.y1, colour_shade(paint, 0.8f));
    picture_disc(&image, cx, cy, 27, colour_shade(paint, 0.6f));
    picture_disc(&image, cx, cy, 25, colour_shade(paint, 0.9f));
    picture_disc(&image, cx - 12, cy - 8, 5, colour_rgb(60, 60, 60));
    picture_disc(&image, cx + 14, cy + 9, 3.5f, colour_rgb(60, 60, 60));
    const ObjectArea& h = DRUM_HOOP;
    picture_rect(&image, h.x0, h.y0, h.x1, h.y1, colour_shade(paint, 0.7f));
    picture_grain(&image, h.x0, h.y0, h.x1, h.y1, 55, 0.15f, 64);
    bmp_write(relative, image);
}

// The sound the extra object file names comes from the add-on's own recipes, which
// must make a sound of that name.
void drum_sound_write(const std::string& relative, const char* recipes)
{
    Source source = source_read(recipes);
    std::string name = file_name(relative);
    bool made = false;
    for (const SourceLine& line : source.lines)
        made = made || (line.words[0] == "sound" && source_word(source, line, 1) == name);
    if (!made)
        content_fail(source.path, "no recipe makes %s, the extra object's sound", name.c_str());
    sound_recipes_write(recipes, relative.substr(0, relative.size() - name.size()).c_str());
}

void drum_write(void)
{
    Source object = source_read("addons/depot/drum.txt");
    std::string model = addon_output(object, numbered_line(object, 1));
    std::string texture = addon_output(object, numbered_line(object, 2));
    drum_model_write(model, file_name(texture));
    drum_texture_write(texture);
    drum_sound_write(addon_output(object, numbered_line(object, 5)), "addons/depot/sounds.txt");
}

}  // namespace

void addon_files_write(void)
{
    harbour_write();
    drum_write();
}
