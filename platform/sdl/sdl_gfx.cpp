// The drawing device on OpenGL 2.1. Small shader programs do what the game's
// fixed-function device did: row-vector transforms with depth 0 to 1, texture x
// vertex colour, linear per-vertex fog on view depth, the alpha test, and
// pre-transformed screen vertices in 640 x 480 pixels. There is a program for world
// and one for screen vertices, each with and without the alpha test: a shader that
// can discard a fragment keeps a renderer from testing depth before shading, and
// a software renderer shades every vertex through both sides of a branch. Static
// buffers are vertex buffer objects; drawing from memory uses client arrays, so
// nothing is allocated while the game plays.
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

// Turns the game's drawing calls into OpenGL calls by way of remembered state. The setters store
// values in states, transforms, uniform_values and current_texture and mark the matching uniform
// groups stale; a draw then chooses one of four programs, sends it what is stale and points the
// vertex attributes at memory or at a buffer. Textures and vertex buffers are handed out as
// indices into fixed tables, where an OpenGL name of 0 marks a free slot. gfx_create has to
// succeed first, because the gl_ pointers are null until it loads them, and gfx_destroy releases
// everything while the context still exists.
enum { GL_TEXTURE_MAX_HANDLES = 512, GL_VBUFFER_MAX_HANDLES = 512 };
// Every program is linked with these same attribute numbers, so point_attributes and the arrays
// enabled in build_programs serve all four without asking which one is in use.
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

// Each entry becomes a static pointer with a gl_ prefix, null until load_functions fills it. A
// function added to the list is both declared and loaded, as the same list drives both steps.
#define DECLARE_GL_FUNCTION(type, name) static type gl_##name;
GL_FUNCTIONS(DECLARE_GL_FUNCTION)

// The shaders' texts follow a line that says which of the programs they are for.
static const char* vertex_shader_text =
    "attribute vec4 position;\n"
    "attribute vec4 colour;\n"    // bytes blue, green, red, alpha
    "attribute vec2 texcoord;\n"
    "uniform mat4 world_view;\n"  // row-vector matrices as stored: M * v here is v x M
    "uniform mat4 projection;\n"
    "uniform int fog_on;\n"
    "uniform float fog_end, fog_scale;\n"
    "varying vec4 shade;\n"
    "varying vec2 uv;\n"
    "varying float fog;\n"
    "void main() {\n"
    "    shade = colour.zyxw;\n"
    "    uv = texcoord;\n"
    "#if SCREEN\n"
    // Pixel centres sit on whole screen coordinates, half a pixel from OpenGL's.
    "    vec4 at = vec4((position.x + 0.5) / 320.0 - 1.0, 1.0 - (position.y + 0.5) / 240.0,\n"
    "                   position.z * 2.0 - 1.0, 1.0);\n"
    "    gl_Position = at / position.w;\n"
    "    fog = 1.0;\n"
    "#else\n"
    "    vec4 view = world_view * vec4(position.xyz, 1.0);\n"
    "    vec4 clip = projection * view;\n"
    "    clip.z = clip.z * 2.0 - clip.w;\n"  // depth 0..1 to OpenGL's -1..1
    "    gl_Position = clip;\n"
    "    fog = fog_on == 1 ? clamp((fog_end - view.z) * fog_scale, 0.0, 1.0) : 1.0;\n"
    "#endif\n"
    "}\n";

// The alpha test turns alpha back into a whole byte before comparing, so interpolation error
// cannot flip the result: alpha 0.5 gives floor(127.5 + 0.5) = 128, which passes a reference of
// 127 and is discarded at 128. Fog mixes only the colour; alpha reaches the blend unchanged.
static const char* fragment_shader_text =
    "uniform sampler2D picture;\n"
    "uniform int textured;\n"
    "uniform float alpha_reference;\n"
    "uniform vec3 fog_colour;\n"
    "varying vec4 shade;\n"
    "varying vec2 uv;\n"
    "varying float fog;\n"
    "void main() {\n"
    "    vec4 colour = shade;\n"
    "    if (textured == 1)\n"
    "        colour *= texture2D(picture, uv);\n"
    "#if ALPHA_TEST\n"
    "    if (floor(colour.a * 255.0 + 0.5) <= alpha_reference)\n"
    "        discard;\n"
    "#endif\n"
    "    gl_FragColor = vec4(mix(fog_colour, colour.rgb, fog), colour.a);\n"
    "}\n";

// The values index both programs and program_defines, so the two lists must keep the same order.
enum GlProgramKind {
    PROGRAM_WORLD,
    PROGRAM_WORLD_ALPHA_TEST,
    PROGRAM_SCREEN,
    PROGRAM_SCREEN_ALPHA_TEST,
    PROGRAM_COUNT
};

// GLSL wants #version ahead of everything else, which is why these lines are passed as the first
// of the two source strings in compile. Both shaders of a program get the same line.
static const char* const program_defines[PROGRAM_COUNT] = {
    "#version 120\n#define SCREEN 0\n#define ALPHA_TEST 0\n",
    "#version 120\n#define SCREEN 0\n#define ALPHA_TEST 1\n",
    "#version 120\n#define SCREEN 1\n#define ALPHA_TEST 0\n",
    "#version 120\n#define SCREEN 1\n#define ALPHA_TEST 1\n",
};

// The uniforms of a program fall in groups that change together; a group that
// changed since a program last drew is sent to it before its next draw.
enum {
    // One bit for each group, so that several can wait in GlProgram::stale at once. UNIFORMS_ALL
    // is their sum, 1 + 2 + 4 + 8 + 16; a new group must be added to it, or a newly built program
    // would not be sent that group until its setter ran.
    UNIFORMS_WORLD_VIEW = 1,
    UNIFORMS_PROJECTION = 2,
    UNIFORMS_FOG = 4,
    UNIFORMS_TEXTURED = 8,
    UNIFORMS_ALPHA_REFERENCE = 16,
    UNIFORMS_ALL = 31
};

// Locations are given out per program at link time, so each program keeps its own set.
struct GlUniforms {
    GLint world_view, projection, fog_on, fog_end, fog_scale;
    GLint picture, textured, alpha_reference, fog_colour;
};

struct GlProgram {
    GLuint name;
    GlUniforms uniforms;
    unsigned stale;  // UNIFORMS_ groups not yet sent
};

// The handle owns the shadow memory from gfx_vbuffer_create to gfx_vbuffer_release, and
// vertex_count stays fixed for that time.
struct GlVbuffer {
    GLuint name;        // 0: the handle is free
    int vertex_count;
    int locked;
    GfxVertex* shadow;  // what lock hands out; sent to the buffer on unlock
};

// The values of the uniforms, whichever program draws next.
struct GlUniformValues {
    // The product of the world and view matrices, renewed by gfx_set_transform when either
    // changes. The projection is not copied here; use_program reads it from transforms.
    GfxMatrix world_view;
    int fog_on;
    float fog_end, fog_scale;
    float fog_colour[3];
    float alpha_reference;
};

static GfxCreateFailure create_failure;
static SDL_GLContext gl_context;
// Set as the last step of gfx_create. Creating textures or buffers and drawing from memory check
// it, so they do nothing before creation and after gfx_destroy.
static int created;
static GlProgram programs[PROGRAM_COUNT];
// Index into programs of the one OpenGL has in use, or -1. It must follow every glUseProgram,
// because use_program trusts it to skip the call.
static int program_in_use = -1;
static GlUniformValues uniform_values;
static GLuint textures[GL_TEXTURE_MAX_HANDLES];  // 0: free
static GlVbuffer vbuffers[GL_VBUFFER_MAX_HANDLES];
// Either -1 for untextured or the handle of a live texture: gfx_set_texture turns free handles
// into -1, and releasing the current texture resets it.
static int current_texture = -1;
// The game's wishes as 0 or 1, indexed by GfxState. OpenGL may differ from them for a moment
// during a clear or an overlay, and is put back from here.
static int states[GFX_STATE_COUNT];
static GfxMatrix transforms[3];

static int load_functions(void)
{
    int ok = 1;
// Only the first missing function is reported, since a later sdl_failed would overwrite the
// reason. The loop still goes through the whole list. The context must already be current when
// this runs.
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
    // glGetString belongs to OpenGL 1.0 and is linked directly, so this check can run before
    // load_functions. "4.6.0" reads as 4 and 6 and passes, "2.0" fails, and a text that does not
    // begin with two numbers fails as well.
    const char* version = (const char*)glGetString(GL_VERSION);
    int major = 0, minor = 0;
    if (version && sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 2 || (major == 2 && minor >= 1)))
        return 1;
    sdl_failed("the driver offers OpenGL %s, 2.1 is needed", version ? version : "of no version");
    return 0;
}

// Returns the shader's name, or 0 with the driver's log kept as the failure reason. The caller
// owns the shader and must delete it.
static GLuint compile(GLenum kind, const char* defines, const char* text)
{
    GLuint shader = gl_glCreateShader(kind);
    const char* texts[2] = {defines, text};
    // With null for the lengths both strings are read up to their terminators and joined, defines
    // first.
    gl_glShaderSource(shader, 2, texts, nullptr);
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

static int build_program(GlProgram* program, const char* defines)
{
    GLuint vertex = compile(GL_VERTEX_SHADER, defines, vertex_shader_text);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, defines, fragment_shader_text);
    // Both shaders are compiled before either result is looked at, so one may exist while the
    // other failed; that one has to be deleted here.
    if (!vertex || !fragment) {
        if (vertex)
            gl_glDeleteShader(vertex);
        if (fragment)
            gl_glDeleteShader(fragment);
        return 0;
    }
    GLuint name = gl_glCreateProgram();
    gl_glAttachShader(name, vertex);
    gl_glAttachShader(name, fragment);
    // Attribute numbers take effect only when a program is linked, so these calls must stay ahead
    // of glLinkProgram.
    gl_glBindAttribLocation(name, ATTRIBUTE_POSITION, "position");
    gl_glBindAttribLocation(name, ATTRIBUTE_COLOUR, "colour");
    gl_glBindAttribLocation(name, ATTRIBUTE_TEXCOORD, "texcoord");
    gl_glLinkProgram(name);
    // An attached shader is only marked for deletion and lives as long as the program holds it.
    // Doing this before the link check covers the failing path too.
    gl_glDeleteShader(vertex);
    gl_glDeleteShader(fragment);
    GLint ok = 0;
    gl_glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        gl_glGetProgramInfoLog(name, sizeof log, nullptr, log);
        sdl_failed("the driver did not link a shader program: %s", log);
        gl_glDeleteProgram(name);
        return 0;
    }
    program->name = name;
    // Uniforms a program does not use are at -1, where setting them does nothing.
    GlUniforms& where = program->uniforms;
    where.world_view = gl_glGetUniformLocation(name, "world_view");
    where.projection = gl_glGetUniformLocation(name, "projection");
    where.fog_on = gl_glGetUniformLocation(name, "fog_on");
    where.fog_end = gl_glGetUniformLocation(name, "fog_end");
    where.fog_scale = gl_glGetUniformLocation(name, "fog_scale");
    where.picture = gl_glGetUniformLocation(name, "picture");
    where.textured = gl_glGetUniformLocation(name, "textured");
    where.alpha_reference = gl_glGetUniformLocation(name, "alpha_reference");
    where.fog_colour = gl_glGetUniformLocation(name, "fog_colour");
    // glUniform1i acts on the program in use, so the program has to be selected first. The sampler
    // is set once to texture unit 0, the unit every glBindTexture here works on.
    gl_glUseProgram(name);
    gl_glUniform1i(where.picture, 0);
    // The difference of the pointers is the program's index, so the argument must point into the
    // programs array.
    program_in_use = (int)(program - programs);
    program->stale = UNIFORMS_ALL;
    return 1;
}

// Also cleans up after a build that stopped halfway: programs not reached still have name 0 and
// are skipped. Resetting each entry clears old names, so a second call deletes nothing twice.
static void delete_programs(void)
{
    gl_glUseProgram(0);
    program_in_use = -1;
    for (GlProgram& program : programs) {
        if (program.name)
            gl_glDeleteProgram(program.name);
        program = GlProgram{};
    }
}

static int build_programs(void)
{
    for (int kind = 0; kind < PROGRAM_COUNT; kind++)
        if (!build_program(&programs[kind], program_defines[kind])) {
            delete_programs();
            return 0;
        }
    // The three arrays stay enabled as long as the context lives; draws only change where they
    // point.
    gl_glEnableVertexAttribArray(ATTRIBUTE_POSITION);
    gl_glEnableVertexAttribArray(ATTRIBUTE_COLOUR);
    gl_glEnableVertexAttribArray(ATTRIBUTE_TEXCOORD);
    return 1;
}

// A change of state that every program must see before it draws again.
static void uniforms_changed(unsigned groups)
{
    // Nothing is sent here. Each program collects its own stale bits, so a value set ten times
    // between two draws is sent once, and a program that sits idle catches up when it is next
    // used.
    for (GlProgram& program : programs)
        program.stale |= groups;
}

// Makes the program of a draw the one in use, with the uniforms as they are now.
static void use_program(GlProgramKind kind)
{
    GlProgram& program = programs[kind];
    if (program_in_use != kind) {
        gl_glUseProgram(program.name);
        program_in_use = kind;
    }
    if (!program.stale)
        return;
    const GlUniforms& where = program.uniforms;
    const GlUniformValues& values = uniform_values;
    // GL_FALSE keeps the matrix as it lies in memory, so its rows become the shader's columns.
    // That is what makes world_view * v equal to the row vector v times the matrix; transposing
    // here would break the transform.
    if (program.stale & UNIFORMS_WORLD_VIEW)
        gl_glUniformMatrix4fv(where.world_view, 1, GL_FALSE, &values.world_view.m[0][0]);
    if (program.stale & UNIFORMS_PROJECTION)
        gl_glUniformMatrix4fv(where.projection, 1, GL_FALSE, &transforms[GT_PROJECTION].m[0][0]);
    if (program.stale & UNIFORMS_FOG) {
        gl_glUniform1i(where.fog_on, values.fog_on);
        gl_glUniform1f(where.fog_end, values.fog_end);
        gl_glUniform1f(where.fog_scale, values.fog_scale);
        gl_glUniform3f(where.fog_colour, values.fog_colour[0], values.fog_colour[1], values.fog_colour[2]);
    }
    // The comparison yields 1 or 0, which the fragment shader tests with textured == 1.
    if (program.stale & UNIFORMS_TEXTURED)
        gl_glUniform1i(where.textured, current_texture >= 0);
    if (program.stale & UNIFORMS_ALPHA_REFERENCE)
        gl_glUniform1f(where.alpha_reference, values.alpha_reference);
    program.stale = 0;
}

static void delete_context(void)
{
    SDL_GL_DeleteContext(gl_context);
    // gfx_create makes a new context only when this is null, so it must be cleared for a later
    // creation to work.
    gl_context = nullptr;
}

// Asks for the rectangle anew on each call, so a resized window is followed. Setting the scissor
// rectangle does not turn the scissor test on; the callers do that.
static void set_picture_viewport(void)
{
    int x, y, width, height;
    sdl_picture_viewport(&x, &y, &width, &height);
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
}

// Returns 1 on success. On failure it returns 0, with the reason in sdl_failed and the kind in
// create_failure: GCF_LIBRARY for a missing window or context, GCF_DEVICE for a driver that cannot
// run the programs.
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
    // With interval 0 gfx_present does not wait for the display's refresh, so any pacing of frames
    // has to come from elsewhere.
    SDL_GL_SetSwapInterval(0);
    // The order matters and the || stops at the first failure: the version is checked before entry
    // points are looked up, and build_programs calls through the pointers load_functions has just
    // filled.
    if (!version_enough() || !load_functions() || !build_programs()) {
        create_failure = GCF_DEVICE;
        delete_context();
        return 0;
    }
    // Triangles that run clockwise on the screen are front faces; with GFX_CULL on the others are
    // dropped.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Equal depth passes, so geometry drawn a second time at the same place is not rejected.
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Going through gfx_set_state for each state makes states and OpenGL agree from the start:
    // depth test, depth write and culling on, the rest off.
    for (int i = 0; i < GFX_STATE_COUNT; i++)
        gfx_set_state((GfxState)i, i == GFX_DEPTH_TEST || i == GFX_DEPTH_WRITE || i == GFX_CULL);
    gfx_set_alpha_reference(0);
    gfx_set_fog(0xFF000000u, 0.0f, 1.0f);
    for (GfxMatrix& matrix : transforms)
        matrix = gfx_matrix_identity();
    uniform_values.world_view = gfx_matrix_identity();
    // The matrices above were assigned directly, without gfx_set_transform, so the programs have
    // to be told here.
    uniforms_changed(UNIFORMS_ALL);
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
    // Textures, buffers, the font and the programs go before the context, because deleting them
    // are OpenGL calls that need it current.
    for (int i = 0; i < GL_TEXTURE_MAX_HANDLES; i++)
        if (textures[i])
            gfx_texture_release(i);
    for (int i = 0; i < GL_VBUFFER_MAX_HANDLES; i++)
        if (vbuffers[i].name)
            gfx_vbuffer_release(i);
    gfx_font_release();
    delete_programs();
    delete_context();
    created = 0;
}

// Clears with writes allowed to the depth buffer whatever the game's state is.
static void clear_with_depth_writes(GLbitfield what)
{
    // glClear obeys the depth mask. With GFX_DEPTH_WRITE off, the depth buffer would keep its old
    // values.
    glDepthMask(GL_TRUE);
    glClear(what);
    glDepthMask(states[GFX_DEPTH_WRITE] ? GL_TRUE : GL_FALSE);
}

// Clears twice: first the whole window to black together with all of the depth buffer, then only
// the picture's rectangle to the colour. The scissor test is left on, so later drawing cannot
// touch the bars.
void gfx_clear(uint32_t colour, float depth)
{
    // Black bars beside the picture, the colour inside it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(depth);
    clear_with_depth_writes(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    set_picture_viewport();
    glEnable(GL_SCISSOR_TEST);
    // The colour is read as 0xAARRGGBB with its alpha ignored: 0xFF336699 gives 51, 102 and 153
    // over 255, which is 0.2, 0.4 and 0.6.
    glClearColor(((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f,
                 (colour & 255) / 255.0f, 1.0f);
    clear_with_depth_writes(GL_COLOR_BUFFER_BIT);
}

void gfx_clear_depth(float depth)
{
    // Unlike gfx_clear this leaves the scissor test as it is, so once that is on only the
    // picture's part of the depth buffer is cleared.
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
    // Starts the queued commands without waiting for them to finish.
    glFlush();
}

// Not null while a capture is waiting. The memory belongs to the caller, must hold 640 x 480 x 3 =
// 921600 bytes and must stay valid until the next gfx_present.
static uint8_t* capture_rgb;
static int* capture_done;

// The flag is only ever set to 1, and only when a picture was taken, so the caller has to clear it
// beforehand to tell the difference. A second request before the present replaces the first.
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
    // Static because its 48 megabytes would not fit on a usual stack.
    static uint8_t shown[4096 * 4096 * 3];  // the largest picture a desktop scales to
    // A picture smaller than 640 x 480 or larger than the buffer is not captured, and the caller's
    // flag stays as it was.
    if (width < SCREEN_WIDTH || height < SCREEN_HEIGHT || (size_t)width * height * 3 > sizeof shown)
        return;
    glReadBuffer(GL_BACK);
    // Rows of three-byte pixels are rarely a multiple of four long; alignment 1 stops OpenGL from
    // padding them, which the index computed below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, shown);
    float scale = (float)width / SCREEN_WIDTH;
    for (int row = 0; row < SCREEN_HEIGHT; row++)
        for (int column = 0; column < SCREEN_WIDTH; column++) {
            // Takes the source pixel under the centre of each target pixel and turns the rows
            // over, as OpenGL returns the bottom row first. At 1280 x 960 the scale is 2: column 0
            // reads 1 and column 639 reads 1279, while row 0 reads 959 - 1 = 958 and row 479 reads
            // 0.
            int sx = (int)((column + 0.5f) * scale), sy = height - 1 - (int)((row + 0.5f) * scale);
            memcpy(&capture_rgb[((size_t)row * SCREEN_WIDTH + column) * 3],
                   &shown[((size_t)sy * width + sx) * 3], 3);
        }
    *capture_done = 1;
}

void gfx_present(void)
{
    // The capture has to come before the swap, after which the back buffer's contents are
    // undefined. The request is dropped even if no picture could be taken.
    if (capture_rgb) {
        capture_picture();
        capture_rgb = nullptr;
    }
    SDL_GL_SwapWindow(sdl_window);
}

int gfx_device_lost(void)
{
    // This device never reports a loss, so gfx_reset has nothing to restore and simply succeeds.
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
    // Reduced to 0 or 1 because the value also goes to the shader, which tests fog_on == 1.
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
        break;  // the program of each draw tests or not
    case GFX_FOG:
        uniform_values.fog_on = on;
        uniforms_changed(UNIFORMS_FOG);
        break;
    case GFX_STATE_COUNT:
        break;
    }
}

void gfx_set_alpha_reference(int reference)
{
    uniform_values.alpha_reference = (float)reference;
    uniforms_changed(UNIFORMS_ALPHA_REFERENCE);
}

// The shader computes (end - depth) * scale, clamped to 0..1, as the share of the fragment's own
// colour. With start 100 and end 300 the scale is 0.005: depth 150 keeps 0.75, depth 100 or nearer
// keeps all and 300 or beyond is pure fog. start is needed only for the scale and is not stored.
void gfx_set_fog(uint32_t colour, float start, float end)
{
    GlUniformValues& values = uniform_values;
    values.fog_colour[0] = ((colour >> 16) & 255) / 255.0f;
    values.fog_colour[1] = ((colour >> 8) & 255) / 255.0f;
    values.fog_colour[2] = (colour & 255) / 255.0f;
    values.fog_end = end;
    // Equal ends make a wall: clear before it, fogged beyond.
    values.fog_scale = end > start ? 1.0f / (end - start) : 1e30f;
    uniforms_changed(UNIFORMS_FOG);
}

void gfx_set_transform(GfxTransform which, const GfxMatrix* matrix)
{
    if (which < GT_WORLD || which > GT_PROJECTION || !matrix)
        return;
    transforms[which] = *matrix;
    if (which == GT_PROJECTION) {
        uniforms_changed(UNIFORMS_PROJECTION);
        return;
    }
    // With row vectors the matrix applied first stands on the left, so world comes before view.
    // Both are kept in transforms, so either can be set alone and in any order.
    uniform_values.world_view = gfx_matrix_multiply(transforms[GT_WORLD], transforms[GT_VIEW]);
    uniforms_changed(UNIFORMS_WORLD_VIEW);
}

// Returns the lowest free handle, or -1 for bad sizes, no pixels, a full table or no memory.
// Nothing is made in OpenGL until these checks have passed, so the early returns leave nothing
// behind.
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
        // Two halves of equal size, each large enough for the second level: for 256 x 256 that is
        // 129 * 129 = 16641 texels each, where 128 * 128 are needed. The added 1 keeps room for a
        // side that has shrunk to 1.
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
    // Names the last level that exists. If fewer were given than a full chain down to 1 x 1, the
    // texture would otherwise count as incomplete and could not be sampled.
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
        // Level 1 goes into the second half, level 2 is made from it into the first half, level 3
        // back into the second, and so on.
        mipmap_next_level(level, w, h, next);
        level = next;
        // Sides halve rounding down and stop at 1, so 8 x 2 goes on as 4 x 1, 2 x 1 and 1 x 1.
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
    // The slot is freed before gfx_set_texture(-1), which then records the untextured state and
    // marks it for the programs. OpenGL drops the binding of a deleted texture by itself, but
    // current_texture would still name it.
    textures[texture] = 0;
    if (current_texture == texture)
        gfx_set_texture(-1);
}

void gfx_set_texture(int texture)
{
    if (texture < 0 || texture >= GL_TEXTURE_MAX_HANDLES || !textures[texture])
        texture = -1;
    // Compared before current_texture is overwritten. Changing one texture for another only needs
    // the bind; the uniform changes only between textured and untextured.
    if ((texture >= 0) != (current_texture >= 0))
        uniforms_changed(UNIFORMS_TEXTURED);
    current_texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture >= 0 ? textures[texture] : 0);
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
    // The call remembers the array buffer bound at this moment. The buffer for a draw must
    // therefore be bound before it, and none may be bound when base is an address in memory.
    gl_glVertexAttribPointer(ATTRIBUTE_POSITION, position_size, GL_FLOAT, GL_FALSE, (GLsizei)stride,
                             (const void*)base);
    // GL_TRUE scales the bytes to 0..1, so 255 arrives as 1.0. They arrive in memory order, and
    // the vertex shader swaps blue and red.
    gl_glVertexAttribPointer(ATTRIBUTE_COLOUR, 4, GL_UNSIGNED_BYTE, GL_TRUE, (GLsizei)stride,
                             (const void*)(base + colour_at));
    gl_glVertexAttribPointer(ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, (GLsizei)stride,
                             (const void*)(base + texcoord_at));
}

static void world_attributes(uintptr_t base)
{
    // Base is passed for the position with no offset added, so the position must stay the first
    // member of GfxVertex.
    point_attributes(base, 3, sizeof(GfxVertex), offsetof(GfxVertex, colour), offsetof(GfxVertex, u));
}

static GlProgramKind world_program(void)
{
    return states[GFX_ALPHA_TEST] ? PROGRAM_WORLD_ALPHA_TEST : PROGRAM_WORLD;
}

// Reads the vertices during the call, so the caller may reuse the memory as soon as it returns. It
// counts on no array buffer being bound, which gfx_vbuffer_unlock and gfx_draw_vbuffer ensure by
// unbinding theirs.
void gfx_draw(GfxPrimitive primitive, const GfxVertex* vertices, int vertex_count)
{
    if (!created || !vertices || vertex_count <= 0)
        return;
    use_program(world_program());
    world_attributes((uintptr_t)vertices);
    glDrawArrays(gl_primitive(primitive), 0, vertex_count);
}

static void draw_screen_with(GlProgramKind kind, GfxPrimitive primitive, const GfxScreenVertex* vertices,
                             int vertex_count)
{
    if (!created || !vertices || vertex_count <= 0)
        return;
    use_program(kind);
    // Four floats, because the shader divides by the fourth. gl_Position.w becomes 1 / position.w,
    // and OpenGL's own division then gives the same screen place back, while texture coordinates
    // are interpolated with perspective. A fourth value of 0 would make the vertex useless, so
    // flat pictures need a nonzero one such as 1.
    point_attributes((uintptr_t)vertices, 4, sizeof(GfxScreenVertex), offsetof(GfxScreenVertex, colour),
                     offsetof(GfxScreenVertex, u));
    glDrawArrays(gl_primitive(primitive), 0, vertex_count);
}

void gfx_draw_screen(GfxPrimitive primitive, const GfxScreenVertex* vertices, int vertex_count)
{
    draw_screen_with(states[GFX_ALPHA_TEST] ? PROGRAM_SCREEN_ALPHA_TEST : PROGRAM_SCREEN, primitive,
                     vertices, vertex_count);
}

void sdl_gfx_draw_overlay(const GfxScreenVertex* vertices, int vertex_count, int texture)
{
    int game_texture = current_texture;
    gfx_set_texture(texture);
    // Changed in OpenGL directly, not through gfx_set_state, so states still holds the game's
    // values and the calls after the draw can send them again. With the depth test disabled OpenGL
    // does not write depth either.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    draw_screen_with(PROGRAM_SCREEN, GP_TRIANGLE_LIST, vertices, vertex_count);
    gfx_set_state(GFX_DEPTH_TEST, states[GFX_DEPTH_TEST]);
    gfx_set_state(GFX_ALPHA_BLEND, states[GFX_ALPHA_BLEND]);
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
        // Zeroed, so vertices the caller never fills are sent as zeros. The OpenGL buffer itself
        // gets its storage at the first unlock.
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

// Returns null for a bad handle or a buffer already locked. The memory still holds what was
// written last time, so a caller may change just a few vertices.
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
    // Sends the whole shadow each time, however little was changed.
    gl_glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(GfxVertex) * (size_t)found->vertex_count),
                    found->shadow, GL_STATIC_DRAW);
    // A buffer left bound would make the next gfx_draw's memory address count as an offset into
    // it.
    gl_glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void gfx_vbuffer_release(int buffer)
{
    GlVbuffer* found = find_vbuffer(buffer);
    if (!found)
        return;
    // Works on a locked buffer too; a pointer obtained from gfx_vbuffer_lock is invalid from here
    // on.
    gl_glDeleteBuffers(1, &found->name);
    free(found->shadow);
    *found = GlVbuffer{};
}

void gfx_draw_vbuffer(int buffer, GfxPrimitive primitive, int first_vertex, int vertex_count)
{
    GlVbuffer* found = find_vbuffer(buffer);
    // Refuses ranges outside the buffer. It subtracts rather than adding first_vertex and
    // vertex_count, a sum that could overflow: with 100 vertices and first 90, a count of 10
    // passes and 11 does not; with first 100 nothing is left and any count fails.
    if (!found || found->locked || first_vertex < 0 || vertex_count <= 0 ||
        vertex_count > found->vertex_count - first_vertex)
        return;
    use_program(world_program());
    gl_glBindBuffer(GL_ARRAY_BUFFER, found->name);
    world_attributes(0);
    glDrawArrays(gl_primitive(primitive), first_vertex, vertex_count);
    gl_glBindBuffer(GL_ARRAY_BUFFER, 0);
}
