// Object models: the weapons described in content/weapons.txt, the articles, the
// bullet and the sky dome.
#include <math.h>
#include <string.h>

#include "tools/content/content.h"
#include "tools/content/content_file.h"
#include "tools/content/mesh.h"
#include "tools/content/object_layout.h"

static UvRect object_area(const ObjectArea& a)
{
    return uv_pixels(a.x0, a.y0, a.x1, a.y1, OBJECT_TEXTURE_SIZE);
}

// Callers fill all six faces first and then replace single ones. Calling this again wipes those
// replacements, which is how a shape returns to its plain texture for the next box.
static void faces_all(UvRect faces[BOX_FACES], UvRect uv)
{
    for (int f = 0; f < BOX_FACES; f++)
        faces[f] = uv;
}

// The index found is also the strip's place in the texture, so weapon_strip_names must stay in the
// order of the WS_ numbers. An unknown name gives -1, which weapon_models_write turns into a
// message with the line.
static int strip_find(const std::string& name)
{
    for (int i = 0; i < WS_COUNT; i++)
        if (name == weapon_strip_names[i])
            return i;
    return -1;
}

// Strips lie below one another over the full texture width: strip 2 runs from 2 to 3 times
// WEAPON_STRIP_HEIGHT.
static UvRect strip_area(int strip)
{
    return uv_pixels(0, strip * WEAPON_STRIP_HEIGHT, OBJECT_TEXTURE_SIZE, (strip + 1) * WEAPON_STRIP_HEIGHT,
                     OBJECT_TEXTURE_SIZE);
}

// "file.x" to "file.bmp", the texture the model was made for.
static std::string texture_beside(const std::string& path)
{
    // Drops the folder and swaps the last two characters, so "model/gun.x" becomes "gun.bmp". The
    // path must end in ".x", which weapon_models_write has checked by then.
    size_t slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return name.substr(0, name.size() - 2) + ".bmp";
}

// A weapon part point: hundredths of a unit in the aim frame, to model units of a
// model drawn facing -z at `scale` percent.
static Vec3 weapon_point(float x, float y, float z, float scale)
{
    // Negating both x and z is a half turn about y, not a mirror image. The hundredths and the
    // percent cancel out: 10 hundredths at scale 50 become 0.2 model units, which drawn at 50
    // percent are 0.1 units again.
    return vec3(-x, y, -z) * (1.0f / scale);
}

// Words 2-4 are the low corner and 5-7 the high corner in the aim frame; options start at word 8.
// Flat or reversed boxes are refused, because the corner numbering below relies on low being less
// than high.
static void weapon_box(Mesh* mesh, const Source& source, const SourceLine& line, int strip, float scale)
{
    float low[3], high[3];
    for (int i = 0; i < 3; i++) {
        low[i] = source_number(source, line, 2 + i);
        high[i] = source_number(source, line, 5 + i);
        if (high[i] <= low[i])
            source_fail(source, line, "a box needs low corner below high corner");
    }
    source_expect_keys(source, line, 8, {"tilt"});
    float tilt = source_option_number(source, line, 8, "tilt", 0) * 0.017453293f;
    // The tilt turns the box about its own centre in the y-z plane, so the centre is taken off
    // before the turn and added back after it.
    float cy = (low[1] + high[1]) / 2, cz = (low[2] + high[2]) / 2;
    Vec3 corners[8];
    // Built in the model's own axes: +x of the aim frame is -x of the model and +z
    // is -z, so corner bits count from the model's side.
    for (int i = 0; i < 8; i++) {
        // weapon_point negates x, so the low x ends up as the model's high x, the side that bit 1
        // stands for. Bit 4 takes the low z for the same reason.
        float x = i & 1 ? low[0] : high[0];
        float y = (i & 2 ? high[1] : low[1]) - cy;
        float z = (i & 4 ? low[2] : high[2]) - cz;
        // Leaning the top forward: the upper corners move to +z of the aim frame.
        float ty = y * cosf(tilt) - z * sinf(tilt), tz = z * cosf(tilt) + y * sinf(tilt);
        // With tilt=90 a point 1 above the centre has ty 0 and tz 1: it has moved to 1 in front of
        // the centre.
        corners[i] = weapon_point(x, ty + cy, tz + cz, scale);
    }
    UvRect faces[BOX_FACES];
    faces_all(faces, strip_area(strip));
    mesh_hexahedron(mesh, corners, faces, 0);
}

// Words 2-4 and 5-7 are the two ends and word 8 the radius at the first. "end" sets the radius at
// the second: left out it equals the first, and 0 makes a point.
static void weapon_cylinder(Mesh* mesh, const Source& source, const SourceLine& line, int strip,
                            float scale)
{
    Vec3 a = weapon_point(source_number(source, line, 2), source_number(source, line, 3),
                          source_number(source, line, 4), scale);
    Vec3 b = weapon_point(source_number(source, line, 5), source_number(source, line, 6),
                          source_number(source, line, 7), scale);
    float radius = source_number(source, line, 8);
    source_expect_keys(source, line, 9, {"end", "sides"});
    float end_radius = source_option_number(source, line, 9, "end", radius);
    int sides = (int)source_option_number(source, line, 9, "sides", 8);
    // The number of sides must be even because mesh_cylinder builds each cap from quads that span
    // two sides. A fraction has already been cut off, so sides=8.5 counts as 8.
    if (radius <= 0 || end_radius < 0 || sides < 4 || sides > 32 || sides % 2)
        source_fail(source, line, "a cylinder needs a radius above 0 and an even 4-32 sides");
    // Two equal ends would leave the cylinder without an axis.
    if (vec3_dot(b - a, b - a) <= 0)
        source_fail(source, line, "a cylinder needs two different ends");
    UvRect side = strip_area(strip);
    // The ends were divided by the scale in weapon_point, so the radii must be as well to keep the
    // proportions.
    mesh_cylinder(mesh, a, b, radius / scale, end_radius / scale, sides, side, side, 0);
}

// Reads the file as a run of blocks: a "model" line, its parts, an "end" line. `open` points at
// the "model" line of the current block and is null between blocks; path, scale and mesh belong to
// that block. The pointer stays valid because source.lines does not change during the loop.
static void weapon_models_write(void)
{
    Source source = source_read("weapons.txt");
    const SourceLine* open = nullptr;
    Mesh mesh = mesh_make(1);
    std::string path;
    float scale = 0;
    for (const SourceLine& line : source.lines) {
        const std::string& what = line.words[0];
        // Texture lines add nothing to a mesh and are passed over both inside and outside a block.
        if (what == "texture")
            continue;
        if (what == "model") {
            if (open)
                source_fail(source, line, "model inside the model of line %d", open->number);
            source_expect_words(source, line, 4);
            path = source_word(source, line, 1);
            // The length is tested before compare, so size() - 2 cannot wrap round, and at least
            // one character must stand before ".x".
            if (source_word(source, line, 2) != "scale" || path.size() < 3 ||
                path.compare(path.size() - 2, 2, ".x") != 0)
                source_fail(source, line, "expected: model FILE.x scale PERCENT");
            scale = source_number(source, line, 3);
            if (scale <= 0)
                source_fail(source, line, "the scale must be above 0");
            open = &line;
            mesh = mesh_make(1);
            continue;
        }
        if (!open)
            source_fail(source, line, "'%s' outside a model", what.c_str());
        if (what == "end") {
            if (mesh.positions.empty())
                source_fail(source, line, "the model of line %d has no parts", open->number);
            xfile_write(path, mesh, texture_beside(path).c_str());
            open = nullptr;
            continue;
        }
        // The strip is looked up before the kind of part, so a line with both words wrong is
        // reported for its strip.
        int strip = strip_find(source_word(source, line, 1));
        if (strip < 0)
            source_fail(source, line, "unknown strip '%s'", line.words[1].c_str());
        if (what == "box")
            weapon_box(&mesh, source, line, strip, scale);
        else if (what == "cyl")
            weapon_cylinder(&mesh, source, line, strip, scale);
        else
            source_fail(source, line, "unknown part '%s'", what.c_str());
    }
    // A block still open at the end of the file has not been written, since only "end" writes a
    // model.
    if (open)
        content_fail(source.path, "the model of line %d has no end", open->number);
}

// Articles are drawn at scale 0.5 around their centre; sizes here are model units.
static void can_write(void)
{
    Mesh mesh = mesh_make(1);
    // The body stops at 0.19 and a thin ring narrows from radius 0.12 to 0.105 over the last 0.01,
    // forming the rim. Both take their ends from the lid area.
    mesh_cylinder(&mesh, vec3(0, -0.2f, 0), vec3(0, 0.19f, 0), 0.12f, 0.12f, 16, object_area(CAN_LABEL),
                  object_area(CAN_LID), 0);
    mesh_cylinder(&mesh, vec3(0, 0.19f, 0), vec3(0, 0.2f, 0), 0.12f, 0.105f, 16, object_area(CAN_LID),
                  object_area(CAN_LID), 0);
    xfile_write("article/can.x", mesh, "can.bmp");
}

enum PcKind { PC_MONITOR, PC_FLAT_SCREEN, PC_TOWER };

// The three computers, in a grey or a white case.
static void pc_write(const char* path, PcKind kind, bool white)
{
    // Material 1 is used only by the box that carries the screen. The tower has none, and
    // xfile_write refuses a material number at or above the count, so giving it such a part means
    // raising this.
    Mesh mesh = mesh_make(kind == PC_TOWER ? 1 : 2);
    UvRect shell = object_area(white ? PC_CASE_WHITE : PC_CASE);
    UvRect vents = object_area(white ? PC_VENTS_WHITE : PC_VENTS);
    UvRect faces[BOX_FACES];
    faces_all(faces, shell);
    switch (kind) {
    case PC_MONITOR:
        // All three kinds have their lowest point at -0.58, so they stand on the same level when
        // placed at the same height.
        mesh_box(&mesh, vec3(-0.26f, -0.58f, -0.26f), vec3(0.26f, -0.52f, 0.26f), faces, 0);
        mesh_box(&mesh, vec3(-0.1f, -0.52f, -0.1f), vec3(0.1f, -0.44f, 0.1f), faces, 0);
        faces[BOX_NEG_Z] = object_area(PC_SCREEN);
        mesh_box(&mesh, vec3(-0.46f, -0.44f, -0.42f), vec3(0.46f, 0.46f, 0.04f), faces, 1);
        faces_all(faces, shell);
        faces[BOX_POS_Z] = vents;
        {
            // The back of the monitor tapers, which mesh_box cannot do: from 0.84 wide at z 0.04,
            // where the front box ends, to 0.56 wide at z 0.5.
            Vec3 tube[8];
            for (int i = 0; i < 8; i++) {
                bool back = i & 4;
                float hx = back ? 0.28f : 0.42f, y0 = back ? -0.36f : -0.42f, y1 = back ? 0.24f : 0.42f;
                tube[i] = vec3(i & 1 ? hx : -hx, i & 2 ? y1 : y0, back ? 0.5f : 0.04f);
            }
            mesh_hexahedron(&mesh, tube, faces, 0);
        }
        break;
    case PC_FLAT_SCREEN:
        mesh_box(&mesh, vec3(-0.2f, -0.58f, -0.05f), vec3(0.2f, -0.55f, 0.25f), faces, 0);
        mesh_box(&mesh, vec3(-0.05f, -0.55f, 0.06f), vec3(0.05f, -0.1f, 0.12f), faces, 0);
        faces[BOX_NEG_Z] = object_area(PC_SCREEN);
        faces[BOX_POS_Z] = vents;
        mesh_box(&mesh, vec3(-0.52f, -0.15f, -0.02f), vec3(0.52f, 0.5f, 0.06f), faces, 1);
        faces_all(faces, shell);
        // Only the top shows keys; the keyboard lies in front of the foot, on the same level.
        faces[BOX_POS_Y] = object_area(PC_KEYBOARD);
        mesh_box(&mesh, vec3(-0.45f, -0.58f, -0.62f), vec3(0.45f, -0.54f, -0.34f), faces, 0);
        break;
    case PC_TOWER:
        faces[BOX_NEG_Z] = object_area(white ? PC_TOWER_FRONT_WHITE : PC_TOWER_FRONT);
        faces[BOX_POS_Z] = vents;
        mesh_box(&mesh, vec3(-0.2f, -0.58f, -0.45f), vec3(0.2f, 0.58f, 0.45f), faces, 0);
        break;
    }
    xfile_write(path, mesh, "pc.bmp");
}

static void chair_write(void)
{
    Mesh mesh = mesh_make(2);
    UvRect faces[BOX_FACES];
    faces_all(faces, object_area(CHAIR_FABRIC));
    // The seat's top is at height 0 and the backrest starts at 0.12; the plastic strut further
    // down bridges that gap. Fabric is material 0, plastic and metal are material 1.
    mesh_box(&mesh, vec3(-0.45f, -0.14f, -0.45f), vec3(0.45f, 0.0f, 0.42f), faces, 0);
    mesh_box(&mesh, vec3(-0.42f, 0.12f, 0.36f), vec3(0.42f, 1.05f, 0.48f), faces, 0);
    faces_all(faces, object_area(CHAIR_PLASTIC));
    mesh_box(&mesh, vec3(-0.08f, 0.0f, 0.4f), vec3(0.08f, 0.2f, 0.46f), faces, 1);
    // Runs for side -1 and +1 only, giving each side an armrest and the post below it, which meet
    // at 0.22.
    for (int side = -1; side <= 1; side += 2) {
        mesh_box(&mesh, vec3(side * 0.5f - 0.04f, 0.22f, -0.3f), vec3(side * 0.5f + 0.04f, 0.28f, 0.2f), faces, 1);
        mesh_box(&mesh, vec3(side * 0.5f - 0.03f, -0.1f, -0.05f), vec3(side * 0.5f + 0.03f, 0.22f, 0.05f), faces, 1);
    }
    UvRect metal = object_area(CHAIR_METAL);
    mesh_cylinder(&mesh, vec3(0, -0.85f, 0), vec3(0, -0.14f, 0), 0.05f, 0.05f, 8, metal, metal, 1);
    faces_all(faces, metal);
    // Five legs on castors.
    for (int leg = 0; leg < 5; leg++) {
        float angle = 6.2831853f * leg / 5;
        Vec3 tip = vec3(sinf(angle) * 0.5f, -0.94f, cosf(angle) * 0.5f);
        // The legs drop only 0.08 over a length of 0.5, so the upright `across` is far from
        // parallel to them. It makes 0.04 half the leg's height and 0.045 half its width.
        mesh_limb(&mesh, vec3(0, -0.86f, 0), tip, vec3(0, 1, 0), 0.04f, 0.045f, faces, 1);
        // The castor hangs from the leg's tip and reaches down to -0.94 - 0.18 = -1.12, the lowest
        // point of the chair.
        mesh_box(&mesh, tip + vec3(-0.05f, -0.18f, -0.05f), tip + vec3(0.05f, -0.02f, 0.05f), faces, 1);
    }
    xfile_write("article/isu.x", mesh, "isu.bmp");
}

static void cardboard_box_write(void)
{
    Mesh mesh = mesh_make(1);
    UvRect faces[BOX_FACES];
    faces_all(faces, object_area(BOX_SIDE));
    faces[BOX_POS_Y] = faces[BOX_NEG_Y] = object_area(BOX_TOP);
    mesh_box(&mesh, vec3(-0.7f, -0.56f, -0.55f), vec3(0.7f, 0.56f, 0.55f), faces, 0);
    xfile_write("article/dan.x", mesh, "dan.bmp");
}

static void cone_write(void)
{
    Mesh mesh = mesh_make(1);
    UvRect faces[BOX_FACES];
    faces_all(faces, object_area(CONE_BASE));
    // The plate's top at -0.63 is where the cone begins, and its half-width of 0.46 leaves a
    // border round the cone's 0.36 radius.
    mesh_box(&mesh, vec3(-0.46f, -0.7f, -0.46f), vec3(0.46f, -0.63f, 0.46f), faces, 0);
    mesh_cylinder(&mesh, vec3(0, -0.63f, 0), vec3(0, 0.7f, 0), 0.36f, 0.05f, 16, object_area(CONE_SIDE),
                  object_area(CONE_BASE), 0);
    xfile_write("article/cone.x", mesh, "cone.bmp");
}

// The bullet: a thin tracer along z, drawn at scale 0.1 (0.4 units long).
static void bullet_write(void)
{
    Mesh mesh = mesh_make(1);
    UvRect all = object_area(BULLET_ALL);
    // The first end is at +z with radius 0.1 and the second at -z with 0.2, so the thicker end
    // points to -z.
    mesh_cylinder(&mesh, vec3(0, 0, 2.0f), vec3(0, 0, -2.0f), 0.1f, 0.2f, 6, all, all, 0);
    xfile_write("model/bullet.x", mesh, "bullet.bmp");
}

// The sky dome, seen from inside: drawn around the eye at scale 20 without depth, so
// its 3-unit radius keeps it inside the far plane. The texture's top row is the
// zenith, its bottom row 20 degrees below the horizon.
static void sky_write(void)
{
    const int around = 24, rings = 10;
    const float low = -20, high = 90;
    Mesh mesh = mesh_make(1);
    for (int r = 0; r < rings; r++)
        for (int a = 0; a < around; a++) {
            // e0 and e1 are the lower and upper elevation of the ring in radians; each ring spans
            // 110 / 10 = 11 degrees, so ring 0 runs from -20 to -9. h0 and h1 bound one of 24
            // steps of 15 degrees round the horizon.
            float e0 = (low + (high - low) * r / rings) * 0.017453293f;
            float e1 = (low + (high - low) * (r + 1) / rings) * 0.017453293f;
            float h0 = 6.2831853f * a / around, h1 = 6.2831853f * (a + 1) / around;
            // In the last ring e1 is 90 degrees, so the two upper corners all but meet at the
            // zenith and mesh_quad takes the normal from its second triangle.
            Vec3 quad[4] = {vec3(sinf(h0) * cosf(e1), sinf(e1), cosf(h0) * cosf(e1)) * 3.0f,
                            vec3(sinf(h1) * cosf(e1), sinf(e1), cosf(h1) * cosf(e1)) * 3.0f,
                            vec3(sinf(h1) * cosf(e0), sinf(e0), cosf(h1) * cosf(e0)) * 3.0f,
                            vec3(sinf(h0) * cosf(e0), sinf(e0), cosf(h0) * cosf(e0)) * 3.0f};
            // v runs downwards while r climbs, hence the reversal: ring 0 gets v 0.9 to 1 and ring
            // 9 gets 0 to 0.1.
            UvRect uv = {(float)a / around, (float)(rings - r - 1) / rings, (float)(a + 1) / around,
                         (float)(rings - r) / rings};
            Vec3 middle = (quad[0] + quad[2]) * 0.5f;
            // `middle` points away from the eye at the origin; reversed, it makes the front of
            // each face look inwards.
            mesh_quad(&mesh, quad, uv, 0, middle * -1.0f);
        }
    xfile_write("sky/sky.x", mesh, "sky1.bmp");
}

// Each model is built in a mesh of its own and goes to its own path, so the calls do not depend on
// one another. An error in weapons.txt does end the generator before the later models are written.
void object_models_write(void)
{
    weapon_models_write();
    can_write();
    pc_write("article/pc.x", PC_MONITOR, false);
    pc_write("article/pc2.x", PC_FLAT_SCREEN, false);
    pc_write("article/pc3.x", PC_TOWER, false);
    pc_write("article/pc_w.x", PC_MONITOR, true);
    pc_write("article/pc2_w.x", PC_FLAT_SCREEN, true);
    pc_write("article/pc3_w.x", PC_TOWER, true);
    chair_write();
    cardboard_box_write();
    cone_write();
    bullet_write();
    sky_write();
}
