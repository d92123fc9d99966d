// The collision queries over the block world. Each is a walk over the blocks in
// block order; the band masks skip the blocks in other parts of the map and the face
// cache lets a tracked point that is outside a block fail on its first face.
#include <math.h>

#include "world/block.h"

// The point is behind a face when the angle between the way to the face centre and
// the face normal is at most 1.570796, just below a right angle. A point at the
// centre, or a face without a normal, is therefore in front.
static int face_behind(int face, float x, float y, float z)
{
    const Vec3& centre = block_face_centres[face];
    const Vec3& normal = block_face_normals[face];
    Vec3 to_centre = {centre.x - x, centre.y - y, centre.z - z};
    // Almost every test is far from a right angle: there the sign of the plain dot
    // product decides, with the same answer as the angle. The margins (a cosine
    // beyond 0.01, and short of 0.99 where a product rounding below -1 would count
    // as behind) dwarf any rounding, and the range keeps the squares exact enough.
    float along = vec3_dot(to_centre, normal);
    float square = vec3_dot(to_centre, to_centre);
    if (square > 1e-30f && square < 1e30f) {
        float along_square = along * along;
        if (along_square > 0.0001f * square) {
            if (along > 0)
                return 1;
            if (along_square < 0.98f * square)
                return 0;
        }
    }
    vec3_normalize(to_centre);
    return vec3_angle(to_centre, normal) <= 1.570796f;
}

// Inside a block: behind all six faces. The order only changes the cost, so a point
// just past a crossing tests the face it crossed, the slow one, last.
static int block_contains(int b, int last_face, float x, float y, float z)
{
    for (int k = 1; k <= 6; k++)
        if (!face_behind(b * 6 + (last_face + k) % 6, x, y, z))
            return 0;
    return 1;
}

int block_point_inside(float x, float y, float z)
{
    int cell = block_cell(x, z);
    for (int i = 0; i < block_cell_counts[cell]; i++)
        if (block_contains(block_cell_blocks[cell][i], 5, x, y, z))
            return 1;
    return 0;
}

int block_find_containing(float x, float y, float z, int slot, int* face)
{
    if (slot < 0 || slot >= BLOCK_CACHE_SLOTS)
        return -1;
    int cell = block_cell(x, z);
    int found = -1;
    for (int i = 0; i < block_cell_counts[cell]; i++) {
        int b = block_cell_blocks[cell][i];
        uint8_t& cached = block_face_cache[b][slot];
        int inside = 1;
        for (int k = 0; k < 6; k++) {
            int f = (cached + k) % 6;
            if (!face_behind(b * 6 + f, x, y, z)) {
                cached = (uint8_t)f;
                inside = 0;
                break;
            }
        }
        if (inside)
            found = b;
    }
    // The cached face of a block holding the point is the one that separated the
    // point from it last: the face it came in through.
    if (found >= 0 && face)
        *face = block_face_cache[found][slot];
    return found;
}

// A point straight out from a face centre may count as behind the face: the cosine
// of its way to the centre can round below -1, whose angle is taken as 0. That needs
// a slanted face (square to an axis, the cosine is one coordinate of a normalised
// vector, never beyond 1) and a point within a thousandth of a radian of the face's
// normal line. This tells whether a segment in front of the face by the distances
// given may come that near.
static int passes_near_normal_line(int face, const Vec3& a, const Vec3& b, float length,
                                   float from_a, float from_b, float margin)
{
    const Plane& plane = block_face_planes[face];
    if ((plane.a == 0) + (plane.b == 0) + (plane.c == 0) >= 2)
        return 0;
    const Vec3& centre = block_face_centres[face];
    const Vec3& normal = block_face_normals[face];
    // Such a point is hardly farther from the centre than from the plane: a segment
    // that starts far enough from the centre never gets there.
    float farther = from_a > from_b ? from_a : from_b;
    Vec3 from_centre = vec3_sub(a, centre);
    float reach = length + farther * 1.00001f + 2 * margin;
    if (vec3_dot(from_centre, from_centre) > reach * reach)
        return 0;
    // Else the ends' offsets from the line, and the segment's nearest approach to it.
    Vec3 side_a = vec3_sub(from_centre, vec3_scale(normal, from_a));
    Vec3 side_b = vec3_sub(vec3_sub(b, centre), vec3_scale(normal, from_b));
    Vec3 across = vec3_sub(side_b, side_a);
    float square = vec3_dot(across, across);
    float t = square > 0 ? -vec3_dot(side_a, across) / square : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    Vec3 nearest = vec3_add(side_a, vec3_scale(across, t));
    float clearance = 0.002f * farther + 2 * margin;
    return !(vec3_dot(nearest, nearest) > clearance * clearance);
}

// The nearest face the segment enters; with first_only, the first such face found.
static int segment_search(const Vec3& a, const Vec3& b, int first_only, Vec3* hit)
{
    Vec3 travel = vec3_sub(b, a);
    float length = vec3_length(travel);
    Vec3 step = travel;
    vec3_normalize(step);
    step = vec3_scale(step, 0.001f);
    // Only a segment that stays within one x band and one z band may skip blocks: a
    // long shot across the map meets blocks of every band.
    int cell = block_cell(a.x, a.z);
    if (cell != block_cell(b.x, b.z))
        cell = BLOCK_CELL_ALL;

    // Rounding in a plane distance or a crossing grows with the size of the numbers.
    float size = block_extent + fabsf(a.x) + fabsf(a.y) + fabsf(a.z) + fabsf(b.x) + fabsf(b.y) +
                 fabsf(b.z);
    // A point near the segment lies in front of a face whose plane both ends are in
    // front of by this much: it covers the thousandth-of-a-unit step, the slack of
    // the angle test (about 3.3e-7 of the way to the face centre) and rounding.
    float margin = 0.003f + 2e-6f * size;
    // Plane distances this small may be rounding alone: a segment lying in a face's
    // plane may still have its computed crossing between its ends.
    float noise = 1e-5f * size;

    int best = -1;
    float best_distance = 0;
    Vec3 best_hit = {};
    for (int i = 0; i < block_cell_counts[cell]; i++) {
        int block = block_cell_blocks[cell][i];
        for (int f = 0; f < 6; f++) {
            int face = block * 6 + f;
            const Plane& plane = block_face_planes[face];
            float from_a = plane.d + plane.a * a.x + plane.b * a.y + plane.c * a.z;
            float from_b = plane.d + plane.a * b.x + plane.b * b.y + plane.c * b.z;
            // Then no crossing can lead into this block, through any of its faces,
            // unless the segment passes near the face's normal line.
            if (from_a > margin && from_b > margin &&
                !passes_near_normal_line(face, a, b, length, from_a, from_b, margin))
                break;
            // Both ends clearly on one side: the crossing lies well outside the segment.
            if (from_a * from_b > 0 &&
                fminf(fabsf(from_a), fabsf(from_b)) > 0.01f * fabsf(from_a - from_b) + noise)
                continue;
            Vec3 crossing;
            if (!plane_intersect_line(crossing, plane, a, b))
                continue;
            // Kept only between the ends; a crossing that is not a number is not.
            float distance = vec3_length(vec3_sub(a, crossing));
            if (!(distance <= length && vec3_length(vec3_sub(b, crossing)) <= length))
                continue;
            // Only a crossing into the block counts: a thousandth of a unit further
            // along, the segment must be inside it.
            Vec3 past = vec3_add(crossing, step);
            if (!block_contains(block, f, past.x, past.y, past.z))
                continue;
            if (first_only)
                return face;
            if (best < 0 || distance < best_distance) {
                best = face;
                best_distance = distance;
                best_hit = crossing;
            }
        }
    }
    if (best >= 0 && hit)
        *hit = best_hit;
    return best;
}

int block_segment_hit(const Vec3& a, const Vec3& b, Vec3* hit)
{
    return segment_search(a, b, 0, hit);
}

int block_segment_blocked(const Vec3& a, const Vec3& b)
{
    return segment_search(a, b, 1, nullptr) >= 0;
}

int block_slide(const Vec3& test, float& x, float& y, float& z, const Vec3& old, int slot,
                int height_mode)
{
    int face;
    int b = block_find_containing(test.x, test.y, test.z, slot, &face);
    if (b < 0)
        return 0;
    float moved_height = y;
    Vec3 move = {x - old.x, y - old.y, z - old.z};
    float distance = vec3_length(move);
    vec3_normalize(move);
    const Vec3& normal = block_face_normals[b * 6 + face];
    // t is 0 for a move straight into the face and grows toward 1 as the move
    // turns along it: the share of the move that is kept.
    float angle = vec3_angle(move, normal);
    float t = angle != 0 ? 3.141592f / angle - 1 : 0;
    Vec3 away = vec3_add(move, normal);
    vec3_normalize(away);
    Vec3 slide = vec3_add(vec3_scale(away, 1 - t), vec3_scale(move, t));
    if (slide.x == 0 && slide.y == 0)
        slide = normal;
    vec3_normalize(slide);
    Vec3 position = vec3_add(old, vec3_scale(slide, t * distance));
    if (block_point_inside(position.x, position.y, position.z))
        position = old;
    x = position.x;
    y = position.y;
    z = position.z;
    if (height_mode == 1 && y > moved_height)
        y = moved_height;
    if (height_mode == 2)
        y = moved_height;
    return 1;
}
