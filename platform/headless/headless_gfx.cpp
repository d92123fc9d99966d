// The headless drawing device: memory textures and buffers and a recorded draw list
// (headless_gfx.h).
#include "platform/headless/headless_gfx.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/image.h"
#include "platform/headless/headless.h"

// Stands in for a graphics device by keeping its state in plain globals and noting what was drawn.
// The setters change those globals, and record() copies them into a new list entry, so a later
// state change cannot alter an earlier draw. Vertices are copied into two shared pools that fill
// in step with the list, and gfx_begin_scene empties list and pools together. Texture and buffer
// handles are indexes into fixed arrays whose used flag marks a live slot. Wrong calls raise
// headless_gfx_errors instead of stopping the test, and scripted flags decide when creation,
// present or reset fails.
HeadlessDraw headless_draws[HEADLESS_DRAW_MAX];
int headless_draw_count;
int headless_draws_dropped;
GfxVertex headless_vertices[HEADLESS_VERTEX_MAX];
int headless_vertex_count;
GfxScreenVertex headless_screen_vertices[HEADLESS_SCREEN_VERTEX_MAX];
int headless_screen_vertex_count;

HeadlessTexture headless_textures[HEADLESS_TEXTURE_MAX];
HeadlessVbuffer headless_vbuffers[HEADLESS_VBUFFER_MAX];

int headless_device_created;
int headless_states[GFX_STATE_COUNT];
int headless_alpha_reference;
uint32_t headless_fog_colour;
float headless_fog_start, headless_fog_end;
GfxMatrix headless_transforms[3];
int headless_texture = -1;
int headless_font_height;

int headless_scene_count;
int headless_in_scene;
int headless_present_count;
int headless_reset_count;
int headless_gfx_errors;

// The script set by the test, kept apart from the outcome of the last gfx_create, so setting a
// script does not change what gfx_create_failure reports until creation is tried.
static GfxCreateFailure create_failure_scripted;
static GfxCreateFailure create_failure;
static int device_lost;
// Armed by headless_gfx_lose_device and used up by the next gfx_present, which turns it into
// device_lost.
static int lose_on_present;
static int resets_failing;

// The state a new device starts in (gfx.h).
static void default_states(void)
{
    for (int& state : headless_states)
        state = 0;
    headless_states[GFX_DEPTH_TEST] = 1;
    headless_states[GFX_DEPTH_WRITE] = 1;
    headless_states[GFX_CULL] = 1;
    headless_alpha_reference = 0;
    headless_fog_colour = 0xFF000000u;
    headless_fog_start = 0.0f;
    headless_fog_end = 1.0f;
    for (GfxMatrix& matrix : headless_transforms)
        matrix = gfx_matrix_identity();
    headless_texture = -1;
}

// A device that a test uses without gfx_create still starts from those states.
[[maybe_unused]] static const int defaults_at_start = (default_states(), 1);

// Runs over every slot, used or not: an unused one holds a null pointer, which free accepts.
// Clearing the slot afterwards drops the stale pointer, so calling this twice in a row frees
// nothing twice.
static void release_all(void)
{
    for (HeadlessTexture& texture : headless_textures) {
        free(texture.pixels);
        texture = HeadlessTexture{};
    }
    for (HeadlessVbuffer& buffer : headless_vbuffers) {
        free(buffer.vertices);
        buffer = HeadlessVbuffer{};
    }
}

// Only the counts go back to 0; the old records and vertices stay in the arrays until overwritten.
// List and pools must be emptied together, because records refer to the pools by index.
void headless_draws_clear(void)
{
    headless_draw_count = 0;
    headless_draws_dropped = 0;
    headless_vertex_count = 0;
    headless_screen_vertex_count = 0;
}

// Leaves headless_failure_reason as it is; that text belongs to the system layer and is emptied by
// headless_reset.
void headless_gfx_reset(void)
{
    release_all();
    headless_draws_clear();
    default_states();
    headless_device_created = 0;
    headless_font_height = 0;
    headless_scene_count = 0;
    headless_in_scene = 0;
    headless_present_count = 0;
    headless_reset_count = 0;
    headless_gfx_errors = 0;
    create_failure_scripted = GCF_NONE;
    create_failure = GCF_NONE;
    device_lost = 0;
    lose_on_present = 0;
    resets_failing = 0;
}

// The pointer leads into the shared pool, so it is good only until the list is emptied and new
// draws overwrite the pool. Both kinds accepted here keep their vertices in the same pool.
const GfxVertex* headless_draw_vertices(const HeadlessDraw& draw)
{
    if ((draw.kind != HD_WORLD && draw.kind != HD_VBUFFER) || draw.first_vertex < 0)
        return nullptr;
    return headless_vertices + draw.first_vertex;
}

const GfxScreenVertex* headless_draw_screen_vertices(const HeadlessDraw& draw)
{
    if (draw.kind != HD_SCREEN || draw.first_vertex < 0)
        return nullptr;
    return headless_screen_vertices + draw.first_vertex;
}

// The used flag is only ever 0 or 1, so the sum is the number of live slots. A test can compare it
// before and after to find textures that were not released.
int headless_texture_count(void)
{
    int count = 0;
    for (const HeadlessTexture& texture : headless_textures)
        count += texture.used;
    return count;
}

int headless_vbuffer_count(void)
{
    int count = 0;
    for (const HeadlessVbuffer& buffer : headless_vbuffers)
        count += buffer.used;
    return count;
}

// The script is not used up by one attempt: each gfx_create fails until GCF_NONE is set here or
// the device is reset.
void headless_gfx_fail_create(GfxCreateFailure failure)
{
    create_failure_scripted = failure;
}

// With failing = 2, the next present loses the device, two gfx_reset calls return 0, and the third
// brings it back.
void headless_gfx_lose_device(int failing)
{
    lose_on_present = 1;
    resets_failing = failing;
}

// A new record with the current device state, or nullptr when the list is full.
static HeadlessDraw* record(HeadlessDrawKind kind)
{
    // A full list still counts what it turns away, so a test can tell a short list from a complete
    // one. Callers must accept nullptr and then leave the pools alone.
    if (headless_draw_count == HEADLESS_DRAW_MAX) {
        headless_draws_dropped++;
        return nullptr;
    }
    HeadlessDraw* draw = &headless_draws[headless_draw_count++];
    *draw = HeadlessDraw{};
    draw->kind = kind;
    // -1 means no vertices kept. It stays so for clears and text, and for draws whose vertices do
    // not fit in the pool.
    draw->first_vertex = -1;
    draw->buffer = -1;
    draw->texture = headless_texture;
    memcpy(draw->states, headless_states, sizeof draw->states);
    draw->alpha_reference = headless_alpha_reference;
    draw->fog_colour = headless_fog_colour;
    draw->fog_start = headless_fog_start;
    draw->fog_end = headless_fog_end;
    memcpy(draw->transforms, headless_transforms, sizeof draw->transforms);
    return draw;
}

// Copies world vertices into the pool for a record.
static void keep_vertices(HeadlessDraw* draw, const GfxVertex* vertices, int count)
{
    // All or nothing: with 65000 vertices in the pool, 536 places are left, so a draw of 600 keeps
    // none. Its record still has vertex_count 600 but first_vertex -1, and a later, smaller draw
    // can still fit. Subtracting from the limit avoids the overflow that adding a huge count could
    // cause.
    if (count > HEADLESS_VERTEX_MAX - headless_vertex_count)
        return;
    draw->first_vertex = headless_vertex_count;
    memcpy(headless_vertices + headless_vertex_count, vertices, sizeof(GfxVertex) * (size_t)count);
    headless_vertex_count += count;
}

// Vertices needed by a primitive: at least one whole line or triangle.
static int enough_vertices(GfxPrimitive primitive, int count)
{
    // A strip needs the same minimum as a list. The count need not be a multiple of 2 or 3; a list
    // of 4 triangle vertices passes.
    if (primitive == GP_LINE_LIST || primitive == GP_LINE_STRIP)
        return count >= 2;
    return count >= 3;
}

int gfx_create(int full_screen)
{
    (void)full_screen;
    // Taken before the test below, so a successful creation also wipes the failure left by an
    // earlier one.
    create_failure = create_failure_scripted;
    if (create_failure != GCF_NONE) {
        headless_failure_reason = "the test refused the device";
        return 0;
    }
    // Only the device state starts afresh; the draw list, counters, textures and buffers are left
    // alone.
    default_states();
    headless_device_created = 1;
    return 1;
}

GfxCreateFailure gfx_create_failure(void)
{
    return create_failure;
}

// The draw list and the counters survive, so a test can still inspect them after the program has
// shut its device down.
void gfx_destroy(void)
{
    release_all();
    headless_device_created = 0;
    headless_font_height = 0;
}

void gfx_clear(uint32_t colour, float depth)
{
    // A clear made before gfx_begin_scene is lost from the list, since that call empties it.
    if (HeadlessDraw* draw = record(HD_CLEAR)) {
        draw->colour = colour;
        draw->depth = depth;
    }
}

void gfx_clear_depth(float depth)
{
    if (HeadlessDraw* draw = record(HD_CLEAR_DEPTH))
        draw->depth = depth;
}

void gfx_begin_scene(void)
{
    // A begin without an end is counted but still starts a new scene, so one missing end adds one
    // error rather than upsetting later frames.
    if (headless_in_scene)
        headless_gfx_errors++;
    headless_draws_clear();
    headless_in_scene = 1;
    headless_scene_count++;
}

void gfx_end_scene(void)
{
    if (!headless_in_scene)
        headless_gfx_errors++;
    headless_in_scene = 0;
}

void gfx_capture_next_present(uint8_t*, int*)
{
}

void gfx_present(void)
{
    // Leaves the draw list untouched, so the frame can be examined until the next scene begins.
    headless_present_count++;
    if (lose_on_present) {
        // Disarmed at once, so one script loses the device one time, however many presents follow.
        lose_on_present = 0;
        device_lost = 1;
    }
}

int gfx_device_lost(void)
{
    return device_lost;
}

int gfx_reset(void)
{
    headless_reset_count++;
    // A refused reset leaves device_lost set, so the caller sees the device as lost and can try
    // again.
    if (resets_failing > 0) {
        resets_failing--;
        headless_failure_reason = "the test kept the device lost";
        return 0;
    }
    device_lost = 0;
    return 1;
}

void gfx_set_state(GfxState state, int on)
{
    if (state < 0 || state >= GFX_STATE_COUNT) {
        headless_gfx_errors++;
        return;
    }
    // Stored as exactly 0 or 1, whatever non-zero value is passed, so tests can compare recorded
    // states directly.
    headless_states[state] = on != 0;
}

void gfx_set_alpha_reference(int reference)
{
    headless_alpha_reference = reference;
}

void gfx_set_fog(uint32_t colour, float start, float end)
{
    headless_fog_colour = colour;
    headless_fog_start = start;
    headless_fog_end = end;
}

void gfx_set_transform(GfxTransform which, const GfxMatrix* matrix)
{
    if (which < GT_WORLD || which > GT_PROJECTION || !matrix) {
        headless_gfx_errors++;
        return;
    }
    headless_transforms[which] = *matrix;
}

// The single check of a texture handle. The range is tested before the array is read, and a
// released slot is refused as well.
static HeadlessTexture* find_texture(int texture)
{
    if (texture < 0 || texture >= HEADLESS_TEXTURE_MAX || !headless_textures[texture].used)
        return nullptr;
    return &headless_textures[texture];
}

int gfx_texture_create(int width, int height, int levels, const uint32_t* argb)
{
    // A refused size or null image gives -1 without raising the error count, as do a full table
    // and failed memory.
    if (width <= 0 || height <= 0 || width > IMAGE_SIDE_MAX || height > IMAGE_SIDE_MAX || !argb)
        return -1;
    for (int handle = 0; handle < HEADLESS_TEXTURE_MAX; handle++) {
        HeadlessTexture& texture = headless_textures[handle];
        if (texture.used)
            continue;
        // Each factor is widened before multiplying, so the product is not computed in int.
        size_t bytes = sizeof(uint32_t) * (size_t)width * (size_t)height;
        texture.pixels = (uint32_t*)malloc(bytes);
        if (!texture.pixels)
            return -1;
        memcpy(texture.pixels, argb, bytes);
        // Marked used only after the memory is obtained, so a failed allocation leaves the slot
        // free. The lowest free slot is taken, so a released handle number soon comes back for
        // another texture.
        texture.used = 1;
        texture.width = width;
        texture.height = height;
        // Only the count of levels is kept; the pixels stored are those of the top level.
        texture.levels = mipmap_level_count(width, height, levels);
        return handle;
    }
    return -1;
}

void gfx_texture_release(int texture)
{
    HeadlessTexture* found = find_texture(texture);
    if (!found) {
        headless_gfx_errors++;
        return;
    }
    free(found->pixels);
    *found = HeadlessTexture{};
    // Unset as well, or later records would name a freed texture, or a new one that took over the
    // handle.
    if (headless_texture == texture)
        headless_texture = -1;
}

void gfx_set_texture(int texture)
{
    if (texture != -1 && !find_texture(texture)) {
        headless_gfx_errors++;
        // A bad handle leaves no texture set rather than the previous one, so the draws that
        // follow are recorded with -1.
        texture = -1;
    }
    headless_texture = texture;
}

void gfx_draw(GfxPrimitive primitive, const GfxVertex* vertices, int vertex_count)
{
    // Misuse is checked before record(), so a refused draw adds no entry and does not count as
    // dropped.
    if (!vertices || !enough_vertices(primitive, vertex_count)) {
        headless_gfx_errors++;
        return;
    }
    HeadlessDraw* draw = record(HD_WORLD);
    if (!draw)
        return;
    draw->primitive = primitive;
    draw->vertex_count = vertex_count;
    keep_vertices(draw, vertices, vertex_count);
}

void gfx_draw_screen(GfxPrimitive primitive, const GfxScreenVertex* vertices, int vertex_count)
{
    if (!vertices || !enough_vertices(primitive, vertex_count)) {
        headless_gfx_errors++;
        return;
    }
    HeadlessDraw* draw = record(HD_SCREEN);
    if (!draw)
        return;
    draw->primitive = primitive;
    draw->vertex_count = vertex_count;
    // The same all-or-nothing rule as keep_vertices, applied to the separate screen pool.
    if (vertex_count > HEADLESS_SCREEN_VERTEX_MAX - headless_screen_vertex_count)
        return;
    draw->first_vertex = headless_screen_vertex_count;
    memcpy(headless_screen_vertices + headless_screen_vertex_count, vertices,
           sizeof(GfxScreenVertex) * (size_t)vertex_count);
    headless_screen_vertex_count += vertex_count;
}

static HeadlessVbuffer* find_vbuffer(int buffer)
{
    if (buffer < 0 || buffer >= HEADLESS_VBUFFER_MAX || !headless_vbuffers[buffer].used)
        return nullptr;
    return &headless_vbuffers[buffer];
}

int gfx_vbuffer_create(int vertex_count)
{
    if (vertex_count <= 0)
        return -1;
    for (int handle = 0; handle < HEADLESS_VBUFFER_MAX; handle++) {
        HeadlessVbuffer& buffer = headless_vbuffers[handle];
        if (buffer.used)
            continue;
        // Zero-filled, so a buffer drawn before it is written gives vertices of known content.
        buffer.vertices = (GfxVertex*)calloc((size_t)vertex_count, sizeof(GfxVertex));
        if (!buffer.vertices)
            return -1;
        buffer.used = 1;
        buffer.vertex_count = vertex_count;
        buffer.locked = 0;
        return handle;
    }
    return -1;
}

GfxVertex* gfx_vbuffer_lock(int buffer)
{
    HeadlessVbuffer* found = find_vbuffer(buffer);
    // A second lock without an unlock between counts as misuse and gives nullptr, so the caller
    // must check the result before writing.
    if (!found || found->locked) {
        headless_gfx_errors++;
        return nullptr;
    }
    found->locked = 1;
    // Hands out the buffer's own memory, so writes take effect directly. The pointer must not be
    // used after the buffer is released.
    return found->vertices;
}

void gfx_vbuffer_unlock(int buffer)
{
    HeadlessVbuffer* found = find_vbuffer(buffer);
    if (!found || !found->locked) {
        headless_gfx_errors++;
        return;
    }
    found->locked = 0;
}

void gfx_vbuffer_release(int buffer)
{
    HeadlessVbuffer* found = find_vbuffer(buffer);
    if (!found) {
        headless_gfx_errors++;
        return;
    }
    free(found->vertices);
    *found = HeadlessVbuffer{};
}

void gfx_draw_vbuffer(int buffer, GfxPrimitive primitive, int first_vertex, int vertex_count)
{
    HeadlessVbuffer* found = find_vbuffer(buffer);
    // The range test subtracts to avoid overflow: in a buffer of 100 vertices, first_vertex 90
    // leaves 10, so a count of 12 is misuse.
    if (!found || found->locked || first_vertex < 0 || !enough_vertices(primitive, vertex_count) ||
        vertex_count > found->vertex_count - first_vertex) {
        headless_gfx_errors++;
        return;
    }
    HeadlessDraw* draw = record(HD_VBUFFER);
    if (!draw)
        return;
    draw->primitive = primitive;
    draw->vertex_count = vertex_count;
    draw->buffer = buffer;
    draw->buffer_first = first_vertex;
    // Copies the vertices as they are now, so refilling the buffer later in the frame does not
    // change this record.
    keep_vertices(draw, found->vertices + first_vertex, vertex_count);
}

int gfx_font_create(int height)
{
    if (height <= 0)
        return 0;
    // The height doubles as the flag that a font exists, which is why 0 and below are refused
    // above.
    headless_font_height = height;
    return 1;
}

void gfx_font_release(void)
{
    headless_font_height = 0;
}

void gfx_draw_text(const char* text, int left, int top, int right, int bottom, uint32_t argb,
                   int centred)
{
    // An empty string is valid and is recorded; only a null one is misuse.
    if (!text || !headless_font_height) {
        headless_gfx_errors++;
        return;
    }
    HeadlessDraw* draw = record(HD_TEXT);
    if (!draw)
        return;
    draw->colour = argb;
    draw->left = left;
    draw->top = top;
    draw->right = right;
    draw->bottom = bottom;
    draw->centred = centred;
    // Longer text is cut to 255 bytes and its terminator. The text is copied, so the caller may
    // reuse its buffer.
    snprintf(draw->text, sizeof draw->text, "%s", text);
}
