// The person textures, painted from content/people.txt onto the person layout. The
// clothes, the face and the kind of person (soldier, police, civilian, office worker,
// woman, zombie, robot) must read at a glance from a few metres away, so the
// painting is bold: large shapes, strong contrast, a little grain.
#include <string.h>

#include "tools/content/content.h"
#include "tools/content/content_file.h"
#include "tools/content/font.h"
#include "tools/content/picture.h"
#include "tools/content/person_layout.h"

// Turns each row of people.txt into one painted person texture and writes it as a bitmap.
// people_textures_write parses a row into a PersonLook, then hands that look and one picture to a
// painting function per body part. Those functions fetch a Painter for each named area, so shapes
// are given as fractions and scaled to pixels in one place. Painting is layered: an opaque base
// fill comes first, then grain and details, so the order of calls within an area decides what
// stays visible. An optional colour of 0 means absent and switches its detail off or selects a
// fallback. Random detail comes from the row's seed plus a small offset per call.
enum PersonStyle { ST_SOLDIER, ST_POLICE, ST_GUARD, ST_CIVILIAN, ST_OFFICE, ST_WOMAN, ST_ZOMBIE, ST_ROBOT,
                   ST_MILITIA, ST_COUNT };
// Indexed by PersonStyle, so the order must match the enum. A style added there without a name
// here leaves a null entry, which the comparison in person_look can't take.
static const char* const style_names[ST_COUNT] = {"soldier", "police", "guard", "civilian", "office",
                                                  "woman", "zombie", "robot", "militia"};

// One row of content/people.txt. Optional colours are 0 when absent.
struct PersonLook {
    // A PersonStyle value; -1 only while person_look is still searching for the name.
    int style;
    // Required colours, except that hair is 0 when bald is set.
    uint32_t skin, hair, top, bottom, shoes;
    bool bald, short_sleeves;
    // Since 0 means absent, a colour whose packed value is 0 can't be asked for here. person_look
    // fills in defaults for badge, for a robot's eyes and for a militia's gear, so those are used
    // without a test.
    uint32_t camo, camo2, gear, headgear, visor, mask, shirt, tie, print, stripes, glasses, beard, badge,
        blood, eyes, skirt, gloves, scarf;
    std::string lettering;
    // Base for all noise and random draws of this person. Callers add a different small number for
    // each area so that grain and splashes don't repeat from one area to the next.
    uint32_t seed;
};

// Painting inside one area with coordinates as fractions of it.
struct Painter {
    // Borrowed, so the picture must outlive the Painter.
    Picture* image;
    // In pixels; x1 and y1 are one past the last column and row, as the loops in paint_camo show.
    PersonAreaRect r;
};

// Copies the area's rectangle out of the layout table, so a Painter can be passed around by value.
static Painter painter(Picture* image, PersonArea which)
{
    return Painter{image, person_areas[which]};
}

// Maps 0 to the left edge and 1 to the right: with x0 = 100 and x1 = 200, 0.25 gives 125. Nothing
// is clamped, so a fraction outside 0..1 addresses pixels outside the area.
static float px(const Painter& p, float fx) { return p.r.x0 + fx * (p.r.x1 - p.r.x0); }
static float py(const Painter& p, float fy) { return p.r.y0 + fy * (p.r.y1 - p.r.y0); }

// Corners are rounded to whole pixels by adding 0.5 and truncating, so two rectangles that share a
// fraction also share the same pixel edge.
static void paint_rect(const Painter& p, float x0, float y0, float x1, float y1, uint32_t colour)
{
    picture_rect(p.image, (int)(px(p, x0) + 0.5f), (int)(py(p, y0) + 0.5f), (int)(px(p, x1) + 0.5f),
               (int)(py(p, y1) + 0.5f), colour);
}

// The radii scale separately with the area's width and height, so equal rx and ry give a circle
// only in a square area.
static void paint_ellipse(const Painter& p, float cx, float cy, float rx, float ry, uint32_t colour)
{
    picture_ellipse(p.image, px(p, cx), py(p, cy), rx * (p.r.x1 - p.r.x0), ry * (p.r.y1 - p.r.y0), colour);
}

// Only the end points are fractions. The width is passed on unscaled, so a line is equally thick
// in a small area and a large one.
static void paint_line(const Painter& p, float x0, float y0, float x1, float y1, float width, uint32_t colour)
{
    picture_line(p.image, px(p, x0), py(p, y0), px(p, x1), py(p, y1), width, colour);
}

// Takes x, y pairs. The buffer holds 32 floats, so a caller may give at most 16 points; the
// longest outline here has 9.
static void paint_polygon(const Painter& p, std::initializer_list<float> fractions, uint32_t colour)
{
    float xy[32];
    int n = 0;
    for (float f : fractions) {
        // Even positions are x and odd ones y. Dividing n by 2 afterwards gives the number of
        // points.
        xy[n] = n % 2 ? py(p, f) : px(p, f);
        n++;
    }
    picture_polygon(p.image, xy, n / 2, colour);
}

// Works on the whole area, not on the last shape, so a detail that should stay flat has to be
// painted after the grain.
static void paint_grain(const Painter& p, uint32_t seed, float amount, int cells)
{
    picture_grain(p.image, p.r.x0, p.r.y0, p.r.x1, p.r.y1, seed, amount, cells);
}

// Blotches of the two camouflage colours over an area, from tileable noise.
static void paint_camo(const Painter& p, const PersonLook& look, uint32_t seed)
{
    for (int y = p.r.y0; y < p.r.y1; y++)
        for (int x = p.r.x0; x < p.r.x1; x++) {
            // Noise is sampled at picture pixels, and the divisors 18 and 14 set the blotch size:
            // a larger one gives broader blotches. The second field uses another seed so that its
            // blotches fall elsewhere.
            float a = noise_fbm(look.seed + seed, x / 18.0f, y / 18.0f, 64, 2);
            float b = noise_fbm(look.seed + seed + 7, x / 14.0f, y / 14.0f, 64, 2);
            // The first colour wins where both fields are high, and pixels below both thresholds
            // keep the base colour. Without camo2 the second colour is derived from the first, so
            // one camo option is enough for a two-tone pattern.
            if (a > 0.58f)
                picture_set(p.image, x, y, look.camo);
            else if (b > 0.62f)
                picture_set(p.image, x, y, look.camo2 ? look.camo2 : colour_shade(look.camo, 1.4f));
        }
}

// Clothes: the base colour, camouflage for uniforms that have it, then cloth grain.
static void paint_cloth(const Painter& p, const PersonLook& look, uint32_t colour, uint32_t seed)
{
    // This opaque fill wipes the area, so paint_cloth has to come before any detail in the same
    // area.
    paint_rect(p, 0, 0, 1, 1, colour);
    if (look.camo)
        paint_camo(p, look, seed);
    // Robots get panel seams in place of cloth: three across, at 0.25, 0.5 and 0.75, and one down
    // the middle. They go on after the light grain, and the return skips the cloth grain below.
    if (look.style == ST_ROBOT) {
        paint_grain(p, look.seed + seed, 0.05f, 8);
        for (float f = 0.25f; f < 1; f += 0.25f)
            paint_line(p, 0, f, 1, f, 1.2f, colour_shade(colour, 0.55f));
        paint_line(p, 0.5f, 0, 0.5f, 1, 1.2f, colour_shade(colour, 0.55f));
        return;
    }
    // Zombie clothes get more than twice the usual grain, 0.3 against 0.12, to look filthy.
    paint_grain(p, look.seed + seed, look.style == ST_ZOMBIE ? 0.3f : 0.12f, 32);
}

// Each splash is one large ellipse and four droplets. Does nothing for a look without a blood
// colour, so callers needn't check.
static void paint_blood(const Painter& p, const PersonLook& look, uint32_t seed, int splashes)
{
    if (!look.blood)
        return;
    // Restarted from the row's seed on each call, so the splashes depend on the row and the
    // offset, not on what was painted before.
    Rng rng = rng_make(look.seed + seed);
    for (int i = 0; i < splashes; i++) {
        float cx = rng_unit(&rng), cy = rng_unit(&rng), size = rng_range(&rng, 0.05f, 0.14f);
        paint_ellipse(p, cx, cy, size, size * rng_range(&rng, 0.6f, 1.2f), colour_with_alpha(look.blood, 220));
        // The vertical offset runs from -0.1 to 0.25, so droplets tend to fall below the splash,
        // as if running down.
        for (int d = 0; d < 4; d++)
            paint_ellipse(p, cx + rng_range(&rng, -0.2f, 0.2f), cy + rng_range(&rng, -0.1f, 0.25f), 0.02f,
                          0.03f, colour_with_alpha(look.blood, 200));
    }
}

// Rips in zombie clothes showing grey skin.
static void paint_rips(const Painter& p, const PersonLook& look, uint32_t seed, int rips)
{
    // Unlike paint_blood this has no colour that switches it off; the callers test for the zombie
    // style.
    Rng rng = rng_make(look.seed + seed);
    for (int i = 0; i < rips; i++) {
        float cx = rng_range(&rng, 0.1f, 0.9f), cy = rng_range(&rng, 0.1f, 0.9f);
        float w = rng_range(&rng, 0.06f, 0.16f), h = rng_range(&rng, 0.05f, 0.12f);
        // A jagged six-point outline reaching w to either side and h above and below the centre:
        // with cx = 0.5 and w = 0.1 it spans 0.4 to 0.6. The skin is darkened to 0.85 so the hole
        // looks recessed.
        paint_polygon(p, {cx - w, cy, cx - w * 0.3f, cy - h, cx + w * 0.2f, cy - h * 0.4f, cx + w, cy - h * 0.8f,
                          cx + w * 0.6f, cy + h, cx - w * 0.2f, cy + h * 0.5f},
                      colour_shade(look.skin, 0.85f));
    }
}

// Gives the head sides and the neck the mask's colour when there is one, so the mask continues
// round the head from the face.
static uint32_t skin_or_mask(const PersonLook& look)
{
    return look.mask ? look.mask : look.skin;
}

// Builds the face from the skin outwards. Robots leave early with a face of their own, and masked
// people leave after the eyes.
static void paint_face(Picture* image, const PersonLook& look)
{
    Painter p = painter(image, PA_FACE);
    uint32_t skin = look.skin;
    paint_rect(p, 0, 0, 1, 1, skin);
    paint_grain(p, look.seed + 1, 0.06f, 16);
    // Shade the cheeks and chin a little for depth.
    paint_rect(p, 0, 0, 0.08f, 1, colour_with_alpha(colour_shade(skin, 0.75f), 120));
    paint_rect(p, 0.92f, 0, 1, 1, colour_with_alpha(colour_shade(skin, 0.75f), 120));
    paint_rect(p, 0.1f, 0.9f, 0.9f, 1, colour_with_alpha(colour_shade(skin, 0.8f), 120));
    if (look.style == ST_ROBOT) {
        // Covers the skin painted above, so a robot's face is made from its top colour.
        paint_rect(p, 0, 0, 1, 1, look.top);
        paint_grain(p, look.seed + 2, 0.06f, 8);
        paint_rect(p, 0.08f, 0.34f, 0.92f, 0.56f, colour_rgb(20, 20, 24));
        paint_rect(p, 0.16f, 0.4f, 0.42f, 0.5f, look.eyes);
        paint_rect(p, 0.58f, 0.4f, 0.84f, 0.5f, look.eyes);
        // Five bars, at 0.3 to 0.7. The limit of 0.75 lies between two steps, so rounding in the
        // float sum can't add or drop a bar.
        for (float f = 0.3f; f < 0.75f; f += 0.1f)
            paint_line(p, f, 0.7f, f, 0.86f, 2, colour_rgb(30, 30, 34));
        paint_line(p, 0, 0.2f, 1, 0.2f, 1.5f, colour_shade(look.top, 0.5f));
        return;
    }
    if (!look.bald && !look.mask) {
        // Hair line with a little unevenness.
        paint_polygon(p, {0, 0, 1, 0, 1, 0.3f, 0.85f, 0.24f, 0.65f, 0.2f, 0.45f, 0.22f, 0.25f, 0.19f, 0.08f, 0.25f,
                          0, 0.32f},
                      look.hair);
    }
    // A bald look has no hair colour, only 0, so its brows are derived from the skin.
    uint32_t brow = look.bald ? colour_shade(skin, 0.55f) : colour_shade(look.hair, 0.9f);
    // Covers the whole face, then reopens a strip of skin from 0.36 to 0.56. The eyes, centred at
    // 0.47 with a height radius of 0.05, span 0.42 to 0.52 and so fit inside; moving them means
    // moving the strip.
    if (look.mask) {
        paint_rect(p, 0, 0, 1, 1, look.mask);
        paint_grain(p, look.seed + 3, 0.12f, 16);
        paint_rect(p, 0.1f, 0.36f, 0.9f, 0.56f, skin);
    }
    paint_line(p, 0.18f, 0.38f, 0.42f, 0.37f, 3, brow);
    paint_line(p, 0.58f, 0.37f, 0.82f, 0.38f, 3, brow);
    uint32_t white = look.style == ST_ZOMBIE ? colour_rgb(200, 190, 120) : colour_rgb(235, 235, 230);
    uint32_t iris = look.eyes ? look.eyes : colour_rgb(50, 36, 24);
    // Dark sockets go under the eyeballs and are larger, 0.15 by 0.09 against 0.1 by 0.05, so a
    // dark ring stays visible round each eye.
    if (look.style == ST_ZOMBIE) {
        paint_ellipse(p, 0.3f, 0.47f, 0.15f, 0.09f, colour_with_alpha(colour_rgb(30, 20, 20), 200));
        paint_ellipse(p, 0.7f, 0.47f, 0.15f, 0.09f, colour_with_alpha(colour_rgb(30, 20, 20), 200));
    }
    // White, iris and pupil are stacked from largest to smallest. Zombies get no pupil, which
    // leaves the stare blank.
    for (float cx : {0.3f, 0.7f}) {
        paint_ellipse(p, cx, 0.47f, 0.1f, 0.05f, white);
        paint_ellipse(p, cx, 0.47f, 0.045f, 0.045f, iris);
        if (look.style != ST_ZOMBIE)
            paint_ellipse(p, cx, 0.47f, 0.02f, 0.02f, colour_rgb(10, 10, 10));
    }
    // The lenses go over the finished eyes and span 0.14 to 0.46 on one side, covering the eye at
    // 0.2 to 0.4. An alpha of 230 leaves only a trace of it showing.
    if (look.glasses) {
        paint_rect(p, 0.14f, 0.4f, 0.46f, 0.55f, colour_with_alpha(look.glasses, 230));
        paint_rect(p, 0.54f, 0.4f, 0.86f, 0.55f, colour_with_alpha(look.glasses, 230));
        paint_line(p, 0.46f, 0.45f, 0.54f, 0.45f, 2, look.glasses);
    }
    // Nose, beard and mouth would otherwise be drawn on top of the mask.
    if (look.mask)
        return;
    paint_line(p, 0.5f, 0.5f, 0.46f, 0.64f, 2.5f, colour_shade(skin, 0.7f));
    paint_line(p, 0.46f, 0.65f, 0.55f, 0.65f, 2, colour_shade(skin, 0.75f));
    // The beard comes before the mouth because its outline covers the mouth's height of 0.79; in
    // the other order the lips would vanish.
    if (look.beard) {
        paint_polygon(p, {0, 0.55f, 0.2f, 0.72f, 0.8f, 0.72f, 1, 0.55f, 1, 1, 0, 1}, colour_with_alpha(look.beard, 235));
        paint_grain(p, look.seed + 4, 0.2f, 32);
    }
    if (look.style == ST_ZOMBIE) {
        paint_ellipse(p, 0.5f, 0.79f, 0.2f, 0.07f, colour_rgb(40, 10, 10));
        // Five teeth, starting at 0.36 and ending with the one at 0.64, laid over the upper part
        // of the dark mouth.
        for (float f = 0.36f; f < 0.66f; f += 0.07f)
            paint_rect(p, f, 0.74f, f + 0.04f, 0.78f, colour_rgb(200, 190, 150));
        paint_blood(p, look, 5, 3);
    } else {
        uint32_t lips = look.style == ST_WOMAN ? colour_rgb(190, 40, 60) : colour_shade(skin, 0.6f);
        paint_line(p, 0.36f, 0.79f, 0.64f, 0.79f, look.style == ST_WOMAN ? 4.0f : 2.5f, lips);
    }
}

// Covers the side, back and top of the head. In the side area small x is the back of the head,
// which is why the bald fringe and the longest hair sit there.
static void paint_head_sides(Picture* image, const PersonLook& look)
{
    Painter side = painter(image, PA_HEAD_SIDE), back = painter(image, PA_HEAD_BACK),
            top = painter(image, PA_HEAD_TOP);
    // A robot takes its top colour here even if the row names a mask.
    uint32_t skin = look.style == ST_ROBOT ? look.top : skin_or_mask(look);
    for (const Painter* p : {&side, &back, &top}) {
        paint_rect(*p, 0, 0, 1, 1, skin);
        paint_grain(*p, look.seed + 10, look.style == ST_ROBOT ? 0.05f : 0.08f, 16);
    }
    if (look.style == ST_ROBOT) {
        paint_ellipse(side, 0.55f, 0.5f, 0.18f, 0.18f, colour_shade(look.top, 0.6f));
        paint_ellipse(side, 0.55f, 0.5f, 0.08f, 0.08f, look.eyes);
        paint_line(back, 0.5f, 0, 0.5f, 1, 2, colour_shade(look.top, 0.5f));
        paint_rect(top, 0.4f, 0.2f, 0.6f, 0.8f, colour_shade(look.top, 0.7f));
        return;
    }
    // The ear goes on before the hair, whose outline steps up to 0.3 above it and so leaves most
    // of it free.
    if (!look.mask)
        paint_ellipse(side, 0.55f, 0.5f, 0.1f, 0.14f, colour_shade(skin, 0.78f));
    uint32_t hair = look.mask ? look.mask : look.hair;
    if (look.bald && !look.mask) {
        // A fringe of hair round the back of a bald head.
        paint_rect(side, 0, 0.45f, 0.32f, 0.7f, colour_shade(skin, 0.6f));
        paint_rect(back, 0, 0.45f, 1, 0.72f, colour_shade(skin, 0.6f));
        paint_ellipse(top, 0.45f, 0.4f, 0.25f, 0.2f, colour_with_alpha(colour_rgb(255, 255, 255), 50));
        return;
    }
    if (!look.mask) {
        paint_polygon(side, {0, 0, 1, 0, 1, 0.25f, 0.7f, 0.3f, 0.66f, 0.5f, 0.6f, 0.3f, 0.35f, 0.3f, 0.32f, 0.8f, 0, 0.85f},
                      hair);
        // A woman's hair runs to the bottom of the back; for the others the lowest fifth stays
        // skin.
        paint_rect(back, 0, 0, 1, look.style == ST_WOMAN ? 1.0f : 0.8f, hair);
        paint_rect(top, 0, 0, 1, 1, hair);
        for (const Painter* p : {&side, &back, &top})
            paint_grain(*p, look.seed + 11, 0.18f, 32);
    }
}

// Lays cloth on chest, back and sides, adds the details of the style, and finishes with scarf and
// lettering, which go over them.
static void paint_torso(Picture* image, const PersonLook& look)
{
    Painter chest = painter(image, PA_CHEST), back = painter(image, PA_BACK), side = painter(image, PA_TORSO_SIDE);
    paint_cloth(chest, look, look.top, 20);
    paint_cloth(back, look, look.top, 21);
    paint_cloth(side, look, look.top, 22);
    uint32_t dark = colour_shade(look.top, 0.6f);
    switch (look.style) {
    case ST_SOLDIER:
        // The vest and pouches need a gear colour; the straps and the centre line below are drawn
        // either way and fall back to the top colour.
        if (look.gear) {
            paint_rect(chest, 0.12f, 0.18f, 0.88f, 0.92f, look.gear);
            paint_grain(chest, look.seed + 23, 0.15f, 32);
            // Three pouches, at 0.16, 0.4 and 0.64. Each is 0.2 wide, which leaves gaps of 0.04
            // and ends at 0.84, inside the vest's edge at 0.88. The darker flap has to follow the
            // pouch it lies on.
            for (float x = 0.16f; x < 0.8f; x += 0.24f) {
                paint_rect(chest, x, 0.6f, x + 0.2f, 0.86f, colour_shade(look.gear, 0.8f));
                paint_rect(chest, x, 0.6f, x + 0.2f, 0.65f, colour_shade(look.gear, 0.6f));
            }
            paint_rect(back, 0.12f, 0.12f, 0.88f, 0.92f, look.gear);
            paint_grain(back, look.seed + 24, 0.15f, 32);
        }
        paint_line(chest, 0.2f, 0, 0.2f, 0.2f, 6, colour_shade(look.gear ? look.gear : look.top, 0.7f));
        paint_line(chest, 0.8f, 0, 0.8f, 0.2f, 6, colour_shade(look.gear ? look.gear : look.top, 0.7f));
        paint_line(chest, 0.5f, 0.18f, 0.5f, 0.95f, 1.5f, colour_shade(look.gear ? look.gear : look.top, 0.5f));
        break;
    case ST_POLICE:
    case ST_GUARD:
        for (float x : {0.14f, 0.6f}) {
            paint_rect(chest, x, 0.25f, x + 0.26f, 0.45f, colour_shade(look.top, 0.85f));
            paint_rect(chest, x, 0.25f, x + 0.26f, 0.3f, dark);
        }
        paint_line(chest, 0.5f, 0.05f, 0.5f, 1, 2, dark);
        // Painted after the button line so that the tie hides it.
        if (look.tie)
            paint_polygon(chest, {0.46f, 0, 0.54f, 0, 0.56f, 0.55f, 0.5f, 0.62f, 0.44f, 0.55f}, look.tie);
        paint_polygon(chest, {0.62f, 0.12f, 0.74f, 0.1f, 0.76f, 0.2f, 0.68f, 0.26f, 0.6f, 0.2f}, look.badge);
        paint_rect(side, 0, 0.1f, 1, 0.2f, colour_shade(look.top, 0.8f));
        break;
    case ST_OFFICE: {
        uint32_t shirt = look.shirt ? look.shirt : colour_rgb(235, 235, 235);
        // The shirt is a triangle with its point at 0.5, 0.6. The two dark lapel lines below
        // retrace its slanted sides, so all three must change together.
        paint_polygon(chest, {0.3f, 0, 0.7f, 0, 0.5f, 0.6f}, shirt);
        if (look.tie)
            paint_polygon(chest, {0.47f, 0.03f, 0.53f, 0.03f, 0.55f, 0.5f, 0.5f, 0.58f, 0.45f, 0.5f}, look.tie);
        paint_line(chest, 0.3f, 0, 0.5f, 0.6f, 2, dark);
        paint_line(chest, 0.7f, 0, 0.5f, 0.6f, 2, dark);
        paint_ellipse(chest, 0.5f, 0.7f, 0.025f, 0.025f, dark);
        paint_ellipse(chest, 0.5f, 0.84f, 0.025f, 0.025f, dark);
        paint_rect(chest, 0.62f, 0.22f, 0.82f, 0.25f, dark);
        break;
    }
    case ST_CIVILIAN:
        // Six bands, from 0.1 to 0.9 in steps of 0.16. Chest, back and side use the same
        // fractions, so the bands meet round the body where the areas cover the same height.
        if (look.stripes)
            for (float y = 0.1f; y < 1; y += 0.16f) {
                paint_rect(chest, 0, y, 1, y + 0.07f, look.stripes);
                paint_rect(back, 0, y, 1, y + 0.07f, look.stripes);
                paint_rect(side, 0, y, 1, y + 0.07f, look.stripes);
            }
        if (look.print) {
            paint_ellipse(chest, 0.5f, 0.45f, 0.24f, 0.2f, look.print);
            paint_ellipse(chest, 0.5f, 0.45f, 0.12f, 0.1f, colour_shade(look.print, 1.6f));
        }
        // A shirt colour means an open jacket: a V of shirt and a front seam. Without it the
        // neckline is an ellipse of skin centred on the top edge, of which only the lower half
        // falls on the chest.
        if (look.shirt) {
            paint_polygon(chest, {0.36f, 0, 0.64f, 0, 0.5f, 0.3f}, look.shirt);
            paint_line(chest, 0.5f, 0.3f, 0.5f, 1, 2, dark);
        } else {
            paint_ellipse(chest, 0.5f, 0, 0.16f, 0.12f, look.skin);
        }
        break;
    case ST_WOMAN:
        paint_polygon(chest, {0.34f, 0, 0.66f, 0, 0.5f, 0.32f}, look.skin);
        paint_line(chest, 0.38f, 0.05f, 0.5f, 0.28f, 1.5f, colour_rgb(230, 200, 120));
        paint_line(chest, 0.62f, 0.05f, 0.5f, 0.28f, 1.5f, colour_rgb(230, 200, 120));
        for (float y = 0.42f; y < 0.95f; y += 0.14f)
            paint_ellipse(chest, 0.5f, y, 0.02f, 0.02f, colour_rgb(240, 240, 240));
        break;
    case ST_ZOMBIE:
        paint_ellipse(chest, 0.5f, 0, 0.18f, 0.14f, look.skin);
        // Rips come before blood so that the blood also stains the skin showing through them.
        paint_rips(chest, look, 25, 4);
        paint_rips(back, look, 26, 3);
        paint_rips(side, look, 27, 2);
        paint_blood(chest, look, 28, 4);
        paint_blood(back, look, 29, 2);
        break;
    case ST_ROBOT:
        paint_rect(chest, 0.3f, 0.2f, 0.7f, 0.5f, colour_shade(look.top, 0.7f));
        paint_ellipse(chest, 0.5f, 0.35f, 0.1f, 0.1f, look.eyes);
        for (float y = 0.62f; y < 0.9f; y += 0.08f)
            paint_rect(chest, 0.3f, y, 0.7f, y + 0.04f, colour_shade(look.top, 0.45f));
        for (float x : {0.08f, 0.92f})
            for (float y : {0.08f, 0.92f}) {
                paint_ellipse(chest, x, y, 0.025f, 0.025f, colour_shade(look.top, 1.3f));
                paint_ellipse(back, x, y, 0.025f, 0.025f, colour_shade(look.top, 1.3f));
            }
        // Painted after the rivets, but it spans only 0.25 to 0.75 and so leaves the ones in the
        // corners alone.
        paint_rect(back, 0.25f, 0.2f, 0.75f, 0.7f, colour_shade(look.top, 0.6f));
        break;
    case ST_MILITIA:
        paint_line(chest, 0.1f, 0, 0.9f, 1, 7, look.gear);
        // Sets eleven cartridges along the strap, which runs from (0.1, 0) to (0.9, 1). At height
        // t the strap is at x = 0.1 + 0.8t, so t = 0.5 gives x = 0.5. Changing the strap's ends
        // means changing this formula.
        for (float t = 0.08f; t < 0.95f; t += 0.08f)
            paint_rect(chest, 0.1f + 0.8f * t - 0.02f, t - 0.03f, 0.1f + 0.8f * t + 0.02f, t + 0.02f,
                       colour_rgb(190, 150, 60));
        // Slants the other way from the chest, so that seen from behind the strap crosses the same
        // shoulder.
        paint_line(back, 0.9f, 0, 0.1f, 1, 7, look.gear);
        break;
    }
    // Comes after the style details because it has to cover collars and necklines. paint_head_gear
    // paints the part round the neck.
    if (look.scarf) {
        paint_rect(chest, 0, 0, 1, 0.16f, look.scarf);
        paint_rect(back, 0, 0, 1, 0.3f, look.scarf);
        paint_rect(side, 0, 0, 1, 0.16f, look.scarf);
        paint_grain(back, look.seed + 30, 0.15f, 32);
    }
    // Uses pixels, not fractions: centred between the back's edges, 26 pixels below its top, with
    // 8 pixels kept off the width.
    if (!look.lettering.empty())
        font_paint(image, FONT_BOLD, 22, look.lettering.c_str(), (back.r.x0 + back.r.x1) / 2.0f, back.r.y0 + 26.0f,
                   back.r.x1 - back.r.x0 - 8, colour_rgb(230, 220, 120));
}

static void paint_arms(Picture* image, const PersonLook& look)
{
    Painter upper = painter(image, PA_UPPER_ARM), fore = painter(image, PA_FOREARM), hand = painter(image, PA_HAND);
    paint_cloth(upper, look, look.top, 40);
    paint_cloth(fore, look, look.top, 41);
    // Bare skin simply replaces the lower part of the upper arm and the whole forearm, along with
    // any camouflage on them.
    if (look.short_sleeves) {
        paint_rect(upper, 0, 0.55f, 1, 1, look.skin);
        paint_rect(fore, 0, 0, 1, 1, look.skin);
        paint_grain(fore, look.seed + 42, 0.06f, 16);
    }
    // A strip of shirt cuff at the wrist, with the same fallback colour as the shirt in
    // paint_torso so the two match.
    if (look.style == ST_OFFICE)
        paint_rect(fore, 0, 0.82f, 1, 1, look.shirt ? look.shirt : colour_rgb(235, 235, 235));
    if (look.style == ST_ZOMBIE) {
        paint_rips(fore, look, 43, 2);
        paint_blood(fore, look, 44, 2);
    }
    // The robot test comes first, so a robot's hands stay metal even if the row names gloves.
    uint32_t skin = look.style == ST_ROBOT ? colour_shade(look.top, 0.8f) : look.gloves ? look.gloves : look.skin;
    paint_rect(hand, 0, 0, 1, 1, skin);
    paint_grain(hand, look.seed + 45, 0.1f, 16);
    paint_line(hand, 0.5f, 0.5f, 0.5f, 1, 1, colour_shade(skin, 0.7f));
    if (look.style == ST_ZOMBIE)
        paint_blood(hand, look, 46, 1);
}

// Paints the neck, the headgear and the gear area. They are filled for every person, so each
// colour has a fallback.
static void paint_head_gear(Picture* image, const PersonLook& look)
{
    Painter neck = painter(image, PA_NECK), gear = painter(image, PA_HEADGEAR), vest = painter(image, PA_GEAR);
    uint32_t neck_colour = look.style == ST_ROBOT ? colour_shade(look.top, 0.6f) : skin_or_mask(look);
    paint_rect(neck, 0, 0, 1, 1, neck_colour);
    paint_grain(neck, look.seed + 50, 0.06f, 16);
    if (look.scarf)
        paint_rect(neck, 0, 0.3f, 1, 1, look.scarf);
    uint32_t helmet = look.headgear ? look.headgear : look.top;
    paint_rect(gear, 0, 0, 1, 1, helmet);
    // Only soldiers get camouflage on the headgear; another style with a camo colour keeps it
    // plain.
    if (look.camo && look.style == ST_SOLDIER)
        paint_camo(gear, look, 51);
    paint_grain(gear, look.seed + 52, 0.12f, 16);
    if (look.visor)
        paint_rect(gear, 0, 0.5f, 1, 0.8f, colour_shade(look.visor, 0.8f));
    // A chequered band: even cells span 0.72 to 0.82 and odd ones 0.82 to 0.92. Cell 3 covers x
    // from 0.375 to 0.5 in the lower row. It follows the visor, so it stays on top where they
    // overlap.
    if (look.style == ST_POLICE)
        for (int i = 0; i < 8; i++)
            paint_rect(gear, i / 8.0f, 0.72f + (i % 2) * 0.1f, (i + 1) / 8.0f, 0.82f + (i % 2) * 0.1f,
                       colour_rgb(235, 235, 235));
    if (look.style == ST_GUARD)
        paint_rect(gear, 0, 0.75f, 1, 0.85f, look.badge);
    // One area serves as skirt or as worn gear, and the skirt wins if a row names both.
    uint32_t skirt = look.skirt ? look.skirt : look.gear ? look.gear : colour_shade(look.top, 0.8f);
    paint_rect(vest, 0, 0, 1, 1, skirt);
    paint_grain(vest, look.seed + 53, 0.15f, 16);
    if (look.style == ST_SOLDIER) {
        for (float x = 0.06f; x < 0.9f; x += 0.32f) {
            paint_rect(vest, x, 0.35f, x + 0.24f, 0.75f, colour_shade(skirt, 0.8f));
            paint_rect(vest, x, 0.35f, x + 0.24f, 0.42f, colour_shade(skirt, 0.6f));
        }
    }
    if (look.skirt)
        for (float x = 0.1f; x < 1; x += 0.2f)
            paint_line(vest, x, 0, x, 1, 1.5f, colour_shade(skirt, 0.7f));
    if (look.style == ST_ZOMBIE)
        paint_blood(vest, look, 54, 2);
}

static void paint_legs(Picture* image, const PersonLook& look)
{
    Painter belt = painter(image, PA_BELT), leg = painter(image, PA_LEG), side = painter(image, PA_LEG_SIDE),
            shoe = painter(image, PA_SHOE);
    // A skirt colour selects the bare or stockinged legs for any style, not just ST_WOMAN.
    bool woman = look.style == ST_WOMAN || look.skirt;
    // Without a skirt colour a woman's hips continue the top, like a dress.
    uint32_t hips = woman ? (look.skirt ? look.skirt : look.top) : look.bottom;
    paint_cloth(belt, look, hips, 60);
    if (!woman && look.style != ST_ROBOT) {
        // A soldier's belt is derived from the gear, or from the trousers if there is none; the
        // others wear dark brown.
        uint32_t strap = look.style == ST_SOLDIER ? colour_shade(look.gear ? look.gear : look.bottom, 0.6f)
                                                  : colour_rgb(30, 22, 16);
        paint_rect(belt, 0, 0, 1, 0.3f, strap);
        paint_rect(belt, 0.42f, 0.02f, 0.58f, 0.28f, colour_rgb(170, 160, 120));
    }
    if (woman) {
        // The bottom colour acts as stockings here, except on a zombie, whose legs are bare skin.
        uint32_t legs = look.style == ST_ZOMBIE ? colour_shade(look.skin, 0.85f) : colour_shade(look.bottom, 0.9f);
        paint_rect(leg, 0, 0, 1, 1, legs);
        paint_rect(side, 0, 0, 1, 1, legs);
        paint_grain(leg, look.seed + 61, 0.05f, 16);
        paint_grain(side, look.seed + 62, 0.05f, 16);
        // Brings the hip colour down over the top quarter of the leg, so the garment doesn't stop
        // at the belt area. It has to follow the leg fill.
        paint_rect(leg, 0, 0, 1, 0.25f, hips);
        paint_rect(side, 0, 0, 1, 0.25f, hips);
    } else {
        paint_cloth(leg, look, look.bottom, 63);
        paint_cloth(side, look, look.bottom, 64);
        uint32_t seam = colour_shade(look.bottom, 0.65f);
        paint_line(side, 0.5f, 0, 0.5f, 1, 1.5f, seam);
        // Lighter than the cloth for office trousers, as a pressed crease, and darker for the
        // rest, as a fold.
        paint_line(leg, 0.5f, 0, 0.5f, 1, 1, colour_shade(look.bottom, look.style == ST_OFFICE ? 1.25f : 0.8f));
        if (look.style == ST_SOLDIER || look.style == ST_MILITIA) {
            paint_rect(side, 0.2f, 0.35f, 0.8f, 0.65f, colour_shade(look.bottom, 0.82f));
            paint_rect(side, 0.2f, 0.35f, 0.8f, 0.4f, seam);
        }
    }
    if (look.style == ST_ZOMBIE) {
        paint_rips(leg, look, 65, 3);
        paint_blood(leg, look, 66, 3);
        paint_rips(side, look, 67, 2);
    }
    paint_rect(shoe, 0, 0, 1, 1, look.shoes);
    paint_grain(shoe, look.seed + 68, 0.15f, 32);
    // The sole, painted after the grain so that it stays a flat dark band.
    paint_rect(shoe, 0, 0.75f, 1, 1, colour_shade(look.shoes, 0.5f));
}

// Parses one row: word 0 is the output name, then style, skin, hair or "bald", top, bottom and
// shoes, with key=value options from word 7 on. The look starts uninitialised, so any field added
// to PersonLook must be set here.
static PersonLook person_look(const Source& source, const SourceLine& line)
{
    PersonLook look;
    const std::string& style = source_word(source, line, 1);
    look.style = -1;
    for (int s = 0; s < ST_COUNT; s++)
        if (style == style_names[s])
            look.style = s;
    if (look.style < 0)
        source_fail(source, line, "unknown style '%s'", style.c_str());
    look.skin = source_colour(source, line, 2);
    look.bald = source_word(source, line, 3) == "bald";
    // The word "bald" stands in the hair column and is no colour, so it must not reach
    // source_colour.
    look.hair = look.bald ? 0 : source_colour(source, line, 3);
    look.top = source_colour(source, line, 4);
    look.bottom = source_colour(source, line, 5);
    look.shoes = source_colour(source, line, 6);
    std::string sleeves = source_option(source, line, 7, "sleeves");
    if (!sleeves.empty() && sleeves != "short")
        source_fail(source, line, "sleeves=%s: only sleeves=short is known", sleeves.c_str());
    look.short_sleeves = sleeves == "short";
    static const char* const keys[] = {"camo", "camo2", "gear", "headgear", "visor", "mask", "shirt", "tie",
                                       "print", "stripes", "glasses", "beard", "badge", "blood", "eyes", "skirt",
                                       "gloves", "scarf"};
    // Runs parallel to keys: entry k here receives the option named keys[k]. A new optional colour
    // needs an entry at the same position in both, and its name in the list of accepted keys
    // below.
    uint32_t* fields[] = {&look.camo, &look.camo2, &look.gear, &look.headgear, &look.visor, &look.mask,
                          &look.shirt, &look.tie, &look.print, &look.stripes, &look.glasses, &look.beard,
                          &look.badge, &look.blood, &look.eyes, &look.skirt, &look.gloves, &look.scarf};
    for (size_t k = 0; k < sizeof keys / sizeof keys[0]; k++)
        *fields[k] = source_option_colour(source, line, 7, keys[k], 0);
    source_expect_keys(source, line, 7, {"sleeves", "lettering", "camo", "camo2", "gear", "headgear", "visor",
                                         "mask", "shirt", "tie", "print", "stripes", "glasses", "beard", "badge",
                                         "blood", "eyes", "skirt", "gloves", "scarf"});
    look.lettering = source_option(source, line, 7, "lettering");
    // Defaults wait until the options are read, since only then does a 0 mean that the row left
    // the colour out.
    if (look.style == ST_ROBOT && !look.eyes)
        look.eyes = colour_rgb(255, 40, 20);
    if (!look.badge)
        look.badge = colour_rgb(200, 170, 60);
    if (!look.gear && look.style == ST_MILITIA)
        look.gear = colour_rgb(80, 60, 40);
    look.seed = (uint32_t)line.number * 7919u;
    return look;
}

void people_textures_write(void)
{
    Source source = source_read("people.txt");
    // The count is exact, so adding or removing a person in people.txt means changing this number
    // too.
    if (source.lines.size() != 30)
        content_fail(source.path, "needs the 30 person textures, found %zu", source.lines.size());
    for (const SourceLine& line : source.lines) {
        PersonLook look = person_look(source, line);
        // Starts filled with the top colour, so pixels that belong to no area match the clothes.
        Picture image = picture_make(PERSON_TEXTURE_SIZE, PERSON_TEXTURE_SIZE, look.top);
        // Each call fills its own areas from scratch. Where a shape ran over its area's edge, a
        // later call covers the overrun inside the areas it fills, so the order can matter at the
        // borders.
        paint_torso(&image, look);
        paint_arms(&image, look);
        paint_head_gear(&image, look);
        paint_legs(&image, look);
        paint_head_sides(&image, look);
        paint_face(&image, look);
        // The row's first word becomes the file name, so it must be unique: two rows with the same
        // name would write to the same path.
        bmp_write("model/" + source_word(source, line, 0) + ".bmp", image);
    }
}
