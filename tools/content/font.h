// Text pictures for the generator, rendered from the DejaVu fonts with SDL2_ttf.
#pragma once

#include "tools/content/picture.h"

// The fonts used: the fixed-pitch face of the screen texts and a bold face for titles.
extern const char* const FONT_MONO;
extern const char* const FONT_BOLD;

// White text with the glyph coverage as alpha, one line, `pixels` high as the font
// sizes it: the picture is the line's advance wide and the font's line height high,
// so single characters share one baseline. A font that cannot be opened fails.
Picture font_render(const char* font_path, int pixels, const char* utf8);
// Paints text in a colour, centred on (cx, cy), squeezed to at most `max_width`.
void font_paint(Picture* image, const char* font_path, int pixels, const char* utf8, float cx, float cy,
                int max_width, uint32_t colour);
