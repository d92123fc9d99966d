// Weapon textures (content/weapons.txt), the article textures and the bullet.
#include <math.h>
#include <string.h>

#include "tools/content/content.h"
#include "tools/content/content_file.h"
#include "tools/content/font.h"
#include "tools/content/picture.h"
#include "tools/content/object_layout.h"

// Paints the textures of weapons, articles and the bullet and writes them as BMP files. Each
// "texture" line of weapons.txt becomes a stack of strips: paint_finish lays down colour, surface
// and edge light, then paint_strip_details adds the markings of that strip. The other pictures
// have their colours and most positions fixed in the code, with some areas taken from shared
// layout constants. Painting order matters throughout, because grain and streaks multiply the
// pixels already there and later shapes cover earlier ones.
enum Finish { FI_METAL, FI_POLYMER, FI_WOOD, FI_LEATHER, FI_COUNT };
static const char* const finish_names[FI_COUNT] = {"metal", "polymer", "wood", "leather"};

static void area_grain(Picture* image, const ObjectArea& a, uint32_t seed, float amount, int cells)
{
    picture_grain(image, a.x0, a.y0, a.x1, a.y1, seed, amount, cells);
}

// Streaks along x: brushed metal or wood grain, from noise stretched along the strip.
static void area_streaks(Picture* image, const ObjectArea& a, uint32_t seed, float amount, float stretch,
                         float rows)
{
    // The pixels are indexed directly, without clamping, so the area must lie wholly inside the
    // image. x1 and y1 are exclusive.
    for (int y = a.y0; y < a.y1; y++)
        for (int x = a.x0; x < a.x1; x++) {
            // Dividing x by a large number and y by a small one draws the noise out into streaks:
            // 40 and 1.5 give cells 40 pixels long and 1.5 high. The period of 4096 cells is far
            // more than a strip spans, so no repeat shows.
            float n = noise_fbm(seed, x / stretch, y / rows, 1 << 12, 3);
            uint32_t* pixel = &image->argb[(size_t)y * image->width + x];
            *pixel = colour_shade(*pixel, 1 + amount * (2 * n - 1));
        }
}

// The flat colour goes first because the finishes multiply what they find, and the translucent
// edges go last so that they lie over every finish.
static void paint_finish(Picture* image, const ObjectArea& a, uint32_t colour, int finish, uint32_t seed)
{
    picture_rect(image, a.x0, a.y0, a.x1, a.y1, colour);
    switch (finish) {
    case FI_METAL:
        area_streaks(image, a, seed, 0.12f, 40, 1.5f);
        break;
    case FI_POLYMER:
        area_grain(image, a, seed, 0.08f, 64);
        break;
    case FI_WOOD:
        // Wood takes wider and much stronger streaks than metal. The fine grain on top uses
        // another seed, so its pattern does not follow the streaks.
        area_streaks(image, a, seed, 0.35f, 60, 3);
        area_grain(image, a, seed + 1, 0.08f, 16);
        break;
    case FI_LEATHER:
        area_grain(image, a, seed, 0.18f, 96);
        // Stitches: dashes of 3 pixels with gaps of 3, one row high, three rows below the upper
        // edge.
        for (int x = a.x0 + 4; x < a.x1; x += 6)
            picture_rect(image, x, a.y0 + 3, x + 3, a.y0 + 4, colour_shade(colour, 1.5f));
        break;
    }
    // Light catches the upper edge, the lower one falls in shadow.
    picture_rect(image, a.x0, a.y0, a.x1, a.y0 + 2, colour_with_alpha(colour_shade(colour, 1.6f), 160));
    picture_rect(image, a.x0, a.y1 - 2, a.x1, a.y1, colour_with_alpha(colour_shade(colour, 0.5f), 160));
}

// Upright bars across a strip: magazine ribs, knurling.
static void strip_bars(Picture* image, const ObjectArea& a, int first, int step, int width, int inset,
                       uint32_t colour)
{
    // Step must be above 0 or the loop never ends. A bar starting just before the right edge may
    // run past it; the strips span the full picture width, so that part falls outside.
    for (int x = a.x0 + first; x < a.x1; x += step)
        picture_rect(image, x, a.y0 + inset, x + width, a.y1 - inset, colour);
}

// Markings that make each strip read as what it is.
static void paint_strip_details(Picture* image, int strip, const ObjectArea& a, uint32_t colour)
{
    // Both shades derive from the strip's own colour, so the markings fit whatever colour the
    // source line chose.
    uint32_t dark = colour_shade(colour, 0.55f), light = colour_shade(colour, 1.45f);
    int h = a.y1 - a.y0;
    // A strip without a case, such as WS_FURNITURE, keeps its plain finish.
    switch (strip) {
    case WS_RECEIVER:
        strip_bars(image, a, 40, 64, 1, 3, dark);
        // The dark opening fills the middle third of the strip's height, over one of the panel
        // lines drawn just before (at 104).
        picture_rect(image, a.x0 + 90, a.y0 + h / 3, a.x0 + 130, a.y0 + 2 * h / 3, colour_rgb(12, 12, 12));
        for (int x = a.x0 + 12; x < a.x1; x += 80)
            picture_disc(image, x + 0.5f, a.y0 + h * 0.75f, 1.5f, light);
        break;
    case WS_MAGAZINE:
        strip_bars(image, a, 8, 16, 2, 4, dark);
        break;
    case WS_GRIP:
        // Two sets of slanted lines cross into a checkered pattern. Each line shifts sideways by h
        // over the strip's height, so the loop runs h past the right edge; stopping at x1 would
        // leave a corner hatched one way only.
        for (int x = a.x0; x < a.x1 + h; x += 5) {
            picture_line(image, (float)x, (float)a.y0, (float)(x - h), (float)a.y1, 1, dark);
            picture_line(image, (float)(x - h), (float)a.y0, (float)x, (float)a.y1, 1, dark);
        }
        break;
    case WS_SIGHT:
        picture_rect(image, a.x0, a.y0 + h / 2 - 1, a.x1, a.y0 + h / 2 + 1, light);
        break;
    case WS_DETAIL:
        strip_bars(image, a, 4, 10, 4, 6, dark);
        break;
    case WS_BRIGHT:
        // The sheen fades to alpha 0 at half height, so it ends without a visible edge.
        picture_gradient(image, a.x0, a.y0, a.x1, a.y0 + h / 2, colour_with_alpha(light, 120),
                       colour_with_alpha(colour, 0));
        break;
    }
}

static void weapon_textures_write(void)
{
    Source source = source_read("weapons.txt");
    for (const SourceLine& line : source.lines) {
        // Lines of other kinds in the same source are skipped here.
        if (line.words[0] != "texture")
            continue;
        const std::string& path = source_word(source, line, 1);
        Picture image = picture_make(OBJECT_TEXTURE_SIZE, OBJECT_TEXTURE_SIZE, colour_rgb(30, 30, 30));
        // All words are checked before painting. The loop below looks options up by strip name
        // only, so a misspelt strip would otherwise be ignored without a message.
        for (size_t i = 2; i < line.words.size(); i++) {
            const std::string& word = line.words[i];
            size_t equals = word.find('=');
            // Without an '=' the whole word becomes the name. The test below on equals catches
            // that case, even if the word is a valid strip name.
            std::string name = word.substr(0, equals);
            int strip = -1;
            for (int s = 0; s < WS_COUNT; s++)
                if (name == weapon_strip_names[s])
                    strip = s;
            if (equals == std::string::npos || strip < 0)
                source_fail(source, line, "'%s' is not STRIP=#rrggbb[:finish]", word.c_str());
        }
        for (int strip = 0; strip < WS_COUNT; strip++) {
            std::string value = source_option(source, line, 2, weapon_strip_names[strip]);
            uint32_t colour = colour_rgb(32, 32, 34);
            // Strips the line does not mention keep the dark default colour, with polymer for
            // furniture and grip and metal for the rest.
            int finish = strip == WS_FURNITURE || strip == WS_GRIP ? FI_POLYMER : FI_METAL;
            if (!value.empty()) {
                size_t colon = value.find(':');
                // For "#304050:wood" only "#304050" may reach the colour parser. A one-word line
                // carries it, with the real line number kept for messages.
                SourceLine colour_word = {line.number, {value.substr(0, colon)}};
                colour = source_colour(source, colour_word, 0);
                if (colon != std::string::npos) {
                    // The default finish is cleared first, so that an unknown name, or nothing
                    // after the colon, is reported rather than painted as the default.
                    finish = -1;
                    for (int f = 0; f < FI_COUNT; f++)
                        if (value.compare(colon + 1, std::string::npos, finish_names[f]) == 0)
                            finish = f;
                    if (finish < 0)
                        source_fail(source, line, "unknown finish in '%s'", value.c_str());
                }
            }
            // Strips are stacked from the top at full width: strip 2 starts at twice the strip
            // height. All of them together must fit into the texture, since the streaks are
            // written without bounds checks.
            ObjectArea a = {0, strip * WEAPON_STRIP_HEIGHT, OBJECT_TEXTURE_SIZE, (strip + 1) * WEAPON_STRIP_HEIGHT};
            paint_finish(&image, a, colour, finish, (uint32_t)(line.number * 31 + strip));
            paint_strip_details(&image, strip, a, colour);
        }
        bmp_write(path, image);
    }
}

static void can_texture_write(void)
{
    Picture image = picture_make(256, 256, colour_rgb(200, 30, 30));
    // The label takes rows 0 to 192. The rows below hold the end of the can on the left and plain
    // metal on the right.
    picture_gradient(&image, 0, 0, 256, 192, colour_rgb(220, 36, 36), colour_rgb(150, 20, 20));
    picture_rect(&image, 0, 0, 256, 14, colour_rgb(200, 200, 205));
    picture_rect(&image, 0, 178, 256, 192, colour_rgb(200, 200, 205));
    for (int x = 0; x < 256; x++) {
        // One wave takes 128 pixels, so exactly two fit across the picture and the stripe meets
        // itself where the left and right edges join. Its top edge moves between rows 92 and 128.
        float y = 110 + 18 * sinf(x * 6.2831853f / 128);
        picture_rect(&image, x, (int)y, x + 1, (int)y + 10, colour_rgb(245, 245, 245));
    }
    // One word in the middle, on the can's front, and one at the back, painted as two
    // halves that meet where the label closes.
    for (float x : {0.0f, 128.0f, 256.0f})
        font_paint(&image, FONT_BOLD, 44, "COLA", x, 70, 110, colour_rgb(255, 255, 255));
    // The grain follows the text and the stripe so that it covers them too, and stops at row 192,
    // leaving the metal smooth.
    picture_grain(&image, 0, 0, 256, 192, 5, 0.04f, 16);
    picture_rect(&image, 0, 192, 64, 256, colour_rgb(190, 192, 196));
    // A darker disc with a smaller, lighter one on top leaves a ring 6 pixels wide.
    picture_disc(&image, 32, 224, 26, colour_rgb(170, 172, 178));
    picture_disc(&image, 32, 224, 20, colour_rgb(196, 198, 202));
    picture_ellipse(&image, 32, 212, 7, 5, colour_rgb(120, 122, 126));
    picture_rect(&image, 64, 192, 256, 256, colour_rgb(190, 192, 196));
    bmp_write("article/can.bmp", image);
}

enum ScreenKind { SCREEN_DESKTOP, SCREEN_TERMINAL, SCREEN_BROKEN };

static void pc_case(Picture* image, const ObjectArea& a, uint32_t colour, uint32_t seed)
{
    picture_rect(image, a.x0, a.y0, a.x1, a.y1, colour);
    picture_grain(image, a.x0, a.y0, a.x1, a.y1, seed, 0.04f, 32);
}

static void pc_tower_front(Picture* image, const ObjectArea& a, uint32_t colour, uint32_t seed)
{
    pc_case(image, a, colour, seed);
    uint32_t slot = colour_shade(colour, 0.7f);
    // Three drive bays, 12 pixels high and 16 apart. The dark slit painted next falls inside the
    // first one.
    for (int i = 0; i < 3; i++)
        picture_rect(image, a.x0 + 8, a.y0 + 10 + i * 16, a.x1 - 8, a.y0 + 22 + i * 16, slot);
    picture_rect(image, a.x0 + 14, a.y0 + 15, a.x1 - 14, a.y0 + 17, colour_rgb(20, 20, 20));
    picture_disc(image, (a.x0 + a.x1) / 2.0f, a.y0 + 86, 6, colour_shade(colour, 0.6f));
    picture_disc(image, a.x0 + 12.0f, a.y0 + 104, 2.5f, colour_rgb(40, 230, 60));
    // The vent lines start below the light and stop 4 pixels above the lower edge. An area 114
    // pixels high or less gets none.
    for (int y = a.y0 + 110; y < a.y1 - 4; y += 4)
        picture_rect(image, a.x0 + 10, y, a.x1 - 10, y + 1, colour_shade(colour, 0.75f));
}

static void pc_screen(Picture* image, const ObjectArea& a, ScreenKind kind)
{
    uint32_t bezel = colour_rgb(190, 186, 172);
    picture_rect(image, a.x0, a.y0, a.x1, a.y1, bezel);
    picture_grain(image, a.x0, a.y0, a.x1, a.y1, 71, 0.04f, 32);
    // The glass lies inside the bezel, with a wider margin of 22 pixels below that leaves room for
    // the power light at 11 pixels from the edge.
    int x0 = a.x0 + 12, y0 = a.y0 + 10, x1 = a.x1 - 12, y1 = a.y1 - 22;
    switch (kind) {
    case SCREEN_DESKTOP:
        picture_gradient(image, x0, y0, x1, y1, colour_rgb(40, 90, 170), colour_rgb(20, 50, 120));
        picture_rect(image, x0 + 14, y0 + 12, x0 + 70, y0 + 56, colour_rgb(220, 220, 220));
        // The title bar covers the top 6 rows of the window just painted, and the text lines
        // follow beneath it.
        picture_rect(image, x0 + 14, y0 + 12, x0 + 70, y0 + 18, colour_rgb(30, 60, 150));
        for (int y = y0 + 24; y < y0 + 52; y += 6)
            picture_rect(image, x0 + 18, y, x0 + 60, y + 2, colour_rgb(120, 120, 120));
        for (int y = y0 + 6; y < y1 - 14; y += 14)
            picture_rect(image, x1 - 14, y, x1 - 6, y + 8, colour_rgb(230, 210, 90));
        picture_rect(image, x0, y1 - 8, x1, y1, colour_rgb(190, 190, 190));
        break;
    case SCREEN_TERMINAL: {
        picture_rect(image, x0, y0, x1, y1, colour_rgb(8, 20, 10));
        Rng rng = rng_make(77);
        for (int y = y0 + 6; y < y1 - 6; y += 7) {
            // The longest line is 12 pixels narrower than the glass, which keeps a margin of 6 on
            // both sides.
            int length = (int)rng_range(&rng, 20, (float)(x1 - x0 - 12));
            picture_rect(image, x0 + 6, y, x0 + 6 + length, y + 3, colour_rgb(60, 230, 90));
        }
        break;
    }
    case SCREEN_BROKEN:
        picture_rect(image, x0, y0, x1, y1, colour_rgb(12, 12, 14));
        for (int i = 0; i < 9; i++) {
            // Nine steps of 0.7 radians make 6.3, almost exactly a full turn, so the cracks spread
            // evenly around the point of impact.
            float angle = i * 0.7f + 0.3f;
            picture_line(image, x0 + 40.0f, y0 + 36.0f, x0 + 40 + cosf(angle) * 70, y0 + 36 + sinf(angle) * 60, 1.2f,
                       colour_rgb(150, 150, 160));
        }
        picture_ellipse(image, (float)a.x0 + 90, (float)a.y0 + 80, 40, 30, colour_with_alpha(colour_rgb(20, 14, 10), 180));
        break;
    }
    picture_disc(image, a.x1 - 16.0f, a.y1 - 11.0f, 3, kind == SCREEN_BROKEN ? colour_rgb(60, 20, 20) : colour_rgb(60, 220, 60));
}

// All three computer pictures share this layout and its grain seeds. They differ only in the
// screen and, for the broken one, in the scorch marks added at the end.
static void pc_texture_write(const char* path, ScreenKind kind)
{
    Picture image = picture_make(256, 256, colour_rgb(180, 176, 164));
    uint32_t grey = colour_rgb(150, 148, 140), white = colour_rgb(228, 228, 222);
    pc_screen(&image, PC_SCREEN, kind);
    pc_tower_front(&image, PC_TOWER_FRONT, grey, 72);
    pc_tower_front(&image, PC_TOWER_FRONT_WHITE, white, 73);
    pc_case(&image, PC_CASE, grey, 74);
    pc_case(&image, PC_CASE_WHITE, white, 75);
    const ObjectArea& k = PC_KEYBOARD;
    picture_rect(&image, k.x0, k.y0, k.x1, k.y1, colour_rgb(60, 60, 62));
    // Keys are 7 x 8 pixels on a pitch of 9 x 11. The last one ends 128 pixels across and 58 down,
    // so the keyboard area must be at least that large.
    for (int row = 0; row < 5; row++)
        for (int key = 0; key < 14; key++)
            picture_rect(&image, k.x0 + 4 + key * 9, k.y0 + 6 + row * 11, k.x0 + 11 + key * 9, k.y0 + 14 + row * 11,
                       colour_rgb(200, 200, 196));
    for (const ObjectArea* v : {&PC_VENTS, &PC_VENTS_WHITE}) {
        // Which of the two areas is being painted is told by its address, so the loop must go over
        // pointers to the constants themselves, not copies.
        uint32_t colour = v == &PC_VENTS ? grey : white;
        pc_case(&image, *v, colour, 76);
        for (int y = v->y0 + 8; y < v->y1 - 8; y += 6)
            picture_rect(&image, v->x0 + 16, y, v->x1 - 16, y + 3, colour_shade(colour, 0.45f));
    }
    // The marks come last so that they lie over every part. Their rows repeat 150, 180, 210 while
    // x steps from 30 to 230.
    if (kind == SCREEN_BROKEN)
        for (int i = 0; i < 6; i++)
            picture_disc(&image, 30.0f + i * 40, 150.0f + (i % 3) * 30, 18, colour_with_alpha(colour_rgb(30, 24, 20), 150));
    bmp_write(path, image);
}

static void chair_texture_write(void)
{
    // The three areas below (two upper quarters and the lower half) cover the whole picture, so
    // nothing of this fill remains.
    Picture image = picture_make(256, 256, 0);
    picture_rect(&image, 0, 0, 128, 128, colour_rgb(40, 50, 90));
    picture_grain(&image, 0, 0, 128, 128, 81, 0.18f, 64);
    // A darker line every fourth row gives the cloth its weave.
    for (int y = 4; y < 128; y += 4)
        picture_rect(&image, 0, y, 128, y + 1, colour_rgb(30, 38, 70));
    picture_rect(&image, 128, 0, 256, 128, colour_rgb(28, 28, 30));
    picture_grain(&image, 128, 0, 256, 128, 82, 0.08f, 32);
    picture_gradient(&image, 0, 128, 256, 256, colour_rgb(190, 192, 198), colour_rgb(110, 112, 118));
    // The streaks must follow the gradient, because they only scale the pixels already there.
    area_streaks(&image, CHAIR_METAL, 83, 0.1f, 50, 2);
    bmp_write("article/isu.bmp", image);
}

static void cardboard_texture_write(void)
{
    Picture image = picture_make(256, 256, colour_rgb(176, 132, 80));
    area_grain(&image, BOX_SIDE, 91, 0.1f, 32);
    area_grain(&image, BOX_TOP, 92, 0.1f, 32);
    // Faint upright lines, one pixel in every three, suggest the corrugation. They stay within
    // rows 0 to 128.
    for (int x = 0; x < 256; x += 3)
        picture_rect(&image, x, 0, x + 1, 128, colour_with_alpha(colour_rgb(150, 110, 64), 60));
    uint32_t ink = colour_rgb(60, 40, 24);
    for (float x : {40.0f, 70.0f}) {
        // Seven corners make an arrow pointing up, 24 pixels wide and centred on x, with its tip
        // at row 20 and its foot at row 52.
        float arrow[] = {x, 20, x + 12, 36, x + 5, 36, x + 5, 52, x - 5, 52, x - 5, 36, x - 12, 36};
        picture_polygon(&image, arrow, 7, ink);
    }
    font_paint(&image, FONT_BOLD, 26, "FRAGILE", 170, 40, 140, colour_with_alpha(colour_rgb(150, 30, 20), 230));
    picture_rect(&image, 110, 80, 230, 82, ink);
    picture_rect(&image, 110, 92, 200, 94, ink);
    // The tape goes over the finished cardboard and takes its own, weaker grain. The seam painted
    // next runs along its middle, rows 191 to 193.
    picture_rect(&image, 0, 176, 256, 208, colour_rgb(196, 170, 120));
    picture_grain(&image, 0, 176, 256, 208, 93, 0.06f, 32);
    picture_rect(&image, 0, 191, 256, 193, colour_rgb(120, 90, 50));
    picture_rect(&image, 0, 128, 256, 130, colour_rgb(120, 90, 50));
    picture_rect(&image, 0, 254, 256, 256, colour_rgb(120, 90, 50));
    bmp_write("article/dan.bmp", image);
}

static void cone_texture_write(void)
{
    Picture image = picture_make(256, 256, colour_rgb(240, 100, 20));
    // Columns 0 to 192 hold the orange body and the rest the dark base. The white bands are
    // painted before the grain, so they share it.
    picture_gradient(&image, 0, 0, 192, 256, colour_rgb(250, 120, 30), colour_rgb(210, 80, 10));
    picture_rect(&image, 0, 60, 192, 90, colour_rgb(240, 240, 235));
    picture_rect(&image, 0, 140, 192, 176, colour_rgb(240, 240, 235));
    picture_grain(&image, 0, 0, 192, 256, 101, 0.06f, 32);
    picture_rect(&image, 192, 0, 256, 256, colour_rgb(40, 36, 34));
    picture_grain(&image, 192, 0, 256, 256, 102, 0.1f, 32);
    bmp_write("article/cone.bmp", image);
}

static void bullet_texture_write(void)
{
    Picture image = picture_make(64, 64, 0);
    // Two mirrored gradients meet at row 32, so the brightest line runs along the middle and both
    // outer edges have the same orange.
    picture_gradient(&image, 0, 0, 64, 32, colour_rgb(255, 180, 60), colour_rgb(255, 250, 220));
    picture_gradient(&image, 0, 32, 64, 64, colour_rgb(255, 250, 220), colour_rgb(255, 180, 60));
    bmp_write("model/bullet.bmp", image);
}

// Each call builds its own picture and writes its own files, with no state passed between them, so
// the order is free.
void object_textures_write(void)
{
    weapon_textures_write();
    can_texture_write();
    pc_texture_write("article/pc.bmp", SCREEN_DESKTOP);
    pc_texture_write("article/pc_sw.bmp", SCREEN_TERMINAL);
    pc_texture_write("article/pc_d.bmp", SCREEN_BROKEN);
    chair_texture_write();
    cardboard_texture_write();
    cone_texture_write();
    bullet_texture_write();
}
