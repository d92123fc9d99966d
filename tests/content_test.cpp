// The generated data folder: every model, picture and sound the game opens is there
// and loads with the game's own loaders, the poses blend, the weapons sit in the hand
// as the weapon table says, and the generator is deterministic and names a broken
// source. Reads the build's game/data, made by torvane-data in the build.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "humans/weapon.h"
#include "platform/common/file_bytes.h"
#include "platform/common/image.h"
#include "platform/common/xfile.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "world/block.h"
#include "tests/support/fixture.h"

// Both paths are glued from string literals at compile time, so the build must define the two
// macros as quoted strings. The data path ends in a slash, which lets the loaders below append
// names such as "model/leg.x" directly.
static const std::string data_dir = TORVANE_GAME_DIR "/data/";
static const std::string generator = TORVANE_BUILD_DIR "/tools/content/torvane-data";

// The generator's text sources: content/ beside this file's folder.
static std::string source_content_dir(void)
{
    // The path is cut at the last slash, so "tests/content_test.cpp" gives "tests/../content". If
    // the compiler was handed a relative path, the result is relative too and depends on the
    // working directory.
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../content";
}

// Paths are relative to the data folder. The folder prefix matters as well as the name: the
// lettering test picks its meshes by "article/" and "model/up", so a model listed under another
// prefix is loaded but not checked for mirroring.
static const char* const model_files[] = {
    "model/up0.x", "model/up1.x", "model/up2.x", "model/up3.x", "model/up4.x", "model/up5.x",
    "model/leg.x", "model/run01.x", "model/run02.x", "model/run03.x", "model/run04.x", "model/run05.x",
    "model/run06.x", "model/walk01.x", "model/walk02.x", "model/walk03.x", "model/walk04.x",
    "model/arm00.x", "model/arm01.x", "model/arm02.x", "model/bullet.x", "sky/sky.x",
    "model/weapon/psg1.x", "model/weapon/mp5.x", "model/weapon/m92f.x", "model/weapon/mac10.x",
    "model/weapon/p90.x", "model/weapon/glock18.x", "model/weapon/de.x", "model/weapon/aug.x",
    "model/weapon/grenade.x", "model/weapon/ak47.x", "model/weapon/mp5sd.x", "model/weapon/m249.x",
    "model/weapon/m4.x", "model/weapon/ump.x", "model/weapon/case.x", "model/weapon/cg.x",
    "model/weapon/m1.x", "model/weapon/famas.x", "model/weapon/mk23.x", "model/weapon/mk23sd.x",
    "article/can.x", "article/pc.x", "article/pc2.x", "article/pc3.x", "article/pc_w.x", "article/pc2_w.x",
    "article/pc3_w.x", "article/isu.x", "article/dan.x", "article/cone.x"};

// Person and map textures are kept in their own lists below, because other tests need their bare
// names. The tests that want whole paths build them from those names.
static const char* const picture_files[] = {
    "scope.dds", "smoke.dds", "mflash.dds", "blood.dds", "yakkyou.dds", "char.dds", "title.dds",
    "model/bullet.bmp", "model/weapon/psg1.bmp", "model/weapon/mp5.bmp", "model/weapon/glock18.bmp",
    "model/weapon/m92f.bmp", "model/weapon/grenade.bmp", "model/weapon/ak47.bmp", "model/weapon/mp5sd.bmp",
    "model/weapon/p90.bmp", "model/weapon/m249.bmp", "model/weapon/m4.bmp", "model/weapon/ump.bmp",
    "model/weapon/mac10.bmp", "model/weapon/case.bmp", "model/weapon/cg.bmp", "model/weapon/glock17.bmp",
    "model/weapon/de.bmp", "model/weapon/aug.bmp", "model/weapon/m1.bmp", "model/weapon/famas.bmp",
    "model/weapon/mk23.bmp", "article/can.bmp", "article/pc.bmp", "article/isu.bmp", "article/dan.bmp",
    "article/pc_sw.bmp", "article/pc_d.bmp", "article/cone.bmp", "sky/sky1.bmp", "sky/sky2.bmp",
    "sky/sky3.bmp", "sky/sky4.bmp", "sky/sky5.bmp"};

// Map textures, texture/NAME.bmp, and glass as texture/glass.dds.
static const char* const map_textures[] = {
    "concrete", "brick", "metal", "wood", "tiles", "snow", "sand", "grass", "asphalt", "rock", "crate",
    "tile_white", "carpet", "plaster", "parquet", "corrugated", "sandstone", "marble", "dirt", "hedge",
    "olive", "sandbag", "ice", "gravel", "ceiling", "hazard", "rust", "brick_dark", "stone", "lino",
    "wallpaper", "glass"};

// Glass is the one map texture stored as DDS. Both the loading tests and the map name test go
// through here, so the choice of extension stays in one place: "brick" gives "texture/brick.bmp"
// and "glass" gives "texture/glass.dds".
static std::string map_texture_file(const std::string& name)
{
    return "texture/" + name + (name == "glass" ? ".dds" : ".bmp");
}

static const char* const person_textures[] = {
    "soldier_black", "soldier_green", "soldier_white", "hage", "soldier_violet", "soldier_blue",
    "robot", "gs", "soldier0", "police", "riiman", "syatu", "islam", "woman", "civ1", "civ2", "civ3",
    "soldier1", "soldier2", "zombie1", "zombie2", "zombie3", "zombie4", "riiman_g", "riiman_k",
    "islam2", "riiman_b", "syatu2", "soldier3", "brenk"};

// The order counts for the numbered shots: bang1 to bang4 come first and bang5 last, so the shots
// test can name a file by its position in the collected list.
static const char* const sound_files[] = {"bang1.wav", "bang2.wav", "bang3.wav", "bang4.wav", "hit1.wav",
                                          "hit2.wav", "hit3.wav", "bang.wav", "hyu.wav", "ka.wav",
                                          "can.wav", "cco.wav", "dan.wav", "bang5.wav"};

// The caller owns the mesh and must release it with xfile_free. A failed load is recorded with
// EXPECT because the ASSERT macros return without a value and cannot be used in a function that
// returns one; the calling test therefore carries on with whatever the mesh holds.
static XMesh mesh_load(const std::string& relative)
{
    XMesh mesh = {};
    EXPECT_EQ(xfile_load((data_dir + relative).c_str(), &mesh), 1) << relative;
    return mesh;
}

// Works like mesh_load, with image_free as the matching release. The tests below read a pixel as a
// 32-bit value with alpha in the top byte, then red, green and blue. Since a failed load does not
// stop the caller, tests check the size before they index the pixels.
static Image picture_load(const std::string& relative)
{
    Image image = {};
    EXPECT_EQ(image_load_file((data_dir + relative).c_str(), &image), 1) << relative;
    return image;
}

TEST(Content, EveryModelLoadsWithTexturedSubsets)
{
    for (const char* file : model_files) {
        XMesh mesh = mesh_load(file);
        EXPECT_GT(mesh.triangle_count, 0) << file;
        EXPECT_GE(mesh.subset_count, 1) << file;
        // Texture coordinates stay on the picture.
        for (int i = 0; i < mesh.vertex_count; i++) {
            // The limits themselves are allowed, so a coordinate of exactly 0 or 1 passes. A value
            // that is not a number fails, because both comparisons are then false.
            EXPECT_TRUE(mesh.vertices[i].u >= 0 && mesh.vertices[i].u <= 1) << file;
            EXPECT_TRUE(mesh.vertices[i].v >= 0 && mesh.vertices[i].v <= 1) << file;
        }
        xfile_free(&mesh);
    }
}

TEST(Content, EveryPictureAndPersonTextureLoads)
{
    // The three lists become one list of relative paths first, so that pictures, person textures
    // and map textures pass through the same check.
    std::vector<std::string> files(std::begin(picture_files), std::end(picture_files));
    for (const char* name : person_textures)
        files.push_back(std::string("model/") + name + ".bmp");
    for (const char* name : map_textures)
        files.push_back(map_texture_file(name));
    for (const std::string& file : files) {
        Image image = picture_load(file);
        EXPECT_GT(image.width, 0) << file;
        image_free(&image);
    }
}

// The device itself: every fixed texture slot and every model slot is filled, the
// in-between poses included.
TEST(Content, TheDeviceFillsEveryFixedSlotAndModel)
{
    // The working directory belongs to the whole process. It is saved here and put back at the
    // end, since later tests may resolve relative paths, the one built from __FILE__ among them.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(TORVANE_GAME_DIR), 0);
    headless_reset();
    headless_gfx_reset();
    ASSERT_EQ(create_device(), 1);
    // These slots are exempt from the check below and may be empty after create_device. Slot 10,
    // for example, must be filled, while slot 20 is skipped. A slot that moves between the two
    // groups has to be moved here too.
    static const int mission_slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                        35, 42, 43, 58};
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++) {
        bool mission = std::find(std::begin(mission_slots), std::end(mission_slots), slot) != std::end(mission_slots);
        if (!mission) {
            // Zero counts as a filled slot; only a negative value means that no texture is there.
            EXPECT_GE(texture_slots[slot], 0) << "texture slot " << slot;
        }
    }
    load_model_list();
    // The loop stops before the last index, MODEL_COUNT - 1, which is not expected to hold a mesh
    // here.
    for (int model = 0; model < MODEL_COUNT - 1; model++)
        EXPECT_GT(models[model].mesh.vertex_count, 0) << "model " << model;
    // Models go before the device they were loaded on. The error count is read only after both
    // releases, so an error raised during the teardown fails the test as well.
    release_models();
    release_device();
    EXPECT_EQ(headless_gfx_errors, 0);
    ASSERT_EQ(chdir(previous), 0);
}

// Mean over a line of pixels of the summed red, green and blue differences between
// line a and line b (columns or rows).
static float line_difference(const Image& image, int a, int b, bool columns)
{
    // A column has as many pixels as the picture is high and a row as many as it is wide. Dividing
    // by that length at the end makes the result independent of the size of the picture.
    int length = columns ? image.height : image.width;
    float sum = 0;
    for (int i = 0; i < length; i++) {
        uint32_t p = columns ? image.pixels[i * image.width + a] : image.pixels[a * image.width + i];
        uint32_t q = columns ? image.pixels[i * image.width + b] : image.pixels[b * image.width + i];
        // The shift takes the values 0, 8 and 16, so alpha is left out. Two pixels that differ by
        // 10 in each colour add 30, and the largest possible result is 3 * 255 = 765.
        for (int shift = 0; shift < 24; shift += 8)
            sum += abs((int)((p >> shift) & 255) - (int)((q >> shift) & 255));
    }
    return sum / length;
}

// A map repeats its textures across every face: the right edge must run on into the
// left and the bottom into the top no more abruptly than the sharpest step between
// two neighbouring lines inside the picture (a mortar line, a panel seam).
TEST(Content, EveryMapTextureIs256SquareAndTilesAcrossEachEdge)
{
    for (const char* name : map_textures) {
        Image image = picture_load(map_texture_file(name));
        // The size checks must stop the test, because the line numbers up to 255 used below would
        // index outside a smaller picture.
        ASSERT_EQ(image.width, 256) << name;
        ASSERT_EQ(image.height, 256) << name;
        for (bool columns : {true, false}) {
            // The 255 neighbouring pairs, 0 and 1 up to 254 and 255, give the sharpest step inside
            // the picture. The pair 255 and 0, which meets where the texture repeats, may exceed
            // it by a tenth: a sharpest step of 40 allows 44 at the seam. A plain picture has a
            // step of 0 and needs a seam of 0.
            float inside = 0;
            for (int i = 0; i + 1 < 256; i++)
                inside = fmaxf(inside, line_difference(image, i, i + 1, columns));
            EXPECT_LE(line_difference(image, 255, 0, columns), inside * 1.1f)
                << name << (columns ? ": left and right" : ": top and bottom");
        }
        image_free(&image);
    }
}

// Every texture a standard map names is one the generator makes, and every map
// texture's name fits a block file's 30 characters.
TEST(Content, EveryMapNamesTexturesTheGeneratorMakes)
{
    for (int map = 0; map <= 16; map++) {
        std::string path = "map" + std::to_string(map) + "/temp.bd1";
        size_t size = 0;
        uint8_t* read = file_bytes_read((data_dir + path).c_str(), 1 << 20, &size);
        // When the read gives a null pointer the range is empty, so the vector stays empty and the
        // size check below reports the map by its path. Copying the bytes allows the buffer to be
        // freed before an ASSERT can leave the test.
        std::vector<uint8_t> bytes(read, read + (read ? size : 0));
        free(read);
        ASSERT_GE(bytes.size(), (size_t)BLOCK_TEXTURE_COUNT * BLOCK_TEXTURE_NAME_SIZE) << path;
        for (int slot = 0; slot < BLOCK_TEXTURE_COUNT; slot++) {
            // Names lie in fixed-width fields, one after another from the start of the file. The
            // bounded length stops at the first zero byte or at the end of the field, so a name
            // that fills its field does not run on into the next.
            std::string named((const char*)&bytes[slot * BLOCK_TEXTURE_NAME_SIZE],
                              strnlen((const char*)&bytes[slot * BLOCK_TEXTURE_NAME_SIZE], BLOCK_TEXTURE_NAME_SIZE));
            // An empty field is a texture slot the map does not use.
            if (named.empty())
                continue;
            // Map files name textures relative to their own folder, so "../texture/brick.bmp" in
            // map3 leads to texture/brick.bmp in the data folder. The comparison is exact,
            // extension and letter case included.
            bool made = false;
            for (const char* name : map_textures)
                made |= named == "../" + map_texture_file(name);
            EXPECT_TRUE(made) << path << " names " << named;
        }
    }
    for (const char* name : map_textures) {
        std::string named = "../" + map_texture_file(name);
        // One byte of the field is kept for the closing zero. The longest names in the list have
        // ten letters, such as "corrugated", and "../texture/corrugated.bmp" comes to 25
        // characters.
        EXPECT_LE(named.size(), (size_t)BLOCK_TEXTURE_NAME_SIZE - 1) << named;
    }
}

TEST(Content, EveryLegPoseHasTheStandingPosesVerticesAndTriangles)
{
    // The standing legs are the reference for ten moving poses. A blend of two poses pairs
    // vertices by index, which only makes sense if vertex i is the same point of the body in both
    // meshes.
    XMesh standing = mesh_load("model/leg.x");
    const char* poses[] = {"model/run01.x", "model/run02.x", "model/run03.x", "model/run04.x", "model/run05.x",
                           "model/run06.x", "model/walk01.x", "model/walk02.x", "model/walk03.x", "model/walk04.x"};
    for (const char* file : poses) {
        XMesh pose = mesh_load(file);
        // Equal counts are required before going on, because the memory comparison and the vertex
        // loop read both meshes by the counts of the pose.
        ASSERT_EQ(pose.vertex_count, standing.vertex_count) << file;
        ASSERT_EQ(pose.triangle_count, standing.triangle_count) << file;
        // Same order: same triangles and texture coordinates, only positions move.
        EXPECT_EQ(memcmp(pose.indices, standing.indices, sizeof(int) * 3 * pose.triangle_count), 0) << file;
        // The largest shift of a single vertex along z, the direction the feet point in, is what
        // must exceed 0.15. Movement in x or y does not count.
        float moved = 0;
        for (int i = 0; i < pose.vertex_count; i++) {
            EXPECT_EQ(pose.vertices[i].u, standing.vertices[i].u) << file;
            moved = fmaxf(moved, fabsf(pose.vertices[i].z - standing.vertices[i].z));
        }
        // The feet visibly leave the standing place.
        EXPECT_GT(moved, 0.15f) << file;
        xfile_free(&pose);
    }
    xfile_free(&standing);
}

// Triangles of a mesh, with their texture centre in the pixel area x0-x1, y0-y1 of a
// 256-pixel texture, whose picture is mirrored as seen from outside. A front face
// runs clockwise as seen from outside (the left-handed frame the game draws in),
// and a picture reads the right way round when its u runs to the viewer's right as
// v runs down, that is when the triangle runs clockwise on the picture too.
static int mirrored_triangles(const XMesh& mesh, int x0, int y0, int x1, int y1)
{
    // Only the texture side is computed here. That the triangles run clockwise seen from outside
    // is taken as given, so a mesh with its winding reversed would have its mirrored and
    // unmirrored triangles swapped in the count.
    int mirrored = 0;
    for (int t = 0; t < mesh.triangle_count; t++) {
        const XVertex* c[3];
        for (int k = 0; k < 3; k++)
            c[k] = &mesh.vertices[mesh.indices[3 * t + k]];
        // The mean of the three corners in pixels decides whether the triangle belongs to the
        // area, with the borders included. Corner u values of 0, 0.25 and 0.25 give 0.5 * 256 / 3,
        // about 42.7.
        float u = (c[0]->u + c[1]->u + c[2]->u) * 256 / 3, v = (c[0]->v + c[1]->v + c[2]->v) * 256 / 3;
        if (u < x0 || u > x1 || v < y0 || v > y1)
            continue;
        // This is twice the signed area on the picture, positive for clockwise because v runs
        // down. Corners (0,0), (1,0), (1,1) give 1 and read correctly; (0,0), (1,1), (1,0) give -1
        // and are counted. A triangle with no area on the picture gives 0 and is not counted.
        float turn = (c[1]->u - c[0]->u) * (c[2]->v - c[0]->v) - (c[2]->u - c[0]->u) * (c[1]->v - c[0]->v);
        mirrored += turn < 0;
    }
    return mirrored;
}

// The can's label, the box's FRAGILE, the computer screens and the lettering on a
// person's back must not read mirrored. Articles have no mirrored face at all; a
// person's +x side is mirrored on purpose, so only the chest and back are checked.
TEST(Content, NoLetteringReadsMirroredFromOutside)
{
    for (const char* file : model_files) {
        // The path prefix decides how a mesh is checked. Legs, weapons, the bullet and the sky
        // match neither prefix and are passed over.
        bool article = strncmp(file, "article/", 8) == 0, upper = strncmp(file, "model/up", 8) == 0;
        if (!article && !upper)
            continue;
        XMesh mesh = mesh_load(file);
        if (article) {
            EXPECT_EQ(mirrored_triangles(mesh, 0, 0, 256, 256), 0) << file;
        } else {
            // In the 256-pixel person texture, the chest and back lie in u 0 to 192 and v 64 to
            // 160. A change to that layout has to be repeated in these numbers, or the test looks
            // at other faces.
            EXPECT_EQ(mirrored_triangles(mesh, 0, 64, 192, 160), 0) << file << ": chest or back";
        }
        xfile_free(&mesh);
    }
}

// Gives the smallest and largest x, y and z of the vertices, unscaled. For a mesh with no vertices
// the starting values remain, low at 1e9 and high at -1e9, and these fail the size checks that use
// them.
static void mesh_bounds(const XMesh& mesh, float low[3], float high[3])
{
    for (int k = 0; k < 3; k++) {
        low[k] = 1e9f;
        high[k] = -1e9f;
    }
    for (int i = 0; i < mesh.vertex_count; i++) {
        const float p[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
        for (int k = 0; k < 3; k++) {
            low[k] = fminf(low[k], p[k]);
            high[k] = fmaxf(high[k], p[k]);
        }
    }
}

TEST(Content, APersonStandsAboutTwoUnitsTallOnTheGround)
{
    // Heights are compared after this scale. A top at y = 2.22 in the file stands about 2.0 high,
    // and the tolerance accepts 1.88 to 2.12.
    const float scale = 0.9f;
    for (const char* file : {"model/up0.x", "model/up1.x", "model/up2.x", "model/up3.x", "model/up4.x",
                             "model/up5.x"}) {
        XMesh mesh = mesh_load(file);
        float low[3], high[3];
        mesh_bounds(mesh, low, high);
        EXPECT_NEAR(high[1] * scale, 2.0f, 0.12f) << file;
        EXPECT_GT(low[1] * scale, 0.6f) << file;  // the upper body starts at the hips
        xfile_free(&mesh);
    }
    XMesh legs = mesh_load("model/leg.x");
    float low[3], high[3];
    mesh_bounds(legs, low, high);
    // The sole height needs no scale, since a height of zero stays zero. The origin of the leg
    // model therefore has to lie on the ground between the feet and not at the hips.
    EXPECT_NEAR(low[1], 0.0f, 0.02f);
    EXPECT_NEAR(high[1] * scale, 1.05f, 0.1f);
    // Feet point forward, along -z.
    EXPECT_LT(low[2], -0.15f);
    xfile_free(&legs);
}

// A weapon model is drawn from the hold point, facing -z at its table scale: its
// front end must be where the table puts the muzzle.
TEST(Content, EveryFirearmsMuzzleEndsWhereTheWeaponTablePutsIt)
{
    // Indexed by the model number in the weapon table: psg1 is at 10 and mp5 at 11. A null entry
    // marks a number that no checked weapon should use. When a firearm gets a new model number,
    // its path must move to the same index.
    static const char* const paths[MODEL_COUNT] = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "model/weapon/psg1.x", "model/weapon/mp5.x", nullptr, "model/weapon/m92f.x", "model/weapon/mac10.x",
        "model/weapon/p90.x", "model/weapon/glock18.x", nullptr, nullptr, nullptr, nullptr, "model/weapon/de.x",
        "model/weapon/aug.x", "model/weapon/grenade.x", "model/weapon/ak47.x", "model/weapon/mp5sd.x", nullptr,
        nullptr, "model/weapon/m249.x", "model/weapon/m4.x", "model/weapon/ump.x", nullptr,
        "model/weapon/case.x", nullptr, "model/weapon/cg.x", nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, "model/weapon/m1.x", "model/weapon/famas.x",
        "model/weapon/mk23.x", "model/weapon/mk23sd.x", nullptr, nullptr};
    for (int row = 1; row < WEAPON_COUNT; row++) {
        const WeaponSpec& w = weapon_specs[row];
        // Rows without a magazine or without power are not held to a muzzle position. Row 0 is not
        // visited at all.
        if (w.mag_size == 0 || w.power == 0)
            continue;
        ASSERT_GE(w.model, 0);
        ASSERT_LT(w.model, MODEL_COUNT);
        ASSERT_NE(paths[w.model], nullptr) << weapon_names[row];
        XMesh mesh = mesh_load(paths[w.model]);
        float low[3], high[3];
        mesh_bounds(mesh, low, high);
        // The table's scale and its z positions are in hundredths. Because the model faces -z, its
        // front end is the negated lowest z. With hold_z 30 and muzzle_z 80 the scaled front must
        // be 0.50 from the hold point, give or take 0.02. The same reach must also stay below 1.2.
        float scale = w.scale * 0.01f;
        EXPECT_NEAR(-low[2] * scale, (w.muzzle_z - w.hold_z) * 0.01f, 0.02f) << weapon_names[row];
        // The barrel is above the hand by about the table's height.
        EXPECT_LT(-low[2] * scale, 1.2f) << weapon_names[row];
        xfile_free(&mesh);
    }
}

TEST(Content, TheAtlasHasAGlyphForEveryCharacterTheScreensWrite)
{
    Image atlas = picture_load("char.dds");
    // The size is fixed because the column ranges below, such as 0 to 32, assume cells of 512 / 16
    // = 32 pixels.
    ASSERT_EQ(atlas.width, 512);
    ASSERT_EQ(atlas.height, 512);
    // Counts the mostly opaque pixels of a character's cell between columns x0 and x1, with x1
    // left out. The atlas is a grid of 16 by 16 cells ordered by code: 'A' is 65, so it sits in
    // row 4, column 1, with y from 128 to 159 and x from 32 to 63.
    auto ink = [&](int code, int x0, int x1) {
        int cell = atlas.width / 16, count = 0;
        for (int y = code / 16 * cell; y < (code / 16 + 1) * cell; y++)
            for (int x = code % 16 * cell + x0; x < code % 16 * cell + x1; x++)
                count += (atlas.pixels[y * atlas.width + x] >> 24) > 128;
        return count;
    };
    // The weapon names are added from the table itself, so a new weapon whose name uses a new
    // character is covered without a change here.
    std::string texts = "RELOADING CHANGING FINE CAUTION DANGER DEAD BRIEFING RESULT LEFT CLICK TO BEGIN "
                        "mission successful mission failure PROCESSING SPEED 100% <  UP  > < DOWN > "
                        "ADD-ON MISSIONS >> << STANDARD MISSIONS 0.96t 0123456789/:._";
    for (int row = 0; row < WEAPON_COUNT; row++)
        texts += weapon_names[row];
    for (char c : texts) {
        if (c != ' ') {
            // The cast keeps codes above 127 positive; where char is signed, they would otherwise
            // give a negative row in the atlas.
            EXPECT_GT(ink((unsigned char)c, 0, 32), 8) << "character '" << c << "'";
        }
    }
    // A space has to be a fully blank cell, or text would show marks between its words.
    EXPECT_EQ(ink(' ', 0, 32), 0);
    // The aiming brackets: 189 opens to the right at the left of its cell, 190 the
    // other way round.
    EXPECT_GT(ink(189, 0, 10), 10);
    EXPECT_EQ(ink(189, 16, 32), 0);
    EXPECT_GT(ink(190, 22, 32), 10);
    EXPECT_EQ(ink(190, 0, 16), 0);
    image_free(&atlas);
}

TEST(Content, SpritesAreClearRoundTheEdgeAndTheScopeOnlyInTheMiddle)
{
    // One corner pixel stands for the edge and the centre pixel for the body of the sprite. An
    // opaque corner would show the square outline of the picture around the effect.
    for (const char* file : {"smoke.dds", "mflash.dds", "blood.dds", "yakkyou.dds"}) {
        Image image = picture_load(file);
        ASSERT_GT(image.width, 0);
        EXPECT_EQ(image.pixels[0] >> 24, 0u) << file;
        EXPECT_GT(image.pixels[image.height / 2 * image.width + image.width / 2] >> 24, 100u) << file;
        image_free(&image);
    }
    Image scope = picture_load("scope.dds");
    ASSERT_GT(scope.width, 0);
    // The scope is the reverse of the sprites: its corner must be solid black, so that it hides
    // the scene outside the round view.
    EXPECT_EQ(scope.pixels[0], 0xFF000000u);
    int x = scope.width * 7 / 16, y = scope.height * 7 / 16;  // inside the view, off the cross
    EXPECT_LT(scope.pixels[y * scope.width + x] >> 24, 10u);
    image_free(&scope);
}

// Average colour of a part of a person texture (the chest), for telling kinds apart.
static void chest_colour(const char* name, float rgb[3])
{
    // The rectangle holds 76 by 80 pixels, 6080 in all, and lies within the chest rows of the
    // texture. The sums stay whole numbers below the limit where a float loses precision.
    Image image = picture_load(std::string("model/") + name + ".bmp");
    rgb[0] = rgb[1] = rgb[2] = 0;
    int count = 0;
    for (int y = 70; y < 150; y++)
        for (int x = 10; x < 86; x++, count++)
            for (int k = 0; k < 3; k++)
                rgb[k] += (image.pixels[y * image.width + x] >> (16 - 8 * k)) & 255;
    for (int k = 0; k < 3; k++)
        rgb[k] /= count;
    image_free(&image);
}

TEST(Content, PersonKindsLookDifferent)
{
    const char* kinds[] = {"soldier_black", "soldier_green", "soldier_white", "soldier_violet", "soldier_blue",
                           "police", "syatu", "riiman", "woman", "zombie1", "robot"};
    std::vector<std::array<float, 3>> colours;
    for (const char* name : kinds) {
        float rgb[3];
        chest_colour(name, rgb);
        colours.push_back({rgb[0], rgb[1], rgb[2]});
    }
    for (size_t a = 0; a < colours.size(); a++)
        for (size_t b = a + 1; b < colours.size(); b++) {
            // The three channel differences are added up. A difference of exactly 8 in each makes
            // 24, which is not enough; one channel alone may also supply the whole distance.
            float d = fabsf(colours[a][0] - colours[b][0]) + fabsf(colours[a][1] - colours[b][1]) +
                      fabsf(colours[a][2] - colours[b][2]);
            EXPECT_GT(d, 24) << kinds[a] << " and " << kinds[b];
        }
}

// The header fields are kept as stored, so that the test can judge them. Samples of several
// channels stay interleaved as in the file, and they are meaningful only when bits is 16.
struct Wave {
    int format, channels, rate, bits;
    std::vector<int16_t> samples;
};

// Reads the plain WAV layout with a 44-byte header at fixed offsets. A file that cannot be read is
// recorded as a failure and gives an empty wave, whose zero fields then fail the checks in the
// test too.
static Wave wave_load(const std::string& relative)
{
    Wave wave = {0, 0, 0, 0, {}};
    size_t size = 0;
    uint8_t* bytes = file_bytes_read((data_dir + relative).c_str(), 1 << 24, &size);
    EXPECT_NE(bytes, nullptr) << relative;
    if (!bytes)
        return wave;
    // WAV numbers are little-endian, so they are put together byte by byte. A read that would pass
    // the end of the file gives 0.
    auto u16 = [&](size_t at) { return at + 2 <= size ? bytes[at] | bytes[at + 1] << 8 : 0; };
    auto u32 = [&](size_t at) { return at + 4 <= size ? (uint32_t)(u16(at) | u16(at + 2) << 16) : 0u; };
    EXPECT_EQ(memcmp(bytes, "RIFF", 4), 0) << relative;
    EXPECT_EQ(memcmp(bytes + 8, "WAVEfmt ", 8), 0) << relative;
    wave.format = u16(20);
    wave.channels = u16(22);
    wave.rate = (int)u32(24);
    wave.bits = u16(34);
    // Finding "data" at offset 36 means that the format block has its 16-byte form and that no
    // other block comes between. The sample loop depends on this when it starts at 44.
    EXPECT_EQ(memcmp(bytes + 36, "data", 4), 0) << relative;
    uint32_t data = u32(40);
    // The data must run exactly to the end of the file. One second of mono 16-bit sound at 22050
    // Hz has 44100 data bytes, so the file is 44144 bytes long.
    EXPECT_EQ(44 + data, size) << relative;
    // The cast restores the sign: the bytes FF FF are read as 65535 and become -1.
    for (size_t at = 44; at + 2 <= size; at += 2)
        wave.samples.push_back((int16_t)u16(at));
    free(bytes);
    return wave;
}

TEST(Content, EverySoundIsAudible16BitPcmAndTheShotsDiffer)
{
    std::vector<Wave> shots;
    for (const char* file : sound_files) {
        Wave wave = wave_load(std::string("sound/") + file);
        EXPECT_EQ(wave.format, 1) << file;
        EXPECT_EQ(wave.bits, 16) << file;
        EXPECT_GE(wave.channels, 1) << file;
        EXPECT_GE(wave.rate, 11025) << file;
        // The loudest sample, in either direction, must pass 16000, about half of the 16-bit
        // range. Samples are widened to int first, so -32768 has a valid absolute value.
        int peak = 0;
        for (int16_t s : wave.samples)
            peak = std::max(peak, abs((int)s));
        EXPECT_GT(peak, 16000) << file;
        // The prefix also matches bang.wav, which is not one of the numbered shots, so it is taken
        // out by name. Five files remain.
        if (strncmp(file, "bang", 4) == 0 && strcmp(file, "bang.wav") != 0)
            shots.push_back(wave);
    }
    ASSERT_EQ(shots.size(), 5u);
    for (size_t a = 0; a < shots.size(); a++)
        for (size_t b = a + 1; b < shots.size(); b++)
            EXPECT_NE(shots[a].samples, shots[b].samples) << "bang" << a + 1 << " and bang" << b + 1;
}

// Runs the generator; returns its exit code and fills `errors` with what it said.
static int generator_run(const std::string& output, const std::string& sources, std::string* errors)
{
    // The log lies beside the output folder, not in it, so it does not mix with the generated
    // data. Only standard error is sent there.
    std::string log = output + ".log";
    // The quotes keep a path with spaces together as one argument. With an empty sources string
    // the second argument is left out entirely, and the generator uses its default sources.
    std::string command = "'" + generator + "' '" + output + "'" + (sources.empty() ? "" : " '" + sources + "'") +
                          " 2>'" + log + "'";
    int status = system(command.c_str());
    // Cleared first, so text from an earlier run cannot remain when the log does not open. At most
    // the first 4096 bytes are kept.
    errors->clear();
    if (FILE* file = fopen(log.c_str(), "rb")) {
        char text[4096];
        size_t got = fread(text, 1, sizeof text, file);
        errors->assign(text, got);
        fclose(file);
    }
    // An end other than a normal exit, such as by a signal, gives -1, so it cannot pass for
    // success or for the exit code 1 expected of a broken source.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing file and an empty file both give an empty string, so callers test for emptiness before
// they rely on the contents.
static std::string file_text(const std::string& path)
{
    size_t size = 0;
    uint8_t* bytes = file_bytes_read(path.c_str(), 1 << 26, &size);
    std::string text = bytes ? std::string((const char*)bytes, size) : std::string();
    free(bytes);
    return text;
}

TEST(Content, TheGeneratorMakesTheSameBytesEveryTime)
{
    // The build's own data folder is the first of the two runs, and this fresh folder is the
    // second.
    std::string folder = fixture_folder("generator_twice");
    std::string errors;
    ASSERT_EQ(generator_run(folder + "/data", "", &errors), 0) << errors;
    std::vector<std::string> files(std::begin(model_files), std::end(model_files));
    files.insert(files.end(), std::begin(picture_files), std::end(picture_files));
    for (const char* name : map_textures)
        files.push_back(map_texture_file(name));
    for (const char* name : sound_files)
        files.push_back(std::string("sound/") + name);
    for (const std::string& file : files) {
        std::string made = file_text(folder + "/data/" + file);
        EXPECT_FALSE(made.empty()) << file;
        // The strings are compared inside EXPECT_TRUE so that a failure prints the file name and
        // not the raw bytes of both files.
        EXPECT_TRUE(made == file_text(data_dir + file)) << file << " differs between two runs";
    }
}

TEST(Content, ABrokenSourceStopsTheGeneratorNamingItsFileAndLine)
{
    // One mistake per case. The find text must occur in the source as it stands, so rewording a
    // content file may mean updating it here. Only its first occurrence is replaced. A null find
    // leaves the whole file out; that case expects a message without the colon, as a missing file
    // has no line to name.
    struct Case {
        const char* file;
        const char* find;     // text replaced in the file
        const char* replace;
        const char* message;  // what the error names
    } cases[] = {
        {"people.txt", "woman          woman", "woman          duchess", "content/people.txt:"},
        {"people.txt", "#b02a3a", "#b02a3", "content/people.txt:"},
        {"weapons.txt", "box receiver  -1.6  3   -8", "box trigger  -1.6  3   -8", "content/weapons.txt:"},
        {"weapons.txt", "scale 118", "scale zero", "content/weapons.txt:"},
        {"weapons.txt", "tilt=15", "tlit=15", "content/weapons.txt:"},
        {"sounds.txt", "tone 0.6 freq=180 to=60 decay=0.06", "tone 0.6 to=60 decay=0.06", "content/sounds.txt:"},
        {"briefing.txt", "target  #2a2a2a", "sniper  #2a2a2a", "content/briefing.txt:"},
        {"sounds.txt", nullptr, nullptr, "content/sounds.txt"},
    };
    for (const Case& c : cases) {
        std::string folder = fixture_folder("broken_source");
        std::string sources = folder + "/content";
        // Creating a folder that exists is an error, so each round relies on fixture_folder giving
        // a folder with no content in it.
        ASSERT_EQ(mkdir(sources.c_str(), 0755), 0);
        // The other three files are copied unchanged, so the error can only come from the one
        // under test.
        for (const char* name : {"people.txt", "weapons.txt", "sounds.txt", "briefing.txt"}) {
            std::string text = file_text(source_content_dir() + "/" + name);
            ASSERT_FALSE(text.empty()) << name;
            if (strcmp(name, c.file) == 0) {
                if (!c.find)
                    continue;  // the file is missing
                size_t at = text.find(c.find);
                ASSERT_NE(at, std::string::npos) << c.find;
                text.replace(at, strlen(c.find), c.replace);
            }
            fixture_write(sources + "/" + name, text);
        }
        std::string errors;
        // Exactly 1 is wanted: a generator that crashes gives another value and does not count as
        // having reported the mistake.
        EXPECT_EQ(generator_run(folder + "/data", sources, &errors), 1) << c.replace;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}
