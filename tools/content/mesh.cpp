/*
 * Builds triangle meshes out of four-cornered faces and writes them as text .x files. Boxes and
 * limbs pass their eight corners through mesh_hexahedron, cylinders make their own faces, and both
 * end in mesh_quad, which picks the winding and appends four new vertices and two triangles. Faces
 * therefore share no vertices, and each can have its own texture area. The positions, us and vs
 * arrays grow together, as do the triangle corners and material numbers; xfile_write indexes them
 * on that assumption.
 */
#include "tools/content/mesh.h"

#include <math.h>
#include <stdio.h>

#include "tools/content/content_file.h"

const UvRect UV_NONE = {-1, -1, -1, -1};

// A zero vector comes back as it is, which avoids a division by zero; callers then get a direction
// without length.
Vec3 vec3_unit(Vec3 a)
{
    float length = sqrtf(vec3_dot(a, a));
    return length > 0 ? a * (1 / length) : a;
}

Vec3 vec3_turn_x(Vec3 a, float radians)
{
    float c = cosf(radians), s = sinf(radians);
    return vec3(a.x, a.y * c + a.z * s, a.z * c - a.y * s);
}

Vec3 vec3_turn_y(Vec3 a, float radians)
{
    float c = cosf(radians), s = sinf(radians);
    return vec3(a.x * c + a.z * s, a.y, a.z * c - a.x * s);
}

// x1 and y1 are far edges, not last pixels: 64 to 128 of a 256-pixel texture gives 0.25 to 0.5.
UvRect uv_pixels(int x0, int y0, int x1, int y1, int size)
{
    float s = (float)size;
    return UvRect{x0 / s, y0 / s, x1 / s, y1 / s};
}

Mesh mesh_make(int material_count)
{
    Mesh mesh;
    mesh.material_count = material_count;
    return mesh;
}

static int mesh_vertex(Mesh* mesh, Vec3 position, float u, float v)
{
    mesh->positions.push_back(position);
    mesh->us.push_back(u);
    mesh->vs.push_back(v);
    return (int)mesh->positions.size() - 1;
}

void mesh_quad(Mesh* mesh, const Vec3 corners[4], UvRect uv, int material, Vec3 outward)
{
    // A face left out adds no vertices at all, so a caller must not expect four new ones after
    // passing UV_NONE.
    if (uv.u0 < 0)
        return;
    float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
    float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
    // Clockwise from the front: the cross product of the first two edges points out.
    Vec3 normal = vec3_cross(corners[1] - corners[0], corners[2] - corners[0]);
    // When corners 0 and 1 coincide, as at the tip of a cone, the first triangle has no area and
    // no normal; the second triangle supplies it.
    if (vec3_dot(normal, normal) < 1e-12f)
        normal = vec3_cross(corners[2] - corners[0], corners[3] - corners[0]);
    // Both orders start at corner 0. Reversing takes each corner's texture coordinate along, so
    // the winding flips while the picture stays on the same corners.
    static const int forward[4] = {0, 1, 2, 3}, backward[4] = {0, 3, 2, 1};
    const int* order = vec3_dot(normal, outward) >= 0 ? forward : backward;
    int first = (int)mesh->positions.size();
    for (int i = 0; i < 4; i++)
        mesh_vertex(mesh, corners[order[i]], us[order[i]], vs[order[i]]);
    static const int triangles[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; i++)
        mesh->corners.push_back(first + triangles[i]);
    // Once for each of the two triangles, to keep one material number per three entries of
    // corners.
    mesh->materials.push_back(material);
    mesh->materials.push_back(material);
}

// Each face's outward direction is taken from the solid's centre to the middle of the face, so
// tapered and tilted solids get the right winding too. This holds for convex solids.
void mesh_hexahedron(Mesh* mesh, const Vec3 corners[8], const UvRect faces[BOX_FACES], int material)
{
    // Corners of each face: top left, top right, bottom right, bottom left as seen
    // from outside.
    static const int face_corners[BOX_FACES][4] = {
        {2, 3, 1, 0}, {7, 6, 4, 5}, {6, 2, 0, 4}, {3, 7, 5, 1}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    Vec3 centre = vec3(0, 0, 0);
    for (int i = 0; i < 8; i++)
        centre = centre + corners[i] * 0.125f;
    for (int f = 0; f < BOX_FACES; f++) {
        Vec3 quad[4], middle = vec3(0, 0, 0);
        for (int k = 0; k < 4; k++) {
            quad[k] = corners[face_corners[f][k]];
            middle = middle + quad[k] * 0.25f;
        }
        mesh_quad(mesh, quad, faces[f], material, middle - centre);
    }
}

void mesh_box(Mesh* mesh, Vec3 low, Vec3 high, const UvRect faces[BOX_FACES], int material)
{
    Vec3 corners[8];
    for (int i = 0; i < 8; i++)
        corners[i] = vec3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    mesh_hexahedron(mesh, corners, faces, material);
}

// The part of `across` that runs along the segment is removed, which leaves `side` at a right
// angle to it. `across` must not be parallel to the segment, or no width or depth would remain.
void mesh_limb(Mesh* mesh, Vec3 a, Vec3 b, Vec3 across, float half_x, float half_z,
               const UvRect faces[BOX_FACES], int material)
{
    Vec3 up = vec3_unit(a - b);
    Vec3 side = vec3_unit(across - up * vec3_dot(across, up));
    Vec3 depth = vec3_cross(side, up);   // left-handed: x cross y = z
    Vec3 corners[8];
    for (int i = 0; i < 8; i++)
        corners[i] = (i & 2 ? a : b) + side * (i & 1 ? half_x : -half_x) +
                     depth * (i & 4 ? half_z : -half_z);
    mesh_hexahedron(mesh, corners, faces, material);
}

void mesh_cylinder(Mesh* mesh, Vec3 a, Vec3 b, float radius_a, float radius_b, int sides,
                   UvRect side, UvRect cap, int material)
{
    Vec3 axis = vec3_unit(b - a);
    // A helper nearly parallel to the axis would give a cross product close to zero, so within
    // about 26 degrees of the y axis the x axis is used instead.
    Vec3 helper = fabsf(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    Vec3 p = vec3_unit(vec3_cross(helper, axis));
    // The ring turns from p towards q: to the right as the side is seen from outside
    // with b up, the way the side area is painted.
    Vec3 q = vec3_cross(p, axis);
    // One entry more than there are sides: the last repeats the first direction, so side i can
    // always use i and i + 1.
    std::vector<Vec3> ring(sides + 1);
    for (int i = 0; i <= sides; i++) {
        float angle = 6.2831853f * i / sides;
        ring[i] = p * cosf(angle) + q * sinf(angle);
    }
    for (int i = 0; i < sides; i++) {
        Vec3 quad[4] = {b + ring[i] * radius_b, b + ring[i + 1] * radius_b, a + ring[i + 1] * radius_a,
                        a + ring[i] * radius_a};
        UvRect strip = side;
        if (side.u0 >= 0) {
            // Each side gets an equal share of the width: of 8 sides, side 2 covers 0.25 to 0.375
            // of the area.
            strip.u0 = side.u0 + (side.u1 - side.u0) * i / sides;
            strip.u1 = side.u0 + (side.u1 - side.u0) * (i + 1) / sides;
        }
        mesh_quad(mesh, quad, strip, material, ring[i] + ring[i + 1]);
    }
    if (cap.u0 < 0)
        return;
    float cu = (cap.u0 + cap.u1) / 2, cv = (cap.v0 + cap.v1) / 2;
    float ru = (cap.u1 - cap.u0) / 2, rv = (cap.v1 - cap.v0) / 2;
    for (int end = 0; end < 2; end++) {
        Vec3 centre = end ? b : a;
        float radius = end ? radius_b : radius_a;
        // A pointed end needs no cap, and the mapping below divides by the radius.
        if (radius <= 0)
            continue;
        Vec3 outward = end ? axis : axis * -1;
        // The cap area's v runs along q on the a end and against it on the b end, so
        // that seen from outside neither cap is mirrored.
        float v_sign = end ? -1.0f : 1.0f;
        // The cap as quads from the centre over two sides each (`sides` even).
        for (int i = 0; i < sides; i += 2) {
            int next = i + 1, last = i + 2 > sides ? sides : i + 2;
            Vec3 quad[4] = {centre, centre + ring[i] * radius, centre + ring[next] * radius,
                            centre + ring[last] * radius};
            int first = (int)mesh->positions.size();
            mesh_quad(mesh, quad, cap, material, outward);
            // Map the quad's corners into the cap circle instead of the whole area.
            for (int k = 0; k < 4; k++) {
                // mesh_quad may have reversed the corners, so the coordinates are worked out from
                // the stored positions, not from the order in quad. The centre gives 0, 0 and
                // lands on cu, cv; a ring point has length 1 and lands on the rim of the circle.
                Vec3 point = mesh->positions[first + k] - centre;
                float along_p = vec3_dot(point, p) / radius, along_q = vec3_dot(point, q) / radius;
                mesh->us[first + k] = cu + ru * along_p;
                mesh->vs[first + k] = cv + rv * along_q * v_sign;
            }
        }
    }
}

// The whole text is gathered in memory and written last, after the material check, so a mesh that
// fails leaves no new file behind.
void xfile_write(const std::string& relative, const Mesh& mesh, const char* texture)
{
    std::string text = "xof 0303txt 0032\n\nFrame Root {\n FrameTransformMatrix {\n"
                       "  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
                       "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n"
                       " }\n\n Mesh {\n";
    char line[160];
    size_t vertex_count = mesh.positions.size(), face_count = mesh.corners.size() / 3;
    snprintf(line, sizeof line, "  %zu;\n", vertex_count);
    text += line;
    for (size_t i = 0; i < vertex_count; i++) {
        const Vec3& p = mesh.positions[i];
        // In text .x arrays a comma separates the elements and a semicolon closes the list, so the
        // last element is written differently. The face, material and texture coordinate lists
        // below do the same.
        snprintf(line, sizeof line, "  %.6f;%.6f;%.6f;%s\n", p.x, p.y, p.z,
                 i + 1 < vertex_count ? "," : ";");
        text += line;
    }
    snprintf(line, sizeof line, "  %zu;\n", face_count);
    text += line;
    for (size_t f = 0; f < face_count; f++) {
        snprintf(line, sizeof line, "  3;%d,%d,%d;%s\n", mesh.corners[3 * f], mesh.corners[3 * f + 1],
                 mesh.corners[3 * f + 2], f + 1 < face_count ? "," : ";");
        text += line;
    }
    // The list gives the number of materials, the number of faces, then one material index per
    // face in the order of the faces above.
    snprintf(line, sizeof line, "\n  MeshMaterialList {\n   %d;\n   %zu;\n", mesh.material_count,
             face_count);
    text += line;
    for (size_t f = 0; f < face_count; f++) {
        snprintf(line, sizeof line, "   %d%s\n", mesh.materials[f], f + 1 < face_count ? "," : ";");
        text += line;
    }
    for (int m = 0; m < mesh.material_count; m++) {
        text += "   Material {\n    1.000000;1.000000;1.000000;1.000000;;\n    0.000000;\n"
                "    0.000000;0.000000;0.000000;;\n    0.000000;0.000000;0.000000;;\n";
        snprintf(line, sizeof line, "    TextureFilename {\n     \"%s\";\n    }\n   }\n", texture);
        text += line;
    }
    text += "  }\n\n  MeshTextureCoords {\n";
    snprintf(line, sizeof line, "   %zu;\n", vertex_count);
    text += line;
    // One pair per vertex, in the order of the positions: the file links the two only by index.
    for (size_t i = 0; i < vertex_count; i++) {
        snprintf(line, sizeof line, "   %.6f;%.6f;%s\n", mesh.us[i], mesh.vs[i],
                 i + 1 < vertex_count ? "," : ";");
        text += line;
    }
    text += "  }\n }\n}\n";
    for (size_t f = 0; f < face_count; f++)
        if (mesh.materials[f] < 0 || mesh.materials[f] >= mesh.material_count)
            content_fail(relative, "face %zu has material %d of %d", f, mesh.materials[f],
                         mesh.material_count);
    content_write(relative, text.data(), text.size());
}
