// The device, the texture and model tables, the font and the presentation.
#include "render/device.h"

#include "platform/gfx.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "world/path.h"

// Turns numbered slots into device resources: images become texture handles and .x meshes become
// vertex buffers, and drawing code then refers to both by number. Start-up creates the device and
// fills the fixed textures, then load_model_list loads the model files and blends the in-between
// poses from them. A handle of -1 marks an empty texture slot and a vertex count of 0 an empty
// model, which lets releases and draws skip them. Loaders empty their target first, so a failed
// load leaves nothing stale. World squares take a separate path, gathered in a caller's array and
// drawn per texture.
int texture_slots[TEXTURE_SLOT_COUNT] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

Model models[MODEL_COUNT];

// The fixed texture slots and their files; the character atlas comes after them.
struct FixedTexture {
    int slot;
    const char* path;
};

static const FixedTexture fixed_textures[] = {
    {10, "./data/scope.dds"},
    {11, "./data/model/weapon/psg1.bmp"},
    {12, "./data/smoke.dds"},
    {13, "./data/mflash.dds"},
    {14, "./data/blood.dds"},
    {15, "./data/yakkyou.dds"},
    {16, "./data/model/weapon/mp5.bmp"},
    {17, "./data/model/weapon/glock18.bmp"},
    {18, "./data/model/bullet.bmp"},
    {19, "./data/model/weapon/m92f.bmp"},
    {31, "./data/title.dds"},
    {32, "./data/model/weapon/grenade.bmp"},
    {33, "./data/model/weapon/ak47.bmp"},
    {34, "./data/model/weapon/mp5sd.bmp"},
    {36, "./data/model/weapon/p90.bmp"},
    {37, "./data/model/weapon/m249.bmp"},
    {38, "./data/model/weapon/m4.bmp"},
    {39, "./data/model/weapon/ump.bmp"},
    {40, "./data/model/weapon/mac10.bmp"},
    {41, "./data/article/can.bmp"},
    {44, "./data/model/weapon/case.bmp"},
    {45, "./data/model/weapon/cg.bmp"},
    {46, "./data/article/pc.bmp"},
    {47, "./data/article/isu.bmp"},
    {48, "./data/model/weapon/glock17.bmp"},
    {49, "./data/article/dan.bmp"},
    {50, "./data/model/weapon/de.bmp"},
    {51, "./data/model/weapon/aug.bmp"},
    {52, "./data/article/pc_sw.bmp"},
    {53, "./data/article/pc_d.bmp"},
    {54, "./data/model/weapon/m1.bmp"},
    {55, "./data/model/weapon/famas.bmp"},
    {56, "./data/model/weapon/mk23.bmp"},
    {57, "./data/article/cone.bmp"},
};

// The model files in the order start-up loads them.
struct ModelFile {
    int model;
    const char* path;
};

// Numbers 47-56 are absent because load_model_list builds those poses afterwards from models
// listed here.
static const ModelFile model_files[] = {
    {0, "./data/model/up0.x"},
    {1, "./data/model/leg.x"},
    {2, "./data/model/run01.x"},
    {3, "./data/model/run02.x"},
    {4, "./data/model/run03.x"},
    {5, "./data/model/run04.x"},
    {6, "./data/model/run05.x"},
    {7, "./data/model/run06.x"},
    {8, "./data/model/arm01.x"},
    {9, "./data/model/arm02.x"},
    {10, "./data/model/weapon/psg1.x"},
    {11, "./data/model/weapon/mp5.x"},
    {12, "./data/model/bullet.x"},
    {13, "./data/model/weapon/m92f.x"},
    {14, "./data/model/weapon/mac10.x"},
    {15, "./data/model/weapon/p90.x"},
    {16, "./data/model/weapon/glock18.x"},
    {17, "./data/model/walk01.x"},
    {18, "./data/model/walk02.x"},
    {19, "./data/model/walk03.x"},
    {20, "./data/model/walk04.x"},
    {21, "./data/model/weapon/de.x"},
    {22, "./data/model/weapon/aug.x"},
    {23, "./data/model/weapon/grenade.x"},
    {24, "./data/model/weapon/ak47.x"},
    {25, "./data/model/weapon/mp5sd.x"},
    {26, "./data/sky/sky.x"},
    {27, "./data/model/arm00.x"},
    {28, "./data/model/weapon/m249.x"},
    {29, "./data/model/weapon/m4.x"},
    {30, "./data/model/weapon/ump.x"},
    {31, "./data/model/up1.x"},
    {32, "./data/model/weapon/case.x"},
    {33, "./data/model/up2.x"},
    {34, "./data/model/weapon/cg.x"},
    {35, "./data/model/up3.x"},
    {36, "./data/model/up4.x"},
    {37, "./data/article/can.x"},
    {38, "./data/model/up5.x"},
    {39, "./data/article/pc.x"},
    {40, "./data/article/pc2.x"},
    {41, "./data/article/pc3.x"},
    {42, "./data/article/pc_w.x"},
    {43, "./data/article/pc2_w.x"},
    {44, "./data/article/pc3_w.x"},
    {45, "./data/article/isu.x"},
    {46, "./data/article/dan.x"},
    {57, "./data/model/weapon/m1.x"},
    {58, "./data/model/weapon/famas.x"},
    {59, "./data/model/weapon/mk23.x"},
    {60, "./data/model/weapon/mk23sd.x"},
    {61, "./data/article/cone.x"},
};

// The in-between poses, halfway between two key poses: the walk cycle closes from
// the last pose back to the first, and so does the run.
struct InbetweenPose {
    // All three index the models table: a and b are the source poses and output receives the
    // blend.
    int output, a, b;
};

static const InbetweenPose inbetween_poses[] = {
    {47, 17, 18}, {48, 18, 19}, {49, 19, 20}, {50, 20, 17},
    {51, 2, 3},   {52, 3, 4},   {53, 4, 5},   {54, 5, 6},   {55, 6, 7}, {56, 7, 2},
};

void texture_release(int slot)
{
    // The range test comes first, so a bad slot never reaches the array. An empty slot returns
    // here too, which makes releasing twice harmless.
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || texture_slots[slot] < 0)
        return;
    gfx_texture_release(texture_slots[slot]);
    texture_slots[slot] = -1;
}

void texture_load(int slot, const char* path, int levels)
{
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT)
        return;
    texture_release(slot);
    char resolved[PATH_SIZE];
    int found = path_resolve(resolved, sizeof resolved, path);
    // A path that does not resolve stores -1, the same mark as an empty slot, so drawing with it
    // later is untextured instead of failing.
    texture_slots[slot] = found ? gfx_texture_load(resolved, levels) : -1;
}

void texture_set(int slot)
{
    gfx_set_texture(slot >= 0 && slot < TEXTURE_SLOT_COUNT ? texture_slots[slot] : -1);
}

// Called once at start-up, after the settings are read and the window is open.
int create_device(void)
{
    if (!gfx_create(config.full_screen)) {
        if (gfx_create_failure() == GCF_LIBRARY)
            message_box("ERROR", "OpenGL 2.1 context creation failed: %s", platform_failure_reason());
        else
            message_box("ERROR", "OpenGL initialisation failed: %s", platform_failure_reason());
        return 0;
    }
    // The results are not checked: a missing image only leaves its slot empty, and start-up goes
    // on.
    for (const FixedTexture& fixed : fixed_textures)
        texture_load(fixed.slot, fixed.path, 0);
    // One level only: smaller mipmaps would average neighbouring character cells into each other.
    texture_load(CHARACTER_ATLAS_SLOT, "./data/char.dds", 1);

    gfx_set_state(GFX_DEPTH_TEST, 1);
    gfx_set_state(GFX_CULL, 1);
    gfx_set_state(GFX_ALPHA_BLEND, 1);
    // The alpha test is switched on only while wall marks are drawn.
    gfx_set_alpha_reference(1);
    return 1;
}

void release_device(void)
{
    // The textures go first, while the device that holds them still exists. Model buffers are not
    // touched here; release_models gives those back.
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
        texture_release(slot);
    gfx_destroy();
}

void create_font(int slot, int height)
{
    // The game has one font; the slot is always 0.
    (void)slot;
    gfx_font_create(height);
}

void release_font(void)
{
    gfx_font_release();
}

// A device buffer with a mesh's triangles laid out for drawing, subset after
// subset, in white (model vertices carry no colour, so the texture shows as it is);
// -1 when none can be made.
static int model_vbuffer(const XMesh& mesh)
{
    // The buffer is drawn without indices, so each triangle takes three vertices of its own: a
    // mesh of 12 triangles needs 36, however many it shares.
    int buffer = gfx_vbuffer_create(3 * mesh.triangle_count);
    GfxVertex* out = gfx_vbuffer_lock(buffer);
    if (!out) {
        // Only a buffer that was really made, numbered 0 or above, is given back.
        if (buffer >= 0)
            gfx_vbuffer_release(buffer);
        return -1;
    }
    for (int i = 0; i < 3 * mesh.triangle_count; i++) {
        // Following the index list copies a shared vertex once for every triangle corner that uses
        // it, and keeps the triangles in mesh order, which the subset ranges rely on when drawing.
        const XVertex& v = mesh.vertices[mesh.indices[i]];
        out[i] = GfxVertex{v.x, v.y, v.z, 0xFFFFFFFFu, v.u, v.v};
    }
    gfx_vbuffer_unlock(buffer);
    return buffer;
}

void release_model(int model)
{
    // Emptiness is read from the vertex count, not from vbuffer, which keeps its old number after
    // a release.
    if (model < 0 || model >= MODEL_COUNT || models[model].mesh.vertex_count == 0)
        return;
    gfx_vbuffer_release(models[model].vbuffer);
    xfile_free(&models[model].mesh);
}

// Gives an empty model a mesh and its device buffer; without a buffer the model
// stays empty.
static void model_take_mesh(int model, XMesh* mesh)
{
    // The model must already be empty, since its mesh and buffer are overwritten without being
    // freed; both callers release it first. The mesh belongs to this function from here on,
    // whether it succeeds or not.
    int buffer = model_vbuffer(*mesh);
    if (buffer < 0) {
        xfile_free(mesh);
        return;
    }
    // Mesh and buffer are stored together, so a model with vertices has a buffer to draw from. The
    // caller's mesh is then blanked, leaving the table as the one owner.
    models[model].mesh = *mesh;
    models[model].vbuffer = buffer;
    *mesh = XMesh{};
}

void load_model(const char* path, int model, int vertex_format)
{
    if (model < 0 || model >= MODEL_COUNT)
        return;
    // Released before the checks below, so a wrong vertex format or a missing file also empties
    // the model.
    release_model(model);
    XMesh mesh;
    char resolved[PATH_SIZE];
    if (vertex_format != MODEL_VERTEX_FORMAT || !path_resolve(resolved, sizeof resolved, path) ||
        !xfile_load(resolved, &mesh))
        return;
    model_take_mesh(model, &mesh);
}

void build_inbetween_model(int a, int b, int output, float t)
{
    if (a < 0 || a >= MODEL_COUNT || b < 0 || b >= MODEL_COUNT || output < 0 || output >= MODEL_COUNT)
        return;
    XMesh mesh;
    const XMesh& from_a = models[a].mesh;
    const XMesh& from_b = models[b].mesh;
    // The copy comes last in the chain, so it is made only when every vertex of a has a partner in
    // b, and an unusable pair leaves no mesh to free.
    int usable = from_a.vertex_count > 0 && from_a.vertex_count == from_b.vertex_count &&
                 xfile_copy(from_a, &mesh);
    if (usable) {
        for (int i = 0; i < mesh.vertex_count; i++) {
            XVertex& v = mesh.vertices[i];
            const XVertex& vb = from_b.vertices[i];
            // The mesh began as a copy of a, so v still holds a's position on the right-hand side.
            // With t = 0.25, a at 2 and b at 10, the result is 0.75 x 10 + 0.25 x 2 = 8.
            v.x = (1.0f - t) * vb.x + t * v.x;
            v.y = (1.0f - t) * vb.y + t * v.y;
            v.z = (1.0f - t) * vb.z + t * v.z;
        }
    }
    // The sources are read before the output is released: it may be one of them.
    release_model(output);
    if (usable)
        model_take_mesh(output, &mesh);
}

void load_model_list(void)
{
    // Files come before poses: a pose whose sources are not loaded yet would stay empty.
    for (const ModelFile& file : model_files)
        load_model(file.path, file.model, MODEL_VERTEX_FORMAT);
    for (const InbetweenPose& pose : inbetween_poses)
        build_inbetween_model(pose.a, pose.b, pose.output, 0.5f);
}

void release_models(void)
{
    // In-between poses own their copied meshes and buffers, so they are released like the rest, in
    // any order.
    for (int model = 0; model < MODEL_COUNT; model++)
        release_model(model);
}

static void draw_model_with_current_texture(float x, float y, float z, float pitch, float yaw,
                                            float roll, float scale, int model)
{
    // The leftmost matrix applies first. The rotation call takes yaw before pitch, the reverse of
    // this function's parameters.
    GfxMatrix world = gfx_matrix_multiply(
        gfx_matrix_multiply(gfx_matrix_scaling(scale, scale, scale),
                            gfx_matrix_rotation_yaw_pitch_roll(yaw, pitch, roll)),
        gfx_matrix_translation(x, y, z));
    // The world transform is set even when the model turns out to be empty, so it stays changed
    // for whatever is drawn next.
    gfx_set_transform(GT_WORLD, &world);
    if (model < 0 || model >= MODEL_COUNT || models[model].mesh.vertex_count == 0)
        return;
    // The subsets follow each other in the buffer and share the one texture: one
    // draw covers them all.
    const XMesh& mesh = models[model].mesh;
    // Subset starts count triangles, with one extra entry marking the end. Two subsets starting at
    // 0 and 10 and ending at 25 give first 0 and count 25, drawn as 75 vertices.
    int first = mesh.subset_starts[0], count = mesh.subset_starts[mesh.subset_count] - first;
    if (count > 0)
        gfx_draw_vbuffer(models[model].vbuffer, GP_TRIANGLE_LIST, 3 * first, 3 * count);
}

void draw_model(float x, float y, float z, float pitch, float yaw, float roll, float scale,
                int texture_slot, int model)
{
    texture_set(texture_slot);
    draw_model_with_current_texture(x, y, z, pitch, yaw, roll, scale, model);
}

void draw_model_keep_texture(float x, float y, float z, float pitch, float yaw, float roll,
                             float scale, int model)
{
    draw_model_with_current_texture(x, y, z, pitch, yaw, roll, scale, model);
}

void square_batch_begin(SquareBatch* batch, GfxVertex* vertices, int capacity)
{
    *batch = SquareBatch{vertices, capacity, 0, SQUARE_BATCH_UNSET};
    // The squares are already in world space. Drawing a model before the batch ends would replace
    // this transform and misplace the squares still waiting.
    GfxMatrix identity = gfx_matrix_identity();
    gfx_set_transform(GT_WORLD, &identity);
}

static void square_batch_draw(SquareBatch* batch)
{
    if (batch->count > 0)
        gfx_draw(GP_TRIANGLE_LIST, batch->vertices, batch->count * SQUARE_VERTICES);
    // Only the count is reset; the texture slot stays, so a full array can be refilled without
    // setting the texture again.
    batch->count = 0;
}

void square_batch_add(SquareBatch* batch, int texture_slot, const GfxVertex corners[4])
{
    if (batch->capacity <= 0)
        return;
    // Waiting squares must be drawn before the texture changes below, or they would appear with
    // the new one. With a capacity of 2, a third square of the same slot first draws the 12
    // vertices held.
    if (texture_slot != batch->texture_slot || batch->count == batch->capacity)
        square_batch_draw(batch);
    if (texture_slot != batch->texture_slot) {
        batch->texture_slot = texture_slot;
        texture_set(texture_slot);
    }
    // There is room here because a full array was just drawn. With two squares waiting, the next
    // starts at vertex 12.
    square_triangles(corners, batch->vertices + batch->count * SQUARE_VERTICES);
    batch->count++;
}

void square_batch_end(SquareBatch* batch)
{
    // Without this last call, squares added since the previous draw would never appear.
    square_batch_draw(batch);
}

// Called at the end of every drawn frame. Textures and models need nothing after
// a reset; a reset that fails is tried again on the next frame.
void present_frame(void)
{
    gfx_present();
    // The reset is attempted only when the device is lost, and the message appears on each frame
    // where it fails.
    if (gfx_device_lost() && !gfx_reset())
        message_box("ERROR", "OpenGL device reset failed: %s", platform_failure_reason());
}
