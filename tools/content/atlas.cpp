// The character atlas of the screen texts, data/char.dds: a 16 x 16 grid of 32-pixel
// cells, code c in column c mod 16 and row c div 16, white glyphs with coverage as
// alpha. Printable ASCII comes from DejaVu Sans Mono, widened to fill its cell as
// the HUD's cells are nearly square; 189 and 190 are the two brackets of the aiming
// mark, drawn at the left and right edge of their cells so that the pair, drawn at
// almost the same place, frames the centre of the screen.
#include <math.h>

#include "tools/content/content.h"
#include "tools/content/font.h"
#include "tools/content/picture.h"

enum { ATLAS_CELL = 32, ATLAS_SIZE = 16 * ATLAS_CELL };

static void bracket(Picture* atlas, int code, float centre_x, float from, float to)
{
    float x0 = (float)(code % 16 * ATLAS_CELL), y0 = (float)(code / 16 * ATLAS_CELL);
    const float radius = 13;
    for (float angle = from; angle < to; angle += 0.02f) {
        float a = angle * 0.017453293f;
        picture_disc(atlas, x0 + centre_x + cosf(a) * radius, y0 + 16 + sinf(a) * radius, 1.3f,
                     colour_rgb(255, 255, 255));
    }
}

void atlas_write(void)
{
    Picture atlas = picture_make(ATLAS_SIZE, ATLAS_SIZE, colour_with_alpha(colour_rgb(255, 255, 255), 0));
    for (int code = 33; code < 127; code++) {
        char text[2] = {(char)code, 0};
        // Rendered at twice the size and box-filtered down for clean edges.
        Picture glyph = font_render(FONT_MONO, 2 * ATLAS_CELL - 8, text);
        Picture cell = picture_resample(glyph, ATLAS_CELL - 4, ATLAS_CELL);
        picture_paste(&atlas, cell, code % 16 * ATLAS_CELL + 2, code / 16 * ATLAS_CELL);
    }
    bracket(&atlas, 189, 16, 125, 235);
    bracket(&atlas, 190, 16, -55, 55);
    dds_write("char.dds", atlas);
}
