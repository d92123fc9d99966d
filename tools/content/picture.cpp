/*
 * Paints pictures in memory as 32-bit ARGB pixels, top row first, and writes them out as BMP or
 * DDS files. The shape functions work out how much of each pixel they cover and pass that to
 * picture_blend, which clips to the picture and lays the colour over what is there, so later calls
 * cover earlier ones. Random numbers and noise follow from their seeds alone, so the same calls
 * give the same picture. Both writers build the complete file in a byte vector before handing it
 * to content_write.
 */
#include "tools/content/picture.h"

#include <math.h>
#include <string.h>

#include "tools/content/content_file.h"

static int clamp_byte(float value)
{
    // The limits are tested before the cast, because converting a float outside the range of int
    // is undefined. Adding 0.5 rounds to nearest: 127.5 becomes 128.
    return value < 0 ? 0 : value > 255 ? 255 : (int)(value + 0.5f);
}

uint32_t colour_rgb(int red, int green, int blue)
{
    // Parts outside 0-255 are clamped before shifting, so they cannot spill into a neighbouring
    // channel: (300, 128, -5) gives 0xffff8000.
    return 0xff000000u | (uint32_t)clamp_byte(red) << 16 | (uint32_t)clamp_byte(green) << 8 |
           (uint32_t)clamp_byte(blue);
}

uint32_t colour_with_alpha(uint32_t colour, int alpha)
{
    // The old alpha is replaced, not scaled.
    return (colour & 0xffffffu) | (uint32_t)clamp_byte(alpha) << 24;
}

int colour_alpha(uint32_t colour)
{
    return colour >> 24;
}

static float channel(uint32_t colour, int shift)
{
    return (float)((colour >> shift) & 255);
}

// Interpolates the four channels separately, alpha included, without weighting by alpha, so the
// RGB of a clear colour still counts. A t outside 0-1 extrapolates until the clamp: 100 to 200
// gives 125 at 0.25 and 250 at 1.5.
uint32_t colour_mix(uint32_t a, uint32_t b, float t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= (uint32_t)clamp_byte(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t)
                  << shift;
    return result;
}

// Factors above 1 brighten until a channel reaches 255, which can shift the hue as the other
// channels go on rising. Alpha is left alone.
uint32_t colour_shade(uint32_t colour, float factor)
{
    uint32_t result = colour & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (uint32_t)clamp_byte(channel(colour, shift) * factor) << shift;
    return result;
}

Rng rng_make(uint32_t seed)
{
    // Multiplying by an odd number and adding a constant is one-to-one in 32 bits, so different
    // seeds give different states.
    Rng rng = {seed * 2654435761u + 0x9e3779b9u};
    return rng;
}

uint32_t rng_next(Rng* rng)
{
    // xorshift32: small, fast and the same on every machine.
    uint32_t x = rng->state ? rng->state : 0x6d2b79f5u;
    // The shifts would turn a zero state into zero for ever, hence the replacement above; a
    // nonzero state never becomes zero.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng->state = x;
    return x;
}

float rng_unit(Rng* rng)
{
    // Only the top 24 bits are kept, as many as a float holds exactly, so the result stays below
    // 1; all 32 bits could round up to it.
    return (float)(rng_next(rng) >> 8) / 16777216.0f;
}

float rng_range(Rng* rng, float low, float high)
{
    return low + (high - low) * rng_unit(rng);
}

// Hashes a grid point to a fixed value from 0 to 1. Having no stored state, it gives the same
// value in whatever order points are asked for.
static float lattice(uint32_t seed, int x, int y)
{
    uint32_t h = seed * 0x27d4eb2du ^ (uint32_t)x * 0x85ebca6bu ^ (uint32_t)y * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return (float)(h & 0xffffff) / 16777215.0f;
}

// Blends the values of the four grid points around (x, y). The pattern repeats every `period`
// units in both directions.
float noise_tile(uint32_t seed, float x, float y, int period)
{
    float fx = floorf(x), fy = floorf(y);
    float tx = x - fx, ty = y - fy;
    // This curve is flat at 0 and 1, so the slope does not jump where two grid cells meet.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int period_safe = period > 0 ? period : 1;
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with period 4 becomes 3.
    int x0 = ((int)fx % period_safe + period_safe) % period_safe;
    int y0 = ((int)fy % period_safe + period_safe) % period_safe;
    // The last cell takes its far corners from cell 0, which makes opposite edges join.
    int x1 = (x0 + 1) % period_safe, y1 = (y0 + 1) % period_safe;
    float top = lattice(seed, x0, y0) + (lattice(seed, x1, y0) - lattice(seed, x0, y0)) * tx;
    float bottom = lattice(seed, x0, y1) + (lattice(seed, x1, y1) - lattice(seed, x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

// Adds layers of noise, each twice as fine and half as strong as the one before. Dividing by the
// total weight (1.75 for three octaves) keeps the result within 0-1. At least one octave is
// needed, or this divides zero by zero.
float noise_fbm(uint32_t seed, float x, float y, int period, int octaves)
{
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; i++) {
        sum += noise_tile(seed + (uint32_t)i * 101u, x, y, period) * weight;
        total += weight;
        weight *= 0.5f;
        x *= 2;
        y *= 2;
        // The period doubles along with the coordinates, so every layer still repeats over the
        // same distance.
        period *= 2;
    }
    return sum / total;
}

Picture picture_make(int width, int height, uint32_t fill)
{
    Picture image;
    image.width = width;
    image.height = height;
    image.argb.assign((size_t)width * height, fill);
    return image;
}

// Points outside take the nearest edge pixel. picture_resample relies on this when it reads
// neighbours beyond the border. The picture must have at least one pixel.
uint32_t picture_get(const Picture& image, int x, int y)
{
    x = x < 0 ? 0 : x >= image.width ? image.width - 1 : x;
    y = y < 0 ? 0 : y >= image.height ? image.height - 1 : y;
    return image.argb[(size_t)y * image.width + x];
}

// Overwrites the pixel, alpha included, where picture_blend would mix; points outside are ignored.
void picture_set(Picture* image, int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < image->width && y < image->height)
        image->argb[(size_t)y * image->width + x] = colour;
}

void picture_blend(Picture* image, int x, int y, uint32_t colour, float coverage)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height || coverage <= 0)
        return;
    uint32_t* pixel = &image->argb[(size_t)y * image->width + x];
    // `a` is the share of the new colour and `below` what still shows of the old pixel. White at
    // half coverage over opaque black gives 0.5 and 0.5, so each channel becomes 128 and alpha
    // stays 255. Over a clear pixel `below` is 0 and the colour goes in undarkened.
    float a = channel(colour, 24) / 255.0f * (coverage > 1 ? 1 : coverage);
    float below = channel(*pixel, 24) / 255.0f * (1 - a);
    float out = a + below;
    // Both layers are clear here, and the division by `out` below would fail.
    if (out <= 0)
        return;
    uint32_t result = (uint32_t)clamp_byte(out * 255) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (uint32_t)clamp_byte((channel(colour, shift) * a + channel(*pixel, shift) * below) / out)
                  << shift;
    *pixel = result;
}

void picture_rect(Picture* image, int x0, int y0, int x1, int y1, uint32_t colour)
{
    // x1 and y1 are exclusive, so rectangles sharing an edge coordinate neither overlap nor leave
    // a gap.
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            picture_blend(image, x, y, colour, 1);
}

void picture_ellipse(Picture* image, float cx, float cy, float rx, float ry, uint32_t colour)
{
    if (rx <= 0 || ry <= 0)
        return;
    // The extra pixel on each side leaves room for the soft edge.
    for (int y = (int)floorf(cy - ry - 1); y <= (int)ceilf(cy + ry + 1); y++)
        for (int x = (int)floorf(cx - rx - 1); x <= (int)ceilf(cx + rx + 1); x++) {
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            // Measured in radii from the centre, so 1 is the rim. On a disc, a pixel centre
            // exactly on the rim gets coverage 0.5, and one half a pixel outside gets 0.
            float distance = sqrtf(dx * dx + dy * dy);
            // Distance from the edge in pixels, for a one-pixel soft edge.
            float edge = (1 - distance) * (rx < ry ? rx : ry);
            picture_blend(image, x, y, colour, edge + 0.5f);
        }
}

void picture_disc(Picture* image, float cx, float cy, float radius, uint32_t colour)
{
    picture_ellipse(image, cx, cy, radius, radius, colour);
}

void picture_line(Picture* image, float x0, float y0, float x1, float y1, float width,
                uint32_t colour)
{
    float half = width * 0.5f;
    float dx = x1 - x0, dy = y1 - y0;
    float length2 = dx * dx + dy * dy;
    int left = (int)floorf(fminf(x0, x1) - half - 1), right = (int)ceilf(fmaxf(x0, x1) + half + 1);
    int top = (int)floorf(fminf(y0, y1) - half - 1), bottom = (int)ceilf(fmaxf(y0, y1) + half + 1);
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Position along the line of the point nearest to the pixel centre. Clamping it to 0-1
            // makes the ends round, and a line of zero length becomes a dot.
            float t = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            float ex = px - t * dx, ey = py - t * dy;
            // With width 2, a pixel centre 1 away from the line is half covered and one 1.5 away
            // is not touched.
            picture_blend(image, x, y, colour, half - sqrtf(ex * ex + ey * ey) + 0.5f);
        }
}

void picture_polygon(Picture* image, const float* xy, int corners, uint32_t colour)
{
    float top = 1e9f, bottom = -1e9f;
    for (int i = 0; i < corners; i++) {
        top = fminf(top, xy[2 * i + 1]);
        bottom = fmaxf(bottom, xy[2 * i + 1]);
    }
    // Four sub-rows per pixel row and exact horizontal coverage give smooth edges.
    for (int y = (int)floorf(top); y <= (int)ceilf(bottom); y++) {
        // Coverage of a whole pixel row is summed before blending once. Blending each sub-row by
        // itself would compound: four quarter coats reach only about 0.68.
        std::vector<float> coverage(image->width + 2, 0.0f);
        for (int sub = 0; sub < 4; sub++) {
            float sy = y + (sub + 0.5f) / 4;
            float crossings[16];
            int count = 0;
            // At most 16 crossings are kept per sub-row, so a polygon should not cross one row
            // more often than that.
            for (int i = 0; i < corners && count < 16; i++) {
                float ax = xy[2 * i], ay = xy[2 * i + 1];
                float bx = xy[2 * ((i + 1) % corners)], by = xy[2 * ((i + 1) % corners) + 1];
                // Counting a corner on the sub-row as above it for both its edges keeps the
                // crossings even in number. Horizontal edges never pass the test, so by - ay is
                // not zero.
                if ((ay <= sy) != (by <= sy))
                    crossings[count++] = ax + (sy - ay) / (by - ay) * (bx - ax);
            }
            for (int i = 0; i < count; i++)
                for (int j = i + 1; j < count; j++)
                    if (crossings[j] < crossings[i]) {
                        float swap = crossings[i];
                        crossings[i] = crossings[j];
                        crossings[j] = swap;
                    }
            // Sorted crossings pair up as entry and exit, so where a polygon overlaps itself twice
            // the area stays empty.
            for (int i = 0; i + 1 < count; i += 2) {
                float a = fmaxf(crossings[i], 0), b = fminf(crossings[i + 1], (float)image->width);
                for (int x = (int)floorf(a); x < b && x < image->width; x++) {
                    // A span from 2.25 to 4.5 covers 0.75 of pixel 2, all of pixel 3 and half of
                    // pixel 4; each sub-row adds a quarter of that.
                    float covered = fminf(b, x + 1.0f) - fmaxf(a, (float)x);
                    if (covered > 0)
                        coverage[x] += covered / 4;
                }
            }
        }
        for (int x = 0; x < image->width; x++)
            picture_blend(image, x, y, colour, coverage[x]);
    }
}

void picture_gradient(Picture* image, int x0, int y0, int x1, int y1, uint32_t top,
                    uint32_t bottom)
{
    for (int y = y0; y < y1; y++) {
        // Dividing by the rows minus one makes the first row exactly `top` and the last exactly
        // `bottom`: five rows use 0, 0.25, 0.5, 0.75 and 1. A single row takes `top`.
        uint32_t colour = colour_mix(top, bottom, y1 - y0 > 1 ? (float)(y - y0) / (y1 - y0 - 1) : 0);
        for (int x = x0; x < x1; x++)
            picture_blend(image, x, y, colour, 1);
    }
}

void picture_grain(Picture* image, int x0, int y0, int x1, int y1, uint32_t seed, float amount,
                 int cells)
{
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < image->height; y++)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < image->width; x++) {
            // Both axes are divided by the width, which keeps the grain square on any picture and
            // lets it join across the left and right edges. Positions count from the picture's
            // corner, so adjoining areas with the same seed and cells match.
            float n = noise_fbm(seed, (float)x * cells / image->width, (float)y * cells / image->width,
                                cells, 3);
            // Noise of 0-1 becomes a factor from 1 - amount to 1 + amount. The pixel is written
            // directly, which is why the loops clip to the picture.
            uint32_t* pixel = &image->argb[(size_t)y * image->width + x];
            *pixel = colour_shade(*pixel, 1 + amount * (2 * n - 1));
        }
}

Picture picture_resample(const Picture& image, int width, int height)
{
    Picture result = picture_make(width, height, 0);
    float sx = (float)image.width / width, sy = (float)image.height / height;
    // Area average over the source footprint; upscaling samples bilinearly.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            float sum[4] = {0, 0, 0, 0}, total = 0;
            int steps_x = sx > 1 ? (int)ceilf(sx) : 1, steps_y = sy > 1 ? (int)ceilf(sy) : 1;
            for (int j = 0; j < steps_y; j++)
                for (int i = 0; i < steps_x; i++) {
                    // Maps sample i of this pixel to source coordinates, where the final -0.5 puts
                    // whole numbers on pixel centres. Shrinking 256 to 64 takes four steps per
                    // axis, and the first pixel samples exactly 0, 1, 2 and 3.
                    float fx = (x + (i + 0.5f) / steps_x) * sx - 0.5f;
                    float fy = (y + (j + 0.5f) / steps_y) * sy - 0.5f;
                    int ix = (int)floorf(fx), iy = (int)floorf(fy);
                    float tx = fx - ix, ty = fy - iy;
                    uint32_t c[4] = {picture_get(image, ix, iy), picture_get(image, ix + 1, iy),
                                     picture_get(image, ix, iy + 1), picture_get(image, ix + 1, iy + 1)};
                    float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
                    for (int k = 0; k < 4; k++) {
                        // Colour weighted by alpha, so that clear pixels do not darken edges.
                        float a = channel(c[k], 24) / 255.0f * w[k];
                        sum[0] += channel(c[k], 16) * a;
                        sum[1] += channel(c[k], 8) * a;
                        sum[2] += channel(c[k], 0) * a;
                        sum[3] += a;
                        total += w[k];
                    }
                }
            float alpha = sum[3] / total;
            // Dividing by the summed alpha undoes the weighting: opaque red and clear black in
            // equal parts give full red at alpha 128. If every sample is clear, the colour comes
            // from a source pixel, so the RGB under alpha 0 is kept.
            uint32_t colour = sum[3] > 0 ? colour_rgb((int)(sum[0] / sum[3]), (int)(sum[1] / sum[3]),
                                                      (int)(sum[2] / sum[3]))
                                         : picture_get(image, (int)(x * sx), (int)(y * sy));
            result.argb[(size_t)y * width + x] = colour_with_alpha(colour, (int)(alpha * 255 + 0.5f));
        }
    return result;
}

// The source's own alpha applies, so its clear pixels leave the picture as it is. Parts beyond the
// edges are cut off, and x and y may be negative.
void picture_paste(Picture* image, const Picture& source, int x, int y)
{
    for (int j = 0; j < source.height; j++)
        for (int i = 0; i < source.width; i++)
            picture_blend(image, x + i, y + j, source.argb[(size_t)j * source.width + i], 1);
}

void bmp_write(const std::string& relative, const Picture& image)
{
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16.
    uint32_t row = ((uint32_t)image.width * 3 + 3) & ~3u;
    uint32_t pixels = row * image.height;
    std::vector<uint8_t> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    bytes_put_u32(&bytes, 54 + pixels);           // file size
    bytes_put_u32(&bytes, 0);
    bytes_put_u32(&bytes, 54);                    // offset of the pixels
    bytes_put_u32(&bytes, 40);                    // BITMAPINFOHEADER
    bytes_put_u32(&bytes, image.width);
    bytes_put_u32(&bytes, image.height);          // positive: bottom-up
    bytes_put_u16(&bytes, 1);
    bytes_put_u16(&bytes, 24);
    bytes_put_u32(&bytes, 0);                     // BI_RGB
    bytes_put_u32(&bytes, pixels);
    bytes_put_u32(&bytes, 2835);                  // 72 dpi
    bytes_put_u32(&bytes, 2835);
    bytes_put_u32(&bytes, 0);
    bytes_put_u32(&bytes, 0);
    // Rows are stored last first to match the positive height in the header. Alpha is dropped, as
    // 24-bit pixels have no place for it.
    for (int y = image.height - 1; y >= 0; y--) {
        for (int x = 0; x < image.width; x++) {
            uint32_t c = image.argb[(size_t)y * image.width + x];
            bytes.push_back(c & 255);
            bytes.push_back((c >> 8) & 255);
            bytes.push_back((c >> 16) & 255);
        }
        for (uint32_t pad = (uint32_t)image.width * 3; pad < row; pad++)
            bytes.push_back(0);
    }
    content_write(relative, bytes.data(), bytes.size());
}

// Unlike bmp_write this keeps alpha. The magic and header take 128 bytes, and the pixels follow
// top row first with no padding.
void dds_write(const std::string& relative, const Picture& image)
{
    std::vector<uint8_t> bytes = {'D', 'D', 'S', ' '};
    bytes_put_u32(&bytes, 124);                   // header size
    bytes_put_u32(&bytes, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    bytes_put_u32(&bytes, image.height);
    bytes_put_u32(&bytes, image.width);
    bytes_put_u32(&bytes, image.width * 4);       // pitch
    bytes_put_u32(&bytes, 0);                     // depth
    bytes_put_u32(&bytes, 0);                     // mipmap count
    for (int i = 0; i < 11; i++)
        bytes_put_u32(&bytes, 0);
    bytes_put_u32(&bytes, 32);                    // pixel format size
    bytes_put_u32(&bytes, 0x40 | 0x1);            // RGB with alpha
    bytes_put_u32(&bytes, 0);
    bytes_put_u32(&bytes, 32);
    // The masks for red, green, blue and alpha match the layout of Picture's pixels, so these are
    // written unconverted.
    bytes_put_u32(&bytes, 0x00ff0000);
    bytes_put_u32(&bytes, 0x0000ff00);
    bytes_put_u32(&bytes, 0x000000ff);
    bytes_put_u32(&bytes, 0xff000000);
    bytes_put_u32(&bytes, 0x1000);                // a plain texture
    for (int i = 0; i < 4; i++)
        bytes_put_u32(&bytes, 0);
    for (uint32_t c : image.argb)
        bytes_put_u32(&bytes, c);                 // B, G, R, A in memory
    content_write(relative, bytes.data(), bytes.size());
}
