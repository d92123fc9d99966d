// Placeholder device until the OpenGL device lands: clears and presents only.
#include <GL/gl.h>

#include "platform/gfx.h"
#include "platform/sdl/sdl_internal.h"

void gfx_clear(uint32_t colour, float depth)
{
    glClearColor(((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f,
                 (colour & 255) / 255.0f, 1.0f);
    glClearDepth(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void gfx_present(void)
{
    SDL_GL_SwapWindow(sdl_window);
}

int gfx_create(int) { return 1; }
GfxCreateFailure gfx_create_failure(void) { return GCF_NONE; }
void gfx_clear_depth(float) {}
int gfx_device_lost(void) { return 0; }
int gfx_reset(void) { return 1; }
int gfx_font_create(int) { return 1; }
void gfx_font_release(void) {}
void gfx_destroy(void) {}
void gfx_begin_scene(void) {}
void gfx_end_scene(void) {}
void gfx_set_state(GfxState, int) {}
void gfx_set_alpha_reference(int) {}
void gfx_set_fog(uint32_t, float, float) {}
void gfx_set_transform(GfxTransform, const GfxMatrix*) {}
int gfx_texture_create(int, int, int, const uint32_t*) { return -1; }
int gfx_texture_load(const char*, int) { return -1; }
void gfx_texture_release(int) {}
void gfx_set_texture(int) {}
void gfx_draw(GfxPrimitive, const GfxVertex*, int) {}
void gfx_draw_screen(GfxPrimitive, const GfxScreenVertex*, int) {}
int gfx_vbuffer_create(int) { return -1; }
GfxVertex* gfx_vbuffer_lock(int) { return nullptr; }
void gfx_vbuffer_unlock(int) {}
void gfx_vbuffer_release(int) {}
void gfx_draw_vbuffer(int, GfxPrimitive, int, int) {}
void gfx_draw_text(const char*, int, int, int, int, uint32_t, int) {}
