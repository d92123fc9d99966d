// The collision queries: points in blocks, the face cache, segments and sliding.
// Maps are written in file units (ten to a world unit); the queries take world units.
#include "world/block.h"

#include <math.h>
#include <string.h>

#include <gtest/gtest.h>

#include "shell/random.h"
#include "tests/support/block_test_fixture.h"

namespace {

using BlockQueryTest = BlockFixture;

// A box given in world units.
Block box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return block_fixture_box(x0 * 10, y0 * 10, z0 * 10, x1 * 10, y1 * 10, z1 * 10);
}

// The cube 0..10 in world units; faces 0-5: top, bottom, -z, +x, +z, -x.
Block cube(void)
{
    return box(0, 0, 0, 10, 10, 10);
}

enum { TOP = 0, BOTTOM = 1, LOW_Z = 2, HIGH_X = 3, HIGH_Z = 4, LOW_X = 5 };

TEST_F(BlockQueryTest, WithNoBlocksNothingIsFound)
{
    load({});
    EXPECT_EQ(block_point_inside(0, 0, 0), 0);
    int face = 99;
    EXPECT_EQ(block_find_containing(0, 0, 0, 0, &face), -1);
    EXPECT_EQ(face, 99);
    Vec3 hit = {7, 7, 7};
    EXPECT_EQ(block_segment_hit({-100, 0, 0}, {100, 0, 0}, &hit), -1);
    EXPECT_EQ(hit.x, 7);
    EXPECT_EQ(block_segment_blocked({-100, 0, 0}, {100, 0, 0}), 0);
    float x = 1, y = 2, z = 3;
    EXPECT_EQ(block_slide({1, 2, 3}, x, y, z, {0, 0, 0}, 0, 2), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
}

TEST_F(BlockQueryTest, PointsInsideAndOutsideABlock)
{
    load({cube()});
    struct Case {
        Vec3 p;
        int inside;
    };
    const Case cases[] = {
        {{5, 5, 5}, 1},
        {{0.01f, 9.99f, 0.01f}, 1},  // just inside a corner
        {{-0.01f, 5, 5}, 0},
        {{5, 10.01f, 5}, 0},
        {{5, 5, 10.01f}, 0},
        {{5, 10, 5}, 0},             // exactly at the top face's centre
        {{10, 5, 5}, 0},             // exactly at the +x face's centre
        {{3, 10, 7}, 0},             // on the top face, off its centre
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_point_inside(c.p.x, c.p.y, c.p.z), c.inside)
            << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST_F(BlockQueryTest, BlockWithAFaceWithoutNormalHoldsNoPoint)
{
    Block pinched = cube();
    pinched.x[2] = pinched.x[3];  // top corners 3 and 2 made one point
    pinched.z[2] = pinched.z[3];
    load({pinched});
    ASSERT_EQ(block_face_normals[TOP].y, 0);
    EXPECT_EQ(block_point_inside(2, 5, 8), 0);
    EXPECT_EQ(block_point_inside(5, 5, 5), 0);
}

// The block turned about an axis through the origin.
Block turn(Block block, Vec3 axis, float angle)
{
    vec3_normalize(axis);
    for (int corner = 0; corner < 8; corner++) {
        Vec3 p = {block.x[corner], block.y[corner], block.z[corner]};
        vec3_rotate_axis(p, axis, angle);
        block.x[corner] = p.x;
        block.y[corner] = p.y;
        block.z[corner] = p.z;
    }
    return block;
}

// A box turned about a slanted axis, so that no face plane lies along an axis.
Block turned_box(void)
{
    return turn(box(-3, -2, -4, 3, 2, 4), {1, 2, 3}, 0.7f);
}

// The queries skip most arithmetic far from a face; this checks them against the
// definition (the angle between the way to each face centre and its normal) on a
// turned, tilted block, with points close to its faces and on their normal lines.
TEST_F(BlockQueryTest, InsideTestAgreesWithTheAngleDefinitionNearEveryFace)
{
    load({turned_box()});
    ASSERT_EQ(block_x_bands[0], 0xF);
    ASSERT_EQ(block_z_bands[0], 0xF);

    auto by_definition = [](const Vec3& p) {
        for (int face = 0; face < 6; face++) {
            Vec3 way = vec3_sub(block_face_centres[face], p);
            vec3_normalize(way);
            if (vec3_angle(way, block_face_normals[face]) > 1.570796f)
                return 0;
        }
        return 1;
    };
    random_seed(4);
    auto unit = [] { return random_next() / 32767.0f * 2 - 1; };
    const float offsets[] = {0, 1e-6f, -1e-6f, 1e-4f, -1e-4f, 0.01f, -0.01f, 1, 3};
    int inside = 0, outside = 0;
    for (int i = 0; i < 20000; i++) {
        int face = i % 6;
        const Vec3& n = block_face_normals[face];
        Vec3 p = block_face_centres[face];
        if (i % 7 != 0) {
            // Somewhere across the face's plane...
            Vec3 across = vec3_cross(n, {unit(), unit(), unit()});
            p = vec3_add(p, vec3_scale(across, 6 * unit()));
        }
        // ...or on its normal line, in front of or behind it.
        p = vec3_add(p, vec3_scale(n, offsets[(i / 6) % 9] * (i % 2 ? 1 : -1)));
        int expected = by_definition(p);
        ASSERT_EQ(block_point_inside(p.x, p.y, p.z), expected) << i;
        (expected ? inside : outside)++;
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

// The plain walk: every block that passes the band masks, every face, the angle
// test as defined. The queries' shortcuts (cell lists, the grid, each block's bounds,
// skipping blocks and faces whose planes both ends lie in front of) must give
// exactly its answers.
int behind_by_definition(int face, const Vec3& p)
{
    Vec3 way = vec3_sub(block_face_centres[face], p);
    vec3_normalize(way);
    return vec3_angle(way, block_face_normals[face]) <= 1.570796f;
}

int inside_by_definition(int block, const Vec3& p)
{
    for (int f = 0; f < 6; f++)
        if (!behind_by_definition(block * 6 + f, p))
            return 0;
    return 1;
}

int passes_bands(int block, const Vec3& p)
{
    return (block_x_bands[block] >> block_band(p.x, block_x_band_limit) & 1) &&
           (block_z_bands[block] >> block_band(p.z, block_z_band_limit) & 1);
}

int segment_hit_by_definition(const Vec3& a, const Vec3& b, Vec3* hit)
{
    float length = vec3_length(vec3_sub(b, a));
    Vec3 step = vec3_sub(b, a);
    vec3_normalize(step);
    step = vec3_scale(step, 0.001f);
    int same_bands = block_band(a.x, block_x_band_limit) == block_band(b.x, block_x_band_limit) &&
                     block_band(a.z, block_z_band_limit) == block_band(b.z, block_z_band_limit);
    int best = -1;
    float best_distance = 0;
    for (int block = 0; block < block_count; block++) {
        if (same_bands && !passes_bands(block, a))
            continue;
        for (int face = block * 6; face < block * 6 + 6; face++) {
            Vec3 crossing;
            if (!plane_intersect_line(crossing, block_face_planes[face], a, b))
                continue;
            float distance = vec3_length(vec3_sub(a, crossing));
            if (!(distance <= length && vec3_length(vec3_sub(b, crossing)) <= length))
                continue;
            if (!inside_by_definition(block, vec3_add(crossing, step)))
                continue;
            if (best < 0 || distance < best_distance) {
                best = face;
                best_distance = distance;
                *hit = crossing;
            }
        }
    }
    return best;
}

TEST_F(BlockQueryTest, QueriesAgreeWithThePlainWalkOnAFullMap)
{
    load(block_fixture_town());
    random_seed(9);
    auto uniform = [](float low, float high) { return low + (high - low) * (random_next() / 32767.0f); };
    int hits = 0, inside = 0;
    for (int i = 0; i < 4000; i++) {
        Vec3 a = {uniform(-52, 52), uniform(-0.5f, 5), uniform(-52, 52)};
        if (i % 3 == 0) {
            // Start on a face's plane, where the shortcuts' margins matter.
            int face = random_next() % (block_count * 6);
            Vec3 n = block_face_normals[face];
            Vec3 along = vec3_cross(n, {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
            a = vec3_add(block_face_centres[face], vec3_scale(along, uniform(-6, 6)));
            a = vec3_add(a, vec3_scale(n, (i % 2 ? 1 : -1) * 1e-4f * (random_next() % 4)));
        }
        const float lengths[] = {0.12f, 0.25f, 2, 30};
        float length = lengths[i % 4];
        Vec3 direction = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        vec3_normalize(direction);
        Vec3 b = vec3_add(a, vec3_scale(direction, length));

        Vec3 expected_hit = {}, hit = {};
        int expected = segment_hit_by_definition(a, b, &expected_hit);
        ASSERT_EQ(block_segment_hit(a, b, &hit), expected) << i;
        ASSERT_EQ(block_segment_blocked(a, b), expected >= 0) << i;
        if (expected >= 0) {
            EXPECT_EQ(hit.x, expected_hit.x);
            EXPECT_EQ(hit.y, expected_hit.y);
            EXPECT_EQ(hit.z, expected_hit.z);
            hits++;
        }

        int expected_inside = 0;
        for (int block = 0; block < block_count && !expected_inside; block++)
            expected_inside = passes_bands(block, a) && inside_by_definition(block, a);
        ASSERT_EQ(block_point_inside(a.x, a.y, a.z), expected_inside) << i;
        inside += expected_inside;
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(inside, 100);
}

// Whether both segment queries give the plain walk's answers for the segment; counts
// the plain walk's hits.
::testing::AssertionResult agrees_with_plain_walk(const Vec3& a, const Vec3& b, int* hits)
{
    Vec3 expected_hit = {}, hit = {};
    int expected = segment_hit_by_definition(a, b, &expected_hit);
    int found = block_segment_hit(a, b, &hit);
    int blocked = block_segment_blocked(a, b);
    *hits += expected >= 0;
    if (found != expected || blocked != (expected >= 0) ||
        (expected >= 0 && memcmp(&hit, &expected_hit, sizeof hit) != 0))
        return ::testing::AssertionFailure() << "the plain walk hits face " << expected << ", the query "
                                             << found << ", blocked " << blocked;
    return ::testing::AssertionSuccess();
}

// A segment lying in a face's plane has both ends at plane distances that are mere
// rounding, and its computed crossing with that plane may still fall between its
// ends and lead into the block.
TEST_F(BlockQueryTest, SegmentsLyingInAFacePlaneAgreeWithThePlainWalk)
{
    load({turned_box()});
    random_seed(5);
    auto unit = [] { return random_next() / 32767.0f * 2 - 1; };
    int hits = 0;
    for (int i = 0; i < 6000; i++) {
        int face = i % 6;
        const Vec3& n = block_face_normals[face];
        Vec3 a = vec3_add(block_face_centres[face], vec3_scale(vec3_cross(n, {unit(), unit(), unit()}), 4 * unit()));
        Vec3 b = vec3_add(a, vec3_scale(vec3_cross(n, {unit(), unit(), unit()}), 6 * unit()));
        ASSERT_TRUE(agrees_with_plain_walk(a, b, &hits)) << i;
    }
    EXPECT_GT(hits, 10);
}

// Segments through the turned box's corners and along its edges, beyond them too,
// where two or three face planes meet.
TEST_F(BlockQueryTest, SegmentsThroughCornersAndAlongEdgesAgreeWithThePlainWalk)
{
    load({turned_box()});
    const Block& turned = blocks[0];
    auto corner = [&](int k) { return Vec3{turned.x[k] * 0.1f, turned.y[k] * 0.1f, turned.z[k] * 0.1f}; };
    random_seed(7);
    auto fraction = [] { return random_next() / 32767.0f; };
    int hits = 0;
    for (int i = 0; i < 6000; i++) {
        Vec3 from = corner(random_next() % 8), to = corner(random_next() % 8);
        Vec3 edge = vec3_sub(to, from);
        if (i % 2) {
            // Through one corner, from any side.
            Vec3 way = {fraction() - 0.5f, fraction() - 0.5f, fraction() - 0.5f};
            edge = vec3_scale(way, 8);
        }
        Vec3 a = vec3_sub(from, vec3_scale(edge, fraction()));
        Vec3 b = vec3_add(from, vec3_scale(edge, 2 * fraction()));
        ASSERT_TRUE(agrees_with_plain_walk(a, b, &hits)) << i;
    }
    EXPECT_GT(hits, 100);
}

// A point straight out from a slanted face's centre may count as behind it (the
// cosine rounds below -1, an angle of 0), so a segment wholly in front of that face
// can still enter the block through another face's plane, out in the open.
TEST_F(BlockQueryTest, SegmentsNearASlantedFacesNormalLineAgreeWithThePlainWalk)
{
    // A wedge 4 units wide whose top rises toward +x; the top's normal line leans
    // toward -x and crosses the plane of the -x side about 6 units out.
    Block wedge = box(-2, -2, -2, 2, 2, 2);
    for (int k = 0; k < 4; k++)
        wedge.y[k] += wedge.x[k] > 0 ? 7 : -7;  // file units
    load({wedge});
    const Vec3 centre = block_face_centres[TOP], n = block_face_normals[TOP];
    Vec3 meeting = {};
    ASSERT_EQ(plane_intersect_line(meeting, block_face_planes[LOW_X], centre, vec3_add(centre, n)), 1);
    const float height = vec3_dot(vec3_sub(meeting, centre), n);
    ASSERT_NEAR(height, 6.05f, 0.01f);

    const Plane& side = block_face_planes[LOW_X];
    auto beyond_side = [&](const Vec3& p) { return side.a * p.x + side.b * p.y + side.c * p.z + side.d; };
    random_seed(6);
    auto unit = [] { return random_next() / 32767.0f * 2 - 1; };
    int hits = 0;
    for (int i = 0; i < 4000; i++) {
        // A point on the normal line, just inside the -x side's plane...
        Vec3 q = vec3_add(centre, vec3_scale(n, height + 0.004f * unit()));
        float beyond = beyond_side(q);
        if (beyond > 0 || beyond < -0.001f)
            continue;
        // ...reached a thousandth of a unit after a segment crosses that plane.
        Vec3 way = {1 + 0.3f * unit(), 0.3f * unit(), 0.3f * unit()};
        vec3_normalize(way);
        Vec3 crossing = vec3_sub(q, vec3_scale(way, 0.001f));
        crossing = vec3_sub(crossing, vec3_scale(way, beyond_side(crossing) / vec3_dot(way, {side.a, side.b, side.c})));
        Vec3 a = vec3_sub(crossing, vec3_scale(way, 0.1f + unit() * unit()));
        Vec3 b = vec3_add(crossing, vec3_scale(way, 0.1f + unit() * unit()));
        ASSERT_TRUE(agrees_with_plain_walk(a, b, &hits)) << i;
    }
    // Many of these segments enter the wedge out in the open, by the rounding.
    EXPECT_GT(hits, 20);
}

TEST_F(BlockQueryTest, SegmentWithAnEndThatIsNotANumberHitsNothing)
{
    load({cube()});
    const Vec3 ends[] = {{NAN, 5, 5}, {5, NAN, 5}, {INFINITY, 5, 5}};
    for (const Vec3& end : ends) {
        Vec3 hit = {7, 7, 7};
        EXPECT_EQ(block_segment_hit(end, {20, 5, 5}, &hit), -1) << end.x << " " << end.y;
        EXPECT_EQ(block_segment_hit({20, 5, 5}, end, &hit), -1) << end.x << " " << end.y;
        EXPECT_EQ(hit.x, 7);
        EXPECT_EQ(block_segment_blocked(end, {20, 5, 5}), 0) << end.x << " " << end.y;
    }
}

TEST_F(BlockQueryTest, ContainingBlockReportsTheFaceThePointCameInThrough)
{
    load({cube()});
    const int slot = 17;
    int face = -1;
    // Outside beyond +x: the cache remembers the +x face as the separating one.
    EXPECT_EQ(block_find_containing(10.05f, 5, 5, slot, &face), -1);
    EXPECT_EQ(face, -1);
    EXPECT_EQ(block_face_cache[0][slot], HIGH_X);
    EXPECT_EQ(block_find_containing(9.95f, 5, 5, slot, &face), 0);
    EXPECT_EQ(face, HIGH_X);

    // Another slot tracks its own point, which came in from below.
    EXPECT_EQ(block_find_containing(5, -0.05f, 5, slot + 1, &face), -1);
    EXPECT_EQ(block_find_containing(5, 0.05f, 5, slot + 1, &face), 0);
    EXPECT_EQ(face, BOTTOM);
    EXPECT_EQ(block_face_cache[0][slot], HIGH_X);
}

TEST_F(BlockQueryTest, ContainingBlockIsTheHighestNumbered)
{
    load({cube(), box(-20, 0, -20, 20, 20, 20), box(30, 0, 30, 40, 10, 40)});
    int face = -1;
    EXPECT_EQ(block_find_containing(5, 5, 5, 3, &face), 1);
    EXPECT_EQ(block_find_containing(-5, 5, -5, 3, &face), 1);
    EXPECT_EQ(block_find_containing(35, 5, 35, 3, &face), 2);
}

TEST_F(BlockQueryTest, CacheRemembersTheFirstSeparatingFaceCountedFromTheCachedOne)
{
    load({cube()});
    struct Case {
        Vec3 p;
        int cached, remembered;
    };
    const Case cases[] = {
        // Beyond both the +x and the +z side.
        {{11, 5, 11}, 0, HIGH_X},
        {{11, 5, 11}, HIGH_Z, HIGH_Z},
        {{11, 5, 11}, LOW_X, HIGH_X},
        // Above the top and beyond the -z side: the count wraps from 5 to 0.
        {{5, 11, -1}, HIGH_X, TOP},
        {{5, 11, -1}, BOTTOM, LOW_Z},
        {{5, 11, -1}, LOW_Z, LOW_Z},
    };
    const int slot = 40;
    for (const Case& c : cases) {
        block_face_cache[0][slot] = (uint8_t)c.cached;
        EXPECT_EQ(block_find_containing(c.p.x, c.p.y, c.p.z, slot, nullptr), -1);
        EXPECT_EQ(block_face_cache[0][slot], c.remembered) << c.p.x << " " << c.p.y << " from " << c.cached;
    }
    // Inside, the remembered face is reported and kept.
    block_face_cache[0][slot] = HIGH_Z;
    int face = -1;
    EXPECT_EQ(block_find_containing(5, 5, 5, slot, &face), 0);
    EXPECT_EQ(face, HIGH_Z);
    EXPECT_EQ(block_face_cache[0][slot], HIGH_Z);
}

TEST_F(BlockQueryTest, BlocksOutsideThePointsBandsKeepTheirCacheBytes)
{
    // The block in the middle brings the x band limit near 64.
    load({box(-100, 0, -10, -90, 10, 10), box(90, 0, -10, 100, 10, 10), box(-1, 0, -10, 1, 10, 10)});
    ASSERT_EQ(block_x_bands[0], 0x1);
    ASSERT_EQ(block_x_bands[1], 0x8);
    const int slot = 41;
    block_face_cache[0][slot] = BOTTOM;
    block_face_cache[1][slot] = BOTTOM;
    // Beyond the +x side of both blocks, but only in the second one's bands.
    EXPECT_EQ(block_find_containing(101, 5, 0, slot, nullptr), -1);
    EXPECT_EQ(block_face_cache[0][slot], BOTTOM);
    EXPECT_EQ(block_face_cache[1][slot], HIGH_X);
}

TEST_F(BlockQueryTest, SlotOutsideTheCacheFindsNothing)
{
    load({cube()});
    EXPECT_EQ(block_find_containing(5, 5, 5, BLOCK_CACHE_SLOTS, nullptr), -1);
    EXPECT_EQ(block_find_containing(5, 5, 5, -1, nullptr), -1);
    EXPECT_EQ(block_find_containing(5, 5, 5, BLOCK_CACHE_SLOTS - 1, nullptr), 0);
}

TEST_F(BlockQueryTest, SegmentHitsTheFaceItEntersFirst)
{
    load({cube(), box(12, 0, 0, 20, 10, 10)});
    Vec3 hit = {};
    EXPECT_EQ(block_segment_hit({-5, 5, 5}, {30, 5, 5}, &hit), LOW_X);
    EXPECT_NEAR(hit.x, 0, 1e-5f);
    EXPECT_NEAR(hit.y, 5, 1e-5f);
    EXPECT_NEAR(hit.z, 5, 1e-5f);
    // From the far side the second block is met first.
    EXPECT_EQ(block_segment_hit({30, 5, 5}, {-5, 5, 5}, &hit), 6 + HIGH_X);
    EXPECT_NEAR(hit.x, 20, 1e-5f);
    // Straight down onto the top.
    EXPECT_EQ(block_segment_hit({3, 10.05f, 4}, {3, 9.95f, 4}, &hit), TOP);
    EXPECT_NEAR(hit.y, 10, 1e-5f);
    // Short of the block, nothing.
    EXPECT_EQ(block_segment_hit({-5, 5, 5}, {-0.01f, 5, 5}, nullptr), -1);
    EXPECT_EQ(block_segment_blocked({-5, 5, 5}, {-0.01f, 5, 5}), 0);
    EXPECT_EQ(block_segment_blocked({-5, 5, 5}, {0.01f, 5, 5}), 1);
}

TEST_F(BlockQueryTest, SegmentLeavingABlockHitsOnlyTheNextOneItEnters)
{
    load({cube(), box(12, 0, 0, 20, 10, 10)});
    Vec3 hit = {99, 99, 99};
    EXPECT_EQ(block_segment_hit({5, 5, 5}, {11, 5, 5}, &hit), -1);
    EXPECT_EQ(hit.x, 99);
    EXPECT_EQ(block_segment_blocked({5, 5, 5}, {11, 5, 5}), 0);
    EXPECT_EQ(block_segment_hit({5, 5, 5}, {15, 5, 5}, &hit), 6 + LOW_X);
    EXPECT_NEAR(hit.x, 12, 1e-5f);
    EXPECT_EQ(block_segment_blocked({5, 5, 5}, {15, 5, 5}), 1);
}

TEST_F(BlockQueryTest, SegmentEndingOnAFaceEntersWhenAThousandthFurtherIsInside)
{
    // Both ends lie above the top's plane, the end on the -x side's plane; a
    // thousandth of a unit further down the line is inside the cube.
    load({cube()});
    Vec3 hit = {};
    EXPECT_EQ(block_segment_hit({-1, 11.0002f, 5}, {0, 10.0002f, 5}, &hit), LOW_X);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(block_segment_blocked({-1, 11.0002f, 5}, {0, 10.0002f, 5}), 1);
    // Higher up, the point further along is still above the top.
    EXPECT_EQ(block_segment_blocked({-1, 11.001f, 5}, {0, 10.001f, 5}), 0);
}

TEST_F(BlockQueryTest, EqualDistancesKeepTheFirstFaceInBlockAndFaceOrder)
{
    // Through the edge between the top and the -x side: both crossings are the
    // same point.
    load({cube()});
    Vec3 hit = {};
    EXPECT_EQ(block_segment_hit({-1, 11, 5}, {1, 9, 5}, &hit), TOP);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 10);

    // Two blocks in the same place: the lower block number wins.
    load({cube(), cube()});
    EXPECT_EQ(block_segment_hit({-1, 5, 5}, {1, 5, 5}, &hit), LOW_X);
    load({box(0, 0, 0, 10, 5, 10), cube()});
    EXPECT_EQ(block_segment_hit({-1, 3, 5}, {1, 3, 5}, &hit), LOW_X);
}

TEST_F(BlockQueryTest, SegmentAcrossBandsMeetsBlocksOfEveryBand)
{
    // Two far blocks set the x band limit near 64; the wall in the middle spans
    // only the two inner x bands.
    load({box(-100, 0, -100, -90, 10, 100), box(90, 0, -100, 100, 10, 100),
          box(-1, 0, -100, 1, 10, 100)});
    ASSERT_EQ(block_x_bands[2], 0x6);
    ASSERT_EQ(block_band(-80, block_x_band_limit), 0);
    ASSERT_EQ(block_band(80, block_x_band_limit), 3);
    Vec3 hit = {};
    EXPECT_EQ(block_segment_hit({-80, 5, 0}, {80, 5, 0}, &hit), 2 * 6 + LOW_X);
    EXPECT_NEAR(hit.x, -1, 1e-5f);
    EXPECT_EQ(block_segment_blocked({-80, 5, 0}, {80, 5, 0}), 1);
    EXPECT_EQ(block_segment_hit({80, 5, 0}, {-80, 5, 0}, &hit), 2 * 6 + HIGH_X);
    // Within one band the filter keeps the blocks of that band.
    EXPECT_EQ(block_segment_hit({-1.5f, 5, 0}, {0, 5, 0}, &hit), 2 * 6 + LOW_X);
    // A long shot past the wall's end meets the far block.
    EXPECT_EQ(block_segment_hit({-80, 5, 150}, {95, 5, 50}, &hit), 1 * 6 + LOW_X);
}

// A tracked test point first seen outside, so that the cache knows its way in.
void track(float x, float y, float z, int slot)
{
    EXPECT_EQ(block_find_containing(x, y, z, slot, nullptr), -1);
}

TEST_F(BlockQueryTest, SlideIntoAWall)
{
    struct Case {
        const char* what;
        Vec3 moved, expected;
        float tolerance;
    };
    const Case cases[] = {
        // The kept share of the move is 3.141592 / pi - 1: the old position within rounding.
        {"head-on", {0.05f, 5, 0}, {-0.05f, 5, 0}, 1e-6f},
        // A third of the move is kept, almost along the wall.
        {"at 45 degrees", {0.05f, 5, 0.1f}, {-0.0511f, 5, 0.0471f}, 2e-4f},
    };
    load({box(0, 0, -50, 10, 10, 50)});
    const Vec3 old = {-0.05f, 5, 0};
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        track(old.x, old.y, old.z, ++slot);
        float x = c.moved.x, y = c.moved.y, z = c.moved.z;
        EXPECT_EQ(block_slide({x, y, z}, x, y, z, old, slot, 0), 1);
        EXPECT_NEAR(x, c.expected.x, c.tolerance);
        EXPECT_NEAR(y, c.expected.y, c.tolerance);
        EXPECT_NEAR(z, c.expected.z, c.tolerance);
        EXPECT_EQ(block_point_inside(x, y, z), 0);
    }
}

TEST_F(BlockQueryTest, SlideLeavesTheTestPointsOwnerAloneWhenOutside)
{
    load({box(0, 0, -50, 10, 10, 50)});
    // The test point (say the head) is clear even though the feet are in the wall.
    float x = 0.05f, y = 5, z = 0;
    EXPECT_EQ(block_slide({0.05f, 15, 0}, x, y, z, {-0.05f, 5, 0}, 0, 2), 0);
    EXPECT_EQ(x, 0.05f);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(z, 0);
}

TEST_F(BlockQueryTest, SlideHeightModes)
{
    // A floor with its top at 0 and a ceiling with its underside at 3.
    load({box(-5, -1, -5, 5, 0, 5), box(-5, 3, -5, 5, 4, 5)});
    struct Case {
        const char* what;
        float old_y, moved_y;
        int mode;
        float expected_y;
    };
    const Case cases[] = {
        {"falling onto the floor, mode 0", 0.05f, -0.05f, 0, 0.05f},
        {"falling onto the floor, mode 1", 0.05f, -0.05f, 1, -0.05f},
        {"falling onto the floor, mode 2", 0.05f, -0.05f, 2, -0.05f},
        {"rising into the ceiling, mode 0", 2.95f, 3.05f, 0, 2.95f},
        {"rising into the ceiling, mode 1", 2.95f, 3.05f, 1, 2.95f},
        {"rising into the ceiling, mode 2", 2.95f, 3.05f, 2, 3.05f},
    };
    int slot = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 old = {1, c.old_y, 2};
        track(old.x, old.y, old.z, ++slot);
        float x = 1, y = c.moved_y, z = 2;
        EXPECT_EQ(block_slide({x, y, z}, x, y, z, old, slot, c.mode), 1);
        EXPECT_NEAR(x, 1, 1e-6f);
        EXPECT_NEAR(y, c.expected_y, 1e-6f);
        EXPECT_NEAR(z, 2, 1e-6f);
    }
}

TEST_F(BlockQueryTest, SlideIntoAnotherBlockGoesBackButModeTwoKeepsTheMovedHeight)
{
    // The slide along the wall would end in the second block, which starts just
    // beside the old position.
    std::vector<Block> map = {box(0, 0, -50, 10, 10, 50), box(-1, 0, 0.02f, 0, 10, 5)};
    const Vec3 old = {-0.05f, 5, 0};
    for (int mode = 0; mode < 3; mode++) {
        SCOPED_TRACE(mode);
        load(map);
        track(old.x, old.y, old.z, 0);
        float x = 0.05f, y = 5.1f, z = 0.1f;
        EXPECT_EQ(block_slide({x, y, z}, x, y, z, old, 0, mode), 1);
        EXPECT_EQ(x, old.x);
        EXPECT_EQ(z, old.z);
        EXPECT_EQ(y, mode == 2 ? 5.1f : old.y);  // mode 1: 5 is not above 5.1
    }
}


int point_inside_by_definition(const Vec3& p)
{
    for (int block = 0; block < block_count; block++)
        if (passes_bands(block, p) && inside_by_definition(block, p))
            return 1;
    return 0;
}

// block_find_containing's plain walk on a copy of the slot's cache bytes.
int find_containing_by_definition(const Vec3& p, uint8_t cache[BLOCK_MAX], int* face)
{
    int found = -1;
    for (int block = 0; block < block_count; block++) {
        if (!passes_bands(block, p))
            continue;
        int inside = 1;
        for (int k = 0; k < 6 && inside; k++) {
            int f = (cache[block] + k) % 6;
            if (!behind_by_definition(block * 6 + f, p)) {
                cache[block] = (uint8_t)f;
                inside = 0;
            }
        }
        if (inside)
            found = block;
    }
    if (found >= 0)
        *face = cache[found];
    return found;
}

// Whether both point queries give the plain walk's answers, and the slot's cache
// bytes for every block end as the plain walk leaves them; counts the points inside.
::testing::AssertionResult point_agrees_with_plain_walk(const Vec3& p, int slot, int* inside)
{
    uint8_t expected_cache[BLOCK_MAX];
    for (int block = 0; block < BLOCK_MAX; block++)
        expected_cache[block] = block_face_cache[block][slot];
    int expected_face = -1, face = -1;
    int expected = find_containing_by_definition(p, expected_cache, &expected_face);
    int found = block_find_containing(p.x, p.y, p.z, slot, &face);
    int expected_inside = point_inside_by_definition(p);
    int in = block_point_inside(p.x, p.y, p.z);
    *inside += expected_inside;
    if (found != expected || face != expected_face || in != expected_inside)
        return ::testing::AssertionFailure()
               << "at " << p.x << " " << p.y << " " << p.z << " the plain walk finds block " << expected
               << " face " << expected_face << " inside " << expected_inside << ", the queries " << found
               << " face " << face << " inside " << in;
    for (int block = 0; block < BLOCK_MAX; block++)
        if (block_face_cache[block][slot] != expected_cache[block])
            return ::testing::AssertionFailure() << "block " << block << " caches face "
                                                 << (int)block_face_cache[block][slot] << ", the plain walk "
                                                 << (int)expected_cache[block];
    return ::testing::AssertionSuccess();
}

// Blocks given by their corners in world units: corners 0-3 around the top, 4 + k
// below k.
Block corner_block(const Vec3 corners[8])
{
    Block block = box(0, 0, 0, 1, 1, 1);
    for (int k = 0; k < 8; k++) {
        block.x[k] = corners[k].x * 10;
        block.y[k] = corners[k].y * 10;
        block.z[k] = corners[k].z * 10;
    }
    return block;
}

Vec3 corner_of(const Block& block, int k)
{
    return {block.x[k] * 0.1f, block.y[k] * 0.1f, block.z[k] * 0.1f};
}

Block moved(Block block, const Vec3& by)
{
    for (int k = 0; k < 8; k++) {
        block.x[k] += by.x * 10;
        block.y[k] += by.y * 10;
        block.z[k] += by.z * 10;
    }
    return block;
}

// A slope rising toward +x over the box, its low side's top corners lowered to low:
// the top is slanted, the sides square to the axes.
Block ramp(float x0, float y0, float z0, float x1, float y1, float z1, float low)
{
    Block block = box(x0, y0, z0, x1, y1, z1);
    block.y[0] = block.y[3] = low * 10;
    return block;
}

// A slope from the ground at the low x side up to the top, as the map tool makes it:
// the low side's top corners move down the slope to its middle, so that the top and
// the low side are the two halves of one slanted plane.
Block wedge(float x0, float y0, float z0, float x1, float y1, float z1)
{
    Block block = box(x0, y0, z0, x1, y1, z1);
    for (int corner : {0, 3}) {
        block.y[corner] = (y0 + y1) * 5;
        block.x[corner] = (x0 + x1) * 5;
    }
    return block;
}

// Good blocks and blocks a bad file may hold, each with its name.
struct ZooBlock {
    const char* name;
    Block block;
};

std::vector<ZooBlock> block_zoo(void)
{
    std::vector<ZooBlock> zoo = {
        {"box", box(0, 0, 0, 4, 3, 5)},
        {"box with its top centre at the origin", box(-2, -3, -2, 2, 0, 2)},
        {"turned box", turned_box()},
        {"ramp", ramp(0, 0, 0, 6, 3, 4, 1)},
        {"wedge", wedge(0, 0, 0, 6, 2, 4)},
        {"steep wedge turned about y", turn(wedge(-1, 0, -2, 1, 5, 2), {0, 1, 0}, 0.4f)},
        {"ramp tilted every way", turn(ramp(-3, -1, -2, 3, 2, 2, -0.5f), {1, 0.3f, 0.2f}, 0.25f)},
        {"nearly flat ramp", ramp(0, 0, 0, 8, 1, 8, 0.97f)},
        {"sliver", box(0, 0, 0, 5, 0.001f, 5)},
        {"flat", box(0, 1, 0, 4, 1, 4)},
        {"far away", box(2000, 0, -2000, 2004, 3, -1996)},
    };
    Block pinched = box(0, 0, 0, 4, 4, 4);
    pinched.x[2] = pinched.x[3];  // a face without a normal
    pinched.z[2] = pinched.z[3];
    zoo.push_back({"pinched", pinched});
    Vec3 point[8];
    for (Vec3& corner : point)
        corner = {1, 2, 3};
    zoo.push_back({"one point", corner_block(point)});
    zoo.push_back({"inside out", box(0, 3, 0, 4, 0, 5)});
    Block bowtie = box(0, 0, 0, 4, 3, 4);
    std::swap(bowtie.x[0], bowtie.x[1]);  // the top crosses itself
    zoo.push_back({"bowtie", bowtie});
    Block twisted = box(0, 0, 0, 4, 3, 4);
    for (int k = 4; k < 8; k++)
        twisted.x[k] = 40 - twisted.x[k];  // the bottom mirrored: its normal points up
    zoo.push_back({"twisted", twisted});
    Block dented = box(0, 0, 0, 4, 3, 4);
    dented.y[1] = 5;  // a top corner pulled up past the others: faces bent, not plane
    dented.x[6] = 20;
    zoo.push_back({"dented", dented});
    random_seed(11);
    for (int i = 0; i < 6; i++) {
        Vec3 corners[8];
        for (Vec3& corner : corners)
            corner = {random_next() % 400 * 0.01f, random_next() % 400 * 0.01f, random_next() % 400 * 0.01f};
        zoo.push_back({"random corners", corner_block(corners)});
    }
    return zoo;
}

float random_unit(void)
{
    return random_next() / 32767.0f * 2 - 1;
}

Vec3 random_direction(void)
{
    Vec3 direction = {random_unit(), random_unit(), random_unit()};
    vec3_normalize(direction);
    return direction;
}

// A point where the shortcuts' margins matter: near a face, an edge or a corner of the
// block, far out on a face's normal line (where rounding may pass it), or anywhere
// around the block.
Vec3 point_near(int block)
{
    const Block& b = blocks[block];
    int f = random_next() % 6, face = block * 6 + f;
    const Vec3& centre = block_face_centres[face];
    const Vec3& n = block_face_normals[face];
    Vec3 corner = corner_of(b, random_next() % 8), other = corner_of(b, random_next() % 8);
    // The smallest offsets leave the length of the way to a centre at the origin to
    // underflow.
    const float offsets[] = {0, 4.58e-23f, 1e-20f, 1e-6f, -1e-6f, 1e-4f, -1e-4f, 0.003f, -0.003f, 3};
    const float jitters[] = {0, 1e-6f, 1e-4f, 0.01f, 0.3f};
    const float distances[] = {2, 7, 30, 150, 700, 3000};
    const float spreads[] = {0, 1e-6f, 1e-4f, 1e-3f, 3e-3f};
    switch (random_next() % 5) {
    case 0: {
        Vec3 across = vec3_cross(n, random_direction());
        float sideways = random_next() % 4 ? 4 * random_unit() : 0;
        return vec3_add(vec3_add(centre, vec3_scale(across, sideways)),
                        vec3_scale(n, offsets[random_next() % 10]));
    }
    case 1:
        return vec3_add(corner, vec3_scale(random_direction(), jitters[random_next() % 5]));
    case 2: {
        float t = random_unit() * 0.7f + 0.5f;
        Vec3 on_edge = vec3_add(corner, vec3_scale(vec3_sub(other, corner), t));
        return vec3_add(on_edge, vec3_scale(random_direction(), jitters[random_next() % 5]));
    }
    case 3: {
        // Rounding passes points up to about 5.5e-4 radians off a slanted face's normal
        // line.
        float distance = distances[random_next() % 6];
        float spread = random_next() % 2 ? spreads[random_next() % 5] : 8e-4f * random_next() / 32767.0f;
        Vec3 out = vec3_add(centre, vec3_scale(n, distance));
        return vec3_add(out, vec3_scale(random_direction(), distance * spread));
    }
    default:
        return vec3_add(corner, vec3_scale(random_direction(), 6 * random_unit()));
    }
}

// The other face of the block that holds the edge from corner slot k of face f to the
// next slot.
int face_across_edge(int f, int k)
{
    int c0 = block_face_corners[f][k], c1 = block_face_corners[f][(k + 1) % 4];
    for (int g = 0; g < 6; g++) {
        if (g == f)
            continue;
        int shared = 0;
        for (int slot = 0; slot < 4; slot++)
            shared += block_face_corners[g][slot] == c0 || block_face_corners[g][slot] == c1;
        if (shared == 2)
            return g;
    }
    return f;
}

// A segment that ends just outside a face f near its edge with face g, coming in
// steeply across g's plane: its crossing there lies up to a thousandth of a unit
// outside the block, and a thousandth further on may be inside.
void segment_into_edge(int block, Vec3* a, Vec3* b)
{
    int f = random_next() % 6, k = random_next() % 4;
    int g = face_across_edge(f, k);
    const Block& corners = blocks[block];
    Vec3 c0 = corner_of(corners, block_face_corners[f][k]);
    Vec3 c1 = corner_of(corners, block_face_corners[f][(k + 1) % 4]);
    Vec3 on_edge = vec3_add(c0, vec3_scale(vec3_sub(c1, c0), random_next() / 32767.0f));
    const Vec3& nf = block_face_normals[block * 6 + f];
    const Vec3& ng = block_face_normals[block * 6 + g];
    float out = 0.0012f * random_next() / 32767.0f, in = 0.0004f * random_next() / 32767.0f;
    *b = vec3_sub(vec3_add(on_edge, vec3_scale(nf, out)), vec3_scale(ng, in));
    Vec3 way = vec3_sub(vec3_scale(nf, -1), vec3_scale(ng, 0.1f + random_next() / 32767.0f));
    vec3_normalize(way);
    *a = vec3_sub(*b, vec3_scale(way, 0.01f + random_next() % 3));
}

// A segment from near the block: to another point near it, a bullet's step, a sight
// line, straight in along a face's normal line from far out, or into an edge.
void segment_near(int block, Vec3* a, Vec3* b)
{
    *a = point_near(block);
    const float lengths[] = {0, 1e-4f, 0.01f, 0.25f, 2, 30, 60};
    switch (random_next() % 5) {
    case 0:
        *b = point_near(block);
        break;
    case 1: {
        int face = block * 6 + random_next() % 6;
        const Vec3& n = block_face_normals[face];
        *a = vec3_add(block_face_centres[face], vec3_scale(n, 50 * (random_unit() + 1.001f)));
        *a = vec3_add(*a, vec3_scale(random_direction(), 1e-4f * (random_next() % 3)));
        *b = vec3_sub(block_face_centres[face], vec3_scale(n, random_unit() + 1));
        break;
    }
    case 2:
        segment_into_edge(block, a, b);
        break;
    default:
        *b = vec3_add(*a, vec3_scale(random_direction(), lengths[random_next() % 7]));
    }
}

// Random points and segments near every block of the map, each point tracked in one
// of a few cache slots whose bytes start anywhere, also beyond 5. Counts the points
// inside and the segments that hit.
void compare_near_every_block(int per_block, int* inside, int* hits)
{
    const int slots[] = {0, 123, 799};
    for (int slot : slots)
        for (int block = 0; block < BLOCK_MAX; block++)
            block_face_cache[block][slot] = (uint8_t)(random_next() % 7);
    for (int block = 0; block < block_count; block++) {
        for (int i = 0; i < per_block; i++) {
            Vec3 p = point_near(block);
            ASSERT_TRUE(point_agrees_with_plain_walk(p, slots[i % 3], inside)) << "block " << block << ", " << i;
            Vec3 a, b;
            segment_near(block, &a, &b);
            ASSERT_TRUE(agrees_with_plain_walk(a, b, hits)) << "block " << block << ", " << i;
        }
    }
}

TEST_F(BlockQueryTest, EveryQueryAgreesWithThePlainWalkOnGoodAndBadBlocks)
{
    std::vector<ZooBlock> zoo = block_zoo();
    std::vector<Block> map;
    for (size_t i = 0; i < zoo.size(); i++)
        map.push_back(moved(zoo[i].block, {(i % 5) * 16.0f - 32, 0, (i / 5) * 16.0f - 32}));
    load(map);
    // The zoo holds blocks of every kind of bounds: finite, with open rays along the
    // normal lines of slanted faces, unbounded and holding nothing.
    int open = 0, unbounded = 0, empty = 0;
    for (int b = 0; b < block_count; b++) {
        open += block_open_rays[b] != 0;
        unbounded += block_bounds[b].high.y == INFINITY;
        empty += block_bounds[b].low.y > block_bounds[b].high.y;
    }
    EXPECT_GE(open, 3);
    EXPECT_GE(unbounded, 1);
    EXPECT_GE(empty, 3);
    random_seed(12);
    int inside = 0, hits = 0;
    compare_near_every_block(1500, &inside, &hits);
    EXPECT_GT(inside, 2000);
    EXPECT_GT(hits, 5000);
}

TEST_F(BlockQueryTest, EveryQueryAgreesWithThePlainWalkOnBlocksInOnePlace)
{
    // Overlapping blocks: which one holds a point is decided by block order, and a
    // segment passes through many.
    std::vector<Block> map;
    for (const ZooBlock& z : block_zoo())
        map.push_back(z.block);
    load(map);
    random_seed(13);
    int inside = 0, hits = 0;
    compare_near_every_block(800, &inside, &hits);
    EXPECT_GT(inside, 2000);
    EXPECT_GT(hits, 5000);
}

TEST_F(BlockQueryTest, EachBlockAloneAgreesWithThePlainWalk)
{
    // Alone, a block decides the band limits and the grid all by itself.
    random_seed(14);
    int inside = 0, hits = 0;
    for (const ZooBlock& z : block_zoo()) {
        SCOPED_TRACE(z.name);
        load({z.block});
        compare_near_every_block(400, &inside, &hits);
    }
    EXPECT_GT(inside, 300);
    EXPECT_GT(hits, 1000);
}

TEST_F(BlockQueryTest, EveryQueryAgreesWithThePlainWalkOnMapsOfRandomBlocks)
{
    // Boxes with their corners pushed about, some a little (bent faces), some wildly.
    random_seed(20);
    int inside = 0, hits = 0;
    for (int map = 0; map < 4; map++) {
        std::vector<Block> blocks_of_map;
        for (int i = 0; i < 40; i++) {
            float x = random_next() % 60 - 30.0f, z = random_next() % 60 - 30.0f;
            Block block = box(x, 0, z, x + 1 + random_next() % 6, 1 + random_next() % 4, z + 1 + random_next() % 6);
            float push = i % 4 == 0 ? 30 : i % 4 == 1 ? 3 : 0;  // file units
            for (int k = 0; k < 8; k++) {
                block.x[k] += push * random_unit();
                block.y[k] += push * random_unit();
                block.z[k] += push * random_unit();
            }
            blocks_of_map.push_back(i % 4 == 3 ? turn(block, random_direction(), random_unit()) : block);
        }
        load(blocks_of_map);
        compare_near_every_block(150, &inside, &hits);
    }
    EXPECT_GT(inside, 2000);
    EXPECT_GT(hits, 3000);
}

// People walking about a full map: each tracks its body points in its own cache
// slots, as block_slide does, looks along sight lines and fires bullets in steps.
TEST_F(BlockQueryTest, TrackedPointsSightLinesAndBulletsAgreeWithThePlainWalkOnAFullMap)
{
    load(block_fixture_town());
    random_seed(15);
    auto uniform = [](float low, float high) { return low + (high - low) * (random_next() / 32767.0f); };
    int inside = 0, hits = 0;
    for (int person = 0; person < 40; person++) {
        Vec3 p = {uniform(-48, 48), uniform(-0.2f, 2), uniform(-48, 48)};
        for (int frame = 0; frame < 60; frame++) {
            p = vec3_add(p, {uniform(-0.3f, 0.3f), uniform(-0.1f, 0.1f), uniform(-0.3f, 0.3f)});
            for (int probe = 0; probe < 3; probe++) {
                Vec3 body = vec3_add(p, {0, probe * 0.9f, 0});
                ASSERT_TRUE(point_agrees_with_plain_walk(body, person * 7 + probe, &inside)) << person;
            }
            Vec3 aim = vec3_add(p, vec3_scale(random_direction(), frame % 2 ? 60 : 0.25f));
            ASSERT_TRUE(agrees_with_plain_walk(p, aim, &hits)) << person;
        }
    }
    EXPECT_GT(inside, 200);
    EXPECT_GT(hits, 100);
}

TEST_F(BlockQueryTest, PointsThatAreNotFiniteAreInsideEveryBlockOfTheirBands)
{
    // The way to each face centre normalises to not-a-number, whose angle counts as 0.
    // The big block spans every band; the cube lies in the x and z bands 2 only.
    load({box(-100, -100, -100, 100, 100, 100), cube()});
    struct Case {
        Vec3 p;
        int found;  // the last block of the point's bands
    };
    const Case cases[] = {
        {{5, NAN, 5}, 1}, {{5, -INFINITY, 5}, 1}, {{NAN, 5, 5}, 0}, {{INFINITY, 5, 5}, 0}, {{5, 5, -INFINITY}, 0},
    };
    const int slot = 9;
    for (const Case& c : cases) {
        block_face_cache[0][slot] = HIGH_Z;
        block_face_cache[1][slot] = LOW_X;
        int inside = 0;
        EXPECT_TRUE(point_agrees_with_plain_walk(c.p, slot, &inside));
        EXPECT_EQ(inside, 1);
        int face = -1;
        EXPECT_EQ(block_find_containing(c.p.x, c.p.y, c.p.z, slot, &face), c.found);
        EXPECT_EQ(face, c.found ? LOW_X : HIGH_Z);
        EXPECT_EQ(block_face_cache[0][slot], HIGH_Z);
        EXPECT_EQ(block_face_cache[1][slot], LOW_X);
    }
}

// The shortcuts only pay where the bounds are close: a box's hug it, a ramp's reach
// out along the normal line of its slanted top until the plane of its low side ends
// it, and a wedge's two halves of one slope leave their normal lines open.
TEST_F(BlockQueryTest, BoxesAndSlopesHaveCloseBounds)
{
    load({box(0, 0, 0, 4, 3, 5), ramp(10, 0, 0, 16, 3, 4, 1), wedge(20, 0, 0, 26, 2, 4)});
    const BlockBounds& b = block_bounds[0];
    EXPECT_NEAR(b.low.x, 0, 1e-3f);
    EXPECT_NEAR(b.low.y, 0, 1e-3f);
    EXPECT_NEAR(b.high.y, 3, 1e-3f);
    EXPECT_NEAR(b.high.z, 5, 1e-3f);
    EXPECT_EQ(block_open_rays[0], 0);
    EXPECT_EQ(block_open_rays[1], 0);
    EXPECT_LT(block_bounds[1].high.y, 12);
    EXPECT_GT(block_bounds[1].low.x, 9.5f);
    EXPECT_EQ(block_open_rays[2], 1 << TOP | 1 << LOW_X);
    EXPECT_LT(block_bounds[2].high.y, 2.01f);
    EXPECT_EQ(block_point_inside(13, 1, 2), 1);
    EXPECT_EQ(block_point_inside(22, 0.5f, 2), 1);
    EXPECT_EQ(block_point_inside(21, 0.5f, 2), 0);
}
// The grid's cells are found with the same index for the blocks at load and for the
// positions asked about: a block whose side lies just past a cell boundary is in the
// next cell, and a segment ending just short of that cell still reaches a block in it
// a thousandth of a unit further on.
TEST_F(BlockQueryTest, BlocksJustPastAGridCellBoundaryAreFoundFromBothSides)
{
    const Block extent[2] = {box(0, 0, 0, 10, 3, 10), box(30, 0, 30, 40, 3, 40)};
    load({extent[0], extent[1]});
    const float boundary = block_grid.x0 + 20 / block_grid.x_scale;
    ASSERT_GT(boundary, 20);
    ASSERT_LT(boundary, 30);
    ASSERT_EQ(block_grid_column(boundary + 1e-3f), 20);
    ASSERT_EQ(block_grid_column(boundary - 1e-3f), 19);
    // Beyond the boundary, and short of it.
    load({extent[0], extent[1], box(boundary + 2e-4f, 0, 5, boundary + 4, 3, 9)});
    int inside = 0, hits = 0;
    EXPECT_TRUE(point_agrees_with_plain_walk({boundary + 3e-4f, 1, 7}, 0, &inside));
    // Down across the top's plane short of the boundary, and into the block just past it.
    Vec3 way = {0.9f, -0.44f, 0};
    vec3_normalize(way);
    const Vec3 end = {boundary - 3e-4f, 3 - 1e-5f, 7};
    EXPECT_TRUE(agrees_with_plain_walk(vec3_sub(end, way), end, &hits));
    load({extent[0], extent[1], box(boundary - 4, 0, 5, boundary + 2e-4f, 3, 9)});
    EXPECT_TRUE(point_agrees_with_plain_walk({boundary + 1e-4f, 1, 7}, 0, &inside));
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(hits, 1);
}

// What the queries rely on of the grid: every position that the inside test may pass
// for a block, within its bounds or near an open ray, finds the block in its cell.
TEST_F(BlockQueryTest, EveryPositionABlockMayHoldFindsItInItsGridCell)
{
    std::vector<ZooBlock> zoo = block_zoo();
    std::vector<Block> map;
    for (size_t i = 0; i < zoo.size(); i++)
        if (strcmp(zoo[i].name, "far away") != 0)
            map.push_back(moved(zoo[i].block, {(i % 5) * 16.0f - 32, 0, (i / 5) * 16.0f - 32}));
    load(map);
    random_seed(16);
    auto listed = [](int block, const Vec3& p) {
        if (!(p.x >= block_grid.x0 && p.x <= block_grid.x1 && p.z >= block_grid.z0 && p.z <= block_grid.z1))
            return true;  // beyond the grid every block is asked
        int cell = block_grid_column(p.x) * BLOCK_GRID_SIZE + block_grid_row(p.z);
        return (block_grid_masks[cell][block / 64] >> (block % 64) & 1) != 0;
    };
    int rays = 0;
    for (int block = 0; block < block_count; block++) {
        const BlockBounds& box = block_bounds[block];
        if (box.low.x > box.high.x || box.low.y > box.high.y || box.low.z > box.high.z)
            continue;
        for (int i = 0; i < 200; i++) {
            // Corners of the bounds, and anywhere within.
            Vec3 p = {i & 1 ? box.low.x : box.high.x, box.low.y, i & 2 ? box.low.z : box.high.z};
            if (i >= 4) {
                float t = random_next() / 32767.0f, u = random_next() / 32767.0f;
                p.x = fmaxf(box.low.x, fminf(box.high.x, box.low.x + t * (box.high.x - box.low.x)));
                p.z = fmaxf(box.low.z, fminf(box.high.z, box.low.z + u * (box.high.z - box.low.z)));
            }
            ASSERT_TRUE(listed(block, p)) << block << " at " << p.x << " " << p.z;
        }
        for (int f = 0; f < 6; f++) {
            if (!(block_open_rays[block] >> f & 1))
                continue;
            rays++;
            const Vec3& n = block_face_normals[block * 6 + f];
            for (int i = 0; i < 2000; i++) {
                float distance = 200 * random_next() / 32767.0f;
                Vec3 way = vec3_add(n, vec3_scale(random_direction(), 0.99f * (float)BLOCK_RAY_ANGLE));
                Vec3 p = vec3_add(block_face_centres[block * 6 + f], vec3_scale(way, distance));
                ASSERT_TRUE(listed(block, p)) << block << " face " << f << " at " << distance;
            }
        }
    }
    EXPECT_GE(rays, 10);
}

TEST(BlockGridTest, TheStripOfASegmentHoldsEveryPositionNearIt)
{
    block_grid = {-50, 50, -30, 70, BLOCK_GRID_SIZE / 100.0f, BLOCK_GRID_SIZE / 100.0f};
    random_seed(17);
    auto uniform = [](float low, float high) { return low + (high - low) * (random_next() / 32767.0f); };
    for (int i = 0; i < 20000; i++) {
        Vec3 a = {uniform(-60, 60), 0, uniform(-40, 80)};
        Vec3 b = i % 3 ? vec3_add(a, {uniform(-3, 3), 0, uniform(-3, 3)}) : Vec3{uniform(-60, 60), 0, uniform(-40, 80)};
        if (i % 7 == 0)
            b.x = a.x;  // along z
        if (i % 7 == 1)
            b.x = a.x + uniform(-0.01f, 0.01f);
        if (i % 7 == 2)
            b = {a.x, 3, a.z};  // straight up
        float room = i % 2 ? 0.004f : 0.3f;
        float t = random_next() / 32767.0f;
        Vec3 p = vec3_add(vec3_add(a, vec3_scale(vec3_sub(b, a), t)),
                          {uniform(-0.35f, 0.35f) * room, 0, uniform(-0.35f, 0.35f) * room});
        int rows[BLOCK_GRID_SIZE][2], first = -1, last = -1;
        block_grid_strip(a, b, room, rows, &first, &last);
        int column = block_grid_column(p.x), row = block_grid_row(p.z);
        ASSERT_LE(first, column) << i;
        ASSERT_GE(last, column) << i;
        EXPECT_LE(rows[column][0], row) << i;
        EXPECT_GE(rows[column][1], row) << i;
    }
    block_grid = {1, 0, 1, 0, 1, 1};
}

// Far out on a slanted face's normal line, rounding passes points for the face; when
// another face's plane runs nearly along that line and crosses it out there, the
// segments and points near the crossing can be inside the block, far from the rest
// of it.
TEST_F(BlockQueryTest, FarOutOnASlantedFacesNormalLineTheBlockMayBeEntered)
{
    // A turned box whose +x side leans out by 0.012 toward the bottom: its plane meets
    // the top's normal line some 250 units up, too slowly for the bounds to end the
    // line there. And a ramp so nearly flat that the plane of its low side, along an
    // axis, meets the top's normal line about 2900 units up.
    Block leaning = box(-3, -2, -4, 3, 2, 4);
    leaning.x[5] += 0.48f;
    leaning.x[6] += 0.48f;
    // (Whether the rounding passes points behind the low side's plane for the top
    // depends on the slope: at this one it mostly does.)
    struct Case {
        const char* what;
        Block block;
        int side;  // the face whose plane meets the top's normal line
    };
    const Case cases[] = {
        {"leaning side", turn(leaning, {1, 2, 3}, 0.7f), HIGH_X},
        {"nearly flat ramp", ramp(-4, -1, -4, 4, 0, 4, -0.011f), LOW_X},
    };
    random_seed(18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load({c.block});
        ASSERT_EQ(block_open_rays[0] >> TOP & 1, 1);
        const Vec3 centre = block_face_centres[TOP], n = block_face_normals[TOP];
        Vec3 meeting = {};
        ASSERT_EQ(plane_intersect_line(meeting, block_face_planes[c.side], centre, vec3_add(centre, n)), 1);
        ASSERT_GT(vec3_length(vec3_sub(meeting, centre)), 150);
        ASSERT_TRUE(passes_bands(0, meeting));
        // Segments across the side's plane there, and points about.
        const Vec3 side = block_face_normals[c.side];
        int hits = 0, inside = 0;
        for (int i = 0; i < 3000; i++) {
            Vec3 aside = vec3_scale(random_direction(), (i % 2 ? 0.1f : 0.01f) * random_next() / 32767.0f);
            Vec3 a = vec3_add(vec3_add(meeting, vec3_scale(side, 0.5f * random_next() / 32767.0f)), aside);
            Vec3 b = vec3_sub(vec3_add(meeting, aside), vec3_scale(side, 0.5f * random_next() / 32767.0f));
            ASSERT_TRUE(agrees_with_plain_walk(a, b, &hits)) << i;
            Vec3 p = vec3_add(vec3_add(meeting, vec3_scale(n, random_unit())), aside);
            ASSERT_TRUE(point_agrees_with_plain_walk(p, 0, &inside)) << i;
            // Just behind the side's plane, where the cosine of the way to its centre
            // is near a right angle.
            p = vec3_sub(vec3_add(meeting, vec3_scale(aside, 0.1f)), vec3_scale(side, 8e-4f * random_next() / 32767.0f));
            ASSERT_TRUE(point_agrees_with_plain_walk(p, 0, &inside)) << i;
        }
        EXPECT_GT(hits, 20);
        EXPECT_GT(inside, 20);
    }
}

// The rounding that passes points off a slanted face's normal line reaches out to
// about 5.5e-4 radians, but rarely beyond 3e-4. The far big box stretches the grid to
// one side, so that the normal lines leave it on the others, and the bands to 59.
TEST_F(BlockQueryTest, PointsPassedByRoundingOffASlantedFacesNormalLineAreInside)
{
    load({turned_box(), box(30, 0, 30, 200, 1, 200)});
    ASSERT_LT(block_grid.x0, -4);
    ASSERT_GT(block_x_band_limit, 55);
    ASSERT_GT(block_z_band_limit, 55);
    random_seed(19);
    int inside = 0;
    for (int i = 0; i < 60000; i++) {
        int face = i % 6;
        const Vec3& n = block_face_normals[face];
        float distance = 10 + 45 * random_next() / 32767.0f;
        float angle = 2.5e-4f + 3.5e-4f * random_next() / 32767.0f;
        Vec3 aside = vec3_cross(n, random_direction());
        vec3_normalize(aside);
        Vec3 p = vec3_add(block_face_centres[face], vec3_scale(vec3_add(n, vec3_scale(aside, angle)), distance));
        int expected = point_inside_by_definition(p);
        ASSERT_EQ(block_point_inside(p.x, p.y, p.z), expected) << i;
        inside += expected;
    }
    EXPECT_GT(inside, 50);
}

}  // namespace
