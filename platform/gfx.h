// The drawing device: a small fixed-function 3D device in the manner the game was
// drawn for. Matrices are row-vector (v' = v x M), triangles seen from the front run
// clockwise, depth is 0 near to 1 far. The real back end draws with OpenGL 2.1, the
// headless one records every call (headless.h).
#pragma once

#include <stdint.h>

struct GfxMatrix {
    float m[4][4];   // m[row][column]; the translation is row 3
};

// World vertex: position, colour A8R8G8B8, one texture coordinate (24 bytes).
struct GfxVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Pre-transformed screen vertex: pixels of the 640 x 480 client area, depth 0-1,
// reciprocal w, colour, texture coordinate (28 bytes).
struct GfxScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

enum GfxPrimitive { GP_TRIANGLE_LIST, GP_TRIANGLE_FAN, GP_LINE_LIST, GP_LINE_STRIP };
enum GfxTransform { GT_WORLD, GT_VIEW, GT_PROJECTION };

// On/off render states.
enum GfxState {
    GFX_DEPTH_TEST,   // depth compare less-or-equal
    GFX_DEPTH_WRITE,
    GFX_CULL,         // drop counter-clockwise triangles
    GFX_ALPHA_BLEND,  // source alpha, inverse source alpha
    GFX_ALPHA_TEST,   // keep fragments whose alpha is greater than the reference
    GFX_FOG,          // linear per-vertex fog on view depth
    GFX_STATE_COUNT
};

// Creates the device on the open window; 1 on success.
int gfx_create(int full_screen);
void gfx_destroy(void);

void gfx_clear(uint32_t colour, float depth);
void gfx_begin_scene(void);
void gfx_end_scene(void);
// Shows the finished picture. Never fails on OpenGL.
void gfx_present(void);

void gfx_set_state(GfxState state, int on);
void gfx_set_alpha_reference(int reference);
void gfx_set_fog(uint32_t colour, float start, float end);
void gfx_set_transform(GfxTransform which, const GfxMatrix* matrix);

// Textures. A handle is 0 or more; -1 is none. With no texture set, drawing uses the
// vertex colour alone; with one, texture x vertex colour for colour and alpha.
// levels: mipmap levels to build, 0 for the full chain.
int gfx_texture_create(int width, int height, int levels, const uint32_t* argb);
// Loads a .bmp or .dds file; -1 when it is missing or malformed.
int gfx_texture_load(const char* path, int levels);
void gfx_texture_release(int texture);
void gfx_set_texture(int texture);

// Drawing from memory.
void gfx_draw(GfxPrimitive primitive, const GfxVertex* vertices, int vertex_count);
void gfx_draw_screen(GfxPrimitive primitive, const GfxScreenVertex* vertices, int vertex_count);

// Static vertex buffers, filled once and drawn many times. -1 is none.
int gfx_vbuffer_create(int vertex_count);
GfxVertex* gfx_vbuffer_lock(int buffer);
void gfx_vbuffer_unlock(int buffer);
void gfx_vbuffer_release(int buffer);
void gfx_draw_vbuffer(int buffer, GfxPrimitive primitive, int first_vertex, int vertex_count);

// Text in the fixed-pitch font (18 pixels high), zero-terminated, line breaks kept,
// no word wrap, clipped to the rectangle, left-aligned or centred.
void gfx_draw_text(const char* text, int left, int top, int right, int bottom,
                   uint32_t argb, int centred);
