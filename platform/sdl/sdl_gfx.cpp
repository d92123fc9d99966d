// The drawing device on OpenGL 2.1. One small shader pair does what the game's
// fixed-function device did: row-vector transforms with depth 0 to 1, texture x
// vertex colour, linear per-vertex fog on view depth, the alpha test, and
// pre-transformed screen vertices in 640 x 480 pixels. Static buffers are vertex
// buffer objects; drawing from memory uses client arrays, so nothing is allocated
// while the game plays.
#include <malloc.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/common/image.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_gfx_internal.h"
#include "platform/sdl/sdl_internal.h"

enum { GL_TEXTURE_MAX_HANDLES = 512, GL_VBUFFER_MAX_HANDLES = 512 };
enum { ATTRIBUTE_POSITION = 0, ATTRIBUTE_COLOUR = 1, ATTRIBUTE_TEXCOORD = 2 };
// Freed memory the process keeps for the next frame instead of returning it.
enum { SOFTWARE_FRAME_MEMORY = 64 << 20 };

// The OpenGL 1.5 and 2.0 entry points, looked up at creation.
#define GL_FUNCTIONS(F)                                                       \
    F(PFNGLGENBUFFERSPROC, glGenBuffers)                                      \
    F(PFNGLBINDBUFFERPROC, glBindBuffer)                                      \
    F(PFNGLBUFFERDATAPROC, glBufferData)                                      \
    F(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                \
    F(PFNGLCREATESHADERPROC, glCreateShader)                                  \
    F(PFNGLSHADERSOURCEPROC, glShaderSource)                                  \
    F(PFNGLCOMPILESHADERPROC, glCompileShader)                                \
    F(PFNGLGETSHADERIVPROC, glGetShaderiv)                                    \
    F(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                          \
    F(PFNGLDELETESHADERPROC, glDeleteShader)                                  \
    F(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                \
    F(PFNGLATTACHSHADERPROC, glAttachShader)                                  \
    F(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                      \
    F(PFNGLLINKPROGRAMPROC, glLinkProgram)                                    \
    F(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                  \
    F(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                        \
    F(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                \
    F(PFNGLUSEPROGRAMPROC, glUseProgram)                                      \
    F(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                      \
    F(PFNGLUNIFORM1IPROC, glUniform1i)                                        \
    F(PFNGLUNIFORM1FPROC, glUniform1f)                                        \
    F(PFNGLUNIFORM3FPROC, glUniform3f)                                        \
    F(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                          \
    F(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                    \
    F(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)

#define DECLARE_GL_FUNCTION(type, name) static type gl_##name;
GL_FUNCTIONS(DECLARE_GL_FUNCTION)

static const char* vertex_shader_text =
    "#version 120\n"
    "attribute vec4 position;\n"
    "attribute vec4 colour;\n"    // bytes blue, green, red, alpha
    "attribute vec2 texcoord;\n"
    "uniform mat4 world_view;\n"  // row-vector matrices as stored: M * v here is v x M
    "uniform mat4 projection;\n"
    "uniform int screen;\n"
    "uniform int fog_on;\n"
    "uniform float fog_end, fog_scale;\n"
    "varying vec4 shade;\n"
    "varying vec2 uv;\n"
    "varying float fog;\n"
    "void main() {\n"
    "    shade = colour.zyxw;\n"
    "    uv = texcoord;\n"
    "    fog = 1.0;\n"
    "    if (screen == 1) {\n"
    // Pixel centres sit on whole screen coordinates, half a pixel from OpenGL's.
    "        vec4 at = vec4((position.x + 0.5) / 320.0 - 1.0, 1.0 - (position.y + 0.5) / 240.0,\n"
    "                       position.z * 2.0 - 1.0, 1.0);\n"
    "        gl_Position = at / position.w;\n"
    "    } else {\n"
    "        vec4 view = world_view * vec4(position.xyz, 1.0);\n"
    "        vec4 clip = projection * view;\n"
    "        clip.z = clip.z * 2.0 - clip.w;\n"  // depth 0..1 to OpenGL's -1..1
    "        gl_Position = clip;\n"
    "        if (fog_on == 1)\n"
    "            fog = clamp((fog_end - view.z) * fog_scale, 0.0, 1.0);\n"
    "    }\n"
    "}\n";

static const char* fragment_shader_text =
    "#version 120\n"
    "uniform sampler2D picture;\n"
    "uniform int textured;\n"
    "uniform int alpha_test;\n"
    "uniform float alpha_reference;\n"
    "uniform vec3 fog_colour;\n"
    "varying vec4 shade;\n"
    "varying vec2 uv;\n"
    "varying float fog;\n"
    "void main() {\n"
    "    vec4 colour = shade;\n"
    "    if (textured == 1)\n"
    "        colour *= texture2D(picture, uv);\n"
    "    if (alpha_test == 1 && floor(colour.a * 255.0 + 0.5) <= alpha_reference)\n"
    "        discard;\n"
    "    gl_FragColor = vec4(mix(fog_colour, colour.rgb, fog), colour.a);\n"
    "}\n";

struct GlUniforms {
    GLint world_view, projection, screen, fog_on, fog_end, fog_scale;
    GLint picture, textured, alpha_test, alpha_reference, fog_colour;
};

struct GlVbuffer {
    GLuint name;        // 0: the handle is free
    int vertex_count;
    int locked;
    GfxVertex* shadow;  // what lock hands out; sent to the buffer on unlock
};

static GfxCreateFailure create_failure;
static SDL_GLContext gl_context;
static int created;
static GLuint program;
static GlUniforms uniforms;
static GLuint textures[GL_TEXTURE_MAX_HANDLES];  // 0: free
static GlVbuffer vbuffers[GL_VBUFFER_MAX_HANDLES];
static int current_texture = -1;
static int states[GFX_STATE_COUNT];
static GfxMatrix transforms[3];
static int transforms_dirty;

static int load_functions(void)
{
    int ok = 1;
#define LOAD_GL_FUNCTION(type, name)                                   \
    gl_##name = (type)SDL_GL_GetProcAddress(#name);           \
    if (!gl_##name && ok) {                                   \
        sdl_failed("the driver has no %s", #name);            \
        ok = 0;                                               \
    }
    GL_FUNCTIONS(LOAD_GL_FUNCTION)
    return ok;
}

// OpenGL 2.1 or later, by the version string ("2.1 Mesa ...", "4.6.0 ...").
static int version_enough(void)
{
    const char* version = (const char*)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    if (version && sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 2 || (major == 2 && minor >= 1)))
        return 1;
    sdl_failed("the driver offers OpenGL %s, 2.1 is needed", version ? version : "of no version");
    return 0;
}

static GLuint compile(GLenum kind, const char* text)
{
    GLuint shader = gl_glCreateShader(kind);
    gl_glShaderSource(shader, 1, &text, nullptr);
    gl_glCompileShader(shader);
    GLint ok = 0;
    gl_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        gl_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        sdl_failed("the driver did not compile a shader: %s", log);
        gl_glDeleteShader(shader);
        return 0;
    }
    return shader;
}

static int build_program(void)
{
    GLuint vertex = compile(GL_VERTEX_SHADER, vertex_shader_text);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_shader_text);
    if (!vertex || !fragment)
        return 0;
    program = gl_glCreateProgram();
    gl_glAttachShader(program, vertex);
    gl_glAttachShader(program, fragment);
    gl_glBindAttribLocation(program, ATTRIBUTE_POSITION, "position");
    gl_glBindAttribLocation(program, ATTRIBUTE_COLOUR, "colour");
    gl_glBindAttribLocation(program, ATTRIBUTE_TEXCOORD, "texcoord");
    gl_glLinkProgram(program);
    gl_glDeleteShader(vertex);
    gl_glDeleteShader(fragment);
    GLint ok = 0;
    gl_glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        gl_glGetProgramInfoLog(program, sizeof log, nullptr, log);
        sdl_failed("the driver did not link the shader program: %s", log);
        gl_glDeleteProgram(program);
        program = 0;
        return 0;
    }
    gl_glUseProgram(program);
    uniforms.world_view = gl_glGetUniformLocation(program, "world_view");
    uniforms.projection = gl_glGetUniformLocation(program, "projection");
    uniforms.screen = gl_glGetUniformLocation(program, "screen");
    uniforms.fog_on = gl_glGetUniformLocation(program, "fog_on");
    uniforms.fog_end = gl_glGetUniformLocation(program, "fog_end");
    uniforms.fog_scale = gl_glGetUniformLocation(program, "fog_scale");
    uniforms.picture = gl_glGetUniformLocation(program, "picture");
    uniforms.textured = gl_glGetUniformLocation(program, "textured");
    uniforms.alpha_test = gl_glGetUniformLocation(program, "alpha_test");
    uniforms.alpha_reference = gl_glGetUniformLocation(program, "alpha_reference");
    uniforms.fog_colour = gl_glGetUniformLocation(program, "fog_colour");
    gl_glUniform1i(uniforms.picture, 0);
    gl_glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    gl_glEnableVertexAttribArray(ATTRIBUTE_COLOUR);
    gl_glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    return 1;
}

static void delete_context(void)
{
    SDL_GL_DeleteContext(gl_context);
    gl_context = nullptr;
}

static void set_picture_viewport(void)
{
    int x, y, width, height;
    sdl_picture_viewport(&x, &y, &width, &height);
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
}

int gfx_create(int full_screen)
{
    (void)full_screen;  // the window was made full screen or not already
    create_failure = GCF_NONE;
    if (!sdl_window) {
        sdl_failed("there is no window");
        create_failure = GCF_LIBRARY;
        return 0;
    }
    // The software renderer takes several megabytes for binning every frame and frees
    // them at the end; handed back to the system each time, they cost page faults
    // worth half a frame when they are taken again.
    mallopt(M_TRIM_THRESHOLD, SOFTWARE_FRAME_MEMORY);
    if (!gl_context)
        gl_context = SDL_GL_CreateContext(sdl_window);
    if (!gl_context) {
        sdl_failed("%s", SDL_GetError());
        create_failure = GCF_LIBRARY;
        return 0;
    }
    SDL_GL_SetSwapInterval(0);
    if (!version_enough() || !load_functions() || !build_program()) {
        create_failure = GCF_DEVICE;
        delete_context();
        return 0;
    }
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int i = 0; i < GFX_STATE_COUNT; i++)
        gfx_set_state((GfxState)i, i == GFX_DEPTH_TEST || i == GFX_DEPTH_WRITE || i == GFX_CULL);
    gfx_set_alpha_reference(0);
    gfx_set_fog(0xFF000000u, 0.0f, 1.0f);
    for (GfxMatrix& matrix : transforms)
        matrix = gfx_matrix_identity();
    transforms_dirty = 1;
    gfx_set_texture(-1);
    set_picture_viewport();
    created = 1;
    return 1;
}

GfxCreateFailure gfx_create_failure(void)
{
    return create_failure;
}

void gfx_destroy(void)
{
    if (!created)
        return;
    for (int i = 0; i < GL_TEXTURE_MAX_HANDLES; i++)
        if (textures[i])
            gfx_texture_release(i);
    for (int i = 0; i < GL_VBUFFER_MAX_HANDLES; i++)
        if (vbuffers[i].name)
            gfx_vbuffer_release(i);
    gfx_font_release();
    gl_glUseProgram(0);
    gl_glDeleteProgram(program);
    program = 0;
    delete_context();
    created = 0;
}

// Clears with writes allowed to the depth buffer whatever the game's state is.
static void clear_with_depth_writes(GLbitfield what)
{
    glDepthMask(GL_TRUE);
    glClear(what);
    glDepthMask(states[GFX_DEPTH_WRITE] ? GL_TRUE : GL_FALSE);
}

void gfx_clear(uint32_t colour, float depth)
{
    // Black bars beside the picture, the colour inside it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(depth);
    clear_with_depth_writes(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_picture_viewport();
    glEnable(GL_SCISSOR_TEST);
    glClearColor(((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f,
                 (colour & 255) / 255.0f, 1.0f);
    clear_with_depth_writes(GL_COLOR_BUFFER_BIT);
}

void gfx_clear_depth(float depth)
{
    glClearDepth(depth);
    clear_with_depth_writes(GL_DEPTH_BUFFER_BIT);
}

void gfx_begin_scene(void)
{
    set_picture_viewport();
    glEnable(GL_SCISSOR_TEST);
}

void gfx_end_scene(void)
{
    glFlush();
}

static uint8_t* capture_rgb;
static int* capture_done;

void gfx_capture_next_present(uint8_t* rgb, int* captured)
{
    capture_rgb = rgb;
    capture_done = captured;
}

// The finished back buffer, sampled down to the 640 x 480 picture.
static void capture_picture(void)
{
    int x, y, width, height;
    sdl_picture_viewport(&x, &y, &width, &height);
    static uint8_t shown[4096 * 4096 * 3];  // the largest picture a desktop scales to
    if (width < SCREEN_WIDTH || height < SCREEN_HEIGHT || (size_t)width * height * 3 > sizeof shown)
        return;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, shown);
    float scale = (float)width / SCREEN_WIDTH;
    for (int row = 0; row < SCREEN_HEIGHT; row++)
        for (int column = 0; column < SCREEN_WIDTH; column++) {
            int sx = (int)((column + 0.5f) * scale), sy = height - 1 - (int)((row + 0.5f) * scale);
            memcpy(&capture_rgb[((size_t)row * SCREEN_WIDTH + column) * 3],
                   &shown[((size_t)sy * width + sx) * 3], 3);
        }
    *capture_done = 1;
}

void gfx_present(void)
{
    if (capture_rgb) {
        capture_picture();
        capture_rgb = nullptr;
    }
    SDL_GL_SwapWindow(sdl_window);
}

int gfx_device_lost(void)
{
    return 0;
}

int gfx_reset(void)
{
    return 1;
}

static void enable(GLenum capability, int on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void gfx_set_state(GfxState state, int on)
{
    if (state < 0 || state >= GFX_STATE_COUNT)
        return;
    on = on != 0;
    states[state] = on;
    switch (state) {
    case GFX_DEPTH_TEST:
        enable(GL_DEPTH_TEST, on);
        break;
    case GFX_DEPTH_WRITE:
        glDepthMask(on ? GL_TRUE : GL_FALSE);
        break;
    case GFX_CULL:
        enable(GL_CULL_FACE, on);
        break;
    case GFX_ALPHA_BLEND:
        enable(GL_BLEND, on);
        break;
    case GFX_ALPHA_TEST:
        gl_glUniform1i(uniforms.alpha_test, on);
        break;
    case GFX_FOG:
        gl_glUniform1i(uniforms.fog_on, on);
        break;
    case GFX_STATE_COUNT:
        break;
    }
}

void gfx_set_alpha_reference(int reference)
{
    gl_glUniform1f(uniforms.alpha_reference, (float)reference);
}

void gfx_set_fog(uint32_t colour, float start, float end)
{
    gl_glUniform3f(uniforms.fog_colour, ((colour >> 16) & 255) / 255.0f,
                   ((colour >> 8) & 255) / 255.0f, (colour & 255) / 255.0f);
    gl_glUniform1f(uniforms.fog_end, end);
    // Equal ends make a wall: clear before it, fogged beyond.
    gl_glUniform1f(uniforms.fog_scale, end > start ? 1.0f / (end - start) : 1e30f);
}

void gfx_set_transform(GfxTransform which, const GfxMatrix* matrix)
{
    if (which < GT_WORLD || which > GT_PROJECTION || !matrix)
        return;
    transforms[which] = *matrix;
    transforms_dirty = 1;
}

static void send_transforms(void)
{
    if (!transforms_dirty)
        return;
    GfxMatrix world_view = gfx_matrix_multiply(transforms[GT_WORLD], transforms[GT_VIEW]);
    gl_glUniformMatrix4fv(uniforms.world_view, 1, GL_FALSE, &world_view.m[0][0]);
    gl_glUniformMatrix4fv(uniforms.projection, 1, GL_FALSE, &transforms[GT_PROJECTION].m[0][0]);
    transforms_dirty = 0;
}

int gfx_texture_create(int width, int height, int levels, const uint32_t* argb)
{
    if (!created || width <= 0 || height <= 0 || width > IMAGE_SIDE_MAX || height > IMAGE_SIDE_MAX || !argb)
        return -1;
    int handle = 0;
    while (handle < GL_TEXTURE_MAX_HANDLES && textures[handle])
        handle++;
    if (handle == GL_TEXTURE_MAX_HANDLES)
        return -1;
    int level_count = mipmap_level_count(width, height, levels);
    // Room for the second level; each later one fits in the one before it.
    uint32_t* scratch = nullptr;
    if (level_count > 1) {
        scratch = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)(width / 2 + 1) * (height / 2 + 1) * 2);
        if (!scratch)
            return -1;
    }
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level_count - 1);
    const uint32_t* level = argb;
    int w = width, h = height;
    for (int i = 0; i < level_count; i++) {
        // A8R8G8B8 words are the bytes blue, green, red, alpha in memory.
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, level);
        if (i + 1 == level_count)
            break;
        // Alternate the two halves of the scratch so a level never overwrites its source.
        uint32_t* next = scratch + (i % 2 ? 0 : (size_t)(width / 2 + 1) * (height / 2 + 1));
        mipmap_next_level(level, w, h, next);
        level = next;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    free(scratch);
    textures[handle] = name;
    // Leave the game's texture bound.
    glBindTexture(GL_TEXTURE_2D, current_texture >= 0 ? textures[current_texture] : 0);
    return handle;
}

void gfx_texture_release(int texture)
{
    if (texture < 0 || texture >= GL_TEXTURE_MAX_HANDLES || !textures[texture])
        return;
    glDeleteTextures(1, &textures[texture]);
    textures[texture] = 0;
    if (current_texture == texture)
        gfx_set_texture(-1);
}

void gfx_set_texture(int texture)
{
    if (texture < 0 || texture >= GL_TEXTURE_MAX_HANDLES || !textures[texture])
        texture = -1;
    current_texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture >= 0 ? textures[texture] : 0);
    gl_glUniform1i(uniforms.textured, texture >= 0);
}

static GLenum gl_primitive(GfxPrimitive primitive)
{
    switch (primitive) {
    case GP_TRIANGLE_FAN:
        return GL_TRIANGLE_FAN;
    case GP_LINE_LIST:
        return GL_LINES;
    case GP_LINE_STRIP:
        return GL_LINE_STRIP;
    case GP_TRIANGLE_LIST:
        break;
    }
    return GL_TRIANGLES;
}

// Points the attributes at vertices of a layout: in memory, or in the bound buffer
// when base is 0.
static void point_attributes(uintptr_t base, int position_size, size_t stride, size_t colour_at,
                             size_t texcoord_at)
{
    gl_glVertexAttribPointer(ATTRIBUTE_POSITION, position_size, GL_FLOAT, GL_FALSE, (GLsizei)stride,
                             (const void*)base);
    gl_glVertexAttribPointer(ATTRIBUTE_COLOUR, 4, GL_UNSIGNED_BYTE, GL_TRUE, (GLsizei)stride,
                             (const void*)(base + colour_at));
    gl_glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, (GLsizei)stride,
                             (const void*)(base + texcoord_at));
}

static void world_attributes(uintptr_t base)
{
    point_attributes(base, 3, sizeof(GfxVertex), offsetof(GfxVertex, colour), offsetof(GfxVertex, u));
}

void gfx_draw(GfxPrimitive primitive, const GfxVertex* vertices, int vertex_count)
{
    if (!created || !vertices || vertex_count <= 0)
        return;
    send_transforms();
    gl_glUniform1i(uniforms.screen, 0);
    world_attributes((uintptr_t)vertices);
    glDrawArrays(gl_primitive(primitive), 0, vertex_count);
}

void gfx_draw_screen(GfxPrimitive primitive, const GfxScreenVertex* vertices, int vertex_count)
{
    if (!created || !vertices || vertex_count <= 0)
        return;
    gl_glUniform1i(uniforms.screen, 1);
    point_attributes((uintptr_t)vertices, 4, sizeof(GfxScreenVertex), offsetof(GfxScreenVertex, colour),
                     offsetof(GfxScreenVertex, u));
    glDrawArrays(gl_primitive(primitive), 0, vertex_count);
}

void sdl_gfx_draw_overlay(const GfxScreenVertex* vertices, int vertex_count, int texture)
{
    int game_texture = current_texture;
    gfx_set_texture(texture);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    gl_glUniform1i(uniforms.alpha_test, 0);
    gfx_draw_screen(GP_TRIANGLE_LIST, vertices, vertex_count);
    gfx_set_state(GFX_DEPTH_TEST, states[GFX_DEPTH_TEST]);
    gfx_set_state(GFX_ALPHA_BLEND, states[GFX_ALPHA_BLEND]);
    gfx_set_state(GFX_ALPHA_TEST, states[GFX_ALPHA_TEST]);
    gfx_set_texture(game_texture);
}

static GlVbuffer* find_vbuffer(int buffer)
{
    if (buffer < 0 || buffer >= GL_VBUFFER_MAX_HANDLES || !vbuffers[buffer].name)
        return nullptr;
    return &vbuffers[buffer];
}

int gfx_vbuffer_create(int vertex_count)
{
    if (!created || vertex_count <= 0)
        return -1;
    for (int handle = 0; handle < GL_VBUFFER_MAX_HANDLES; handle++) {
        GlVbuffer& buffer = vbuffers[handle];
        if (buffer.name)
            continue;
        buffer.shadow = (GfxVertex*)calloc((size_t)vertex_count, sizeof(GfxVertex));
        if (!buffer.shadow)
            return -1;
        gl_glGenBuffers(1, &buffer.name);
        buffer.vertex_count = vertex_count;
        buffer.locked = 0;
        return handle;
    }
    return -1;
}

GfxVertex* gfx_vbuffer_lock(int buffer)
{
    GlVbuffer* found = find_vbuffer(buffer);
    if (!found || found->locked)
        return nullptr;
    found->locked = 1;
    return found->shadow;
}

void gfx_vbuffer_unlock(int buffer)
{
    GlVbuffer* found = find_vbuffer(buffer);
    if (!found || !found->locked)
        return;
    found->locked = 0;
    gl_glBindBuffer(GL_ARRAY_BUFFER, found->name);
    gl_glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(GfxVertex) * (size_t)found->vertex_count),
                    found->shadow, GL_STATIC_DRAW);
    gl_glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void gfx_vbuffer_release(int buffer)
{
    GlVbuffer* found = find_vbuffer(buffer);
    if (!found)
        return;
    gl_glDeleteBuffers(1, &found->name);
    free(found->shadow);
    *found = GlVbuffer{};
}

void gfx_draw_vbuffer(int buffer, GfxPrimitive primitive, int first_vertex, int vertex_count)
{
    GlVbuffer* found = find_vbuffer(buffer);
    if (!found || found->locked || first_vertex < 0 || vertex_count <= 0 ||
        vertex_count > found->vertex_count - first_vertex)
        return;
    send_transforms();
    gl_glUniform1i(uniforms.screen, 0);
    gl_glBindBuffer(GL_ARRAY_BUFFER, found->name);
    world_attributes(0);
    glDrawArrays(gl_primitive(primitive), first_vertex, vertex_count);
    gl_glBindBuffer(GL_ARRAY_BUFFER, 0);
}
