// The headless drawing device, for tests: textures and vertex buffers live in
// memory, and every draw, text and clear is recorded with the device state it was
// made in. gfx_begin_scene starts a new list, so after a frame the list holds that
// frame's drawing.
#pragma once

#include <stdint.h>

#include "platform/gfx.h"

enum {
    HEADLESS_DRAW_MAX = 4096,            // records in the list
    HEADLESS_VERTEX_MAX = 65536,         // world vertices copied from the draws of the list
    HEADLESS_SCREEN_VERTEX_MAX = 16384,  // screen vertices copied from the draws of the list
    HEADLESS_TEXT_MAX = 256,             // text kept per text record, with its terminator
    HEADLESS_TEXTURE_MAX = 512,          // texture handles
    HEADLESS_VBUFFER_MAX = 512           // vertex buffer handles
};

enum HeadlessDrawKind {
    HD_WORLD,        // gfx_draw
    HD_SCREEN,       // gfx_draw_screen
    HD_VBUFFER,      // gfx_draw_vbuffer
    HD_TEXT,         // gfx_draw_text
    HD_CLEAR,        // gfx_clear
    HD_CLEAR_DEPTH   // gfx_clear_depth
};

struct HeadlessDraw {
    HeadlessDrawKind kind;
    GfxPrimitive primitive;
    int vertex_count;
    // Where the copied vertices start: in headless_vertices for HD_WORLD and
    // HD_VBUFFER, in headless_screen_vertices for HD_SCREEN; -1 when the pool was full.
    int first_vertex;
    int buffer, buffer_first;            // HD_VBUFFER: the buffer and the first vertex drawn of it
    int texture;                         // the texture set, -1 none
    int states[GFX_STATE_COUNT];         // 0 or 1 by GfxState
    int alpha_reference;
    uint32_t fog_colour;
    float fog_start, fog_end;
    GfxMatrix transforms[3];             // by GfxTransform
    uint32_t colour;                     // HD_TEXT: text colour; HD_CLEAR: clear colour
    float depth;                         // HD_CLEAR, HD_CLEAR_DEPTH
    int left, top, right, bottom, centred;  // HD_TEXT: rectangle and alignment
    char text[HEADLESS_TEXT_MAX];        // HD_TEXT, cut to fit
};

struct HeadlessTexture {
    int used;
    int width, height, levels;           // levels: the mipmap levels built
    uint32_t* pixels;                    // the top level, A8R8G8B8
};

struct HeadlessVbuffer {
    int used;
    int vertex_count;
    int locked;
    GfxVertex* vertices;
};

extern HeadlessDraw headless_draws[HEADLESS_DRAW_MAX];
extern int headless_draw_count;
extern int headless_draws_dropped;       // draws not recorded because the list was full
extern GfxVertex headless_vertices[HEADLESS_VERTEX_MAX];
extern int headless_vertex_count;
extern GfxScreenVertex headless_screen_vertices[HEADLESS_SCREEN_VERTEX_MAX];
extern int headless_screen_vertex_count;

extern HeadlessTexture headless_textures[HEADLESS_TEXTURE_MAX];
extern HeadlessVbuffer headless_vbuffers[HEADLESS_VBUFFER_MAX];

// The device's current state.
extern int headless_device_created;
extern int headless_states[GFX_STATE_COUNT];
extern int headless_alpha_reference;
extern uint32_t headless_fog_colour;
extern float headless_fog_start, headless_fog_end;
extern GfxMatrix headless_transforms[3];
extern int headless_texture;             // set for drawing, -1 none
extern int headless_font_height;         // 0 without a font

extern int headless_scene_count;         // gfx_begin_scene calls
extern int headless_in_scene;
extern int headless_present_count;
extern int headless_reset_count;         // gfx_reset calls
// Misuse of the device: an unknown or released handle, drawing or locking a locked
// buffer, a range outside a buffer or too few vertices, a begin or end out of turn,
// text before the font is made. Tests expect 0.
extern int headless_gfx_errors;

// A fresh device: releases every texture and buffer, empties the list, clears the
// counters, the scripted failures and the font, and leaves the device not created.
void headless_gfx_reset(void);
// Empties the draw list and its vertex pools.
void headless_draws_clear(void);
// The vertices copied for a draw record, or nullptr (wrong kind or pool full).
const GfxVertex* headless_draw_vertices(const HeadlessDraw& draw);
const GfxScreenVertex* headless_draw_screen_vertices(const HeadlessDraw& draw);
// Number of textures and of vertex buffers alive.
int headless_texture_count(void);
int headless_vbuffer_count(void);

// Scripted failures: gfx_create fails with this reason (GCF_NONE: it succeeds).
void headless_gfx_fail_create(GfxCreateFailure failure);
// The next present loses the device; each gfx_reset fails while resets_failing is
// above 0 (counting down), then succeeds.
void headless_gfx_lose_device(int resets_failing);
