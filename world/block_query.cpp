// The collision queries over the block world. Each gives the answers of a walk over
// the blocks in block order with the angle test against every face; the band rows,
// the query grid and each block's bounds only skip blocks that could not change an
// answer, and the face cache lets a tracked point that is outside a block fail on its
// first face.
#include <math.h>

#include "world/block.h"

// The angle test on the cosine between the way to a face centre (normalised) and the
// face normal. Away from a right angle the cosine decides by itself, as the arc cosine
// of a cosine from 1e-5 up (beyond 1, too, which counts as an angle of 0) lies clear
// below 1.570796 and of one from -0.99 up to 1e-8 clear above it.
static int cosine_behind(float cosine, const Vec3& way, const Vec3& normal)
{
    if (cosine >= 1e-5f)
        return 1;
    if (cosine < 1e-8f && cosine >= -0.99f)
        return 0;
    return vec3_angle(way, normal) <= 1.570796f;
}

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
    // beyond 3e-5, a hundred times the cosine of 1.570796, and short of 0.99 where a
    // product rounding below -1 would count as behind) dwarf any rounding, and the
    // range keeps the squares exact enough.
    float along = vec3_dot(to_centre, normal);
    float square = vec3_dot(to_centre, to_centre);
    if (square > 1e-20f && square < 1e30f) {
        float along_square = along * along;
        if (along_square > 1e-9f * square) {
            if (along > 0)
                return 1;
            if (along_square < 0.98f * square)
                return 0;
        }
    }
    vec3_normalize(to_centre);
    return cosine_behind(vec3_dot(to_centre, normal), to_centre, normal);
}

// The distance of a point in front of a face's plane; exact for a face along an axis.
static inline float plane_distance(int face, float x, float y, float z)
{
    const Plane& plane = block_face_planes[face];
    return plane.d + plane.a * x + plane.b * y + plane.c * z;
}

// In front of a face along an axis by its plane distance, for a point whose coordinates
// are finite: the cosine of the way to the centre is that coordinate of the normalised
// way, never beyond 1, so a point level with the centre or beyond it is in front,
// unless it is so near the centre (1e-18) that the length underflows.
static inline int axis_face_in_front(float out)
{
    return out >= 1e-18f || out == 0;
}

// Inline: for a tracked point outside the blocks, this is most of the work.
static inline int face_plainly_in_front(int face, float x, float y, float z)
{
    return block_face_on_axis[face] && axis_face_in_front(plane_distance(face, x, y, z));
}

// Behind a face, for a point whose coordinates are finite. Within the block's bounds,
// a point deep enough behind a face along an axis is behind it.
static int face_behind_finite(int face, float x, float y, float z, int within)
{
    if (block_face_on_axis[face]) {
        float out = plane_distance(face, x, y, z);
        if (axis_face_in_front(out))
            return 0;
        if (within && -out >= block_face_behind_depth[face])
            return 1;
    }
    return face_behind(face, x, y, z);
}

// A coordinate that is not finite makes the way to every face centre normalise to
// not-a-number, whose angle counts as 0: such a point is behind every face.
static int point_finite(float x, float y, float z)
{
    return isfinite(x) && isfinite(y) && isfinite(z);
}

// Whether a slanted face's rounding may pass the point out along its normal line: within
// the ray angle of the line (the squares keep a margin far above their rounding). The
// points next to the centre lie within the bounds.
static int near_ray(int face, float x, float y, float z)
{
    const Vec3& centre = block_face_centres[face];
    Vec3 out = {x - centre.x, y - centre.y, z - centre.z};
    float along = vec3_dot(out, block_face_normals[face]);
    const float cosine_square = (float)(1 - 2 * BLOCK_RAY_ANGLE * BLOCK_RAY_ANGLE);
    return along > 0 && along * along >= cosine_square * vec3_dot(out, out);
}

// Inside a block, for a point with finite coordinates: within its bounds or near one of
// its open rays, and behind all six faces. The order only changes the cost, so a point
// just past a crossing tests the face it crossed, the slow one, last.
static int block_contains(int b, int last_face, float x, float y, float z)
{
    const BlockBounds& box = block_bounds[b];
    int within = x >= box.low.x && x <= box.high.x && y >= box.low.y && y <= box.high.y &&
                 z >= box.low.z && z <= box.high.z;
    int rays = within ? 0 : block_open_rays[b];
    while (rays && !near_ray(b * 6 + __builtin_ctz(rays), x, y, z))
        rays &= rays - 1;
    if (!within && !rays)
        return 0;
    for (int k = 0, f = last_face; k < 6; k++) {
        f = f == 5 ? 0 : f + 1;
        if (!face_behind_finite(b * 6 + f, x, y, z, within))
            return 0;
    }
    return 1;
}

// The next block of a set, in block order, taken out of it; -1 when it is empty.
static int mask_next(uint64_t mask[BLOCK_MASK_WORDS])
{
    for (int w = 0; w < BLOCK_MASK_WORDS; w++) {
        if (mask[w]) {
            int b = w * 64 + __builtin_ctzll(mask[w]);
            mask[w] &= mask[w] - 1;
            return b;
        }
    }
    return -1;
}

int block_point_inside(float x, float y, float z)
{
    int cell = block_cell(x, z);
    if (!point_finite(x, y, z))
        return block_cell_counts[cell] > 0;
    // Within the grid, only the blocks of the band row that reach the point's cell.
    uint64_t near[BLOCK_MASK_WORDS];
    const uint64_t* reaching = block_cell_masks[BLOCK_CELL_ALL];
    if (x >= block_grid.x0 && x <= block_grid.x1 && z >= block_grid.z0 && z <= block_grid.z1)
        reaching = block_grid_masks[block_grid_column(x) * BLOCK_GRID_SIZE + block_grid_row(z)];
    for (int w = 0; w < BLOCK_MASK_WORDS; w++)
        near[w] = reaching[w] & block_cell_masks[cell][w];
    for (int b = mask_next(near); b >= 0; b = mask_next(near))
        if (block_contains(b, 5, x, y, z))
            return 1;
    return 0;
}

// A tracked point against one block, when its cached face did not plainly separate
// them: the first face, from the cached one on and wrapping from 5 to 0, that the point
// is in front of goes into the cache; 1 when there is none, the point is inside.
static int block_track(int b, uint8_t& cached, float x, float y, float z)
{
    int f = cached % 6;
    for (int passed = 0; passed < 6; passed++) {
        if (!face_behind_finite(b * 6 + f, x, y, z, 0)) {
            cached = (uint8_t)f;
            return 0;
        }
        f = f == 5 ? 0 : f + 1;
    }
    return 1;
}

int block_find_containing(float x, float y, float z, int slot, int* face)
{
    if (slot < 0 || slot >= BLOCK_CACHE_SLOTS)
        return -1;
    int cell = block_cell(x, z);
    int count = block_cell_counts[cell];
    int found = -1;
    // A point that is not finite is inside every block of its row; no cache byte changes.
    int finite = point_finite(x, y, z);
    if (!finite && count > 0)
        found = block_cell_blocks[cell][count - 1];
    const uint8_t* row = block_cell_blocks[cell];
    for (int i = 0; finite && i < count; i++) {
        int b = row[i];
        uint8_t& cached = block_face_cache[b][slot];
        // Mostly the face that separated the point last still does.
        if (cached < 6 && face_plainly_in_front(b * 6 + cached, x, y, z))
            continue;
        if (block_track(b, cached, x, y, z))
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

// Whether a point within reach of the segment may lie in the box: whether the segment
// meets the box grown by reach. The span is the segment's own box grown by reach; a
// segment longer than a unit is then followed through the box, in double precision,
// whose rounding is far below the reach.
static int segment_meets_box(const Vec3& a, const Vec3& b, float reach, const BlockBounds& span,
                             const BlockBounds& box)
{
    if (span.high.y < box.low.y || span.low.y > box.high.y || span.high.x < box.low.x ||
        span.low.x > box.high.x || span.high.z < box.low.z || span.low.z > box.high.z)
        return 0;
    if (span.high.x - span.low.x + span.high.y - span.low.y + span.high.z - span.low.z < 1)
        return 1;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float low[3] = {box.low.x - reach, box.low.y - reach, box.low.z - reach};
    const float high[3] = {box.high.x + reach, box.high.y + reach, box.high.z + reach};
    double enter = 0, leave = 1;
    for (int i = 0; i < 3; i++) {
        double along = (double)to[i] - from[i];
        if (along == 0)
            continue;
        double t0 = (low[i] - (double)from[i]) / along, t1 = (high[i] - (double)from[i]) / along;
        if (t0 > t1) {
            double swap = t0;
            t0 = t1;
            t1 = swap;
        }
        enter = t0 > enter ? t0 : enter;
        leave = t1 < leave ? t1 : leave;
    }
    return enter <= leave;
}

// The blocks of the grid cells that a point within reach of the segment may lie in;
// every block when such a point may lie beyond the grid. The reach is doubled for the
// rounding of the walk.
static void segment_grid_blocks(const Vec3& a, const Vec3& b, float reach,
                                uint64_t blocks[BLOCK_MASK_WORDS])
{
    float room = 2 * reach;
    float x0 = block_min(a.x, b.x) - room, x1 = block_max(a.x, b.x) + room;
    float z0 = block_min(a.z, b.z) - room, z1 = block_max(a.z, b.z) + room;
    if (!(x0 >= block_grid.x0 && x1 <= block_grid.x1 && z0 >= block_grid.z0 && z1 <= block_grid.z1)) {
        for (int w = 0; w < BLOCK_MASK_WORDS; w++)
            blocks[w] = block_cell_masks[BLOCK_CELL_ALL][w];
        return;
    }
    int column = block_grid_column(x0), row = block_grid_row(z0);
    if (column == block_grid_column(x1) && row == block_grid_row(z1)) {
        for (int w = 0; w < BLOCK_MASK_WORDS; w++)
            blocks[w] = block_grid_masks[column * BLOCK_GRID_SIZE + row][w];
        return;
    }
    for (int w = 0; w < BLOCK_MASK_WORDS; w++)
        blocks[w] = 0;
    int rows[BLOCK_GRID_SIZE][2], first, last;
    block_grid_strip(a, b, room, rows, &first, &last);
    for (int column = first; column <= last; column++)
        for (int row = rows[column][0]; row <= rows[column][1]; row++)
            for (int w = 0; w < BLOCK_MASK_WORDS; w++)
                blocks[w] |= block_grid_masks[column * BLOCK_GRID_SIZE + row][w];
}

// The nearest face the segment enters; with first_only, the first such face found.
static int segment_search(const Vec3& a, const Vec3& b, int first_only, Vec3* hit)
{
    // Each crossing with an end that is not finite is not a number either.
    if (!point_finite(a.x, a.y, a.z) || !point_finite(b.x, b.y, b.z))
        return -1;
    // Only a segment that stays within one x band and one z band may skip blocks: a
    // long shot across the map meets blocks of every band.
    int cell = block_cell(a.x, a.z);
    if (cell != block_cell(b.x, b.z))
        cell = BLOCK_CELL_ALL;
    // A point tested for a crossing into a block lies the step past a crossing that
    // lies between the ends, within rounding: within this reach of the segment.
    float reach = 0.002f + 1e-5f * (block_max(block_max(fabsf(a.x), fabsf(a.y)), fabsf(a.z)) +
                                    block_max(block_max(fabsf(b.x), fabsf(b.y)), fabsf(b.z)));
    const BlockBounds span = {{block_min(a.x, b.x) - reach, block_min(a.y, b.y) - reach, block_min(a.z, b.z) - reach},
                              {block_max(a.x, b.x) + reach, block_max(a.y, b.y) + reach, block_max(a.z, b.z) + reach}};
    uint64_t near[BLOCK_MASK_WORDS];
    segment_grid_blocks(a, b, reach, near);
    for (int w = 0; w < BLOCK_MASK_WORDS; w++)
        near[w] &= block_cell_masks[cell][w];
    // Worked out at the first block the segment comes near.
    float length = 0, margin = 0, noise = 0;
    Vec3 step = {};
    int measured = 0;

    int best = -1;
    float best_distance = 0;
    Vec3 best_hit = {};
    for (int block = mask_next(near); block >= 0; block = mask_next(near)) {
        // A block with open rays is left to the plane distances below.
        if (!block_open_rays[block] && !segment_meets_box(a, b, reach, span, block_bounds[block]))
            continue;
        if (!measured) {
            Vec3 travel = vec3_sub(b, a);
            length = vec3_length(travel);
            step = travel;
            vec3_normalize(step);
            step = vec3_scale(step, 0.001f);
            // Rounding in a plane distance or a crossing grows with the size of the numbers.
            float size = block_extent + fabsf(a.x) + fabsf(a.y) + fabsf(a.z) + fabsf(b.x) +
                         fabsf(b.y) + fabsf(b.z);
            // A point near the segment lies in front of a face whose plane both ends are
            // in front of by this much: it covers the thousandth-of-a-unit step, the
            // slack of the angle test (about 3.3e-7 of the way to the face centre) and
            // rounding.
            margin = 0.003f + 2e-6f * size;
            // Plane distances this small may be rounding alone: a segment lying in a
            // face's plane may still have its computed crossing between its ends.
            noise = 1e-5f * size;
            measured = 1;
        }
        for (int f = 0; f < 6; f++) {
            int face = block * 6 + f;
            const Plane& plane = block_face_planes[face];
            float from_a = plane_distance(face, a.x, a.y, a.z);
            float from_b = plane_distance(face, b.x, b.y, b.z);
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
