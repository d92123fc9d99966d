// Shared between the drawing device and the font of the SDL back end.
#pragma once

#include "platform/gfx.h"

// Draws screen triangles with a texture of the device, over everything and blended,
// whatever the game's states are, and leaves those states as they were (the font's
// text, which is not part of the game's drawing state).
void sdl_gfx_draw_overlay(const GfxScreenVertex* vertices, int vertex_count, int texture);
