/*
 * Renders one line of text with SDL2_ttf into a Picture, and paints such text into another
 * picture, coloured, centred and squeezed to a width. The glyph shapes travel in the alpha channel
 * alone, so font_paint can take the white result of font_render, resample it and give it a colour
 * afterwards. SDL2_ttf is started by the first call that needs it.
 */
#include "tools/content/font.h"

#include <SDL_ttf.h>

#include "tools/content/content_file.h"

const char* const FONT_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

Picture font_render(const char* font_path, int pixels, const char* utf8)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        content_fail("SDL2_ttf", "cannot start: %s", TTF_GetError());
    TTF_Font* font = TTF_OpenFont(font_path, pixels);
    if (!font)
        content_fail(font_path, "cannot open the font: %s", TTF_GetError());
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8, white);
    if (!rendered)
        content_fail(font_path, "cannot render \"%s\": %s", utf8, TTF_GetError());
    // The loop below takes alpha from the top byte of 32-bit pixels, so the layout is fixed here.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        content_fail(font_path, "cannot convert \"%s\": %s", utf8, SDL_GetError());
    Picture image = picture_make(surface->w, surface->h, 0x00ffffffu);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; y++) {
        // The pitch counts bytes and may include padding, so the row is found in bytes before the
        // cast.
        const uint32_t* row = (const uint32_t*)((const uint8_t*)surface->pixels + (size_t)y * surface->pitch);
        for (int x = 0; x < surface->w; x++)
            image.argb[(size_t)y * image.width + x] = colour_with_alpha(0xffffffu, (int)(row[x] >> 24));
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    TTF_CloseFont(font);
    return image;
}

void font_paint(Picture* image, const char* font_path, int pixels, const char* utf8, float cx, float cy,
                int max_width, uint32_t colour)
{
    Picture rendered = font_render(font_path, pixels, utf8);
    int width = rendered.width > max_width ? max_width : rendered.width;
    Picture fitted = picture_resample(rendered, width, rendered.height);
    // Glyph coverage and the colour's own alpha multiply: 128 and 128 give 128 * 128 / 255, about
    // 64.
    for (uint32_t& c : fitted.argb)
        c = colour_with_alpha(colour, colour_alpha(c) * colour_alpha(colour) / 255);
    picture_paste(image, fitted, (int)(cx - width / 2.0f), (int)(cy - fitted.height / 2.0f));
}
