// Map textures (texture/NAME.bmp, glass as texture/glass.dds: a map names them from
// its folder as "../texture/NAME.bmp") and the five skies (sky/skyN.bmp). Map
// textures tile: their noise repeats across each edge and a shape crossing an edge
// comes back in on the other side. A map spans one picture over 4 world units unless
// it says otherwise, so 64 pixels are one unit (a person is two units tall).
#include <math.h>

#include <algorithm>

#include "tools/content/content.h"
#include "tools/content/picture.h"

// Draws the pictures in memory from seeded noise and simple shapes, then writes them to disk. Each
// map painter starts from a flat or noisy base, adds detail layer by layer so that later layers
// cover earlier ones, and returns the picture to world_textures_write, which saves it; sky_write
// paints and saves its own. The painters share no changing state: each seeds its generators with
// constants, so they can run in any order. Within a painter the order of random draws matters,
// because one draw more or less changes what follows from the same generator. Seamless edges come
// from noise whose period fits the picture, from shapes repeated one picture over, or from
// coordinates taken modulo the size.
enum { MAP_SIZE = 256 };

// Tileable noise 0-1 at a pixel, with `cells` cells across the picture.
static float tile_noise(uint32_t seed, int x, int y, int cells, int octaves)
{
    // The cell count serves as both scale and period, which is what makes the noise meet itself at
    // the edges. With 8 cells a cell is 32 pixels, and pixel 256 would land on coordinate 8, the
    // same as 0. The cast comes first so that the division is not done in integers.
    return noise_fbm(seed, (float)x * cells / MAP_SIZE, (float)y * cells / MAP_SIZE, cells, octaves);
}

// Every pixel shaded by noise around a base colour.
static Picture noisy(uint32_t base, uint32_t seed, int cells, float amount)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, base);
    // picture_grain takes the amount before the cell count, the reverse of this helper's own
    // parameters.
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, seed, amount, cells);
    return image;
}

// Paints a shape at its place and one picture over in every direction: draw(dx, dy)
// adds the offset to its coordinates.
template <typename Draw> static void tiled(Draw draw)
{
    // Nine copies are drawn at offsets of -256, 0 and 256. A disc at x 250 with radius 10 reaches
    // 260, and its copy at -6 fills pixels 0 to 4. Most copies fall outside the picture, so the
    // drawing calls must clip. Shapes may stray up to one picture beyond an edge, that is from
    // -256 to 512, and still come back in.
    for (int dy = -MAP_SIZE; dy <= MAP_SIZE; dy += MAP_SIZE)
        for (int dx = -MAP_SIZE; dx <= MAP_SIZE; dx += MAP_SIZE)
            draw((float)dx, (float)dy);
}

// The ends are moved together and must be passed unwrapped. Reducing one end modulo the size first
// would draw a line right across the picture.
static void tiled_line(Picture* image, float x0, float y0, float x1, float y1, float width, uint32_t colour)
{
    tiled([&](float dx, float dy) { picture_line(image, x0 + dx, y0 + dy, x1 + dx, y1 + dy, width, colour); });
}

static void tiled_ellipse(Picture* image, float cx, float cy, float rx, float ry, uint32_t colour)
{
    tiled([&](float dx, float dy) { picture_ellipse(image, cx + dx, cy + dy, rx, ry, colour); });
}

static void speckle(Picture* image, uint32_t seed, int count, uint32_t colour, float size)
{
    Rng rng = rng_make(seed);
    for (int i = 0; i < count; i++) {
        // Each dot takes three draws, x, y and radius, in separate initialisers so that they
        // happen in that order; as arguments of one call their order would be unspecified. The
        // radius is 0.4 to 1 times the size, so a size of 1.2 gives 0.48 to 1.2 pixels.
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE, radius = size * rng_range(&rng, 0.4f, 1);
        tiled_ellipse(image, x, y, radius, radius, colour);
    }
}

// A domed rivet head lit from the top left, on a plate of colour `plate`.
static void rivet(Picture* image, float x, float y, float radius, uint32_t plate)
{
    // The highlight has half the radius and its centre moves about 0.38 radii diagonally, so it
    // reaches 0.88 radii and stays inside the head. Rivets are not repeated across edges; callers
    // place them at least a radius inside the picture.
    picture_disc(image, x, y, radius, colour_shade(plate, 0.75f));
    picture_disc(image, x - radius * 0.27f, y - radius * 0.27f, radius * 0.5f, colour_shade(plate, 1.5f));
}

// Bricks of 64 x 32 pixels in stretcher bond over the mortar already painted, each
// its own shade of `colour` between `low` and `high`.
static void brick_courses(Picture* image, uint32_t seed, uint32_t colour, float low, float high)
{
    Rng rng = rng_make(seed);
    // Column -1 fills the space that the half-brick shift leaves at the left of odd rows: there it
    // runs from -30 to 30 and is clipped at 0. In even rows it lies wholly outside, at -62 to -2,
    // but still takes its draw from the generator.
    for (int row = 0; row < 8; row++)
        for (int col = -1; col < 4; col++) {
            // A brick covers 60 x 28 pixels of its 64 x 32 place. The 2 pixels left on each side
            // join those of its neighbour into mortar joints 4 pixels wide.
            int x0 = col * 64 + (row % 2) * 32 + 2, y0 = row * 32 + 2;
            picture_rect(image, x0, y0, x0 + 60, y0 + 28, colour_shade(colour, rng_range(&rng, low, high)));
        }
}

// Cellular noise that repeats: `columns` x `rows` cells across the picture, one
// random point in each. A pixel belongs to the cell of its nearest point; `border`
// is the second-nearest distance less the nearest, in pixels (0 on the line between
// two cells).
struct Cell {
    // Index of the cell after wrapping, row times columns plus column, so a cell cut by an edge
    // has the same id on both sides.
    int id;
    float border;
};

// Finds the nearest and second-nearest points by looking at the pixel's own cell and its eight
// neighbours. No table of points is kept: each one is made again from the seed and the cell's id
// whenever it is needed.
static Cell tile_cell(uint32_t seed, int x, int y, int columns, int rows)
{
    float width = (float)MAP_SIZE / columns, height = (float)MAP_SIZE / rows;
    float px = x + 0.5f, py = y + 0.5f;
    int cx = (int)(px / width), cy = (int)(py / height);
    float nearest = 1e9f, second = 1e9f;
    int id = 0;
    for (int j = cy - 1; j <= cy + 1; j++)
        for (int i = cx - 1; i <= cx + 1; i++) {
            // Adding the count first keeps the remainder from going negative: with 24 columns,
            // column -1 becomes 23 and column 24 becomes 0.
            int wrapped = (j + rows) % rows * columns + (i + columns) % columns;
            Rng rng = rng_make(seed * 7919u + (uint32_t)wrapped);
            // The random part comes from the wrapped id but the position from the unwrapped i and
            // j, so a cell beyond the edge puts its point one picture over. Keeping to 0.15-0.85
            // of the cell holds points in cells side by side at least 0.3 of a cell apart.
            float sx = (i + rng_range(&rng, 0.15f, 0.85f)) * width, sy = (j + rng_range(&rng, 0.15f, 0.85f)) * height;
            float d = sqrtf((px - sx) * (px - sx) + (py - sy) * (py - sy));
            if (d < nearest) {
                // The old nearest has to move down to second before it is overwritten, or the
                // border width would be measured against the wrong point.
                second = nearest;
                nearest = d;
                id = wrapped;
            } else if (d < second) {
                second = d;
            }
        }
    // The difference is never negative. It grows by up to 2 for each pixel moved away from the
    // dividing line, so a limit of 1.5 in a caller can be less than a pixel on either side.
    Cell cell = {id, second - nearest};
    return cell;
}

// A shade 0.8-1.2 of its own for each cell.
static float cell_tone(uint32_t seed, int id)
{
    // The generator is made afresh from seed and id, so all pixels of a cell get the same value
    // without storing it. Callers also use the result as a plain random number by taking off 0.8
    // and scaling.
    Rng rng = rng_make(seed * 31u + (uint32_t)id);
    return rng_range(&rng, 0.8f, 1.2f);
}

static Picture concrete(void)
{
    Picture image = noisy(colour_rgb(148, 146, 140), 201, 8, 0.14f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 202, 0.08f, 64);
    speckle(&image, 203, 300, colour_with_alpha(colour_rgb(90, 88, 84), 120), 1.2f);
    // The slab joint is drawn along the top and left edges alone; the next copy of the picture
    // supplies the other two sides. Drawing all four would double its width.
    picture_rect(&image, 0, 0, MAP_SIZE, 2, colour_with_alpha(colour_rgb(90, 88, 84), 140));
    picture_rect(&image, 0, 0, 2, MAP_SIZE, colour_with_alpha(colour_rgb(90, 88, 84), 140));
    return image;
}

static Picture brick(void)
{
    Picture image = noisy(colour_rgb(180, 174, 160), 211, 16, 0.1f);
    // The noisy base stays visible in the joints alone, as the bricks are flat opaque rectangles.
    // The grain that follows roughens bricks and mortar together.
    brick_courses(&image, 212, colour_rgb(150, 64, 44), 0.8f, 1.15f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 213, 0.14f, 32);
    return image;
}

static Picture metal(void)
{
    Picture image = noisy(colour_rgb(120, 126, 132), 221, 8, 0.08f);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // Noise cells 64 pixels wide and 1.5 high give the horizontal brushed look. Across,
            // 256 / 64 is 4, the period passed, so the streaks meet at the side edges. The shade
            // stays within 0.94 to 1.06.
            float n = noise_fbm(222, x / 64.0f, y / 1.5f, 4, 2);
            picture_set(&image, x, y, colour_shade(picture_get(image, x, y), 0.94f + 0.12f * n));
        }
    // Seams at 0 and 128 split the picture into four panels. The light line just below each
    // horizontal seam reads as the lit edge of the plate under it.
    for (int edge : {0, 128}) {
        picture_rect(&image, 0, edge, MAP_SIZE, edge + 2, colour_rgb(70, 74, 78));
        picture_rect(&image, edge, 0, edge + 2, MAP_SIZE, colour_rgb(70, 74, 78));
        picture_rect(&image, 0, edge + 2, MAP_SIZE, edge + 3, colour_rgb(170, 176, 182));
    }
    for (int y = 10; y < MAP_SIZE; y += 128)
        for (int x = 10; x < MAP_SIZE; x += 108)
            rivet(&image, (float)x, (float)y, 3, colour_rgb(120, 126, 132));
    return image;
}

static void planks(Picture* image, uint32_t seed, uint32_t base, int count)
{
    // This is an integer division. Four planks of 64 fill the picture, but five of 51 stop at row
    // 255 and leave that row unpainted; the crate's frame covers it. A caller without such a frame
    // needs a count that divides 256.
    int height = MAP_SIZE / count;
    Rng rng = rng_make(seed);
    for (int p = 0; p < count; p++) {
        uint32_t colour = colour_shade(base, rng_range(&rng, 0.85f, 1.1f));
        for (int y = p * height; y < (p + 1) * height; y++)
            for (int x = 0; x < MAP_SIZE; x++) {
                // A seed of its own for each plank breaks the grain at the gaps. Along the plank
                // 256 / 32 equals the period of 8, so the grain joins at the side edges, while the
                // small vertical scale draws it out into long fibres.
                float n = noise_fbm(seed + p, x / 32.0f, y / 3.0f, 8, 3);
                picture_set(image, x, y, colour_shade(colour, 0.75f + 0.45f * n));
            }
        picture_rect(image, 0, p * height, MAP_SIZE, p * height + 2, colour_shade(base, 0.45f));
        // The knot's centre stays between 20 and 230, so a radius of 3 never reaches the side
        // edges and no wrapped copy is needed.
        picture_disc(image, rng_range(&rng, 20, 230), p * height + height * 0.5f, 3, colour_shade(base, 0.5f));
    }
}

static Picture wood(void)
{
    // The starting colour does not show, because four planks cover each row.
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
            // The tile is 29 pixels wide in a step of 32, which leaves 3 pixels of the noisy base
            // as grout. The short bright bar drawn next is a glint near the top left corner.
            picture_rect(&image, x * 32 + 2, y * 32 + 2, x * 32 + 31, y * 32 + 31, colour);
            picture_rect(&image, x * 32 + 4, y * 32 + 4, x * 32 + 14, y * 32 + 6, colour_rgb(245, 245, 240));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 243, 0.03f, 16);
    return image;
}

static Picture snow(void)
{
    // The layers go from broad to fine: 8 cells give patches of 32 pixels, 64 cells give grain of
    // 4 pixels, then bright glints and larger bluish spots lie on top.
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
            // A wave is 32 pixels high, so exactly 8 fit and the top meets the bottom. The tiling
            // noise moves the wave by up to 10 pixels, which bends the ripples without breaking
            // the repeat; the shade swings 5 percent either way.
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
        // Rows grow downwards, so y - 7 is the tip of the blade. Blades rooted near the top edge
        // come out at the bottom through tiled_line. Later blades overlap earlier ones, which
        // gives the turf its depth.
        tiled_line(&image, x, y, x + lean, y - 7, 1.1f, blade);
    }
    return image;
}

static Picture asphalt(void)
{
    Picture image = noisy(colour_rgb(62, 62, 64), 281, 16, 0.12f);
    // At 128 cells the grain is 2 pixels across, and its strength of 0.25 makes the coarse
    // surface; the pale speckles are stones showing through.
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 282, 0.25f, 128);
    speckle(&image, 283, 500, colour_with_alpha(colour_rgb(120, 120, 118), 160), 0.8f);
    return image;
}

static Picture rock(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // The broad noise n picks the place between the two browns, and the finer m then
            // changes the brightness by up to 15 percent either way.
            float n = tile_noise(291, x, y, 4, 4), m = tile_noise(292, x, y, 16, 2);
            uint32_t colour = colour_mix(colour_rgb(96, 88, 78), colour_rgb(150, 142, 128), n);
            picture_set(&image, x, y, colour_shade(colour, 0.85f + 0.3f * m));
        }
    Rng rng = rng_make(293);
    for (int i = 0; i < 10; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        for (int s = 0; s < 6; s++) {
            // A crack always goes down 5 to 20 pixels a step and wanders sideways by up to 20.
            // After six steps it may have reached row 376 or column -120. The position is
            // deliberately kept unwrapped, as tiled_line covers that distance.
            float nx = x + rng_range(&rng, -20, 20), ny = y + rng_range(&rng, 5, 20);
            tiled_line(&image, x, y, nx, ny, 1.3f, colour_with_alpha(colour_rgb(50, 46, 40), 170));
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
        // Four corner points as x, y pairs. The streaks are 30, 22 and 14 pixels wide and lean 90
        // pixels to the left from top to bottom. The first ends at x -50 to -20, outside the
        // picture, and its copy 256 to the right shows at 206 to 236.
        float streak[] = {x, 0, x + 30 - i * 8, 0, x - 60 - i * 8, (float)MAP_SIZE, x - 90, (float)MAP_SIZE};
        tiled([&](float dx, float dy) {
            float moved[8];
            for (int k = 0; k < 8; k++)
                moved[k] = streak[k] + (k % 2 ? dy : dx);
            picture_polygon(&image, moved, 4, colour_with_alpha(colour_rgb(255, 255, 255), 40));
        });
    }
    // The frame is drawn over the streaks, on the top and left alone, so that repeated panes share
    // one bar between them.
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
    // The brace joins the bottom left and top right corners of the opening, 234 being 256 - 22. It
    // comes after the dark line so that it crosses it and runs into the frame of the same colour.
    picture_line(&image, 22, 234, 234, 22, 20, frame);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 302, 0.1f, 32);
    // The nails sit at 11 and 245, the middle of the 22-pixel frame, and are drawn after the grain
    // so they stay evenly dark.
    for (float c : {11.0f, 245.0f})
        for (float d : {11.0f, 245.0f})
            picture_disc(&image, c, d, 3, colour_rgb(60, 60, 60));
    return image;
}

// White glazed wall tiles of 32 x 16 pixels in running bond, dark grout.
static Picture tile_white(void)
{
    Picture image = noisy(colour_rgb(64, 66, 64), 321, 32, 0.15f);
    Rng rng = rng_make(322);
    for (int row = 0; row < 16; row++)
        for (int col = -1; col < 8; col++) {
            // Each tile is 30 x 14 pixels in a step of 32 x 16, leaving grout 2 pixels wide. As in
            // brick_courses, column -1 fills the left end of the shifted rows, here from -15 to
            // 15.
            int x0 = col * 32 + (row % 2) * 16 + 1, y0 = row * 16 + 1;
            uint32_t colour = colour_shade(colour_rgb(234, 236, 232), rng_range(&rng, 0.95f, 1.03f));
            picture_rect(&image, x0, y0, x0 + 30, y0 + 14, colour);
            // A translucent white strip along the top and a greyer one along the bottom make the
            // glaze look rounded; the shade of the tile still shows through both.
            picture_rect(&image, x0 + 2, y0 + 1, x0 + 28, y0 + 3, colour_with_alpha(colour_rgb(255, 255, 255), 140));
            picture_rect(&image, x0, y0 + 12, x0 + 30, y0 + 14, colour_with_alpha(colour_rgb(170, 172, 170), 110));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 323, 0.04f, 8);
    return image;
}

// Blue-grey loop-pile office carpet with flecks.
static Picture carpet(void)
{
    Picture image = noisy(colour_rgb(88, 98, 116), 331, 8, 0.07f);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // With a period of 4 pixels each sine runs 0, 1, 0, -1, so the product differs from 0
            // just where x and y are both odd, alternating between 1 and -1. The pattern fits 64
            // times across the picture.
            float loops = sinf(x * 6.2831853f / 4) * sinf(y * 6.2831853f / 4);
            picture_set(&image, x, y, colour_shade(picture_get(image, x, y), 1 + 0.06f * loops));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 332, 0.2f, 128);
    speckle(&image, 333, 900, colour_with_alpha(colour_rgb(140, 150, 170), 150), 0.8f);
    speckle(&image, 334, 600, colour_with_alpha(colour_rgb(50, 56, 70), 150), 0.8f);
    return image;
}

// Off-white painted wall: a faint roller stipple, cloudy patches and a few scuffs.
static Picture plaster(void)
{
    Picture image = noisy(colour_rgb(226, 222, 210), 341, 4, 0.05f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 342, 0.03f, 16);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 343, 0.04f, 128);
    Rng rng = rng_make(344);
    for (int i = 0; i < 14; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        // Scuffs run up to 18 pixels sideways but at most 4 up or down, so they lie nearly flat.
        // With an alpha of 20 to 50 they remain faint.
        float ex = x + rng_range(&rng, -18, 18), ey = y + rng_range(&rng, -4, 4);
        uint32_t mark = colour_with_alpha(colour_rgb(120, 116, 108), (int)rng_range(&rng, 20, 50));
        tiled_line(&image, x, y, ex, ey, 1.2f, mark);
    }
    speckle(&image, 345, 60, colour_with_alpha(colour_rgb(150, 146, 136), 80), 1.0f);
    return image;
}

// Narrow varnished floor boards, 16 pixels wide, laid in pieces of random length.
static Picture parquet(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    uint32_t base = colour_rgb(176, 122, 70), joint = colour_rgb(70, 44, 24);
    Rng rng = rng_make(351);
    for (int row = 0; row < 16; row++) {
        int start = (int)(rng_unit(&rng) * MAP_SIZE);
        // The row is filled from a random start to exactly one picture further on, and x is taken
        // modulo 256 when painting. A board that crosses the right edge therefore goes on at the
        // left with the same colour and grain.
        for (int x0 = start; x0 < start + MAP_SIZE;) {
            int x1 = x0 + (int)rng_range(&rng, 48, 140);
            // The last piece is cut off where the row closes on itself, so it may be short. With a
            // start of 200 the end is 456, and a piece of 60 begun at 430 becomes 26 long. This
            // also ends the loop.
            x1 = x1 > start + MAP_SIZE ? start + MAP_SIZE : x1;
            uint32_t colour = colour_shade(base, rng_range(&rng, 0.8f, 1.12f));
            // A fresh grain seed is drawn for each piece, so the grain does not run on across a
            // joint.
            uint32_t seed = rng_next(&rng);
            for (int y = row * 16; y < row * 16 + 16; y++)
                for (int x = x0; x < x1; x++) {
                    float grain = noise_fbm(seed, (x % MAP_SIZE) / 32.0f, y / 2.0f, 8, 3);
                    // The joint is marked at a piece's first column and top row; the neighbours to
                    // the right and below mark the remaining sides.
                    bool edge = y == row * 16 || x == x0;
                    picture_set(&image, x % MAP_SIZE, y, edge ? joint : colour_shade(colour, 0.78f + 0.4f * grain));
                }
            x0 = x1;
        }
    }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 352, 0.05f, 16);
    return image;
}

// Galvanised corrugated sheet: 16 ridges running down, a lap seam with rivets and
// rain streaks.
static Picture corrugated(void)
{
    Picture image = noisy(colour_rgb(140, 146, 150), 361, 8, 0.08f);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // The cosine is 1 at x 0, 16, 32 and so on, the bright crests, and -1 at 8, 24 and so
            // on, the dark troughs.
            float ridge = cosf(x * 6.2831853f / 16);
            // The first noise has a fixed y, so a streak keeps its column all the way down. The
            // second noise varies in both directions and makes the streak fade in and out.
            float streak = noise_tile(362, x * 64.0f / MAP_SIZE, 0.5f, 64) * tile_noise(363, x, y, 4, 2);
            float shade = (0.86f + 0.22f * ridge) * (1.08f - 0.35f * streak);
            picture_set(&image, x, y, colour_shade(picture_get(image, x, y), shade));
        }
    picture_rect(&image, 0, 0, MAP_SIZE, 3, colour_rgb(84, 88, 90));
    picture_rect(&image, 0, 3, MAP_SIZE, 5, colour_rgb(176, 182, 186));
    // Rivets start at x 8 and step by 32, so they sit in every second trough. At y 9 with radius
    // 2.5 they begin at 6.5, clear of the seam that ends at row 5.
    for (int x = 8; x < MAP_SIZE; x += 32)
        rivet(&image, (float)x, 9, 2.5f, colour_rgb(140, 146, 150));
    speckle(&image, 364, 40, colour_with_alpha(colour_rgb(140, 80, 40), 90), 1.5f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 365, 0.06f, 64);
    return image;
}

// Large weathered beige blocks in four courses of 64 pixels, eroded at the joints.
static Picture sandstone(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    uint32_t stone = colour_rgb(204, 178, 128), joint = colour_rgb(120, 100, 70);
    Rng rng = rng_make(371);
    for (int row = 0; row < 4; row++) {
        int start = (int)(rng_unit(&rng) * MAP_SIZE);
        for (int x0 = start; x0 < start + MAP_SIZE;) {
            int x1 = x0 + (int)rng_range(&rng, 90, 150);
            // If fewer than 60 pixels would be left over, the block takes them as well, so no
            // block is shorter than 60. For example, a block from start + 100 to start + 200
            // passes the limit of start + 196 and is stretched to start + 256.
            x1 = x1 > start + MAP_SIZE - 60 ? start + MAP_SIZE : x1;
            uint32_t colour = colour_shade(stone, rng_range(&rng, 0.88f, 1.1f));
            float strata = rng_range(&rng, 0, 6.2831853f);
            for (int y = row * 64; y < row * 64 + 64; y++)
                for (int x = x0; x < x1; x++) {
                    int wx = x % MAP_SIZE;
                    // Distance to the nearest side of the block, 0 on its outermost pixels. It
                    // uses the unwrapped x, since x0 and x1 may lie beyond the picture, while the
                    // noise and the writes use wx.
                    int edge = std::min(std::min(x - x0, x1 - 1 - x), std::min(y - row * 64, row * 64 + 63 - y));
                    // The joint has an uneven depth of 1 to 4.5 pixels. With an erosion of 2.5,
                    // distances 0 to 2 are joint, 3 to 5 are darkened to 0.88 as a worn rim, and
                    // from 6 on the stone has its full shade.
                    float erosion = 1 + 3.5f * tile_noise(372, wx, y, 32, 3);
                    float n = tile_noise(373, wx, y, 16, 4);
                    // The sine draws layers about 18 pixels apart, bent by the noise n. Each block
                    // has its own phase in strata, so the layers break off at the joints as in
                    // separately cut stones.
                    float shade = (0.85f + 0.3f * n) * (1 + 0.05f * sinf(y * 0.35f + strata + 3 * n));
                    if (edge < erosion)
                        picture_set(&image, wx, y, colour_shade(joint, 0.8f + 0.4f * n));
                    else
                        picture_set(&image, wx, y, colour_shade(colour, shade * (edge < erosion + 3 ? 0.88f : 1)));
                }
            x0 = x1;
        }
    }
    speckle(&image, 374, 160, colour_with_alpha(colour_rgb(130, 108, 74), 140), 1.6f);
    return image;
}

// Polished floor slabs of 128 pixels, cream and grey by turns, veined.
static Picture marble(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    const uint32_t looks[2][2] = {{colour_rgb(232, 226, 212), colour_rgb(120, 112, 104)},
                                  {colour_rgb(188, 192, 192), colour_rgb(70, 74, 78)}};
    for (int slab = 0; slab < 4; slab++) {
        int sx = slab % 2 * 128, sy = slab / 2 * 128;
        // Gives looks 0, 1, 1, 0 for the four slabs, a chequerboard that also alternates across
        // the picture's edges.
        const uint32_t* look = looks[(slab + slab / 2) % 2];
        float angle = 0.5f + slab * 0.9f;
        for (int y = 0; y < 128; y++)
            for (int x = 0; x < 128; x++) {
                // The three noises use seeds from 381, 385 and 389. Spacing them by four keeps
                // them apart when the slab number 0 to 3 is added. Over 128 pixels x / 40 stays
                // below the period of 4, so the pattern does not repeat inside a slab.
                float warp = noise_fbm(381 + slab, x / 40.0f, y / 40.0f, 4, 5);
                float along = (x * cosf(angle) + y * sinf(angle)) / 56 + 1.6f * warp;
                float strength = noise_fbm(385 + slab, x / 24.0f, y / 24.0f, 8, 2);
                // The term 1 - |sin| is 1 where along is a whole number, about every 56 pixels
                // before warping, and the power thins that to a line: where the sine is 0.1, 0.9
                // to the 16th leaves about 0.19. The strength noise makes the vein fade and swell.
                float vein = powf(1 - fabsf(sinf(along * 3.1415927f)), 16) * (0.2f + strength);
                // Finer veins come three times as often, are thinner through the higher power, and
                // reach at most 0.35.
                float fine = powf(1 - fabsf(sinf(along * 9.424778f + 4 * warp)), 24) * 0.35f;
                float cloud = noise_fbm(389 + slab, x / 16.0f, y / 16.0f, 8, 3);
                // Capping the veins at 0.85 leaves room for up to 0.12 of cloud, so the mix stays
                // below 1.
                uint32_t colour = colour_mix(look[0], look[1], fminf(vein + fine, 0.85f) + 0.12f * cloud);
                picture_set(&image, sx + x, sy + y, colour);
            }
        picture_rect(&image, sx, sy, sx + 128, sy + 1, colour_rgb(90, 86, 80));
        picture_rect(&image, sx, sy, sx + 1, sy + 128, colour_rgb(90, 86, 80));
        picture_rect(&image, sx + 1, sy + 1, sx + 128, sy + 2, colour_with_alpha(colour_rgb(255, 255, 255), 90));
    }
    return image;
}

// Trodden earth: brown with darker damp patches, smoothed tracks and small pebbles.
static Picture dirt(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float damp = tile_noise(391, x, y, 4, 3), worn = tile_noise(392, x, y, 8, 2);
            uint32_t colour = colour_mix(colour_rgb(132, 104, 74), colour_rgb(84, 64, 46), damp);
            // Taking off the threshold before scaling makes the worn colour start from nothing,
            // without a visible edge: at 0.6 the share is 0, at 0.8 it is 0.4.
            colour = colour_mix(colour, colour_rgb(150, 126, 96), worn > 0.6f ? (worn - 0.6f) * 2 : 0);
            picture_set(&image, x, y, colour);
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 393, 0.18f, 128);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 394, 0.08f, 32);
    Rng rng = rng_make(395);
    for (int i = 0; i < 90; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE, r = rng_range(&rng, 1, 2.4f);
        uint32_t pebble = colour_shade(colour_rgb(112, 100, 84), rng_range(&rng, 0.75f, 1.1f));
        // Shadow, stone and highlight must be drawn in this order. The shadow is moved down and
        // right and the highlight up and left, which puts the light at the top left, as on the
        // rivets.
        tiled_ellipse(&image, x + 0.6f, y + 0.8f, r, r, colour_with_alpha(colour_rgb(50, 38, 26), 110));
        tiled_ellipse(&image, x, y, r, r, pebble);
        tiled_ellipse(&image, x - r * 0.3f, y - r * 0.3f, r * 0.45f, r * 0.45f,
                      colour_with_alpha(colour_shade(pebble, 1.15f), 160));
    }
    return image;
}

// A dense clipped hedge: layers of small leaves, darker deep inside.
static Picture hedge(void)
{
    Picture image = noisy(colour_rgb(22, 40, 16), 401, 16, 0.3f);
    Rng rng = rng_make(402);
    // Each layer has fewer and lighter leaves than the one before, so dark leaves and the almost
    // black base still show through the gaps between the top ones.
    const int counts[3] = {2200, 1800, 1100};
    const float lights[3] = {0.55f, 0.8f, 1.05f};
    for (int layer = 0; layer < 3; layer++)
        for (int i = 0; i < counts[layer]; i++) {
            float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
            float angle = rng_range(&rng, 0, 6.2831853f), length = rng_range(&rng, 3, 5.5f);
            float ex = x + cosf(angle) * length, ey = y + sinf(angle) * length;
            uint32_t leaf = colour_shade(colour_mix(colour_rgb(50, 96, 34), colour_rgb(86, 120, 40), rng_unit(&rng)),
                                         lights[layer] * rng_range(&rng, 0.85f, 1.15f));
            tiled_line(&image, x, y, ex, ey, 3.2f, leaf);
            // A thin lighter stroke runs from the leaf's base to half a pixel above its middle,
            // catching the light on its upper side.
            tiled_line(&image, x, y, (x + ex) * 0.5f, (y + ey) * 0.5f - 0.5f, 0.8f, colour_shade(leaf, 1.3f));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 403, 0.15f, 8);
    return image;
}

// Olive drab painted plate: panels 128 pixels high, riveted seams, paint worn
// through at the edges.
static Picture olive(void)
{
    uint32_t paint = colour_rgb(88, 94, 54);
    Picture image = noisy(paint, 411, 8, 0.08f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 412, 0.05f, 64);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // Distance to the nearest seam. Seams run at rows 0 and 128, but downwards at the
            // picture's side edge alone, so a panel is a full picture wide.
            int seam = std::min(std::min(y % 128, 127 - y % 128), std::min(x, MAP_SIZE - 1 - x));
            // Each pixel away from a seam costs 0.02. At the seam noise above 0.62 shows bare
            // metal, 10 pixels in it takes more than 0.82, and from 19 pixels on even noise of 1
            // is not enough.
            float wear = tile_noise(413, x, y, 32, 3) - seam * 0.02f;
            if (wear > 0.62f)
                picture_set(&image, x, y, colour_mix(colour_rgb(70, 68, 60), colour_rgb(120, 110, 90), wear - 0.62f));
        }
    for (int edge : {0, 128}) {
        picture_rect(&image, 0, edge, MAP_SIZE, edge + 2, colour_shade(paint, 0.5f));
        picture_rect(&image, 0, edge + 2, MAP_SIZE, edge + 3, colour_shade(paint, 1.3f));
        for (int x = 8; x < MAP_SIZE; x += 16)
            for (int side : {-7, 9})
                rivet(&image, (float)x, (float)((edge + side + MAP_SIZE) % MAP_SIZE), 2.6f, paint);
    }
    picture_rect(&image, 0, 0, 2, MAP_SIZE, colour_shade(paint, 0.5f));
    picture_rect(&image, 2, 0, 3, MAP_SIZE, colour_shade(paint, 1.3f));
    return image;
}

// Stacked sandbags, 64 x 32 pixels, each row offset by half a bag.
static Picture sandbag(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    Rng rng = rng_make(421);
    // One tone for each bag, drawn before painting, because the pixel loop comes back to the same
    // bag on each of its 32 rows.
    float tones[8][4];
    for (auto& row : tones)
        for (float& tone : row)
            tone = rng_range(&rng, 0.85f, 1.1f);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // The shift is wrapped before the bag is looked up, so a bag cut by the edge keeps one
            // tone. On row 40, x 240 gives 272, wrapped to 16, and x 0 gives 32; both belong to
            // bag 0.
            int row = y / 32, shifted = (x + (row % 2) * 32) % MAP_SIZE;
            float u = (shifted % 64 - 31.5f) / 32.5f, v = (y % 32 - 15.5f) / 16.5f;
            // The curve u^4 + |v|^3 = 1 is a rectangle with rounded corners. Halfway down the side
            // of a bag the sum is about 0.88, so neighbours touch; in the corner it is about 1.71
            // and the dark gap shows.
            float shape = u * u * u * u + fabsf(v * v * v);
            uint32_t colour = colour_rgb(44, 38, 28);
            if (shape < 1) {
                // Falls from near 1 in the middle of the bag to 0 at its outline, giving the
                // rounded shading. The test above keeps the root's argument positive.
                float bulge = sqrtf(1 - shape);
                float weave = 1 + 0.06f * ((x + y) % 2) - 0.03f * (x % 3 == 0);
                // v is negative in the upper half, so the last slope lightens the top of each bag
                // and darkens its underside.
                float tone = tones[row][shifted / 64] * (0.55f + 0.5f * bulge) * (1 - 0.15f * v) * weave;
                colour = colour_shade(colour_rgb(176, 158, 112), tone);
            }
            picture_set(&image, x, y, colour);
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 422, 0.1f, 32);
    return image;
}

// Blue-white ice: cloudy depths, white cracks and trapped bubbles.
static Picture ice(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float deep = tile_noise(431, x, y, 4, 4), frost = tile_noise(432, x, y, 32, 2);
            // Squaring keeps low noise pale and brings the blue in late: 0.3 gives a share of
            // about 0.13, 0.5 gives 0.35.
            uint32_t colour = colour_mix(colour_rgb(214, 232, 244), colour_rgb(130, 176, 214), deep * deep * 1.4f);
            picture_set(&image, x, y, colour_mix(colour, colour_rgb(240, 246, 250), frost * 0.3f));
        }
    Rng rng = rng_make(433);
    for (int i = 0; i < 12; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        float heading = rng_range(&rng, 0, 6.2831853f);
        for (int s = 0; s < 5; s++) {
            // The heading is changed, not drawn anew, so a crack bends by at most 0.7 radians at
            // each step instead of doubling back. Five steps of up to 22 pixels stay within the
            // reach of tiled_line.
            heading += rng_range(&rng, -0.7f, 0.7f);
            float length = rng_range(&rng, 8, 22);
            float nx = x + cosf(heading) * length, ny = y + sinf(heading) * length;
            // The blue line, moved down and right, goes first and the white one over it, so that
            // just a thin shadow shows beside the crack.
            tiled_line(&image, x + 0.8f, y + 0.8f, nx + 0.8f, ny + 0.8f, 1.0f,
                       colour_with_alpha(colour_rgb(90, 130, 170), 90));
            tiled_line(&image, x, y, nx, ny, 1.1f, colour_with_alpha(colour_rgb(255, 255, 255), 170));
            x = nx;
            y = ny;
        }
    }
    speckle(&image, 434, 120, colour_with_alpha(colour_rgb(250, 252, 255), 150), 1.3f);
    return image;
}

// Track bed ballast: packed angular stones about ten pixels across.
static Picture gravel(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            Cell cell = tile_cell(441, x, y, 24, 24);
            // Stretches the tone's range of 0.8 to 1.2 into 0 to 1, so stones run from grey to
            // brownish.
            float kind = (cell_tone(442, cell.id) - 0.8f) * 2.5f;
            uint32_t stone = colour_mix(colour_rgb(136, 136, 132), colour_rgb(158, 140, 114), kind);
            // Below 1.5 lies the dark gap. Above it the shade starts at 0.5 and climbs to 1 at a
            // border of 7.5, steeply at first because of the root: a border of 3 gives 0.75. That
            // makes a flat top with bevelled sides.
            float shade = cell.border < 1.5f ? 0.3f : 0.5f + 0.5f * sqrtf(fminf((cell.border - 1.5f) / 6, 1));
            picture_set(&image, x, y, colour_shade(stone, shade * cell_tone(443, cell.id)));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 444, 0.15f, 128);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 445, 0.1f, 8);
    return image;
}

// Suspended ceiling: acoustic tiles of 64 pixels, fissured, in a white metal grid.
static Picture ceiling(void)
{
    Picture image = noisy(colour_rgb(214, 212, 204), 451, 16, 0.04f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 452, 0.06f, 128);
    Rng rng = rng_make(453);
    for (int i = 0; i < 700; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        float ex = x + rng_range(&rng, -4, 4), ey = y + rng_range(&rng, -4, 4);
        tiled_line(&image, x, y, ex, ey, 0.9f, colour_with_alpha(colour_rgb(130, 128, 120), 90));
    }
    speckle(&image, 454, 500, colour_with_alpha(colour_rgb(110, 108, 100), 120), 0.7f);
    // The grid is drawn after the fissures and pits so that none of them run over the metal. Each
    // bar is 3 pixels of white and 1 pixel of shadow on its lower or right side.
    for (int edge = 0; edge < MAP_SIZE; edge += 64) {
        picture_rect(&image, 0, edge, MAP_SIZE, edge + 3, colour_rgb(236, 236, 232));
        picture_rect(&image, edge, 0, edge + 3, MAP_SIZE, colour_rgb(236, 236, 232));
        picture_rect(&image, 0, edge + 3, MAP_SIZE, edge + 4, colour_rgb(160, 158, 150));
        picture_rect(&image, edge + 3, 0, edge + 4, MAP_SIZE, colour_rgb(160, 158, 150));
    }
    return image;
}

// Yellow and black warning stripes at 45 degrees, 32 pixels wide, worn.
static Picture hazard(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float yellow = 0;
            // Four samples across the diagonal soften the stripe edges. The sums run in quarter
            // steps, so the period of 256 is 64 in x + y and fits the picture four times. At x + y
            // = 31 the samples are 125, 127, 129 and 131: two are yellow, giving 0.5.
            for (int sub = 0; sub < 4; sub++)
                yellow += ((x + y) * 4 + sub * 2 + 1) % 256 < 128 ? 0.25f : 0;
            uint32_t colour = colour_mix(colour_rgb(30, 28, 24), colour_rgb(232, 184, 24), yellow);
            float dirt = tile_noise(461, x, y, 8, 3);
            picture_set(&image, x, y, colour_mix(colour, colour_rgb(90, 80, 60), dirt > 0.55f ? dirt - 0.55f : 0));
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 462, 0.12f, 64);
    Rng rng = rng_make(463);
    for (int i = 0; i < 40; i++) {
        float x = rng_unit(&rng) * MAP_SIZE, y = rng_unit(&rng) * MAP_SIZE;
        float ex = x + rng_range(&rng, -20, 20), ey = y + rng_range(&rng, -6, 6);
        tiled_line(&image, x, y, ex, ey, 1, colour_with_alpha(colour_rgb(150, 140, 120), 120));
    }
    return image;
}

// Rusted steel plates of 128 pixels, riveted round the edge, streaked below the
// rivets.
static Picture rust(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float a = tile_noise(471, x, y, 8, 4), b = tile_noise(472, x, y, 32, 2);
            uint32_t colour = colour_mix(colour_rgb(96, 52, 32), colour_rgb(168, 88, 42), a);
            colour = colour_mix(colour, colour_rgb(70, 56, 48), b > 0.65f ? (b - 0.65f) * 2.5f : 0);
            picture_set(&image, x, y, colour);
        }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 473, 0.2f, 128);
    speckle(&image, 474, 260, colour_with_alpha(colour_rgb(200, 120, 60), 110), 1.5f);
    speckle(&image, 475, 220, colour_with_alpha(colour_rgb(50, 30, 20), 150), 1.0f);
    uint32_t plate = colour_rgb(130, 70, 38);
    for (int edge : {0, 128}) {
        picture_rect(&image, 0, edge, MAP_SIZE, edge + 2, colour_rgb(44, 26, 18));
        picture_rect(&image, edge, 0, edge + 2, MAP_SIZE, colour_rgb(44, 26, 18));
        // Each step sets one rivet below the horizontal seam and one to the right of the vertical
        // seam, 24 pixels apart. Streaks are drawn below the first kind alone.
        for (int along = 8; along < MAP_SIZE; along += 24) {
            float x = (float)along, y = edge + 7.0f;
            // Rust runs down from the rivet heads, fading as it goes.
            for (int run = 0; run < 3; run++)
                picture_line(&image, x, y + run * 14, x + 0.4f, y + run * 14 + 14, 3.0f - run * 0.6f,
                             colour_with_alpha(colour_rgb(64, 32, 18), 60 - run * 18));
            // The rivet comes after its streak, so the head covers the point where the streak
            // begins.
            rivet(&image, x, y, 2.5f, plate);
            rivet(&image, edge + 7.0f, (float)along, 2.5f, plate);
        }
    }
    return image;
}

// Old dark red-brown brick, sooted and chipped.
static Picture brick_dark(void)
{
    Picture image = noisy(colour_rgb(78, 72, 66), 481, 16, 0.15f);
    brick_courses(&image, 482, colour_rgb(104, 48, 36), 0.75f, 1.15f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 483, 0.2f, 32);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 484, 0.12f, 128);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            float soot = tile_noise(485, x, y, 4, 3);
            // Soot goes over bricks and joints alike. Squaring confines it to patches: noise of 0
            // gives a shade of 1.15, 0.5 gives about 0.98 and 1 gives 0.45.
            picture_set(&image, x, y, colour_shade(picture_get(image, x, y), 1.15f - 0.7f * soot * soot));
        }
    Rng rng = rng_make(486);
    for (int i = 0; i < 60; i++) {
        // Chips bite into the brick edges along the bed joints.
        float x = rng_unit(&rng) * MAP_SIZE;
        // Picks one of the eight courses and then its upper or lower brick edge. Bricks cover rows
        // 2 to 29 of their 32, so 2.5 and 29.5 lie on those edges, and the mortar-like colour
        // makes the brick look broken there.
        float y = (int)(rng_unit(&rng) * 8) * 32 + (rng_unit(&rng) < 0.5f ? 2.5f : 29.5f);
        float rx = rng_range(&rng, 2, 5), ry = rng_range(&rng, 1, 2.2f);
        tiled_ellipse(&image, x, y, rx, ry, colour_with_alpha(colour_rgb(66, 58, 52), 170));
    }
    return image;
}

// A rough grey rubble wall: irregular stones in dark mortar.
static Picture stone(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            Cell cell = tile_cell(491, x, y, 5, 7);
            float rough = tile_noise(492, x, y, 32, 3), fine = tile_noise(493, x, y, 128, 1);
            // The mortar limit varies from 2.5 to 5.5 with the noise, which roughens the outline
            // of the stones. These pixels are finished here and skip the stone shading.
            if (cell.border < 2.5f + 3 * rough) {
                picture_set(&image, x, y, colour_shade(colour_rgb(58, 56, 52), 0.8f + 0.4f * fine));
                continue;
            }
            float tone = cell_tone(494, cell.id);
            float kind = cell_tone(495, cell.id) - 0.8f;
            uint32_t colour = colour_mix(colour_rgb(128, 128, 124), colour_rgb(126, 118, 104), kind);
            // Stones darken towards the mortar: the factor is 0.86 at a border of 7 and reaches 1
            // at 14.
            float bevel = 0.72f + 0.28f * fminf(cell.border / 14, 1);
            picture_set(&image, x, y, colour_shade(colour, tone * bevel * (0.8f + 0.25f * rough + 0.15f * fine)));
        }
    return image;
}

// Linoleum in 64-pixel squares of two close greens, marbled and flecked.
static Picture lino(void)
{
    Picture image = picture_make(MAP_SIZE, MAP_SIZE, 0);
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            // Four squares fit across the picture, an even number, so the two greens also
            // alternate across its edges.
            bool dark = (x / 64 + y / 64) % 2;
            uint32_t colour = dark ? colour_rgb(170, 182, 166) : colour_rgb(194, 202, 186);
            float marbling = sinf((x + y) * 0.08f + 8 * tile_noise(501, x, y, 8, 3));
            picture_set(&image, x, y, colour_shade(colour, 1 + 0.04f * marbling));
            // The joint pixel is written a second time from the plain colour, so the marbling does
            // not show in the dark line.
            if (x % 64 == 0 || y % 64 == 0)
                picture_set(&image, x, y, colour_shade(colour, 0.8f));
        }
    speckle(&image, 502, 700, colour_with_alpha(colour_rgb(110, 120, 104), 120), 0.8f);
    speckle(&image, 503, 500, colour_with_alpha(colour_rgb(236, 240, 230), 120), 0.8f);
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 504, 0.03f, 16);
    return image;
}

// Office wallpaper: pale stripes 32 pixels apart with a faint diamond between them.
static Picture wallpaper(void)
{
    Picture image = noisy(colour_rgb(214, 206, 186), 511, 8, 0.03f);
    for (int x = 0; x < MAP_SIZE; x += 32) {
        picture_rect(&image, x, 0, x + 12, MAP_SIZE, colour_with_alpha(colour_rgb(190, 180, 158), 70));
        picture_rect(&image, x + 14, 0, x + 15, MAP_SIZE, colour_with_alpha(colour_rgb(170, 160, 140), 90));
        picture_rect(&image, x + 29, 0, x + 30, MAP_SIZE, colour_with_alpha(colour_rgb(170, 160, 140), 90));
        // Odd columns start 16 pixels lower, which staggers the diamonds. The last centre in a
        // column is at row 232 or 248, and with a half height of 5 no diamond crosses the bottom
        // edge.
        for (int y = (x / 32) % 2 * 16; y < MAP_SIZE; y += 32) {
            float cx = x + 22.0f, cy = y + 8.0f;
            float diamond[] = {cx, cy - 5, cx + 3.5f, cy, cx, cy + 5, cx - 3.5f, cy};
            picture_polygon(&image, diamond, 4, colour_with_alpha(colour_rgb(176, 164, 140), 90));
        }
    }
    picture_grain(&image, 0, 0, MAP_SIZE, MAP_SIZE, 512, 0.04f, 128);
    return image;
}

// A sky band: the top row is the zenith, 81.8% down the horizon, the bottom row 20
// degrees below it. Noise repeats across the left and right edges.
struct SkyLook {
    // The tables in world_textures_write fill these fields by position, so a change of order here
    // must be made there too.
    uint32_t zenith, horizon, below, cloud;
    float cloud_cover;      // 0 clear to 1 overcast
    int stars;
    // Centre and radius in pixels of the 512 x 256 picture. A size of 0 leaves the disc out, and
    // then the position and colour are not used.
    float sun_x, sun_y, sun_size;
    uint32_t sun;
};

static void sky_write(const char* path, const SkyLook& look, uint32_t seed)
{
    const int width = 512, height = 256;
    // The picture spans 110 degrees, 90 above the horizon and 20 below, and 90 / 110 is 0.818.
    const float horizon = 0.818f;
    Picture image = picture_make(width, height, 0);
    for (int y = 0; y < height; y++) {
        float v = (y + 0.5f) / height;
        // The power holds the zenith colour for longer: halfway down to the horizon the mix is
        // about 0.33, not 0.5. Below the horizon it is linear.
        uint32_t colour = v < horizon ? colour_mix(look.zenith, look.horizon, powf(v / horizon, 1.6f))
                                      : colour_mix(look.horizon, look.below, (v - horizon) / (1 - horizon));
        for (int x = 0; x < width; x++)
            picture_set(&image, x, y, colour);
    }
    Rng rng = rng_make(seed);
    for (int i = 0; i < look.stars; i++) {
        // Stars end at row 179, well above the horizon near row 209. They are painted before the
        // sun and the clouds so that both can cover them.
        float x = rng_unit(&rng) * width, y = rng_unit(&rng) * height * 0.7f;
        picture_disc(&image, x, y, rng_range(&rng, 0.4f, 1.1f), colour_with_alpha(colour_rgb(255, 255, 240), 230));
    }
    if (look.sun_size > 0) {
        // The rings go from large to small. The faint ones, of alpha 30, pile up towards the
        // middle into a glow six radii wide, and the last, ring 1, is the solid disc. The other
        // order would veil the disc with its own glow.
        for (int ring = 6; ring >= 1; ring--)
            picture_disc(&image, look.sun_x, look.sun_y, look.sun_size * ring,
                         colour_with_alpha(look.sun, ring == 1 ? 255 : 30));
    }
    // Clouds lie on a plane overhead: towards the horizon they are further away, so
    // they flatten and crowd together.
    for (int y = 0; y < (int)(height * horizon); y++) {
        // The angle above the horizon falls from nearly 90 degrees at the top row towards 0. The
        // floor of 0.03 radians bounds the division on the next line, so the distance stops at
        // about 33.
        float elevation = fmaxf(1.5707963f * (1 - (y + 0.5f) / (height * horizon)), 0.03f);
        float distance = cosf(elevation) / sinf(elevation);
        for (int x = 0; x < width; x++) {
            // The clouds use seed + 1, apart from the stars. Across, 512 / 64 is 8 cells and also
            // the period, so the sides join; downwards the noise follows the distance, which
            // changes ever faster near the horizon.
            float n = noise_fbm(seed + 1, x / 64.0f, distance * 2.5f, width / 64, 4);
            // Cloud begins where the noise passes 1 - cloud_cover and is full 0.25 later. A cover
            // of 0.45 starts at 0.55 and is full at 0.8, while 0.9 starts at 0.1 and hides most of
            // the sky.
            float cover = (n - (1 - look.cloud_cover)) / 0.25f;
            // Clouds straight overhead get at most 0.3 of their colour. The limit rises with
            // distance and reaches 1 at about 2.3, some 23 degrees above the horizon.
            if (cover > 0)
                picture_blend(&image, x, y, look.cloud, fminf(cover, 1) * fminf(1, 0.3f + distance * 0.3f));
        }
    }
    bmp_write(path, image);
}

void world_textures_write(void)
{
    // The paths are relative, so the program has to run from the folder that holds texture and
    // sky. The file names are what maps refer to; renaming one here breaks the maps that use it.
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
    // The glass picture has translucent pixels, with an alpha of 90 in its base, and is the one
    // that goes through dds_write.
    dds_write("texture/glass.dds", glass());
    bmp_write("texture/crate.bmp", crate());
    bmp_write("texture/tile_white.bmp", tile_white());
    bmp_write("texture/carpet.bmp", carpet());
    bmp_write("texture/plaster.bmp", plaster());
    bmp_write("texture/parquet.bmp", parquet());
    bmp_write("texture/corrugated.bmp", corrugated());
    bmp_write("texture/sandstone.bmp", sandstone());
    bmp_write("texture/marble.bmp", marble());
    bmp_write("texture/dirt.bmp", dirt());
    bmp_write("texture/hedge.bmp", hedge());
    bmp_write("texture/olive.bmp", olive());
    bmp_write("texture/sandbag.bmp", sandbag());
    bmp_write("texture/ice.bmp", ice());
    bmp_write("texture/gravel.bmp", gravel());
    bmp_write("texture/ceiling.bmp", ceiling());
    bmp_write("texture/hazard.bmp", hazard());
    bmp_write("texture/rust.bmp", rust());
    bmp_write("texture/brick_dark.bmp", brick_dark());
    bmp_write("texture/stone.bmp", stone());
    bmp_write("texture/lino.bmp", lino());
    bmp_write("texture/wallpaper.bmp", wallpaper());

    // The last five zeros are the star count, the disc's position and size, and its colour: no
    // stars are drawn and the disc is skipped.
    SkyLook day = {colour_rgb(40, 90, 170), colour_rgb(170, 200, 215), colour_rgb(60, 90, 80),
                   colour_rgb(250, 250, 250), 0.45f, 0, 0, 0, 0, 0};
    SkyLook overcast = {colour_rgb(40, 40, 46), colour_rgb(70, 70, 76), colour_rgb(25, 25, 30),
                        colour_rgb(95, 95, 102), 0.9f, 0, 0, 0, 0, 0};
    // Here the disc is a pale one of radius 9 near the top, with a glow of 54 pixels that is cut
    // off by the upper edge, among 400 stars.
    SkyLook night = {colour_rgb(2, 4, 12), colour_rgb(16, 30, 46), colour_rgb(10, 20, 30),
                     colour_rgb(30, 40, 56), 0.25f, 400, 380, 50, 9, colour_rgb(240, 240, 220)};
    SkyLook blood = {colour_rgb(30, 4, 6), colour_rgb(150, 40, 20), colour_rgb(30, 10, 10),
                     colour_rgb(80, 20, 16), 0.5f, 40, 0, 0, 0, 0};
    // The disc's centre at row 196 is just above the horizon near row 209, so the lower part of
    // its glow falls below the horizon.
    SkyLook sunset = {colour_rgb(50, 60, 110), colour_rgb(250, 150, 70), colour_rgb(90, 55, 40),
                      colour_rgb(200, 110, 90), 0.4f, 0, 128, 196, 10, colour_rgb(255, 230, 150)};
    sky_write("sky/sky1.bmp", day, 311);
    sky_write("sky/sky2.bmp", overcast, 312);
    sky_write("sky/sky3.bmp", night, 313);
    sky_write("sky/sky4.bmp", blood, 314);
    sky_write("sky/sky5.bmp", sunset, 315);
}
