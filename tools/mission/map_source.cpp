/*
 * Translates between map source text and the game's blocks, in both directions. Compiling goes
 * line by line: texture lines fill the slots, a shape line becomes eight corners with textures and
 * computed texture coordinates, and a uv line overwrites the coordinates of the block above it.
 * Dumping tries the same constructors on stored blocks and accepts a shape or a tile only when it
 * gives the stored values bit for bit, falling back to raw corners and uv lines. Both directions
 * therefore have to share map_box, map_ramp, map_wedge, map_face_uv and texture_tile.
 */
#include "tools/mission/map_source.h"

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "tools/mission/names.h"
#include "tools/mission/report.h"
#include "tools/mission/source_text.h"

enum { TEXTURE_NONE = -1 };  // a face that is not drawn

// The low side of a slope rising toward each direction, and the top corners on it.
static const int low_side_faces[DIRECTION_COUNT] = {2, 4, 5, 3};
// The corner numbers are those of map_box: 0 and 1 lie at the low z, 2 and 3 at the high z, 0 and
// 3 at the low x, 1 and 2 at the high x. Both tables follow the order of direction_names.
static const int low_side_corners[DIRECTION_COUNT][2] = {{0, 1}, {2, 3}, {0, 3}, {1, 2}};

// Takes the two opposite corners in any order. Corner 0 is at low x and low z, 1 at high x and low
// z, 2 at high x and high z, 3 at low x and high z. Textures, coordinates and the reserved field
// are left zero for the caller to fill.
Block map_box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    float low_x = fminf(x0, x1), high_x = fmaxf(x0, x1);
    float low_y = fminf(y0, y1), high_y = fmaxf(y0, y1);
    float low_z = fminf(z0, z1), high_z = fmaxf(z0, z1);
    // Corners 0-3 go around the top, 4 + k lies below k.
    const float xs[4] = {low_x, high_x, high_x, low_x}, zs[4] = {low_z, low_z, high_z, high_z};
    Block block = {};
    for (int k = 0; k < 4; k++) {
        block.x[k] = block.x[k + 4] = xs[k];
        block.z[k] = block.z[k + 4] = zs[k];
        block.y[k] = high_y;
        block.y[k + 4] = low_y;
    }
    return block;
}

// Expects low strictly between the bottom and the top height; shape_corners and shape_text both
// test that before they call.
Block map_ramp(float x0, float y0, float z0, float x1, float y1, float z1, int direction, float low)
{
    Block block = map_box(x0, y0, z0, x1, y1, z1);
    for (int corner : low_side_corners[direction])
        block.y[corner] = low;
    return block;
}

// The top corners of the low side move down the slope to its middle, so that the
// top and the low side's face are the two halves of the slope and no face is empty.
Block map_wedge(float x0, float y0, float z0, float x1, float y1, float z1, int direction)
{
    Block block = map_box(x0, y0, z0, x1, y1, z1);
    // The middles are worked out before the loop, because the loop moves corners they are averaged
    // from. For a box from 0 to 10 on each axis and a slope rising toward high z, corners 0 and 1
    // go from y 10, z 0 to y 5, z 5, halfway up the line from the bottom edge to the top edge.
    float middle_y = (block.y[4] + block.y[0]) * 0.5f;
    float middle_x = (block.x[0] + block.x[1]) * 0.5f;
    float middle_z = (block.z[0] + block.z[2]) * 0.5f;
    for (int corner : low_side_corners[direction]) {
        block.y[corner] = middle_y;
        // Faces 2 and 4 are the two ends along z, so a slope toward either shifts z; the other
        // directions shift x.
        if (direction_faces[direction] == 4 || direction_faces[direction] == 2)
            block.z[corner] = middle_z;
        else
            block.x[corner] = middle_x;
    }
    return block;
}

// Projects the face's corners on two directions lying in its plane, right and down, and divides by
// tile. Positions count from the world's origin, not from the face, so faces side by side in one
// plane with the same tile continue each other's texture. On a face looking straight up with tile
// 2, a corner stored at x 40, z 40 is taken as 4, 4 and gets u 2, v -2.
void map_face_uv(const Block& block, int face, double tile, float u[4], float v[4])
{
    double p[4][3];
    for (int k = 0; k < 4; k++) {
        int corner = block_face_corners[face][k];
        p[k][0] = block.x[corner] * 0.1;
        p[k][1] = block.y[corner] * 0.1;
        p[k][2] = block.z[corner] * 0.1;
    }
    // Newell's normal stays right for faces with a corner doubled or three in a line.
    double n[3] = {0, 0, 0};
    for (int k = 0; k < 4; k++) {
        const double* a = p[k];
        const double* b = p[(k + 1) % 4];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double length = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A face without area has no normal to divide by its length; it gets zero coordinates instead
    // of not-a-numbers.
    if (length == 0) {
        for (int k = 0; k < 4; k++)
            u[k] = v[k] = 0;
        return;
    }
    for (double& c : n)
        c /= length;
    // Right as the face is seen from outside (north up for a floor), and down.
    double right[3], down[3];
    double level = sqrt(n[0] * n[0] + n[2] * n[2]);
    // Within about half a degree of level, the normal's sideways part is too small to give a
    // direction, so right is set along x, turned round for a face that looks down.
    if (level < 0.01) {
        right[0] = n[1] > 0 ? 1 : -1;
        right[1] = right[2] = 0;
    } else {
        // Level and at a right angle to the normal: a wall facing toward low z, normal (0, 0, -1),
        // gets right = (1, 0, 0).
        right[0] = -n[2] / level;
        right[1] = 0;
        right[2] = n[0] / level;
    }
    // The cross product of the normal and right; for that same wall it gives (0, -1, 0), so v
    // grows downward.
    down[0] = n[1] * right[2] - n[2] * right[1];
    down[1] = n[2] * right[0] - n[0] * right[2];
    down[2] = n[0] * right[1] - n[1] * right[0];
    for (int k = 0; k < 4; k++) {
        u[k] = (float)((p[k][0] * right[0] + p[k][1] * right[1] + p[k][2] * right[2]) / tile);
        v[k] = (float)((p[k][0] * down[0] + p[k][1] * down[1] + p[k][2] * down[2]) / tile);
    }
}

// Compares bytes and not values, because a dump has to bring back the same file: 0 and -0 count as
// different here, and a not-a-number equals its own copy.
static int same_corners(const Block& a, const Block& b)
{
    return memcmp(a.x, b.x, sizeof a.x) == 0 && memcmp(a.y, b.y, sizeof a.y) == 0 &&
           memcmp(a.z, b.z, sizeof a.z) == 0;
}

// Tells whether compiling would give the face its stored coordinates without a uv line. Each face
// owns four entries of u and v, from 4 * face on.
static int face_uv_matches(const Block& block, int face, double tile)
{
    float u[4], v[4];
    map_face_uv(block, face, tile, u, v);
    return memcmp(u, &block.u[4 * face], sizeof u) == 0 && memcmp(v, &block.v[4 * face], sizeof v) == 0;
}

// ---------------------------------------------------------------------------
// Compiling

struct MapTextures {
    int count;                                // slots declared, 0-10
    std::string names[BLOCK_TEXTURE_COUNT];   // source names; empty for a "-" slot
    // The length one repeat covers, in the units map_face_uv divides by; kept as a double, since a
    // value rounded to float could change the last bit of a coordinate.
    double tiles[BLOCK_TEXTURE_COUNT];
};

// Undrawn faces, empty slots and numbers without a declared slot get the default tile. The
// compiler and the dump both ask here, so they agree on such faces too.
static double texture_tile(const MapTextures& textures, int texture)
{
    if (texture >= 0 && texture < textures.count && !textures.names[texture].empty())
        return textures.tiles[texture];
    return MAP_TILE_DEFAULT;
}

// Numbers are not held to the declared slots: the dump writes a stored texture as a number when no
// slot names it, and that has to compile back.
static int parse_texture(const MapTextures& textures, const Token& token, int* out)
{
    long number;
    if (!token.quoted && token.text == "none") {
        *out = TEXTURE_NONE;
        return 1;
    }
    if (!token.quoted && text_int(token.text, INT32_MIN, INT32_MAX, &number)) {
        *out = (int)number;
        return 1;
    }
    // Empty names are passed over, so that an empty value such as in "top=" does not match a "-"
    // slot.
    for (int slot = 0; slot < textures.count; slot++)
        if (!textures.names[slot].empty() && textures.names[slot] == token.text) {
            *out = slot;
            return 1;
        }
    return 0;
}

static void texture_line(const std::string& where, const std::vector<Token>& tokens, MapFile* file,
                         MapTextures* textures)
{
    if (textures->count == BLOCK_TEXTURE_COUNT) {
        report_error(where.c_str(), "a map has at most ten textures");
        return;
    }
    // The slot is taken before the line is judged, so a faulty line does not shift the numbers of
    // the textures after it.
    int slot = textures->count++;
    textures->tiles[slot] = MAP_TILE_DEFAULT;
    // "texture -" leaves a gap on purpose: with it as the second of three lines, the third texture
    // is still slot 2.
    if (tokens.size() == 2 && !tokens[1].quoted && tokens[1].text == "-")
        return;
    if (tokens.size() < 3) {
        report_error(where.c_str(), "texture wants a name and a file: texture NAME FILE [tile=T]");
        return;
    }
    const std::string& name = tokens[1].text;
    if (tokens[1].quoted || !text_is_name(name) || name == "none") {
        report_error(where.c_str(), "'%s' cannot name a texture: use letters, digits and _ (not 'none')",
                     name.c_str());
        return;
    }
    for (int other = 0; other < slot; other++)
        if (textures->names[other] == name)
            report_error(where.c_str(), "texture '%s' is declared twice", name.c_str());
    const std::string& path = tokens[2].text;
    // One byte of the field is left for the zero that ends the name. The copy below does not write
    // that zero; it relies on the fields having been cleared by map_source_compile.
    if (path.empty() || path.size() >= BLOCK_TEXTURE_NAME_SIZE)
        report_error(where.c_str(), "texture file '%s' has %d characters; the game keeps 1 to %d",
                     path.c_str(), (int)path.size(), BLOCK_TEXTURE_NAME_SIZE - 1);
    else if (path.find('\0') != std::string::npos)
        report_error(where.c_str(), "texture file %s holds a zero byte, where the game's name ends",
                     text_quoted(path).c_str());
    else
        memcpy(file->texture_names[slot], path.c_str(), path.size());
    // Stored even after a bad file name, so that the blocks using the texture do not each add an
    // error of their own.
    textures->names[slot] = name;
    for (size_t i = 3; i < tokens.size(); i++) {
        float tile;
        // text_float only judges the number; the value kept is read again by strtod as a double,
        // the way infer_tile gets its candidates, so a dumped tile gives the same coordinates.
        if (tokens[i].text.compare(0, 5, "tile=") == 0 && text_float(tokens[i].text.substr(5), 1, &tile) &&
            tile > 0)
            textures->tiles[slot] = strtod(tokens[i].text.c_str() + 5, nullptr);
        else
            report_error(where.c_str(), "'%s' is not tile=T with T above 0", tokens[i].text.c_str());
    }
}

// The shape's numbers: bounds and, for slopes, direction and low height; returns the
// index of the first token after them, or 0 after a report.
static size_t shape_corners(const std::string& where, const std::vector<Token>& tokens, Block* block)
{
    const std::string& shape = tokens[0].text;
    size_t numbers = shape == "block" ? 24 : 6;
    // Counts the keyword too: 7 for a box, 8 for a wedge, 9 for a ramp, 25 for a block. It is also
    // the index of the first texture word, and since it is above 0, a return of 0 can mean
    // failure.
    size_t need = 1 + numbers + (shape == "wedge" ? 1 : shape == "ramp" ? 2 : 0);
    if (tokens.size() < need) {
        report_error(where.c_str(), "%s wants %s", shape.c_str(),
                     shape == "block"   ? "eight corners X Y Z, then its textures"
                     : shape == "wedge" ? "X0 Y0 Z0 X1 Y1 Z1 DIRECTION, then its textures"
                     : shape == "ramp"  ? "X0 Y0 Z0 X1 Y1 Z1 DIRECTION LOW, then its textures"
                                        : "X0 Y0 Z0 X1 Y1 Z1, then its textures");
        return 0;
    }
    float c[24];
    for (size_t i = 0; i < numbers; i++)
        if (tokens[1 + i].quoted || !text_float(tokens[1 + i].text, UNIT_SCALE, &c[i])) {
            report_error(where.c_str(), "'%s' is not a number", tokens[1 + i].text.c_str());
            return 0;
        }
    if (shape == "block") {
        *block = Block{};
        for (int corner = 0; corner < 8; corner++) {
            block->x[corner] = c[3 * corner];
            block->y[corner] = c[3 * corner + 1];
            block->z[corner] = c[3 * corner + 2];
        }
        return need;
    }
    // Compared after scaling, as the game would store them. Corners given one by one with "block"
    // skip this test, which leaves a way to write flat blocks.
    for (int axis = 0; axis < 3; axis++)
        if (c[axis] == c[axis + 3]) {
            report_error(where.c_str(), "%s has no size along %c", shape.c_str(), "xyz"[axis]);
            return 0;
        }
    if (shape == "box") {
        *block = map_box(c[0], c[1], c[2], c[3], c[4], c[5]);
        return need;
    }
    int direction = tokens[7].quoted ? -1 : name_find(direction_names, DIRECTION_COUNT, tokens[7].text);
    if (direction < 0) {
        report_error(where.c_str(), "'%s' is not a direction (north, south, east, west)",
                     tokens[7].text.c_str());
        return 0;
    }
    if (shape == "wedge") {
        *block = map_wedge(c[0], c[1], c[2], c[3], c[4], c[5], direction);
        return need;
    }
    float low;
    float bottom = fminf(c[1], c[4]), top = fmaxf(c[1], c[4]);
    // Written as a negation so that a not-a-number fails as well. With heights 0 and 4, a LOW of 1
    // passes, while 0 and 4 are refused.
    if (tokens[8].quoted || !text_float(tokens[8].text, UNIT_SCALE, &low) || !(low > bottom && low < top)) {
        report_error(where.c_str(), "ramp's LOW '%s' must lie between its bottom and top heights",
                     tokens[8].text.c_str());
        return 0;
    }
    *block = map_ramp(c[0], c[1], c[2], c[3], c[4], c[5], direction, low);
    return need;
}

// The textures after a shape: one for every face, then FACE=TEXTURE; reserved=N.
static int shape_textures(const std::string& where, const std::vector<Token>& tokens, size_t first,
                          const MapTextures& textures, int wedge_low_face, Block* block)
{
    // The first word has to be a texture for the whole block; a FACE=TEXTURE word in its place
    // means that one was left out.
    if (first >= tokens.size() || tokens[first].text.find('=') != std::string::npos) {
        report_error(where.c_str(), "%s wants a texture for its faces", tokens[0].text.c_str());
        return 0;
    }
    int texture;
    if (!parse_texture(textures, tokens[first], &texture)) {
        report_error(where.c_str(), "'%s' is not a texture declared above, none or a number",
                     tokens[first].text.c_str());
        return 0;
    }
    // Every face gets the common texture first, so the words after it need to name just the
    // exceptions.
    for (int f = 0; f < 6; f++)
        block->texture[f] = texture;
    for (size_t i = first + 1; i < tokens.size(); i++) {
        // Without an equals sign the whole word becomes the key; the test below turns it away
        // before the key is used.
        size_t equals = tokens[i].text.find('=');
        std::string key = tokens[i].text.substr(0, equals);
        Token value{equals == std::string::npos ? "" : tokens[i].text.substr(equals + 1), 0};
        long number;
        int face = name_find(block_face_names, 6, key);
        if (tokens[i].quoted || equals == std::string::npos) {
            report_error(where.c_str(), "'%s' is not FACE=TEXTURE", tokens[i].text.c_str());
            return 0;
        } else if (key == "reserved" && text_int(value.text, INT32_MIN, INT32_MAX, &number)) {
            // Carries a stored value that no other word expresses, so that a dumped block compiles
            // to the same bytes.
            block->reserved = (int32_t)number;
        } else if (face < 0) {
            report_error(where.c_str(), "'%s' is not a face (top, bottom, south, east, north, west)",
                         key.c_str());
            return 0;
        } else if (!parse_texture(textures, value, &texture)) {
            report_error(where.c_str(), "'%s' is not a texture declared above, none or a number",
                         value.text.c_str());
            return 0;
        } else {
            block->texture[face] = texture;
            // On a wedge the low side's face is the lower half of the slope, so top= paints both.
            // Words apply from left to right: "top=a south=b" on a wedge rising north leaves the
            // lower half b, while "south=b top=a" makes it a.
            if (face == 0 && wedge_low_face >= 0)
                block->texture[wedge_low_face] = texture;
        }
    }
    return 1;
}

static void uv_line(const std::string& where, const std::vector<Token>& tokens, MapSource* out)
{
    if (out->file.blocks.empty()) {
        report_error(where.c_str(), "uv belongs to the block above it, and there is none");
        return;
    }
    // Exactly ten words: uv, the face and four pairs. Any other number is treated like an unknown
    // face.
    int face = tokens.size() == 10 ? name_find(block_face_names, 6, tokens[1].text) : -1;
    if (face < 0) {
        report_error(where.c_str(), "uv wants a face and four corners U V: uv FACE U0 V0 U1 V1 U2 V2 U3 V3");
        return;
    }
    // Overwrites what map_face_uv worked out when the block was added, so a uv line has to come
    // after its block.
    Block& block = out->file.blocks.back();
    // Corner k takes words 2 + 2k and 3 + 2k, so the last corner reads words 8 and 9.
    for (int k = 0; k < 4; k++)
        if (!text_float(tokens[2 + 2 * k].text, 1, &block.u[4 * face + k]) ||
            !text_float(tokens[3 + 2 * k].text, 1, &block.v[4 * face + k]))
            report_error(where.c_str(), "uv wants numbers, not '%s %s'", tokens[2 + 2 * k].text.c_str(),
                         tokens[3 + 2 * k].text.c_str());
}

int map_source_compile(const char* source_name, const std::string& text, MapSource* out)
{
    // The error count is shared by the whole run, so success is judged by whether it grew during
    // this call. A bad line does not stop the loop, which lets one run report the errors of many
    // lines.
    int errors = report_errors;
    *out = MapSource{};
    MapTextures textures = {};
    std::vector<Token> tokens;
    size_t start = 0;
    std::string content;
    for (int line = 1; text_next_line(text, &start, &content); line++) {
        std::string where = text_where(source_name, line);
        std::string error;
        if (!text_split(content, &tokens, &error))
            report_error(where.c_str(), "%s", error.c_str());
        if (tokens.empty() || !error.empty())
            continue;
        // A quoted first word counts as no keyword and ends up in the unknown-line report.
        const std::string& keyword = tokens[0].quoted ? std::string() : tokens[0].text;
        if (keyword == "texture") {
            texture_line(where, tokens, &out->file, &textures);
        } else if (keyword == "uv") {
            uv_line(where, tokens, out);
        } else if (keyword == "box" || keyword == "wedge" || keyword == "ramp" || keyword == "block") {
            Block block;
            size_t first = shape_corners(where, tokens, &block);
            int low_face = -1;
            // The lookup cannot fail here, since shape_corners has already accepted the direction.
            // shape_textures needs the face to paint both halves of the slope.
            if (keyword == "wedge" && first)
                low_face = low_side_faces[name_find(direction_names, DIRECTION_COUNT, tokens[7].text)];
            if (!first || !shape_textures(where, tokens, first, textures, low_face, &block))
                continue;
            // Has to come after the textures are set, because each face's tile depends on its
            // texture.
            for (int f = 0; f < 6; f++)
                map_face_uv(block, f, texture_tile(textures, block.texture[f]), &block.u[4 * f], &block.v[4 * f]);
            // The two lists grow together, so block_lines[n] is the source line of block n;
            // CheckSource depends on that.
            out->file.blocks.push_back(block);
            out->block_lines.push_back(line);
        } else {
            report_error(where.c_str(), "'%s' is not a map line (texture, box, wedge, ramp, block, uv)",
                         tokens[0].text.c_str());
        }
    }
    // Reported once for the whole source and not for each block too many.
    if (out->file.blocks.size() > BLOCK_MAX)
        report_error(source_name, "has %d blocks; the game reads %d", (int)out->file.blocks.size(), BLOCK_MAX);
    out->file.stored_count = (int)out->file.blocks.size();
    return report_errors == errors;
}

// ---------------------------------------------------------------------------
// Dumping

// A texture's source name from its file: "../texture/brick.bmp" is "brick".
static std::string texture_source_name(const char* path, int slot, const std::string* taken)
{
    // Moves past the last slash of either kind, as the stored paths may use both.
    const char* base = path;
    for (const char* c = path; *c; c++)
        if (*c == '/' || *c == '\\')
            base = c + 1;
    std::string name;
    // Stops at the first dot, lowers letters and turns other characters into underscores:
    // "Wall-2.old.bmp" gives "wall_2".
    for (const char* c = base; *c && *c != '.'; c++)
        name += isalnum((unsigned char)*c) ? (char)tolower((unsigned char)*c) : '_';
    if (!text_is_name(name))
        name = "t" + std::to_string(slot);
    // A name an earlier slot has (or none, which names no texture) takes the slot's
    // number, again if that too is taken: "a_2" may be an earlier file's own name.
    for (;;) {
        // Looks at earlier slots alone, as later ones have no name yet. Each turn lengthens the
        // name, so the loop ends once it differs from those few.
        int clash = name == "none";
        for (int other = 0; other < slot; other++)
            clash |= taken[other] == name;
        if (!clash)
            return name;
        name += "_" + std::to_string(slot);
    }
}

// The repeat length that gives the stored coordinates of the texture's faces: the
// default, or one read off a face and rounded to the digits a person would write.
static double infer_tile(const MapFile& map, int slot)
{
    std::vector<double> estimates, candidates = {MAP_TILE_DEFAULT};
    // At most 32 different estimates are gathered, which bounds the trial runs over all blocks
    // further down.
    for (const Block& block : map.blocks)
        for (int f = 0; f < 6 && estimates.size() < 32; f++) {
            float u[4], v[4];
            // With a tile of 1 the result is the plain length along the texture, so dividing it by
            // the stored coordinate gives the tile: 4 against a stored 2 means a tile of 2.
            map_face_uv(block, f, 1, u, v);
            for (int k = 0; k < 4; k++) {
                // A zero on either side tells nothing about the tile. One usable corner is enough
                // for a face, hence the break below.
                if (block.texture[f] != slot || block.u[4 * f + k] == 0 || u[k] == 0)
                    continue;
                char text[40];
                // Six digits drop most of the float rounding, so faces with the same tile tend to
                // give one estimate.
                snprintf(text, sizeof text, "%.6g", u[k] / (double)block.u[4 * f + k]);
                double estimate = strtod(text, nullptr);
                if (std::find(estimates.begin(), estimates.end(), estimate) == estimates.end())
                    estimates.push_back(estimate);
                break;
            }
        }
    // An estimate of 2.49999 adds the candidates 2, 2.5 and 2.49999, the short ones first.
    for (double estimate : estimates)
        for (int digits = 1; digits <= 6; digits++) {
            char text[40];
            snprintf(text, sizeof text, "%.*g", digits, estimate);
            double candidate = strtod(text, nullptr);
            // Each tried once: a tile's estimates mostly round to the same few.
            if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
                candidates.push_back(candidate);
        }
    double best = MAP_TILE_DEFAULT;
    int best_matches = -1;
    // Each candidate is scored by the faces it reproduces exactly. A tie keeps the earlier one, so
    // the default wins over an equal rival, and a rounder number over a longer one from the same
    // estimate.
    for (double tile : candidates) {
        int matches = 0;
        for (const Block& block : map.blocks)
            for (int f = 0; f < 6; f++)
                matches += block.texture[f] == slot && face_uv_matches(block, f, tile);
        // Only a tile= the compile takes: above 0 as a float.
        if ((float)tile > 0 && matches > best_matches) {
            best = tile;
            best_matches = matches;
        }
    }
    return best;
}

// Finds the fewest digits that read back as the same double; 17 are enough for any finite one.
static std::string tile_text(double tile)
{
    char text[40];
    for (int digits = 1; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, tile);
        if (strtod(text, nullptr) == tile)
            break;
    }
    return text;
}

static std::string units(float value)
{
    return text_float_format(value, UNIT_SCALE);
}

// The reverse of parse_texture. A slot without a name is written as its number, which
// parse_texture accepts as it stands.
static std::string texture_text(const MapTextures& textures, int texture)
{
    if (texture == TEXTURE_NONE)
        return "none";
    if (texture >= 0 && texture < textures.count && !textures.names[texture].empty())
        return textures.names[texture];
    return std::to_string(texture);
}

// The shape line's numbers, or the eight corners when no shape gives exactly them.
static std::string shape_text(const Block& block, int* wedge_low_face)
{
    // The bounds are only a guess at the shape's numbers; each shape below is rebuilt from them
    // and has to match all eight corners.
    float low[3] = {block.x[0], block.y[0], block.z[0]}, high[3] = {low[0], low[1], low[2]};
    for (int corner = 0; corner < 8; corner++) {
        const float c[3] = {block.x[corner], block.y[corner], block.z[corner]};
        for (int axis = 0; axis < 3; axis++) {
            low[axis] = fminf(low[axis], c[axis]);
            high[axis] = fmaxf(high[axis], c[axis]);
        }
    }
    std::string bounds = units(low[0]) + " " + units(low[1]) + " " + units(low[2]) + "  " +
                         units(high[0]) + " " + units(high[1]) + " " + units(high[2]);
    *wedge_low_face = -1;
    // shape_corners refuses a shape without size along an axis, so a flat block must be written
    // corner by corner.
    int sized = low[0] != high[0] && low[1] != high[1] && low[2] != high[2];
    if (sized && same_corners(block, map_box(low[0], low[1], low[2], high[0], high[1], high[2])))
        return "box " + bounds;
    for (int d = 0; sized && d < DIRECTION_COUNT; d++) {
        if (same_corners(block, map_wedge(low[0], low[1], low[2], high[0], high[1], high[2], d))) {
            *wedge_low_face = low_side_faces[d];
            return "wedge " + bounds + " " + direction_names[d];
        }
        // The height is read from one of the two low corners; the rebuilt ramp shows whether the
        // other one agrees. The bounds on it are the ones shape_corners demands.
        float ramp_low = block.y[low_side_corners[d][0]];
        if (ramp_low > low[1] && ramp_low < high[1] &&
            same_corners(block, map_ramp(low[0], low[1], low[2], high[0], high[1], high[2], d, ramp_low)))
            return "ramp " + bounds + " " + direction_names[d] + " " + units(ramp_low);
    }
    std::string text = "block";
    for (int corner = 0; corner < 8; corner++)
        text += "  " + units(block.x[corner]) + " " + units(block.y[corner]) + " " + units(block.z[corner]);
    return text;
}

// The shortest texture words that give the six faces: the commonest texture for all,
// then the faces that differ (a wedge's top= covers both halves of its slope).
static std::string textures_text(const MapTextures& textures, const Block& block, int wedge_low_face)
{
    // A tie goes to the face with the lower number. Textures 2, 2, 1, 1, 1, 1 make 1 the base,
    // with top and bottom named as exceptions.
    int base = block.texture[0], base_count = 0;
    for (int f = 0; f < 6; f++) {
        int count = 0;
        for (int g = 0; g < 6; g++)
            count += block.texture[g] == block.texture[f];
        if (count > base_count) {
            base = block.texture[f];
            base_count = count;
        }
    }
    // Follows what shape_textures would have set after the words written so far, so a word is
    // added just where the result would still be wrong.
    int shown[6];
    for (int& texture : shown)
        texture = base;
    std::string text = texture_text(textures, base);
    // Comes before the loop because top= also repaints the low half. A wedge rising north with 2
    // on top and 1 elsewhere gets "top=" followed by "south=" to put 1 back.
    if (wedge_low_face >= 0 && block.texture[0] != base) {
        text += " top=" + texture_text(textures, block.texture[0]);
        shown[0] = shown[wedge_low_face] = block.texture[0];
    }
    for (int f = 0; f < 6; f++)
        if (shown[f] != block.texture[f])
            text += std::string(" ") + block_face_names[f] + "=" + texture_text(textures, block.texture[f]);
    if (block.reserved != 0)
        text += " reserved=" + std::to_string(block.reserved);
    return text;
}

// A not-a-number among the block's corners or texture coordinates whose payload a
// source does not hold.
static int block_loses_payload(const Block& block)
{
    // Corners are tested with the scale they are written in, coordinates with a scale of 1, to
    // match the calls that format them.
    for (int k = 0; k < 8; k++)
        if (!text_float_exact(block.x[k], UNIT_SCALE) || !text_float_exact(block.y[k], UNIT_SCALE) ||
            !text_float_exact(block.z[k], UNIT_SCALE))
            return 1;
    for (int entry = 0; entry < 24; entry++)
        if (!text_float_exact(block.u[entry], 1) || !text_float_exact(block.v[entry], 1))
            return 1;
    return 0;
}

// What a source cannot hold is warned of and left out, so a dump always gives text. Textures are
// named and measured before any block is written, because the block lines need both.
std::string map_source_dump(const MapFile& file, const char* file_name)
{
    std::string out = std::string("# Map dumped from ") + file_name + " by torvane-mission.\n";
    // They differ when the count is negative or the file ends before the records it promises.
    if (file.stored_count != (int)file.blocks.size())
        report_warning(file_name, "its count says %d blocks and it holds %d", file.stored_count,
                       (int)file.blocks.size());
    if (file.trailing_bytes > 0)
        report_warning(file_name, "the %d bytes after the blocks are not kept", file.trailing_bytes);
    // The game reads the first 160 blocks, and a source holds no more.
    MapFile map = file;
    // The copy is cut, not the caller's map. Textures are then measured on the same blocks that
    // the source will hold.
    if (map.blocks.size() > BLOCK_MAX) {
        report_warning(file_name, "holds %d blocks; the game reads the first %d, and so does the dump",
                       (int)map.blocks.size(), BLOCK_MAX);
        map.blocks.resize(BLOCK_MAX);
    }
    for (size_t b = 0; b < map.blocks.size(); b++)
        if (block_loses_payload(map.blocks[b]))
            report_warning(file_name, "block %d: a not-a-number keeps no payload in a source", (int)b);
    MapTextures textures = {};
    std::string paths[BLOCK_TEXTURE_COUNT];
    for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++) {
        // The game keeps 30 characters and nothing after the first zero byte.
        const char* field = map.texture_names[slot];
        // The length is bounded because a stored field need not contain a zero byte.
        paths[slot].assign(field, strnlen(field, BLOCK_TEXTURE_NAME_SIZE - 1));
        // Ends as the last used slot plus one: empty slots after it are not written, while those
        // before it become "texture -" so that the numbers hold.
        if (!paths[slot].empty())
            textures.count = slot + 1;
        // Starts at the end of the name, so it finds leftovers behind the zero byte as well as a
        // name that fills the whole field.
        for (size_t i = paths[slot].size(); i < BLOCK_TEXTURE_NAME_SIZE; i++)
            if (field[i]) {
                report_warning(file_name, "texture %d: the bytes after its first %d characters are not kept", slot,
                               (int)paths[slot].size());
                break;
            }
    }
    for (int slot = 0; slot < textures.count; slot++) {
        const std::string& path = paths[slot];
        if (path.empty()) {
            out += "texture -\n";
            continue;
        }
        textures.names[slot] = texture_source_name(path.c_str(), slot, textures.names);
        textures.tiles[slot] = infer_tile(map, slot);
        out += "texture " + textures.names[slot] + " " + text_word(path);
        // Left out for the default, which texture_line gives a slot on its own.
        if (textures.tiles[slot] != MAP_TILE_DEFAULT)
            out += " tile=" + tile_text(textures.tiles[slot]);
        out += "\n";
    }
    out += "\n";
    for (const Block& block : map.blocks) {
        int wedge_low_face;
        std::string shape = shape_text(block, &wedge_low_face);
        out += shape + "  " + textures_text(textures, block, wedge_low_face) + "\n";
        for (int f = 0; f < 6; f++) {
            // Faces whose coordinates the compiler works out by itself need no line. The others
            // get their stored values directly below the block, where uv_line looks for its owner.
            if (face_uv_matches(block, f, texture_tile(textures, block.texture[f])))
                continue;
            out += std::string("  uv ") + block_face_names[f];
            for (int k = 0; k < 4; k++)
                out += " " + text_float_format(block.u[4 * f + k], 1) + " " + text_float_format(block.v[4 * f + k], 1);
            out += "\n";
        }
    }
    return out;
}
