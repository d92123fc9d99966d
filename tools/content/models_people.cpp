// People models. Every person is drawn from four meshes sharing one person texture:
// an upper body from the feet point, legs from the feet point and arms from the
// shoulder point 1.6 units up. They face their own -z axis and are drawn at scale
// 0.9, so 2.2 model units make a person two units tall.
#include <math.h>

#include "tools/content/content.h"
#include "tools/content/mesh.h"
#include "tools/content/person_layout.h"

static const float DEGREE = 0.017453293f;
static const float PERSON_SCALE = 0.9f;
static const float SHOULDER_HEIGHT = 1.6f / PERSON_SCALE;  // model units above the feet

static UvRect area(PersonArea which)
{
    const PersonAreaRect& r = person_areas[which];
    return uv_pixels(r.x0, r.y0, r.x1, r.y1, PERSON_TEXTURE_SIZE);
}

// Face areas of a box: front (-z, the way the person looks), back, the two sides,
// top and bottom. The +x side is mirrored so that on both sides the left of the area
// is towards the back.
static void faces_of(UvRect faces[BOX_FACES], PersonArea front, PersonArea back, PersonArea side,
                     PersonArea top, PersonArea bottom)
{
    UvRect mirrored = area(side);
    mirrored.u0 = area(side).u1;
    mirrored.u1 = area(side).u0;
    faces[BOX_NEG_Z] = area(front);
    faces[BOX_POS_Z] = area(back);
    faces[BOX_NEG_X] = area(side);
    faces[BOX_POS_X] = mirrored;
    faces[BOX_POS_Y] = area(top);
    faces[BOX_NEG_Y] = area(bottom);
}

static void faces_all(UvRect faces[BOX_FACES], PersonArea all)
{
    faces_of(faces, all, all, all, all, all);
}

// A box tapering from half sizes (bx, bz) at height y0 to (tx, tz) at y1, centred on
// z = cz.
static void tapered_box(Mesh* mesh, float y0, float y1, float bx, float bz, float tx, float tz,
                        float cz, const UvRect faces[BOX_FACES], int material)
{
    Vec3 corners[8];
    for (int i = 0; i < 8; i++) {
        bool top = i & 2;
        float hx = top ? tx : bx, hz = top ? tz : bz;
        corners[i] = vec3(i & 1 ? hx : -hx, top ? y1 : y0, cz + (i & 4 ? hz : -hz));
    }
    mesh_hexahedron(mesh, corners, faces, material);
}

enum { MATERIAL_BODY, MATERIAL_HEAD, PERSON_MATERIALS };

enum UpperKind {
    UK_PLAIN,      // up0: most soldiers, civilians and zombies
    UK_JACKET,     // up1: jacket collar and fuller hair
    UK_CAP,        // up2: police cap
    UK_WOMAN,      // up3: narrow shoulders, long hair, skirt
    UK_PACK,       // up4: helmet and back pack
    UK_ARMOUR      // up5: armour vest, shoulder pads and full helmet
};

static void upper_body_write(const char* path, UpperKind kind)
{
    Mesh mesh = mesh_make(PERSON_MATERIALS);
    UvRect faces[BOX_FACES];
    bool woman = kind == UK_WOMAN;
    float shoulders = woman ? 0.22f : 0.26f, waist = woman ? 0.165f : kind == UK_JACKET ? 0.21f : 0.19f;
    float top = SHOULDER_HEIGHT;

    faces_of(faces, PA_CHEST, PA_BACK, PA_TORSO_SIDE, PA_TORSO_SIDE, PA_BELT);
    tapered_box(&mesh, 1.05f, top, waist, 0.115f, shoulders, woman ? 0.12f : 0.135f, 0, faces,
                MATERIAL_BODY);
    faces_all(faces, PA_NECK);
    faces[BOX_POS_Y] = UV_NONE;
    mesh_box(&mesh, vec3(-0.055f, top - 0.03f, -0.05f), vec3(0.055f, top + 0.1f, 0.06f), faces,
             MATERIAL_BODY);

    float head_bottom = top + 0.08f, head_top = top + 0.42f;
    faces_of(faces, PA_FACE, PA_HEAD_BACK, PA_HEAD_SIDE, PA_HEAD_TOP, PA_NECK);
    mesh_box(&mesh, vec3(-0.105f, head_bottom, -0.125f), vec3(0.105f, head_top, 0.105f), faces,
             MATERIAL_HEAD);
    faces_all(faces, PA_NECK);
    mesh_box(&mesh, vec3(-0.02f, head_bottom + 0.11f, -0.155f), vec3(0.02f, head_bottom + 0.17f, -0.125f),
             faces, MATERIAL_HEAD);

    switch (kind) {
    case UK_PLAIN:
        break;
    case UK_JACKET:
        faces_of(faces, PA_TORSO_SIDE, PA_TORSO_SIDE, PA_TORSO_SIDE, PA_TORSO_SIDE, PA_TORSO_SIDE);
        faces[BOX_NEG_Y] = UV_NONE;
        tapered_box(&mesh, top - 0.06f, top + 0.04f, 0.12f, 0.1f, 0.09f, 0.08f, 0.01f, faces, MATERIAL_BODY);
        faces_of(faces, PA_HEAD_TOP, PA_HEAD_BACK, PA_HEAD_SIDE, PA_HEAD_TOP, PA_HEAD_TOP);
        mesh_box(&mesh, vec3(-0.11f, head_top - 0.04f, -0.12f), vec3(0.11f, head_top + 0.04f, 0.11f), faces,
                 MATERIAL_HEAD);
        break;
    case UK_CAP:
        faces_all(faces, PA_HEADGEAR);
        mesh_box(&mesh, vec3(-0.115f, head_top - 0.07f, -0.13f), vec3(0.115f, head_top + 0.06f, 0.115f), faces,
                 MATERIAL_HEAD);
        mesh_box(&mesh, vec3(-0.1f, head_top - 0.07f, -0.24f), vec3(0.1f, head_top - 0.045f, -0.13f), faces,
                 MATERIAL_HEAD);
        break;
    case UK_WOMAN:
        faces_of(faces, PA_HEAD_BACK, PA_HEAD_BACK, PA_HEAD_SIDE, PA_HEAD_TOP, PA_HEAD_BACK);
        mesh_box(&mesh, vec3(-0.12f, top - 0.08f, 0.0f), vec3(0.12f, head_top + 0.02f, 0.13f), faces,
                 MATERIAL_HEAD);
        faces_all(faces, PA_HEAD_BACK);
        mesh_box(&mesh, vec3(-0.125f, head_bottom + 0.02f, -0.1f), vec3(-0.105f, head_top, 0.0f), faces,
                 MATERIAL_HEAD);
        mesh_box(&mesh, vec3(0.105f, head_bottom + 0.02f, -0.1f), vec3(0.125f, head_top, 0.0f), faces,
                 MATERIAL_HEAD);
        faces_all(faces, PA_GEAR);
        faces[BOX_NEG_Y] = faces[BOX_POS_Y] = UV_NONE;
        tapered_box(&mesh, 0.72f, 1.12f, 0.25f, 0.19f, 0.18f, 0.125f, 0, faces, MATERIAL_BODY);
        break;
    case UK_PACK:
        faces_all(faces, PA_HEADGEAR);
        tapered_box(&mesh, head_top - 0.16f, head_top + 0.05f, 0.13f, 0.135f, 0.11f, 0.115f, -0.01f, faces,
                    MATERIAL_HEAD);
        faces_all(faces, PA_GEAR);
        tapered_box(&mesh, 1.22f, top - 0.08f, 0.17f, 0.075f, 0.16f, 0.07f, 0.2f, faces, MATERIAL_BODY);
        break;
    case UK_ARMOUR:
        faces_all(faces, PA_GEAR);
        tapered_box(&mesh, 1.2f, top - 0.08f, waist + 0.04f, 0.155f, shoulders + 0.02f, 0.165f, 0, faces,
                    MATERIAL_BODY);
        for (int side = -1; side <= 1; side += 2)
            mesh_box(&mesh, vec3(side * 0.2f - 0.08f, top - 0.12f, -0.12f),
                     vec3(side * 0.2f + 0.08f, top + 0.04f, 0.12f), faces, MATERIAL_BODY);
        faces_all(faces, PA_HEADGEAR);
        tapered_box(&mesh, head_bottom + 0.1f, head_top + 0.06f, 0.14f, 0.15f, 0.12f, 0.13f, -0.01f, faces,
                    MATERIAL_HEAD);
        break;
    }
    xfile_write(path, mesh, "soldier_green.bmp");
}

// One leg pose: `swing` turns a thigh forward (degrees, negative back), `bend` the
// knee, for the person's left (+x) and right (-x) leg. Every pose is built from the
// same boxes in the same order, so poses blend vertex by vertex.
struct LegPose {
    float swing[2], bend[2];
};

static void legs_write(const char* path, const LegPose& pose)
{
    const float thigh = 0.47f, shin = 0.45f, hip_height = 1.0f;
    Mesh mesh = mesh_make(PERSON_MATERIALS);
    UvRect faces[BOX_FACES];
    faces_of(faces, PA_BELT, PA_BELT, PA_BELT, PA_BELT, PA_LEG);
    mesh_box(&mesh, vec3(-0.19f, 0.95f, -0.115f), vec3(0.19f, 1.16f, 0.115f), faces, MATERIAL_BODY);
    Vec3 down = vec3(0, -1, 0), across = vec3(1, 0, 0);
    for (int leg = 0; leg < 2; leg++) {
        float side = leg == 0 ? 1.0f : -1.0f;
        float thigh_angle = pose.swing[leg] * DEGREE, shin_angle = (pose.swing[leg] - pose.bend[leg]) * DEGREE;
        // Forward is -z: a forward swing turns the leg's lower end towards -z.
        Vec3 thigh_dir = vec3_turn_x(down, -thigh_angle), shin_dir = vec3_turn_x(down, -shin_angle);
        Vec3 hip = vec3(side * 0.1f, hip_height, 0);
        Vec3 knee = hip + thigh_dir * thigh;
        Vec3 ankle = knee + shin_dir * shin;
        faces_of(faces, PA_LEG, PA_LEG, PA_LEG_SIDE, PA_LEG, PA_LEG);
        mesh_limb(&mesh, hip - thigh_dir * 0.06f, knee, across, 0.085f, 0.095f, faces, MATERIAL_BODY);
        mesh_limb(&mesh, knee - shin_dir * 0.05f, ankle, across, 0.07f, 0.08f, faces, MATERIAL_BODY);
        // The foot follows half the shin's turn, heel behind the ankle, toe ahead.
        Vec3 forward = vec3_turn_x(vec3(0, 0, -1), -shin_angle * 0.5f);
        Vec3 sole = ankle + vec3_turn_x(down, -shin_angle * 0.5f) * 0.05f;
        faces_all(faces, PA_SHOE);
        mesh_limb(&mesh, sole - forward * 0.07f, sole + forward * 0.2f, across, 0.055f, 0.045f, faces,
                  MATERIAL_BODY);
    }
    // Lower the pose until a sole touches the ground, but never far enough to open a
    // gap under the upper body.
    float lowest = 1e9f;
    for (const Vec3& p : mesh.positions)
        lowest = fminf(lowest, p.y);
    float drop = fminf(fmaxf(lowest, 0.0f), 0.06f) + fminf(lowest, 0.0f);
    for (Vec3& p : mesh.positions)
        p.y -= drop;
    xfile_write(path, mesh, "soldier_green.bmp");
}

// Thigh and knee angles of one leg at a point of its cycle (0-1): the first half on
// the ground, sweeping back with the knee nearly straight, the second half swinging
// forward with the knee bent.
static void leg_cycle(float phase, float reach, float stance_bend, float lift, float knee_lift,
                      float* swing, float* bend)
{
    phase -= floorf(phase);
    if (phase < 0.5f) {
        *swing = reach - 2 * reach * (phase / 0.5f);
        *bend = stance_bend;
        return;
    }
    float t = (phase - 0.5f) / 0.5f, arc = sinf(3.1415927f * t);
    *swing = -reach + 2 * reach * t + lift * arc;
    *bend = stance_bend + knee_lift * arc;
}

static void leg_cycle_write(const char* format, int poses, float reach, float stance_bend, float lift,
                            float knee_lift)
{
    for (int k = 0; k < poses; k++) {
        LegPose pose;
        for (int leg = 0; leg < 2; leg++)
            leg_cycle((float)k / poses + 0.5f * leg, reach, stance_bend, lift, knee_lift, &pose.swing[leg],
                      &pose.bend[leg]);
        char path[64];
        snprintf(path, sizeof path, format, k + 1);
        legs_write(path, pose);
    }
}

// One arm from the shoulder joint through elbow and wrist to the finger tips, in the
// aim frame of the weapon table (hundredths of a unit from the shoulder point, x to
// the right, y up, z forward).
struct ArmPose {
    float shoulder[3], elbow[3], wrist[3], fingers[3];
};

static Vec3 aim_point(const float p[3])
{
    // The model faces -z, so the person's right is -x.
    return vec3(-p[0], p[1], -p[2]) * (0.01f / PERSON_SCALE);
}

static void arms_write(const char* path, const ArmPose& right, const ArmPose& left)
{
    Mesh mesh = mesh_make(PERSON_MATERIALS);
    UvRect upper[BOX_FACES], fore[BOX_FACES], hand[BOX_FACES];
    faces_all(upper, PA_UPPER_ARM);
    faces_all(fore, PA_FOREARM);
    faces_all(hand, PA_HAND);
    for (const ArmPose* arm : {&right, &left}) {
        Vec3 shoulder = aim_point(arm->shoulder), elbow = aim_point(arm->elbow);
        Vec3 wrist = aim_point(arm->wrist), fingers = aim_point(arm->fingers);
        Vec3 across = vec3(0, 1, 0);
        mesh_limb(&mesh, shoulder, elbow, across, 0.06f, 0.055f, upper, MATERIAL_BODY);
        mesh_limb(&mesh, elbow - vec3_unit(wrist - elbow) * 0.03f, wrist, across, 0.05f, 0.05f, fore,
                  MATERIAL_BODY);
        mesh_limb(&mesh, wrist, fingers, across, 0.035f, 0.05f, hand, MATERIAL_BODY);
    }
    xfile_write(path, mesh, "soldier_green.bmp");
}

void people_models_write(void)
{
    upper_body_write("model/up0.x", UK_PLAIN);
    upper_body_write("model/up1.x", UK_JACKET);
    upper_body_write("model/up2.x", UK_CAP);
    upper_body_write("model/up3.x", UK_WOMAN);
    upper_body_write("model/up4.x", UK_PACK);
    upper_body_write("model/up5.x", UK_ARMOUR);

    LegPose standing = {{0, 0}, {0, 0}};
    legs_write("model/leg.x", standing);
    leg_cycle_write("model/run%02d.x", 6, 26, 16, 38, 85);
    leg_cycle_write("model/walk%02d.x", 4, 18, 5, 10, 40);

    // Rifle: the right hand on the grip, the left under the fore-end.
    ArmPose rifle_right = {{22, -4, 0}, {25, -24, 16}, {10, 3, 30}, {8, 7, 38}};
    ArmPose rifle_left = {{-22, -4, 0}, {-15, -22, 30}, {1, -1, 52}, {4, 3, 60}};
    // Pistol: both arms out, hands together on the grip.
    ArmPose pistol_right = {{22, -4, 0}, {15, -3, 28}, {4, 5, 50}, {2, 8, 57}};
    ArmPose pistol_left = {{-22, -4, 0}, {-13, -5, 28}, {-1, 3, 50}, {1, 6, 56}};
    // Empty hands: both arms held forward.
    ArmPose empty_right = {{22, -4, 0}, {21, -6, 24}, {17, -5, 42}, {16, -4, 50}};
    ArmPose empty_left = {{-22, -4, 0}, {-21, -6, 24}, {-17, -5, 42}, {-16, -4, 50}};
    arms_write("model/arm00.x", empty_right, empty_left);
    arms_write("model/arm01.x", rifle_right, rifle_left);
    arms_write("model/arm02.x", pistol_right, pistol_left);
}
