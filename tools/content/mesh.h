// Meshes of the content generator: positions with one texture coordinate each,
// triangles with a material number, the solids every model is built from, and the
// text .x writer. Triangles seen from outside run clockwise (left-handed, y up).
#pragma once

#include <string>
#include <vector>

struct Vec3 {
    float x, y, z;
};

inline Vec3 vec3(float x, float y, float z) { return Vec3{x, y, z}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline float vec3_dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 vec3_cross(Vec3 a, Vec3 b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 vec3_unit(Vec3 a);
// Turns a point about the x axis (positive lifts +z towards +y) and about the y axis
// (positive turns +z towards +x).
Vec3 vec3_turn_x(Vec3 a, float radians);
Vec3 vec3_turn_y(Vec3 a, float radians);

// A texture area in 0-1 coordinates, v downwards; `u0` below 0 leaves a face out.
struct UvRect {
    float u0, v0, u1, v1;
};
extern const UvRect UV_NONE;
// The area of pixels x0-x1, y0-y1 of a square texture of `size` pixels.
UvRect uv_pixels(int x0, int y0, int x1, int y1, int size);

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<float> us, vs;          // one texture coordinate per position
    std::vector<int> corners;           // three positions per triangle
    std::vector<int> materials;         // one material number per triangle
    int material_count;
};

Mesh mesh_make(int material_count);
// A four-cornered face, corners in order around it (top left, top right, bottom right,
// bottom left of its texture area); the winding is chosen so that its front faces
// `outward`.
void mesh_quad(Mesh* mesh, const Vec3 corners[4], UvRect uv, int material, Vec3 outward);

// The six faces of a box, by the axis their outside faces.
enum { BOX_NEG_Z, BOX_POS_Z, BOX_NEG_X, BOX_POS_X, BOX_POS_Y, BOX_NEG_Y, BOX_FACES };
// A solid of eight corners (bit 1 +x, bit 2 +y, bit 4 +z of its own axes), with one
// texture area per face. Side faces are upright in their area; the top is seen with
// +z up, the bottom with -z up.
void mesh_hexahedron(Mesh* mesh, const Vec3 corners[8], const UvRect faces[BOX_FACES], int material);
// An axis-aligned box.
void mesh_box(Mesh* mesh, Vec3 low, Vec3 high, const UvRect faces[BOX_FACES], int material);
// A box along a segment: a limb from `a` to `b` of half-width `half_x` (across) and
// `half_z` (front to back), whose own x axis stays as close to `across` as the
// segment allows. Its -y face is at `b`.
void mesh_limb(Mesh* mesh, Vec3 a, Vec3 b, Vec3 across, float half_x, float half_z,
               const UvRect faces[BOX_FACES], int material);
// A cylinder or cone frustum from `a` to `b`, with `sides` sides wrapped once round
// the side area and both end caps mapped into the cap area (UV_NONE: open). Seen
// from outside with `b` up, the side area reads left to right with its top at `b`,
// and neither cap is mirrored. Upright (b above a), the side area's left edge is at
// +z and its middle faces -z, the front of a model.
void mesh_cylinder(Mesh* mesh, Vec3 a, Vec3 b, float radius_a, float radius_b, int sides,
                   UvRect side, UvRect cap, int material);

// Writes the mesh as a text .x file (relative to the output folder) with one
// material per material number, each naming `texture`.
void xfile_write(const std::string& relative, const Mesh& mesh, const char* texture);
