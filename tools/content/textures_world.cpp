// Map textures (texture/NAME.bmp, glass as texture/glass.dds: a map names them from
// its folder as "../texture/NAME.bmp") and the five skies (sky/skyN.bmp). Map
// textures tile: their noise repeats across each edge.
#include <math.h>

#include "tools/content/content.h"
#include "tools/content/picture.h"

enum { MAP_SIZE = 256 };

// Tileable noise 0-1 at a pixel, with `cells` cells across the picture.
static float tile_noise(uint32_t seed, int x, int y, int cells, int octaves)
{
    return noise_fbm(seed, (float)x * cells / MAP_SIZE, (float)y * cells / MAP_SIZE, cells, octaves);
}

// Every pixel shaded by noise around a base colour.
static Picture noisy(uint32_t base, uint32_t seed, int cells, float amount)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, base);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, seed, amount, cells);
    return image;
}

static void speckle(Picture* image, uint32_t seed, int count, uint32_t colour, float size)
{
    Rng rng = rng_make(seed);
    for (int i = 0; i < count; i++)
        picture_disc(image, rng_unit(&rng) * MAP_SIZE, rng_unit(&rng) * MAP_SIZE, size * rng_range(&rng, 0.4f, 1),
                     colour);
}

static Picture concrete(void)
{
    Picture image = noisy(colour_rgb(148, 146, 140), 201, 8, 0.14f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 202, 0.08f, 64);
    speckle(&image, 203, 300, colour_with_alpha(colour_rgb(90, 88, 84), 120), 1.2f);
    picture_rect(&image, 0, 0, MAP_SIZE, 2, colour_with_alpha(colour_rgb(90, 88, 84), 140));
    picture_rect(&image, 0, 0, 2, MAP_SIZE, colour_with_alpha(colour_rgb(90, 88, 84), 140));
    return image;
}

static Picture brick(void)
{
    Picture image = noisy(colour_rgb(180, 174, 160), 211, 16, 0.1f);
    Rng rng = rng_make(212);
    for (int row = 0; row < 8; row++)
        for (int col = -1; col < 4; col++) {
            int x0 = col * 64 + (row % 2) * 32 + 2, y0 = row * 32 + 2;
            uint32_t colour = colour_shade(colour_rgb(150, 64, 44), rng_range(&rng, 0.8f, 1.15f));
            picture_rect(&image, x0, y0, x0 + 60, y0 + 28, colour);
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 213, 0.14f, 32);
    return image;
}

static Picture metal(void)
{
    Picture image = noisy(colour_rgb(120, 126, 132), 221, 8, 0.08f);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float n = noise_fbm(222, x / 64.0f, y / 1.5f, 4, 2);
            picture_set(&image, x, y, colour_shade(picture_get(image, x, y), 0.94f + 0.12f * n));
        }
    for (int edge : {0, 128}) {
        picture_rect(&image, 0, edge, MAP_SIZE, edge + 2, colour_rgb(70, 74, 78));
        picture_rect(&image, edge, 0, edge + 2, MAP_SIZE, colour_rgb(70, 74, 78));
        picture_rect(&image, 0, edge + 2, MAP_SIZE, edge + 3, colour_rgb(170, 176, 182));
    }
    for (int y = 10; y < MAP_SIZE; y += 128)
        for (int x = 10; x < MAP_SIZE; x += 108) {
            picture_disc(&image, (float)x, (float)y, 3, colour_rgb(90, 94, 98));
            picture_disc(&image, x - 0.8f, y - 0.8f, 1.5f, colour_rgb(180, 186, 192));
        }
    return image;
}

static void planks(Picture* image, uint32_t seed, uint32_t base, int count)
{
    int height = MAP_SIZE / count;
    Rng rng = rng_make(seed);
    for (int p = 0; p < count; p++) {
        uint32_t colour = colour_shade(base, rng_range(&rng, 0.85f, 1.1f));
        for (int y = p * height; y < (p + 1) * height; y++)
            for (int x = 0; x < MAP_SIZE; x++) {
                float n = noise_fbm(seed + p, x / 32.0f, y / 3.0f, 8, 3);
                picture_set(image, x, y, colour_shade(colour, 0.75f + 0.45f * n));
            }
        picture_rect(image, 0, p * height, MAP_SIZE, p * height + 2, colour_shade(base, 0.45f));
        picture_disc(image, rng_range(&rng, 20, 230), p * height + height * 0.5f, 3, colour_shade(base, 0.5f));
    }
}

static Picture wood(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    planks(&image, 231, colour_rgb(150, 100, 60), 4);
    return image;
}

static Picture tiles(void)
{
    Picture image = noisy(colour_rgb(150, 150, 146), 241, 32, 0.1f);
    Rng rng = rng_make(242);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            uint32_t colour = colour_shade(colour_rgb(226, 224, 214), rng_range(&rng, 0.94f, 1.04f));
            picture_rect(&image, x * 32 + 2, y * 32 + 2, x * 32 + 31, y * 32 + 31, colour);
            picture_rect(&image, x * 32 + 4, y * 32 + 4, x * 32 + 14, y * 32 + 6, colour_rgb(245, 245, 240));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 243, 0.03f, 16);
    return image;
}

static Picture snow(void)
{
    Picture image = noisy(colour_rgb(232, 238, 246), 251, 8, 0.06f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 252, 0.04f, 64);
    speckle(&image, 253, 200, colour_with_alpha(colour_rgb(255, 255, 255), 200), 1.0f);
    speckle(&image, 254, 120, colour_with_alpha(colour_rgb(190, 204, 222), 120), 2.0f);
    return image;
}

static Picture sand(void)
{
    Picture image = noisy(colour_rgb(206, 180, 130), 261, 8, 0.08f);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float ripple = sinf((y + 10 * tile_noise(262, x, y, 4, 2)) * 6.2831853f / 32);
            picture_set(&image, x, y, colour_shade(picture_get(image, x, y), 1 + 0.05f * ripple));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 263, 0.06f, 128);
    return image;
}

static Picture grass(void)
{
    Picture image = noisy(colour_rgb(80, 120, 50), 271, 8, 0.2f);
    Rng rng = rng_make(272);
    for (int i = 0; i < 1800; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        uint32_t blade = colour_shade(colour_rgb(90, 140, 56), rng_range(&rng, 0.7f, 1.3f));
        float lean = rng_range(&rng, -3, 3);
        // Drawn twice, one picture apart, so that blades crossing the top edge tile.
        for (float oy : {0.0f, (float)MAP_SIZE})
            picture_line(&image, x, y + oy, x + lean, y - 7 + oy, 1.1f, blade);
    }
    return image;
}

static Picture asphalt(void)
{
    Picture image = noisy(colour_rgb(62, 62, 64), 281, 16, 0.12f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 282, 0.25f, 128);
    speckle(&image, 283, 500, colour_with_alpha(colour_rgb(120, 120, 118), 160), 0.8f);
    return image;
}

static Picture rock(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float n = tile_noise(291, x, y, 4, 4), m = tile_noise(292, x, y, 16, 2);
            uint32_t colour = colour_mix(colour_rgb(96, 88, 78), colour_rgb(150, 142, 128), n);
            picture_set(&image, x, y, colour_shade(colour, 0.85f + 0.3f * m));
        }
    Rng rng = rng_make(293);
    for (int i = 0; i < 10; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        for (int s = 0; s < 6; s++) {
            float nx = x + rng_range(&rng, -20, 20), ny = y + rng_range(&rng, 5, 20);
            picture_line(&image, x, y, nx, ny, 1.3f, colour_with_alpha(colour_rgb(50, 46, 40), 170));
            x = nx;
            y = ny;
        }
    }
    return image;
}

static Picture glass(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, colour_with_alpha(colour_rgb(170, 205, 225), 90));
    for (int i = 0; i < 3; i++) {
        float x = 40.0f + i * 70;
        float streak[] = {x, 0, x + 30 - i * 8, 0, x - 60 - i * 8, (float)MAP_SIZE, x - 90, (float)MAP_SIZE};
        picture_polygon(&image, streak, 4, colour_with_alpha(colour_rgb(255, 255, 255), 40));
    }
    picture_rect(&image, 0, 0, MAP_SIZE, 6, colour_rgb(90, 96, 100));
    picture_rect(&image, 0, 0, 6, MAP_SIZE, colour_rgb(90, 96, 100));
    return image;
}

static Picture crate(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    uint32_t base = colour_rgb(170, 130, 76);
    planks(&image, 301, base, 5);
    uint32_t frame = colour_shade(base, 0.8f);
    for (int pass = 0; pass < 2; pass++) {
        uint32_t colour = pass ? colour_shade(base, 0.45f) : frame;
        int inset = pass ? 22 : 0, width = pass ? 2 : 22;
        picture_rect(&image, inset, inset, MAP_SIZE - inset, inset + width, colour);
        picture_rect(&image, inset, MAP_SIZE - inset - width, MAP_SIZE - inset, MAP_SIZE - inset, colour);
        picture_rect(&image, inset, inset, inset + width, MAP_SIZE - inset, colour);
        picture_rect(&image, MAP_SIZE - inset - width, inset, MAP_SIZE - inset, MAP_SIZE - inset, colour);
    }
    picture_line(&image, 22, 234, 234, 22, 20, frame);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 302, 0.1f, 32);
    for (float c : {11.0f, 245.0f})
        for (float d : {11.0f, 245.0f})
            picture_disc(&image, c, d, 3, colour_rgb(60, 60, 60));
    return image;
}

// A sky band: the top row is the zenith, 81.8% down the horizon, the bottom row 20
// degrees below it. Noise repeats across the left and right edges.
struct SkyLook {
    uint32_t zenith, horizon, below, cloud;
    float cloud_cover;      // 0 clear to 1 overcast
    int stars;
    float sun_x, sun_y, sun_size;
    uint32_t sun;
};

static void sky_write(const char* path, const SkyLook& look, uint32_t seed)
{
    const int width = 512, height = 256;
    const float horizon = 0.818f;
    Picture image = picture_make(width, height, 0);
    for (int y = 0; y < height; y++) {
        float v = (y + 0.5f) / height;
        uint32_t colour = v < horizon ? colour_mix(look.zenith, look.horizon, powf(v / horizon, 1.6f))
                                      : colour_mix(look.horizon, look.below, (v - horizon) / (1 - horizon));
        for (int x = 0; x < width; x++)
            picture_set(&image, x, y, colour);
    }
    Rng rng = rng_make(seed);
    for (int i = 0; i < look.stars; i++) {
        float x = rng_unit(&rng) * width, y = rng_unit(&rng) * height * 0.7f;
        picture_disc(&image, x, y, rng_range(&rng, 0.4f, 1.1f), colour_with_alpha(colour_rgb(255, 255, 240), 230));
    }
    if (look.sun_size > 0) {
        for (int ring = 6; ring >= 1; ring--)
            picture_disc(&image, look.sun_x, look.sun_y, look.sun_size * ring,
                         colour_with_alpha(look.sun, ring == 1 ? 255 : 30));
    }
    // Clouds lie on a plane overhead: towards the horizon they are further away, so
    // they flatten and crowd together.
    for (int y = 0; y < (int)(height * horizon); y++) {
        float elevation = fmaxf(1.5707963f * (1 - (y + 0.5f) / (height * horizon)), 0.03f);
        float distance = cosf(elevation) / sinf(elevation);
        for (int x = 0; x < width; x++) {
            float n = noise_fbm(seed + 1, x / 64.0f, distance * 2.5f, width / 64, 4);
            float cover = (n - (1 - look.cloud_cover)) / 0.25f;
            if (cover > 0)
                picture_blend(&image, x, y, look.cloud, fminf(cover, 1) * fminf(1, 0.3f + distance * 0.3f));
        }
    }
    bmp_write(path, image);
}

void world_textures_write(void)
{
    bmp_write("texture/concrete.bmp", concrete());
    bmp_write("texture/brick.bmp", brick());
    bmp_write("texture/metal.bmp", metal());
    bmp_write("texture/wood.bmp", wood());
    bmp_write("texture/tiles.bmp", tiles());
    bmp_write("texture/snow.bmp", snow());
    bmp_write("texture/sand.bmp", sand());
    bmp_write("texture/grass.bmp", grass());
    bmp_write("texture/asphalt.bmp", asphalt());
    bmp_write("texture/rock.bmp", rock());
    dds_write("texture/glass.dds", glass());
    bmp_write("texture/crate.bmp", crate());

    SkyLook day = {colour_rgb(40, 90, 170), colour_rgb(170, 200, 215), colour_rgb(60, 90, 80),
                   colour_rgb(250, 250, 250), 0.45f, 0, 0, 0, 0, 0};
    SkyLook overcast = {colour_rgb(40, 40, 46), colour_rgb(70, 70, 76), colour_rgb(25, 25, 30),
                        colour_rgb(95, 95, 102), 0.9f, 0, 0, 0, 0, 0};
    SkyLook night = {colour_rgb(2, 4, 12), colour_rgb(16, 30, 46), colour_rgb(10, 20, 30),
                     colour_rgb(30, 40, 56), 0.25f, 400, 380, 50, 9, colour_rgb(240, 240, 220)};
    SkyLook blood = {colour_rgb(30, 4, 6), colour_rgb(150, 40, 20), colour_rgb(30, 10, 10),
                     colour_rgb(80, 20, 16), 0.5f, 40, 0, 0, 0, 0};
    SkyLook sunset = {colour_rgb(50, 60, 110), colour_rgb(250, 150, 70), colour_rgb(90, 55, 40),
                      colour_rgb(200, 110, 90), 0.4f, 0, 128, 196, 10, colour_rgb(255, 230, 150)};
    sky_write("sky/sky1.bmp", day, 311);
    sky_write("sky/sky2.bmp", overcast, 312);
    sky_write("sky/sky3.bmp", night, 313);
    sky_write("sky/sky4.bmp", blood, 314);
    sky_write("sky/sky5.bmp", sunset, 315);
}
