// The text font on SDL2_ttf: DejaVu Sans Mono, fixed-pitch like the system font the
// game was written for. Every glyph is drawn into one texture when the font is
// made; text is then quads of that texture from a fixed array, so drawing text each
// frame allocates nothing.
#include <stdlib.h>
#include <string.h>

#include <SDL_ttf.h>

#include "platform/sdl/sdl_gfx_internal.h"

enum {
    FONT_COLUMNS = 16,
    FONT_GLYPH_COUNT = 95 + 96,  // printable ASCII, then Latin-1 from 160
    FONT_QUAD_MAX = 1024         // glyph quads drawn in one go
};

static const char* font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

static int font_texture = -1;
static int cell_width, cell_height;
static int atlas_width, atlas_height;
static GfxScreenVertex quads[6 * FONT_QUAD_MAX];

// The atlas cell of a character; characters the font does not cache show as '?'.
static int glyph_cell(uint32_t code)
{
    if (code >= 32 && code < 127)
        return (int)code - 32;
    if (code >= 160 && code <= 255)
        return 95 + (int)code - 160;
    return '?' - 32;
}

static uint32_t cell_code(int cell)
{
    return cell < 95 ? (uint32_t)cell + 32 : (uint32_t)cell - 95 + 160;
}

// Copies a rendered glyph into its cell, cut to the cell.
static void place_glyph(SDL_Surface* glyph, int cell, uint32_t* atlas)
{
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return;
    int left = cell % FONT_COLUMNS * cell_width, top = cell / FONT_COLUMNS * cell_height;
    int width = argb->w < cell_width ? argb->w : cell_width;
    int height = argb->h < cell_height ? argb->h : cell_height;
    SDL_LockSurface(argb);
    for (int y = 0; y < height; y++)
        memcpy(atlas + (size_t)(top + y) * atlas_width + left,
               (const uint8_t*)argb->pixels + (size_t)y * argb->pitch, sizeof(uint32_t) * (size_t)width);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

// Called once at start-up, after the device.
int gfx_font_create(int height)
{
    gfx_font_release();
    int started_here = !TTF_WasInit();
    if (height <= 0 || (started_here && TTF_Init() != 0))
        return 0;
    TTF_Font* font = TTF_OpenFont(font_file, height);
    // The height asked for is the whole cell, as the system font measured it.
    for (int size = height; font && TTF_FontHeight(font) > height && size > 1;)
        TTF_SetFontSize(font, --size);
    int advance = 0;
    if (!font || TTF_GlyphMetrics32(font, 'M', nullptr, nullptr, nullptr, nullptr, &advance) != 0 ||
        advance <= 0) {
        if (font)
            TTF_CloseFont(font);
        if (started_here)
            TTF_Quit();
        return 0;
    }
    cell_width = advance;
    cell_height = height;
    atlas_width = FONT_COLUMNS * cell_width;
    atlas_height = (FONT_GLYPH_COUNT + FONT_COLUMNS - 1) / FONT_COLUMNS * cell_height;
    uint32_t* atlas = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)atlas_width * atlas_height);
    if (atlas) {
        // Transparent white, so that filtering at glyph edges does not darken them.
        for (size_t i = 0; i < (size_t)atlas_width * atlas_height; i++)
            atlas[i] = 0x00FFFFFFu;
        SDL_Color white = {255, 255, 255, 255};
        for (int cell = 0; cell < FONT_GLYPH_COUNT; cell++) {
            SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font, cell_code(cell), white);
            if (glyph) {
                place_glyph(glyph, cell, atlas);
                SDL_FreeSurface(glyph);
            }
        }
        font_texture = gfx_texture_create(atlas_width, atlas_height, 1, atlas);
        free(atlas);
    }
    TTF_CloseFont(font);
    if (started_here)
        TTF_Quit();
    return font_texture >= 0;
}

void gfx_font_release(void)
{
    if (font_texture >= 0)
        gfx_texture_release(font_texture);
    font_texture = -1;
}

// The next character of UTF-8 text; a byte that starts no valid sequence is taken
// as a Latin-1 character of its own.
static uint32_t next_character(const unsigned char** text)
{
    const unsigned char* p = *text;
    int length = p[0] >= 0xC2 && p[0] <= 0xDF ? 2 : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
               : p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : 1;
    uint32_t code = length == 1 ? p[0] : p[0] & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) {
            *text = p + 1;
            return p[0];
        }
        code = code << 6 | (p[i] & 0x3F);
    }
    *text = p + length;
    return code;
}

// Characters up to the end of the line, each one cell wide; controls take no room.
static int line_length(const unsigned char* text)
{
    int count = 0;
    while (*text && *text != '\n')
        count += next_character(&text) >= 32;
    return count;
}

static void flush_quads(int* count)
{
    if (*count > 0)
        sdl_gfx_draw_overlay(quads, 6 * *count, font_texture);
    *count = 0;
}

// One glyph's quad, cut to the clip rectangle; false when nothing of it is inside.
static int glyph_quad(int cell, int x, int y, const int clip[4], uint32_t argb, GfxScreenVertex* out)
{
    int x0 = x > clip[0] ? x : clip[0], y0 = y > clip[1] ? y : clip[1];
    int x1 = x + cell_width < clip[2] ? x + cell_width : clip[2];
    int y1 = y + cell_height < clip[3] ? y + cell_height : clip[3];
    if (x0 >= x1 || y0 >= y1)
        return 0;
    float cell_left = (float)(cell % FONT_COLUMNS * cell_width - x);
    float cell_top = (float)(cell / FONT_COLUMNS * cell_height - y);
    float u0 = (cell_left + x0) / atlas_width, u1 = (cell_left + x1) / atlas_width;
    float v0 = (cell_top + y0) / atlas_height, v1 = (cell_top + y1) / atlas_height;
    // Two clockwise triangles: top left, top right, bottom right; top left, bottom
    // right, bottom left.
    const GfxScreenVertex corners[4] = {
        {(float)x0, (float)y0, 0, 1, argb, u0, v0},
        {(float)x1, (float)y0, 0, 1, argb, u1, v0},
        {(float)x1, (float)y1, 0, 1, argb, u1, v1},
        {(float)x0, (float)y1, 0, 1, argb, u0, v1},
    };
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; i++)
        out[i] = corners[order[i]];
    return 1;
}

void gfx_draw_text(const char* text, int left, int top, int right, int bottom, uint32_t argb,
                   int centred)
{
    if (!text || font_texture < 0)
        return;
    const int clip[4] = {left, top, right, bottom};
    const unsigned char* p = (const unsigned char*)text;
    int count = 0;
    for (int line_top = top; *p && line_top < bottom; line_top += cell_height) {
        int x = left;
        if (centred)
            x += (right - left - line_length(p) * cell_width) / 2;
        while (*p && *p != '\n') {
            uint32_t code = next_character(&p);
            if (code < 32)
                continue;
            if (glyph_quad(glyph_cell(code), x, line_top, clip, argb, quads + 6 * count) &&
                ++count == FONT_QUAD_MAX)
                flush_quads(&count);
            x += cell_width;
        }
        if (*p == '\n')
            p++;
    }
    flush_quads(&count);
}
