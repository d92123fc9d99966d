// Effect sprites (smoke, muzzle flash, blood, cartridge case) with alpha, the scope
// picture, the title picture and the briefing pictures (content/briefing.txt).
#include <math.h>

#include "tools/content/content.h"
#include "tools/content/content_file.h"
#include "tools/content/font.h"
#include "tools/content/picture.h"

// A round puff: alpha falls off from the centre, broken up by noise.
static Picture puff(int size, uint32_t colour, uint32_t seed, float softness, float raggedness)
{
    // The fill is only a starting state, since the loop sets every pixel anew.
    Picture image = picture_make(size, size, colour_with_alpha(colour, 0));
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Pixel centres are mapped to -1..1 on both axes, so d is 0 in the middle, 1 at the
            // middle of a side and about 1.39 in a corner. For size 64, x 0 gives -0.984.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = sqrtf(dx * dx + dy * dy);
            // Six noise cells span the picture and the period is also 6, so x and y stay within
            // one repeat of the lattice.
            float n = noise_fbm(seed, x * 6.0f / size, y * 6.0f / size, 6, 3);
            // The noise moves the edge and softness sets how wide the fade is. With raggedness
            // 0.7, alpha reaches 0 at d = 0.65 where n is 1, at d = 1 where n is 0.5 and at d =
            // 1.35 where n is 0. A small softness makes the slope steep, so the outline looks torn
            // rather than misty.
            float a = (1 - d - raggedness * (n - 0.5f)) / softness;
            a = a < 0 ? 0 : a > 1 ? 1 : a;
            // The same noise also varies the brightness from 0.85 to 1.15, so the thinner places
            // are the lighter ones.
            picture_set(&image, x, y, colour_with_alpha(colour_shade(colour, 0.85f + 0.3f * n), (int)(a * 255)));
        }
    return image;
}

static void smoke_write(void)
{
    // With softness 0.9 the puff is fully opaque only near its centre, within d = 0.1 at average
    // noise, and fades over nearly the whole radius.
    dds_write("smoke.dds", puff(64, colour_rgb(200, 200, 200), 401, 0.9f, 0.7f));
}

static void flash_write(void)
{
    const int size = 64;
    Picture image = puff(size, colour_rgb(255, 220, 120), 402, 0.6f, 0.3f);
    // The glow drops to half alpha (255 becomes 127) before the spikes are painted, so that they
    // stand out against it. Halving afterwards would dim them too.
    for (uint32_t& c : image.argb)
        c = colour_with_alpha(c, colour_alpha(c) / 2);
    // Bright spikes of the flash.
    for (int spike = 0; spike < 6; spike++) {
        // Six spikes stand 60 degrees apart (1.0471976 radians). The added 0.3 turns the star so
        // that no spike lies along a pixel row or column.
        float angle = spike * 1.0471976f + 0.3f;
        picture_line(&image, 32, 32, 32 + cosf(angle) * 30, 32 + sinf(angle) * 30, 4,
                     colour_with_alpha(colour_rgb(255, 200, 90), 200));
    }
    // Painted last, the core covers the place where the spikes meet.
    picture_disc(&image, 32, 32, 11, colour_with_alpha(colour_rgb(255, 250, 220), 240));
    dds_write("mflash.dds", image);
}

static void blood_write(void)
{
    const int size = 64;
    // A low softness with a high raggedness gives a nearly solid blot with a deeply broken edge,
    // unlike the smoke made by the same function.
    Picture image = puff(size, colour_rgb(140, 8, 6), 403, 0.35f, 0.9f);
    Rng rng = rng_make(404);
    for (int i = 0; i < 14; i++) {
        // Each drop takes three numbers from the generator: angle, distance, then radius. Adding
        // or reordering a draw changes every later drop, although the seed stays the same.
        float angle = rng_unit(&rng) * 6.2831853f, distance = rng_range(&rng, 18, 30);
        picture_disc(&image, 32 + cosf(angle) * distance, 32 + sinf(angle) * distance, rng_range(&rng, 1.2f, 3.2f),
                     colour_rgb(120, 6, 4));
    }
    dds_write("blood.dds", image);
}

static void case_write(void)
{
    const int size = 32;
    Picture image = picture_make(size, size, colour_with_alpha(colour_rgb(200, 160, 60), 0));
    picture_gradient(&image, 9, 6, 23, 26, colour_rgb(240, 200, 100), colour_rgb(150, 110, 40));
    // The rim is one pixel wider than the body on both sides (8 to 24 against 9 to 23) and covers
    // its last four rows, so it has to come after the gradient.
    picture_rect(&image, 8, 22, 24, 26, colour_rgb(170, 130, 50));
    picture_rect(&image, 11, 8, 13, 22, colour_with_alpha(colour_rgb(255, 240, 190), 160));
    dds_write("yakkyou.dds", image);
}

// Composed at screen size (it is stretched over the 640 x 480 screen) and then
// resampled to a square texture, so that the view stays round.
static void scope_write(void)
{
    // The picture starts opaque black, but the loop below sets every pixel, so the lens and its
    // surround both come from the alpha worked out there.
    Picture screen = picture_make(640, 480, colour_rgb(0, 0, 0));
    const float cx = 320, cy = 240, radius = 210;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            float d = sqrtf((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
            // Clear runs from 1 at d = 208 to 0 at d = 210, a two-pixel ramp that smooths the edge
            // of the lens.
            float clear = (radius - d) / 2;
            clear = clear < 0 ? 0 : clear > 1 ? 1 : clear;
            // A dark rim inside the lens.
            float rim = d > radius - 14 ? (d - (radius - 14)) / 14 * 120 : 0;
            // Outside the lens alpha is 255, inside it is the rim alone. At d = 203 the rim gives
            // 60; at d = 209 clear is 0.5 and the sum is 127.5 + 55.7, so 183. The pixel must be
            // set, not blended: painting black over the opaque fill could never open the view.
            picture_set(&screen, x, y, colour_with_alpha(colour_rgb(0, 0, 0), (int)((1 - clear) * 255 + clear * rim)));
        }
    uint32_t line = colour_with_alpha(colour_rgb(0, 0, 0), 255);
    picture_line(&screen, cx - radius, cy, cx + radius, cy, 1.2f, line);
    picture_line(&screen, cx, cy - radius, cx, cy + radius, 1.2f, line);
    // The heavy bars start 60 pixels from the centre on the left, right and below. Above the
    // centre only the thin line runs.
    picture_line(&screen, cx - radius, cy, cx - 60, cy, 4, line);
    picture_line(&screen, cx + 60, cy, cx + radius, cy, 4, line);
    picture_line(&screen, cx, cy + 60, cx, cy + radius, 4, line);
    // The marks lie 12, 24, 36 and 48 pixels out, so the last one ends short of the heavy bars at
    // 60.
    for (int mark = 1; mark <= 4; mark++) {
        picture_line(&screen, cx - 5, cy + mark * 12.0f, cx + 5, cy + mark * 12.0f, 1.2f, line);
        picture_line(&screen, cx + mark * 12.0f, cy - 4, cx + mark * 12.0f, cy + 4, 1.2f, line);
        picture_line(&screen, cx - mark * 12.0f, cy - 4, cx - mark * 12.0f, cy + 4, 1.2f, line);
    }
    // Width shrinks by 0.8 and height grows by 1.067, so in the file the lens is an ellipse of 168
    // by 224. Stretching it to 640 x 480 makes it round again.
    dds_write("scope.dds", picture_resample(screen, 512, 512));
}

// Text with a dark outline and a drop shadow, filled top to bottom from `top` to
// `bottom`, pasted centred on (cx, cy).
static void title_text(Picture* image, const char* text, int pixels, float cx, float cy, uint32_t top,
                       uint32_t bottom)
{
    // The alpha of the rendered glyphs carries the letter shapes. The fill and the shadow are both
    // copies that keep this alpha and replace only the colour.
    Picture glyphs = font_render(FONT_BOLD, pixels, text);
    Picture filled = glyphs;
    for (int y = 0; y < glyphs.height; y++)
        for (int x = 0; x < glyphs.width; x++) {
            uint32_t& c = filled.argb[(size_t)y * glyphs.width + x];
            // The mix goes by row over the height of the rendered text, so row 0 is exactly `top`
            // and the last row stops just short of `bottom`.
            c = colour_with_alpha(colour_mix(top, bottom, (float)y / glyphs.height), colour_alpha(c));
        }
    int x0 = (int)(cx - glyphs.width / 2.0f), y0 = (int)(cy - glyphs.height / 2.0f);
    Picture shadow = glyphs;
    for (uint32_t& c : shadow.argb)
        c = colour_with_alpha(colour_rgb(0, 0, 0), colour_alpha(c));
    // Nine copies at offsets -3, 0 and 3 make the outline. The middle one ends up under the filled
    // text.
    for (int dy = -3; dy <= 3; dy += 3)
        for (int dx = -3; dx <= 3; dx += 3)
            picture_paste(image, shadow, x0 + dx, y0 + dy);
    // The drop shadow goes over the outline but under the fill. Pasting the fill earlier would
    // darken the letters.
    picture_paste(image, shadow, x0 + 8, y0 + 8);
    picture_paste(image, filled, x0, y0);
}

// The title: composed at twice the size it is shown on the menu (480 x 80) and
// resampled to 512 x 128.
static void title_write(void)
{
    Picture image = picture_make(960, 160, colour_with_alpha(colour_rgb(0, 0, 0), 0));
    // The bar comes first, so that letters reaching down to it lie on top.
    picture_rect(&image, 30, 118, 930, 124, colour_with_alpha(colour_rgb(200, 40, 20), 230));
    title_text(&image, "Torvane", 150, 480, 74, colour_rgb(255, 240, 170), colour_rgb(210, 110, 20));
    font_paint(&image, FONT_BOLD, 26, "TACTICAL  SHOOTER", 480, 144, 600, colour_rgb(220, 220, 220));
    dds_write("title.dds", picture_resample(image, 512, 128));
}

// The value of a kind is its index in briefing_kinds, so both lists must keep the same order. A
// kind added here without a name would leave a null entry, which the comparison in briefing_write
// must never meet.
enum BriefingKind { BK_PLAN, BK_TARGET, BK_HOSTAGE, BK_CASE, BK_ROBOT, BK_ZOMBIE, BK_ESCAPE, BK_DEFEND,
                    BK_DESTROY, BK_COUNT };
static const char* const briefing_kinds[BK_COUNT] = {"plan", "target", "hostage", "case", "robot",
                                                     "zombie", "escape", "defend", "destroy"};

// A standing person in outline, feet at (x, y), `height` pixels tall.
static void silhouette(Picture* image, float x, float y, float height, uint32_t colour)
{
    // All proportions are in tenths of the height. For height 180 and feet at y 220, u is 18 and
    // the head is centred at y 58 with radius 16.2.
    float u = height / 10;
    picture_disc(image, x, y - 9 * u, 0.9f * u, colour);
    float body[] = {x - 1.6f * u, y - 7.8f * u, x + 1.6f * u, y - 7.8f * u, x + 1.3f * u, y - 4.4f * u,
                    x - 1.3f * u, y - 4.4f * u};
    picture_polygon(image, body, 4, colour);
    // The legs start at 4.6 u, a little above the lower edge of the body at 4.4 u, so no gap shows
    // between them.
    picture_line(image, x - 0.7f * u, y - 4.6f * u, x - 0.9f * u, y, 1.1f * u, colour);
    picture_line(image, x + 0.7f * u, y - 4.6f * u, x + 0.9f * u, y, 1.1f * u, colour);
    picture_line(image, x - 1.5f * u, y - 7.4f * u, x - 2.1f * u, y - 4.6f * u, 0.8f * u, colour);
    picture_line(image, x + 1.5f * u, y - 7.4f * u, x + 2.1f * u, y - 4.6f * u, 0.8f * u, colour);
}

// Paints the shared background first and then the motif of one kind. All coordinates assume a 256
// x 256 picture, and rows from 224 down are darkened afterwards by the caption band of
// briefing_write. A new kind without a case here would show the background only.
static void briefing_picture(Picture* image, int kind, uint32_t ground, uint32_t detail, uint32_t seed)
{
    picture_gradient(image, 0, 0, 256, 256, colour_shade(ground, 1.2f), colour_shade(ground, 0.7f));
    picture_grain(image, 0, 0, 256, 256, seed, 0.12f, 16);
    Rng rng = rng_make(seed);
    uint32_t faint = colour_with_alpha(detail, 70);
    switch (kind) {
    case BK_PLAN:
        // Blocks of the map from above, a grid, and the start and goal marks.
        for (int g = 0; g <= 256; g += 32) {
            picture_rect(image, g, 0, g + 1, 256, faint);
            picture_rect(image, 0, g, 256, g + 1, faint);
        }
        // Each block is painted twice, the second time 3 pixels smaller on every side, which
        // leaves a border in the detail colour. The smallest size of 16 still leaves 10 pixels
        // inside.
        for (int i = 0; i < 14; i++) {
            int x = (int)rng_range(&rng, 10, 200), y = (int)rng_range(&rng, 10, 180);
            int w = (int)rng_range(&rng, 16, 60), h = (int)rng_range(&rng, 16, 60);
            picture_rect(image, x, y, x + w, y + h, colour_with_alpha(detail, 150));
            picture_rect(image, x + 3, y + 3, x + w - 3, y + h - 3, colour_with_alpha(colour_shade(ground, 0.6f), 160));
        }
        // The ranges keep the two marks in opposite corners, lower left and upper right, so they
        // cannot overlap.
        picture_disc(image, rng_range(&rng, 30, 90), rng_range(&rng, 150, 200), 7, colour_rgb(60, 140, 255));
        picture_disc(image, rng_range(&rng, 160, 230), rng_range(&rng, 30, 90), 7, colour_rgb(255, 60, 40));
        break;
    case BK_TARGET:
    case BK_ZOMBIE:
        silhouette(image, 128, 220, 180, kind == BK_ZOMBIE ? detail : colour_rgb(20, 20, 20));
        if (kind == BK_ZOMBIE) {
            silhouette(image, 60, 226, 140, colour_shade(detail, 0.6f));
            silhouette(image, 200, 230, 150, colour_shade(detail, 0.7f));
            // The eyes sit at the head height of the middle figure: 220 - 9 * 18 = 58. They must
            // move with its position and size.
            picture_disc(image, 124, 58, 3, colour_rgb(255, 40, 20));
            picture_disc(image, 133, 58, 3, colour_rgb(255, 40, 20));
            break;
        }
        // Each ring is 180 dots, two degrees apart. At radius 52 that is 1.8 pixels between dots
        // 2.4 wide, so they join into a line, and the two radii merge into one thicker band.
        for (float r : {52.0f, 50.0f})
            for (int a = 0; a < 360; a += 2) {
                float t = a * 0.017453293f;
                picture_disc(image, 128 + cosf(t) * r, 80 + sinf(t) * r, 1.2f, detail);
            }
        picture_line(image, 128, 10, 128, 150, 2, detail);
        picture_line(image, 58, 80, 198, 80, 2, detail);
        break;
    case BK_HOSTAGE:
        silhouette(image, 90, 220, 170, colour_rgb(30, 30, 30));
        silhouette(image, 170, 226, 150, colour_shade(detail, 0.8f));
        // The cross is centred at (170, 140), on the body of the second figure.
        picture_line(image, 150, 130, 190, 150, 5, colour_rgb(150, 110, 60));
        picture_line(image, 150, 150, 190, 130, 5, colour_rgb(150, 110, 60));
        break;
    case BK_CASE:
        picture_rect(image, 48, 100, 208, 210, colour_shade(detail, 0.7f));
        picture_rect(image, 52, 104, 204, 206, detail);
        picture_rect(image, 104, 78, 152, 100, colour_rgb(30, 30, 30));
        // The opening of the handle is painted in the lightest ground colour, not cut out, so it
        // only approximates the gradient behind it.
        picture_rect(image, 112, 86, 144, 100, colour_shade(ground, 1.2f));
        picture_rect(image, 66, 112, 82, 124, colour_rgb(60, 60, 60));
        picture_rect(image, 174, 112, 190, 124, colour_rgb(60, 60, 60));
        break;
    case BK_ROBOT:
        picture_rect(image, 88, 40, 168, 110, colour_rgb(140, 146, 152));
        picture_rect(image, 98, 62, 158, 82, colour_rgb(20, 20, 24));
        picture_rect(image, 104, 66, 124, 78, detail);
        picture_rect(image, 132, 66, 152, 78, detail);
        picture_rect(image, 70, 118, 186, 240, colour_rgb(120, 126, 132));
        picture_disc(image, 128, 160, 14, detail);
        break;
    case BK_ESCAPE: {
        // Corners are x, y pairs in order around the outline. The count passed below has to match
        // the number of pairs.
        float arrow[] = {40, 110, 150, 110, 150, 70, 220, 128, 150, 186, 150, 146, 40, 146};
        picture_polygon(image, arrow, 7, detail);
        picture_rect(image, 222, 40, 236, 216, colour_shade(detail, 0.6f));
        break;
    }
    case BK_DEFEND: {
        float shield[] = {128, 30, 210, 60, 200, 150, 128, 220, 56, 150, 46, 60};
        picture_polygon(image, shield, 6, detail);
        float inner[] = {128, 50, 190, 74, 182, 146, 128, 198, 74, 146, 66, 74};
        picture_polygon(image, inner, 6, colour_shade(detail, 0.6f));
        break;
    }
    case BK_DESTROY:
        for (int spike = 0; spike < 12; spike++) {
            // Twelve spikes stand 30 degrees apart. Even ones are 110 long and odd ones 70.
            float angle = spike * 0.5235988f, length = spike % 2 ? 70.0f : 110.0f;
            picture_line(image, 128, 120, 128 + cosf(angle) * length, 120 + sinf(angle) * length, 18,
                         colour_with_alpha(detail, 220));
        }
        picture_disc(image, 128, 120, 46, colour_rgb(255, 230, 120));
        break;
    }
}

// Each line of the source makes one picture: file name, kind, ground colour, detail colour, then
// the caption in all remaining words.
static void briefing_write(void)
{
    Source source = source_read("briefing.txt");
    for (const SourceLine& line : source.lines) {
        const std::string& kind_word = source_word(source, line, 1);
        int kind = -1;
        for (int k = 0; k < BK_COUNT; k++)
            if (kind_word == briefing_kinds[k])
                kind = k;
        // The code below relies on source_fail not returning, since kind is still -1 here.
        if (kind < 0)
            source_fail(source, line, "unknown kind '%s'", kind_word.c_str());
        uint32_t ground = source_colour(source, line, 2), detail = source_colour(source, line, 3);
        std::string caption = source_word(source, line, 4);
        // The caption was split into words, so it is joined again with single spaces.
        for (size_t i = 5; i < line.words.size(); i++)
            caption += " " + line.words[i];
        Picture image = picture_make(256, 256, ground);
        briefing_picture(&image, kind, ground, detail, (uint32_t)line.number * 131u);
        // The band follows the motif, so it darkens whatever reaches below row 224, such as the
        // robot's body.
        picture_rect(&image, 0, 224, 256, 256, colour_with_alpha(colour_rgb(0, 0, 0), 170));
        font_paint(&image, FONT_BOLD, 20, caption.c_str(), 128, 240, 240, colour_rgb(240, 240, 240));
        bmp_write("briefing/" + source_word(source, line, 0) + ".bmp", image);
    }
}

// The steps share no state and take their seeds from constants or line numbers, so their order
// does not affect the results.
void pictures_write(void)
{
    smoke_write();
    flash_write();
    blood_write();
    case_write();
    scope_write();
    title_write();
    briefing_write();
}
