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

// A box turned about a slanted axis, so that no face plane lies along an axis.
Block turned_box(void)
{
    Block turned = box(-3, -2, -4, 3, 2, 4);
    Vec3 axis = {1, 2, 3};
    vec3_normalize(axis);
    for (int corner = 0; corner < 8; corner++) {
        Vec3 p = {turned.x[corner], turned.y[corner], turned.z[corner]};
        vec3_rotate_axis(p, axis, 0.7f);
        turned.x[corner] = p.x;
        turned.y[corner] = p.y;
        turned.z[corner] = p.z;
    }
    return turned;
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
// test as defined. The queries' shortcuts (cell lists, skipping blocks and faces
// whose planes both ends lie in front of) must give exactly its answers.
int inside_by_definition(int block, const Vec3& p)
{
    for (int f = 0; f < 6; f++) {
        Vec3 way = vec3_sub(block_face_centres[block * 6 + f], p);
        vec3_normalize(way);
        if (vec3_angle(way, block_face_normals[block * 6 + f]) > 1.570796f)
            return 0;
    }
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

}  // namespace
