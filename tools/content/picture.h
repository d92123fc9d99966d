// Pictures of the content generator: an A8R8G8B8 image, the painting helpers every
// texture is made with, a fixed-seed random generator and tileable noise, and the two
// file writers (BMP and DDS).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct Picture {
    int width, height;
    std::vector<uint32_t> argb;       // rows from the top, 0xAARRGGBB
};

// Colours are 0xAARRGGBB.
uint32_t colour_rgb(int red, int green, int blue);
uint32_t colour_with_alpha(uint32_t colour, int alpha);
int colour_alpha(uint32_t colour);
// Linear mix, t 0 gives a, 1 gives b (alpha mixed too).
uint32_t colour_mix(uint32_t a, uint32_t b, float t);
// Red, green and blue times a factor, clamped; alpha kept.
uint32_t colour_shade(uint32_t colour, float factor);

// The generator's own random numbers: the same seed gives the same content.
struct Rng {
    uint32_t state;
};
Rng rng_make(uint32_t seed);
uint32_t rng_next(Rng* rng);
float rng_unit(Rng* rng);                           // 0 to below 1
float rng_range(Rng* rng, float low, float high);

// Value noise 0-1 on a lattice that repeats every `period` cells, so a texture
// filled with it tiles; noise_fbm adds `octaves` octaves of halving amplitude.
float noise_tile(uint32_t seed, float x, float y, int period);
float noise_fbm(uint32_t seed, float x, float y, int period, int octaves);

Picture picture_make(int width, int height, uint32_t fill);
uint32_t picture_get(const Picture& image, int x, int y);  // clamped to the edges
// Paints a colour over a pixel with its alpha times coverage (0-1); outside: nothing.
void picture_blend(Picture* image, int x, int y, uint32_t colour, float coverage);
void picture_set(Picture* image, int x, int y, uint32_t colour);
// Filled shapes, painted over with the colour's alpha; edges anti-aliased.
void picture_rect(Picture* image, int x0, int y0, int x1, int y1, uint32_t colour);
void picture_disc(Picture* image, float cx, float cy, float radius, uint32_t colour);
void picture_ellipse(Picture* image, float cx, float cy, float rx, float ry, uint32_t colour);
void picture_line(Picture* image, float x0, float y0, float x1, float y1, float width,
                uint32_t colour);
// A straight-edged polygon of up to 16 corners, even-odd filled.
void picture_polygon(Picture* image, const float* xy, int corners, uint32_t colour);
// Vertical gradient over a rectangle, top colour to bottom colour.
void picture_gradient(Picture* image, int x0, int y0, int x1, int y1, uint32_t top,
                    uint32_t bottom);
// Multiplies red, green and blue in a rectangle by 1 +- amount with tileable noise
// of `cells` cells across the whole image.
void picture_grain(Picture* image, int x0, int y0, int x1, int y1, uint32_t seed, float amount,
                 int cells);
// Box-filtered resize (up or down).
Picture picture_resample(const Picture& image, int width, int height);
// Paints `source` over `image` with its top left at (x, y).
void picture_paste(Picture* image, const Picture& source, int x, int y);

// Writers, to a path relative to the output folder. BMP: 24-bit, bottom-up, no
// alpha. DDS: uncompressed A8R8G8B8, one level.
void bmp_write(const std::string& relative, const Picture& image);
void dds_write(const std::string& relative, const Picture& image);
