// The device, its texture and model tables and the model drawing, on the headless
// device, with small data files written into a folder of the test's own.
#include <limits.h>
#include <math.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "tests/support/fixture.h"

// A 2 x 2 32-bit surface, opaque white.
static std::string white_dds(void)
{
    // The length is given because the header is full of zero bytes, at which a plain C string
    // would end.
    std::string bytes(128, '\0');
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = (char)(value >> (8 * i));
    };
    bytes.replace(0, 4, "DDS ");
    put(4, 124);
    put(12, 2);
    put(16, 2);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0xFF0000);
    put(96, 0xFF00);
    put(100, 0xFF);
    put(104, 0xFF000000);
    // Four texels of four bytes, all 0xFF, which the masks above read as white with full alpha.
    return bytes + std::string(16, '\xFF');
}

// A quad of four vertices, x offset by shift, in two triangles of one subset each.
static std::string quad_x(float shift, int materials = 2)
{
    char text[1024];
    // The first triangle uses material 0 and the second the last material. So 2 gives one triangle
    // to each, 1 puts both in a single subset, and 3 leaves material 1 without triangles.
    snprintf(text, sizeof text,
             "xof 0303txt 0032\n"
             "Mesh {\n"
             "  4; %g;0;0;, %g;1;0;, %g;1;0;, %g;0;0;;\n"
             "  2; 3;0,1,2;, 3;0,2,3;;\n"
             "  MeshTextureCoords { 4; 0;1;, 0;0;, 1;0;, 1;1;; }\n"
             "  MeshMaterialList { %d; 2; 0, %d;; }\n"
             "}\n",
             shift, shift, shift + 1, shift + 1, materials, materials - 1);
    return text;
}

// Three vertices against the quad's four, for tests that need models whose vertex counts differ.
static const char* triangle_x = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";

// Gives each test clean headless state and a folder of its own as working directory, so the
// relative paths in the code under test find only files the test wrote. TearDown then checks that
// nothing leaked, which makes every test a leak test too.
class Device : public ::testing::Test {
protected:
    // The working directory to go back to. It has to be taken before the chdir, since the change
    // lasts for the whole process.
    char previous[PATH_MAX];
    std::string folder;

    void SetUp() override
    {
        // The headless counters, messages and textures are globals that outlive a test.
        headless_reset();
        headless_gfx_reset();
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Parents come before their children, because mkdir makes one level at a time.
        for (const char* sub : {"/data", "/data/model", "/data/model/weapon", "/data/article", "/data/sky"})
            ASSERT_EQ(mkdir((folder + sub).c_str(), 0755), 0);
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        // Runs after every test, including those where the device was never created or was already
        // released, so both calls have to cope with having nothing to do. Models go first, while
        // the device that holds their vertex buffers still exists.
        release_models();
        release_device();
        EXPECT_EQ(headless_texture_count(), 0);
        EXPECT_EQ(headless_vbuffer_count(), 0);
        EXPECT_EQ(headless_gfx_errors, 0);
        ASSERT_EQ(chdir(previous), 0);
    }
    // Takes the same path relative to the test's folder that the loading code uses relative to the
    // working directory.
    void write(const char* path, const std::string& bytes) { fixture_write(folder + "/" + path, bytes); }
};

TEST_F(Device, CreationLoadsTheFixedTexturesAndLeavesMissingOnesEmpty)
{
    write("data/scope.dds", white_dds());
    write("data/char.dds", std::string(white_dds()));
    write("data/article/cone.dds", white_dds());  // the slot wants cone.bmp
    ASSERT_EQ(create_device(), 1);
    // A slot holds an index into headless_textures, or -1 when it is empty, so it is checked
    // before it is used as an index.
    ASSERT_GE(texture_slots[10], 0);
    EXPECT_EQ(headless_textures[texture_slots[10]].levels, 2);  // full chain of 2 x 2
    ASSERT_GE(texture_slots[30], 0);
    EXPECT_EQ(headless_textures[texture_slots[30]].levels, 1);  // the atlas has one level
    EXPECT_EQ(texture_slots[57], -1);
    EXPECT_EQ(texture_slots[11], -1);
    EXPECT_EQ(headless_texture_count(), 2);
    // Most of the fixed files are absent here, and that must not raise a message.
    EXPECT_EQ(headless_message_count, 0);
}

TEST_F(Device, CreationSetsTheFixedRenderStates)
{
    ASSERT_EQ(create_device(), 1);
    EXPECT_EQ(headless_states[GFX_DEPTH_TEST], 1);
    EXPECT_EQ(headless_states[GFX_CULL], 1);
    EXPECT_EQ(headless_states[GFX_ALPHA_BLEND], 1);
    EXPECT_EQ(headless_states[GFX_ALPHA_TEST], 0);
    EXPECT_EQ(headless_alpha_reference, 1);
}

TEST_F(Device, AFailedCreationSaysWhichStepFailed)
{
    struct Case {
        GfxCreateFailure failure;
        const char* text;
    } cases[] = {
        {GCF_LIBRARY, "OpenGL 2.1 context creation failed: the test refused the device"},
        {GCF_DEVICE, "OpenGL initialisation failed: the test refused the device"},
    };
    for (const Case& c : cases) {
        // Each round expects exactly one message, so what the previous round left has to be
        // cleared first.
        headless_reset();
        headless_gfx_fail_create(c.failure);
        // The file is there to be loaded, so a texture count of 0 below shows that nothing is kept
        // when creation fails.
        write("data/scope.dds", white_dds());
        EXPECT_EQ(create_device(), 0);
        ASSERT_EQ(headless_message_count, 1);
        EXPECT_STREQ(headless_messages[0].caption, "ERROR");
        EXPECT_STREQ(headless_messages[0].text, c.text);
        EXPECT_EQ(headless_texture_count(), 0);
    }
}

TEST_F(Device, ReleasingTheDeviceEmptiesEverySlot)
{
    write("data/scope.dds", white_dds());
    write("data/title.dds", white_dds());
    ASSERT_EQ(create_device(), 1);
    // Slot 20 is filled after creation, to show that the release covers textures loaded later as
    // well as the fixed ones.
    texture_load(20, "data/scope.dds", 2);
    EXPECT_EQ(headless_textures[texture_slots[20]].levels, 2);
    release_device();
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
        EXPECT_EQ(texture_slots[slot], -1) << slot;
    EXPECT_EQ(headless_texture_count(), 0);
    EXPECT_EQ(headless_device_created, 0);
}

TEST_F(Device, LoadingAModelReplacesTheOldOneAndAMissingFileOrOtherFormatLeavesItEmpty)
{
    ASSERT_EQ(create_device(), 1);
    write("data/model/leg.x", quad_x(0));
    load_model("./data/model/leg.x", 1, MODEL_VERTEX_FORMAT);
    ASSERT_EQ(models[1].mesh.vertex_count, 4);
    EXPECT_EQ(models[1].mesh.subset_count, 2);
    // The mesh shares four vertices between its triangles, but the buffer stores each corner
    // separately: 2 triangles * 3 = 6.
    EXPECT_EQ(headless_vbuffers[models[1].vbuffer].vertex_count, 6);
    load_model("./data/model/leg.x", 1, MODEL_VERTEX_FORMAT);
    // Still one buffer, so the second load gave back the buffer of the first.
    EXPECT_EQ(headless_vbuffer_count(), 1);
    // A failed load must not leave the old model in place: both its mesh and its buffer go.
    load_model("./data/model/none.x", 1, MODEL_VERTEX_FORMAT);
    EXPECT_EQ(models[1].mesh.vertex_count, 0);
    EXPECT_EQ(headless_vbuffer_count(), 0);
    // MODEL_COUNT is one past the last valid number.
    load_model("./data/model/leg.x", MODEL_COUNT, MODEL_VERTEX_FORMAT);  // no such model
    EXPECT_EQ(headless_vbuffer_count(), 0);
    // Models are kept only as position and one texture coordinate.
    load_model("./data/model/leg.x", 1, MODEL_VERTEX_FORMAT);
    // The line before filled the model, so an empty one afterwards shows that the refusal also
    // clears it.
    load_model("./data/model/leg.x", 1, 0x112);
    EXPECT_EQ(models[1].mesh.vertex_count, 0);
    EXPECT_EQ(headless_vbuffer_count(), 0);
}

TEST_F(Device, AnInbetweenModelIsHalfwayVertexByVertexWithTheFirstModelsCoordinates)
{
    ASSERT_EQ(create_device(), 1);
    // The two models differ in x, 2 against 0, and in subsets, 2 against 1, so the result shows
    // which source each part came from.
    write("a.x", quad_x(2));
    write("b.x", quad_x(0, 1));
    load_model("a.x", 17, MODEL_VERTEX_FORMAT);
    load_model("b.x", 18, MODEL_VERTEX_FORMAT);
    // Texture coordinates of b that differ from a's must not show.
    models[18].mesh.vertices[0].u = 0.5f;
    // The first two numbers are the sources, the third is the output. Vertex 0 becomes 2 * 0.5 + 0
    // * 0.5 = 1, and vertex 2, at x 3 and 1, becomes 2.
    build_inbetween_model(17, 18, 47, 0.5f);
    const XMesh& out = models[47].mesh;
    ASSERT_EQ(out.vertex_count, 4);
    EXPECT_FLOAT_EQ(out.vertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(out.vertices[2].x, 2.0f);
    EXPECT_FLOAT_EQ(out.vertices[2].y, 1.0f);
    // Blending the coordinates as well would give 0.25 here.
    EXPECT_FLOAT_EQ(out.vertices[0].u, 0.0f);
    EXPECT_EQ(out.subset_count, 2);  // a's, not b's
    // The weight goes to the first model: t = 0.25 gives a quarter of a.
    build_inbetween_model(17, 18, 48, 0.25f);
    EXPECT_FLOAT_EQ(models[48].mesh.vertices[0].x, 0.5f);
    // The drawn buffer holds the blended positions too.
    const GfxVertex* drawn = headless_vbuffers[models[47].vbuffer].vertices;
    EXPECT_FLOAT_EQ(drawn[0].x, 1.0f);
}

TEST_F(Device, AnInbetweenOfModelsWithDifferentVertexCountsStaysEmpty)
{
    ASSERT_EQ(create_device(), 1);
    write("a.x", quad_x(0));
    write("t.x", triangle_x);
    load_model("a.x", 2, MODEL_VERTEX_FORMAT);
    load_model("t.x", 3, MODEL_VERTEX_FORMAT);
    // With the output already filled, a refused blend has to empty it rather than keep showing the
    // old pose.
    load_model("a.x", 51, MODEL_VERTEX_FORMAT);  // an older pose in the output
    build_inbetween_model(2, 3, 51, 0.5f);
    EXPECT_EQ(models[51].mesh.vertex_count, 0);
    build_inbetween_model(2, 4, 52, 0.5f);  // model 4 was never loaded
    EXPECT_EQ(models[52].mesh.vertex_count, 0);
    // Only the buffers of models 2 and 3 are left; the one of the older pose in 51 was released.
    EXPECT_EQ(headless_vbuffer_count(), 2);
}

TEST_F(Device, StartUpLoadsTheModelFilesAndClosesTheWalkAndRunCycles)
{
    ASSERT_EQ(create_device(), 1);
    const char* poses[] = {"walk01", "walk02", "walk03", "walk04", "run01", "run02", "run03", "run04", "run05", "run06"};
    // Poses stand 4 apart, so neighbours meet at a midpoint of their own: walk01 at 0 and walk02
    // at 4 give 2. The last inbetween of each cycle joins its ends: walk04 at 12 and walk01 at 0
    // give 6, run06 at 36 and run01 at 16 give 26.
    float shift = 0;
    for (const char* pose : poses) {
        write((std::string("data/model/") + pose + ".x").c_str(), quad_x(shift));
        shift += 4;
    }
    write("data/model/weapon/mk23sd.x", triangle_x);
    load_model_list();
    EXPECT_EQ(models[60].mesh.vertex_count, 3);
    // Model 0 has no file in this folder. It stays empty and the rest of the list still loads.
    EXPECT_EQ(models[0].mesh.vertex_count, 0);
    // walk01..04 are x 0, 4, 8, 12; run01..06 x 16 ... 36.
    struct Case {
        int model;
        float x;
    } cases[] = {
        {47, 2}, {48, 6}, {49, 10}, {50, 6},  // 50: between walk04 and walk01
        {51, 18}, {52, 22}, {53, 26}, {54, 30}, {55, 34}, {56, 26},  // 56: run06 and run01
    };
    for (const Case& c : cases) {
        ASSERT_EQ(models[c.model].mesh.vertex_count, 4) << c.model;
        EXPECT_FLOAT_EQ(models[c.model].mesh.vertices[0].x, c.x) << c.model;
    }
}

// The vertices a draw took from its buffer are the model's triangles, subset after
// subset, each corner white with its texture coordinate.
static void expect_whole_model(const HeadlessDraw& draw, int model)
{
    const XMesh& mesh = models[model].mesh;
    EXPECT_EQ(draw.kind, HD_VBUFFER);
    EXPECT_EQ(draw.primitive, GP_TRIANGLE_LIST);
    EXPECT_EQ(draw.buffer, models[model].vbuffer);
    EXPECT_EQ(draw.buffer_first, 0);
    // Keeps the loop below within the mesh's indices. An ASSERT in a helper leaves only the
    // helper, so the calling test carries on after a failure.
    ASSERT_EQ(draw.vertex_count, 3 * mesh.triangle_count);
    const GfxVertex* v = headless_draw_vertices(draw);
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < draw.vertex_count; i++) {
        // The buffer has no indices, so corner i is looked up through the mesh's index list. Exact
        // comparison fits, as both sides should hold the same stored values.
        const XVertex& corner = mesh.vertices[mesh.indices[i]];
        EXPECT_EQ(v[i].x, corner.x) << i;
        EXPECT_EQ(v[i].y, corner.y) << i;
        EXPECT_EQ(v[i].z, corner.z) << i;
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
        EXPECT_EQ(v[i].u, corner.u) << i;
        EXPECT_EQ(v[i].v, corner.v) << i;
    }
}

TEST_F(Device, DrawingAModelScalesTurnsAndMovesItAndDrawsEverySubsetInOneDraw)
{
    write("data/scope.dds", white_dds());
    ASSERT_EQ(create_device(), 1);
    write("m.x", quad_x(0));
    load_model("m.x", 10, MODEL_VERTEX_FORMAT);
    ASSERT_EQ(models[10].mesh.subset_count, 2);
    gfx_begin_scene();
    // Position, three angles, scale, texture slot and model number, in that order. The yaw is a
    // quarter turn.
    draw_model(1, 2, 3, 0, 1.5707963f, 0, 2, 10, 10);
    draw_model_keep_texture(0, 0, 0, 0, 0, 0, 1, 10);
    draw_model(0, 0, 0, 0, 0, 0, 1, 11, 10);  // slot 11 is empty: untextured
    gfx_end_scene();

    ASSERT_EQ(headless_draw_count, 3);
    for (int n = 0; n < 3; n++) {
        SCOPED_TRACE(n);
        expect_whole_model(headless_draws[n], 10);
    }
    const HeadlessDraw& first = headless_draws[0];
    EXPECT_EQ(first.texture, texture_slots[10]);
    float out[3];
    // The point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved by (1,
    // 2, 3) to (3, 2, 3). Another order of the steps would give another point.
    gfx_matrix_transform_point(first.transforms[GT_WORLD], 0, 0, 1, out);  // scale, yaw, move
    EXPECT_NEAR(out[0], 3.0f, 1e-5f);
    EXPECT_NEAR(out[1], 2.0f, 1e-5f);
    EXPECT_NEAR(out[2], 3.0f, 1e-5f);
    EXPECT_EQ(headless_draws[1].texture, texture_slots[10]);  // kept
    EXPECT_EQ(headless_draws[2].texture, -1);
    // The subsets in their order: the first triangle is material 0's, the second 1's.
    const GfxVertex* v = headless_draw_vertices(first);
    // Corners 0 to 2 are vertices 0, 1, 2 and corners 3 to 5 are vertices 0, 2, 3. Corner 5 is
    // therefore vertex 3, the one with u 1 and v 1.
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(v[1].v, 0.0f);
    EXPECT_FLOAT_EQ(v[3].u, 0.0f);
    EXPECT_FLOAT_EQ(v[5].u, 1.0f);
}

TEST_F(Device, DrawingAnEmptyModelSetsItsTextureAndDrawsNothing)
{
    write("data/scope.dds", white_dds());
    ASSERT_EQ(create_device(), 1);
    write("m.x", quad_x(0, 3));  // material 1 is unused
    load_model("m.x", 10, MODEL_VERTEX_FORMAT);
    ASSERT_EQ(models[10].mesh.subset_count, 3);
    gfx_begin_scene();
    // Model 5 was never loaded and -1 is no model number, so of these three calls only the last
    // may produce a draw.
    draw_model(0, 0, 0, 0, 0, 0, 1, 10, 5);
    draw_model(0, 0, 0, 0, 0, 0, 1, 10, -1);
    draw_model(0, 0, 0, 0, 0, 0, 1, 10, 10);
    gfx_end_scene();
    EXPECT_EQ(headless_texture, texture_slots[10]);
    // Subsets 0 and 2 with the empty one between them: still one draw of both.
    ASSERT_EQ(headless_draw_count, 1);
    expect_whole_model(headless_draws[0], 10);
}

// A square of one corner colour at x.
static void add_square(SquareBatch* batch, int slot, float x, uint32_t colour)
{
    // Goes round from the top left corner, with v running down while y runs up.
    const GfxVertex corners[4] = {{x, 1, 0, colour, 0, 0}, {x + 1, 1, 0, colour, 1, 0},
                                  {x + 1, 0, 0, colour, 1, 1}, {x, 0, 0, colour, 0, 1}};
    square_batch_add(batch, slot, corners);
}

TEST_F(Device, SquaresOfOneSlotShareADrawUntilTheSlotChangesOrTheArrayIsFull)
{
    write("data/scope.dds", white_dds());
    write("data/title.dds", white_dds());
    ASSERT_EQ(create_device(), 1);
    // A world transform left over from earlier drawing. If the batch did not replace it, the x
    // checked below would be 6 instead of 1.
    GfxMatrix moved = gfx_matrix_translation(5, 0, 0);
    gfx_set_transform(GT_WORLD, &moved);
    gfx_begin_scene();
    // The test owns the storage and the batch works in it, so it must stay in scope until the last
    // square_batch_end. It holds two squares, which makes the third one overflow it.
    GfxVertex vertices[2 * SQUARE_VERTICES];
    SquareBatch batch;
    square_batch_begin(&batch, vertices, 2);
    add_square(&batch, 10, 0, 0xFF000001u);
    add_square(&batch, 10, 1, 0xFF000002u);
    add_square(&batch, 10, 2, 0xFF000003u);  // the array is full: a draw of two first
    add_square(&batch, 31, 3, 0xFF000004u);  // a new slot: the third is drawn alone
    square_batch_end(&batch);
    square_batch_end(&batch);  // nothing left
    gfx_end_scene();

    const int squares[3] = {2, 1, 1};
    const int slots[3] = {10, 10, 31};
    ASSERT_EQ(headless_draw_count, 3);
    // Colours count up in the order the squares were added, across all the draws. That shows none
    // was lost, repeated or reordered, and it also gives each square's x: 0xFF000004 is the square
    // at 3.
    uint32_t next_colour = 0xFF000001u;
    for (int n = 0; n < 3; n++) {
        const HeadlessDraw& draw = headless_draws[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(draw.kind, HD_WORLD);
        EXPECT_EQ(draw.primitive, GP_TRIANGLE_LIST);
        EXPECT_EQ(draw.texture, texture_slots[slots[n]]);
        float out[3];
        gfx_matrix_transform_point(draw.transforms[GT_WORLD], 1, 2, 3, out);
        EXPECT_EQ(out[0], 1.0f);  // corners are in world space
        // Checked before the vertices are read, since the loops below index by the expected count.
        ASSERT_EQ(draw.vertex_count, squares[n] * SQUARE_VERTICES);
        const GfxVertex* v = headless_draw_vertices(draw);
        ASSERT_NE(v, nullptr);
        for (int square = 0; square < squares[n]; square++, next_colour++) {
            const GfxVertex* t = v + square * SQUARE_VERTICES;
            // The fan's triangles: corners 0, 1, 2 and 0, 2, 3.
            const float xs[SQUARE_VERTICES] = {0, 1, 1, 0, 1, 0};
            const float ys[SQUARE_VERTICES] = {1, 1, 0, 1, 0, 0};
            float left = (float)(next_colour - 0xFF000001u);
            for (int i = 0; i < SQUARE_VERTICES; i++) {
                EXPECT_EQ(t[i].colour, next_colour);
                EXPECT_EQ(t[i].x, left + xs[i]) << i;
                EXPECT_EQ(t[i].y, ys[i]) << i;
            }
        }
    }
}

TEST_F(Device, ALostDeviceIsResetAndAFailedResetIsReportedEachFrame)
{
    ASSERT_EQ(create_device(), 1);
    present_frame();
    EXPECT_EQ(headless_reset_count, 0);
    // Two resets are made to fail. Over the next four frames that means two failures with a
    // message each and one reset that works, three in all, and one frame that needs none. Every
    // present is counted, those on the lost device included.
    headless_gfx_lose_device(2);
    present_frame();
    present_frame();
    present_frame();
    present_frame();
    EXPECT_EQ(headless_present_count, 5);
    EXPECT_EQ(headless_reset_count, 3);
    ASSERT_EQ(headless_message_count, 2);
    EXPECT_STREQ(headless_messages[1].caption, "ERROR");
    EXPECT_STREQ(headless_messages[1].text, "OpenGL device reset failed: the test kept the device lost");
}

TEST_F(Device, TheFontIsMadeAtItsHeight)
{
    ASSERT_EQ(create_device(), 1);
    create_font(0, 18);
    EXPECT_EQ(headless_font_height, 18);
    // TearDown has no call of its own for the font, so the test releases it and sees the height go
    // back to 0.
    release_font();
    EXPECT_EQ(headless_font_height, 0);
}
