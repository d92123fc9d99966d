// Everything drawn in pixels of the 640 x 480 picture, y downwards: the drawing
// primitives every screen uses, the caption list and the brightness overlay, the
// mission message and the play HUD. Each screen is drawn afresh every frame from
// the game's state; blending is on, so every colour goes over what is there with
// its alpha. Colours are 0xAARRGGBB.
#pragma once

#include <stdint.h>

// A colour from its parts, each taken modulo 256.
inline uint32_t hud_colour(int r, int g, int b, int alpha)
{
    return (uint32_t)(alpha & 255) << 24 | (uint32_t)(r & 255) << 16 | (uint32_t)(g & 255) << 8 |
           (uint32_t)(b & 255);
}

enum : uint32_t { HUD_WHITE = 0xFFFFFFFFu };

// The whole texture of a slot stretched over the rectangle, white with the alpha.
void draw_quad(float x1, float y1, float x2, float y2, int alpha, int texture_slot);
// A filled rectangle without texture; the alpha is taken modulo 256.
void draw_rect(float x1, float y1, float x2, float y2, int r, int g, int b, int alpha);
// One line without texture.
void draw_line(float x1, float y1, float x2, float y2, uint32_t colour);
// The cell of a character code (0-255) of the character atlas over (x, y)-(x + w, y + h).
void draw_glyph(int code, float x, float y, float w, float h, uint32_t colour);
// A text in atlas cells of w x h, its glyphs in one draw: starting at x, ending at
// x, or centred between x1 and x2.
void draw_text(const char* text, float x, float y, float w, float h, uint32_t colour);
void draw_text_right(const char* text, float x, float y, float w, float h, uint32_t colour);
void draw_text_centred(const char* text, float x1, float x2, float y, float w, float h,
                       uint32_t colour);
// A text in the font, line breaks kept: from (left, top), or each line centred
// between left and right.
void draw_font_text(const char* text, int left, int top, uint32_t colour);
void draw_font_text_centred(const char* text, int left, int right, int top, uint32_t colour);

// Black over the picture while a fade counter (0 to 255) is below 255, thinning as
// it climbs.
void draw_fade_in(int fade);
// Last of every screen: the captions fading in and out, then the brightness overlay.
void draw_captions(void);
void draw_brightness(void);
// The mission message on screen, dimmed as it comes and goes.
void draw_message(void);
// The play screen over the scene: night tint, scope picture, the blackout of a wall
// the eye has entered, the HUD of hud_mode with the health colour and word, the
// reload and change texts, the speed warning, the aiming mark, the turning weapon
// icons, the message, the hit flash (which clears the player's hit_dir), the fades.
void draw_play_hud(void);
