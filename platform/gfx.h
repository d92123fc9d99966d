// The drawing device: a small fixed-function 3D device in the manner the game was
// drawn for. Matrices are row-vector (v' = v x M), triangles seen from the front run
// clockwise, depth is 0 near to 1 far. The real back end draws with OpenGL 2.1, the
// headless one records every call (headless_gfx.h).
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

// Why the last gfx_create failed.
enum GfxCreateFailure {
    GCF_NONE,
    GCF_LIBRARY,   // no OpenGL 2.1 context could be made on the window
    GCF_DEVICE     // a context exists, but the driver is too old or the program fails
};

// Creates the device on the open window; 1 on success. States after creation: depth
// test, depth write and culling on, alpha blending, alpha test and fog off, alpha
// reference 0, fog black from 0 to 1, identity transforms, no texture.
int gfx_create(int full_screen);
GfxCreateFailure gfx_create_failure(void);
void gfx_destroy(void);

// Clears colour and depth of the whole picture.
void gfx_clear(uint32_t colour, float depth);
// Clears the depth buffer only (the sky and the weapon icons are drawn over).
void gfx_clear_depth(float depth);
void gfx_begin_scene(void);
void gfx_end_scene(void);
// Shows the finished picture. Never fails on OpenGL.
void gfx_present(void);
// For the map viewer: the next gfx_present first copies the finished picture into
// rgb, 640 x 480 pixels of red, green and blue from the top left (the window's scaled
// picture sampled at each pixel's middle), and sets *captured to 1. The headless
// device keeps no picture and copies nothing.
void gfx_capture_next_present(uint8_t* rgb, int* captured);
// 1 when the last present found the device lost; gfx_reset then brings it back (1
// on success, 0 when it is still lost). OpenGL never loses its device.
int gfx_device_lost(void);
int gfx_reset(void);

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

// The fixed-pitch text font: made once at start-up with a pixel height (its glyphs
// cached then, so that drawing text allocates nothing); 1 on success.
int gfx_font_create(int height);
void gfx_font_release(void);
// Text in the font, zero-terminated UTF-8, line breaks kept, no word wrap, clipped to
// the rectangle, left-aligned or each line centred.
void gfx_draw_text(const char* text, int left, int top, int right, int bottom,
                   uint32_t argb, int centred);

// Matrix helpers, the same on both back ends. Products apply the left matrix first.
GfxMatrix gfx_matrix_identity(void);
GfxMatrix gfx_matrix_multiply(const GfxMatrix& first, const GfxMatrix& second);
GfxMatrix gfx_matrix_scaling(float sx, float sy, float sz);
GfxMatrix gfx_matrix_translation(float x, float y, float z);
// Rotations about one axis: a positive angle turns +y towards +z (about x), +z
// towards +x (about y), +x towards +y (about z).
GfxMatrix gfx_matrix_rotation_x(float angle);
GfxMatrix gfx_matrix_rotation_y(float angle);
GfxMatrix gfx_matrix_rotation_z(float angle);
// Roll about z, then pitch about x, then yaw about y.
GfxMatrix gfx_matrix_rotation_yaw_pitch_roll(float yaw, float pitch, float roll);
// Left-handed view from the eye towards the target, up vector given.
GfxMatrix gfx_matrix_look_at(float eye_x, float eye_y, float eye_z, float target_x,
                             float target_y, float target_z, float up_x, float up_y, float up_z);
// Left-handed perspective: vertical field of view in radians, width / height, near
// and far planes; depth 0 at near, 1 at far.
GfxMatrix gfx_matrix_perspective(float fov_y, float aspect, float near_z, float far_z);
// A point through a matrix with the division by w (out: x, y, z).
void gfx_matrix_transform_point(const GfxMatrix& matrix, float x, float y, float z, float out[3]);
