/*
 * Checks the vector, rotation, angle and plane functions against values worked out by hand and
 * against relations between them, such as one rotation undoing another. Results that must be a
 * fixed value or an untouched input are compared exactly, computed ones within a tolerance. The
 * tests share no changing state, so they can run in any order.
 */
#include "world/vector.h"

#include <math.h>

#include <gtest/gtest.h>

namespace {

const float PI = 3.14159265f;

// A failure is reported at these lines and not at the caller's, so a loop over cases needs a
// SCOPED_TRACE to tell which case failed.
void expect_vec3_near(const Vec3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(VectorTest, NormalizeMakesUnitLengthAndLeavesZeroAlone)
{
    // The length is 5, so the parts become 3/5 and -4/5.
    Vec3 v = {3, 0, -4};
    vec3_normalize(v);
    expect_vec3_near(v, 0.6f, 0, -0.8f);

    // Dividing by the zero length would give NaN, which fails each of the exact comparisons below.
    Vec3 zero = {0, 0, 0};
    vec3_normalize(zero);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.z, 0);
}

TEST(VectorTest, AngleBetweenUnitVectors)
{
    EXPECT_NEAR(vec3_angle({1, 0, 0}, {0, 0, 1}), PI / 2, 1e-6f);
    EXPECT_EQ(vec3_angle({0, 1, 0}, {0, 1, 0}), 0);
    // A dot product of exactly -1 is still inside the range.
    EXPECT_NEAR(vec3_angle({0, 1, 0}, {0, -1, 0}), PI, 1e-6f);
}

TEST(VectorTest, OppositeVectorsWhoseDotRoundsBelowMinusOneGiveZero)
{
    Vec3 v = {1, 7, 3};
    vec3_normalize(v);
    Vec3 opposite = {-v.x, -v.y, -v.z};
    // Guards the premise: these numbers are chosen because rounding takes the dot product just
    // below -1, outside the domain of acos. Without that the next check would test the ordinary
    // case.
    ASSERT_LT(vec3_dot(v, opposite), -1.0f);
    EXPECT_EQ(vec3_angle(v, opposite), 0);
}

TEST(VectorTest, AngleOfNotANumberIsZero)
{
    // NaN compares false with every bound, so a test for being outside -1 to 1 does not catch it
    // by itself.
    EXPECT_EQ(vec3_angle({NAN, 0, 0}, {1, 0, 0}), 0);
}

TEST(VectorTest, TriNormalIsTheCrossOfTheTwoEdges)
{
    // Starting at 9 shows a component that is never written.
    Vec3 out = {9, 9, 9};
    // (b - c) x (a - b) = (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    Vec3& result = tri_normal(out, {1, 0, 1}, {1, 0, 0}, {0, 0, 0});
    EXPECT_EQ(&result, &out);
    expect_vec3_near(out, 0, -1, 0);
}

TEST(VectorTest, CollinearPoints)
{
    struct Case {
        Vec3 p1, p2, p3;
        int expected;
    };
    // In the slightly bent row the short sides add up to about 2 + 1e-10, which a float cannot
    // tell from 2; in the real triangle they add up to about 2.00998. A tie for the longest side
    // gives 1 even for coinciding points, so a 1 alone does not prove a triangle.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0},         // longest side d3
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, 0},         // longest side d1
        {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0},         // longest side d2
        {{0, 0, 0}, {1, 0.00001f, 0}, {2, 0, 0}, 0},  // bent by far less than 0.0001
        {{0, 0, 0}, {1, 0.1f, 0}, {2, 0, 0}, 1},      // a real triangle
        {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1},         // two longest sides tie
        {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, 1},         // all three coincide
        {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.866025f, 0}, 1},  // equilateral: a three-way tie
    };
    for (const Case& c : cases)
        EXPECT_EQ(points_not_collinear(c.p1, c.p2, c.p3), c.expected)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " " << c.p3.x
            << "," << c.p3.y;
}

TEST(VectorTest, RotatePairTurnsFromTheSecondAxisTowardTheFirst)
{
    float x = 0, z = 1;
    rotate_pair(x, z, PI / 2);
    EXPECT_NEAR(x, 1, 1e-6f);
    EXPECT_NEAR(z, 0, 1e-6f);

    float p = 0, q = 0;
    rotate_pair(p, q, 1.0f);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(q, 0);
}

TEST(VectorTest, RotateZxyGivesTheViewDirectionAndUpVector)
{
    // With no roll the direction is about (0.615, -0.296, 0.731): a negative pitch looks down.
    const float yaw = 0.7f, pitch = -0.3f;
    Vec3 forward = {0, 0, 1};
    vec3_rotate_zxy(forward, 0, pitch, yaw);
    expect_vec3_near(forward, sinf(yaw) * cosf(pitch), sinf(pitch), cosf(yaw) * cosf(pitch));

    Vec3 up = {0, 1, 0};
    vec3_rotate_zxy(up, 0, pitch, yaw);
    // Square to the view alone would also fit a vector pointing down, so the sign of y is checked
    // as well.
    EXPECT_NEAR(vec3_dot(up, forward), 0, 1e-6f);
    EXPECT_GT(up.y, 0);
}

TEST(VectorTest, RotateYxzUndoesRotateZxyWithNegatedAngles)
{
    const float roll = 0.2f, pitch = 0.5f, yaw = -2.1f;
    Vec3 v = {1.5f, -0.25f, 2.0f};
    vec3_rotate_zxy(v, roll, pitch, yaw);
    // Undoing takes the opposite order as well as the opposite signs: yaw came last and is taken
    // back first. All three angles are non-zero, so each turn takes part.
    vec3_rotate_yxz(v, -yaw, -pitch, -roll);
    expect_vec3_near(v, 1.5f, -0.25f, 2.0f);
}

TEST(VectorTest, RotateAxisKeepsTheAxisAndTheAngleToIt)
{
    Vec3 axis = {1, 2, -2};
    vec3_normalize(axis);
    // Length 3 shows that only the axis has to be a unit vector, not the vector being turned.
    Vec3 on_axis = vec3_scale(axis, 3);
    vec3_rotate_axis(on_axis, axis, 1.1f);
    expect_vec3_near(on_axis, axis.x * 3, axis.y * 3, axis.z * 3);

    // A vector square to the axis turns by exactly the angle.
    Vec3 square = {2, -1, 0};
    vec3_normalize(square);
    Vec3 turned = square;
    vec3_rotate_axis(turned, axis, 1.1f);
    EXPECT_NEAR(vec3_length(turned), 1, 1e-5f);
    EXPECT_NEAR(vec3_dot(turned, axis), 0, 1e-5f);
    // The angle between the two says nothing about the direction of the turn; the next test
    // settles that.
    EXPECT_NEAR(vec3_angle(turned, square), 1.1f, 1e-4f);
}

TEST(VectorTest, RotateAxisTurnsByTheRightHandRuleAboutTheAxis)
{
    // About +y it is rotate_pair(x, z): +z toward +x.
    Vec3 ahead = {0, 0, 1};
    vec3_rotate_axis(ahead, {0, 1, 0}, 1.5707963f);
    expect_vec3_near(ahead, 1, 0, 0);

    // About any axis k: v cos a + (k x v) sin a + k (k . v)(1 - cos a). A turn the
    // other way would put wall marks and bounces on the wrong side.
    struct Case {
        Vec3 axis, v;
        float angle;
    };
    // The first row has k . v = -1/3, so the part along the axis counts too; the second is square
    // to its axis, and the third turns by a negative angle.
    const Case cases[] = {
        {{1, 2, -2}, {2, -1, 0.5f}, 1.1f},
        {{0, 0, -1}, {1, 0.5f, 0}, 0.4f},
        {{-0.6f, 0, 0.8f}, {0.3f, 1, 2}, -2.5f},
        {{0, -1, 0}, {1, 2, 3}, 0.7f},
    };
    for (const Case& c : cases) {
        Vec3 k = c.axis;
        vec3_normalize(k);
        Vec3 expected = vec3_add(vec3_add(vec3_scale(c.v, cosf(c.angle)),
                                          vec3_scale(vec3_cross(k, c.v), sinf(c.angle))),
                                 vec3_scale(k, vec3_dot(k, c.v) * (1 - cosf(c.angle))));
        Vec3 turned = c.v;
        vec3_rotate_axis(turned, k, c.angle);
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << "," << k.z);
        expect_vec3_near(turned, expected.x, expected.y, expected.z, 1e-4f);
    }
}

TEST(VectorTest, HalfTurnAboutANormalThenNegatedMirrorsInTheFace)
{
    // The grenade bounce: velocity down and along x off a floor comes back up.
    Vec3 velocity = {1, -1, 0.5f};
    // The half turn gives (-1, -1, -0.5), and negating that gives (1, 1, 0.5): only the part along
    // the normal has changed sign.
    vec3_rotate_axis(velocity, {0, 1, 0}, 3.141592f);
    velocity = vec3_scale(velocity, -1);
    expect_vec3_near(velocity, 1, 1, 0.5f);
}

TEST(VectorTest, Atan2SafeIsZeroAtTheOrigin)
{
    EXPECT_EQ(atan2_safe(0, 0), 0);
    // The standard atan2 gives -PI for two negative zeros, so the origin has to be handled apart.
    EXPECT_EQ(atan2_safe(-0.0f, -0.0f), 0);
    EXPECT_NEAR(atan2_safe(1, 0), PI / 2, 1e-6f);
    EXPECT_NEAR(atan2_safe(0, -1), PI, 1e-6f);
}

TEST(VectorTest, WrapAngle)
{
    struct Case {
        float angle;
        float expected;
        int turns;
    };
    // The turns are whole multiples of 36000 hundredths, cut toward zero. 7.0 is 40107 hundredths:
    // one turn, 4107 left, 0.7168. 3.5 is 20053: no whole turn, but over 18000, so it folds to
    // -15947 and the count stays 0.
    const Case cases[] = {
        {3.5f, -2.7832f, 0},
        {-7.0f, -0.7168f, -1},
        {7.0f, 0.7168f, 1},
        {0.5f, 0.5f, 0},
        {-3.0f, -3.0f, 0},
        {20.0f, 1.15034f, 3},     // h = 114591, r = 6591 hundredths of a degree
        {3.1416f, 3.1415918f, 0},   // 18000 hundredths stays as it is
        {-3.1416f, -3.1415918f, 0},
        {3.1418f, -3.1414173f, 0},  // 18001 becomes -17999
    };
    for (const Case& c : cases) {
        float angle = c.angle;
        EXPECT_EQ(wrap_angle(angle), c.turns) << c.angle;
        EXPECT_NEAR(angle, c.expected, 0.0002f) << c.angle;  // one step of 0.01 degree
        EXPECT_GE(angle, -PI);
        EXPECT_LE(angle, PI);
    }
}

TEST(VectorTest, WrapAngleQuantisesToHundredthsOfADegree)
{
    float angle = 0.0001f;  // 0.57 hundredths, truncated to none
    EXPECT_EQ(wrap_angle(angle), 0);
    EXPECT_EQ(angle, 0);
    angle = 0.01f;  // 57.29 hundredths, truncated to 57
    wrap_angle(angle);
    EXPECT_FLOAT_EQ(angle, 57 * 0.00017453288f);
}

TEST(VectorTest, WrapAngleOfNonFiniteOrHugeAngleIsZero)
{
    // 1e30 is finite, but its hundredths of a degree fit no integer, and converting such a float
    // is undefined in C++. It has to be caught before the conversion, as NaN and the infinities
    // do.
    const float bad[] = {NAN, INFINITY, -INFINITY, 1e30f};
    for (float value : bad) {
        float angle = value;
        EXPECT_EQ(wrap_angle(angle), 0);
        EXPECT_EQ(angle, 0);
    }
}

TEST(VectorTest, PlaneThroughPointWithNormal)
{
    Plane plane = plane_from_point_normal({1, 2, 3}, {0, 1, 0});
    EXPECT_EQ(plane.a, 0);
    EXPECT_EQ(plane.b, 1);
    EXPECT_EQ(plane.c, 0);
    // d is minus the dot product of normal and point, -(1 * 2), so that ax + by + cz + d is 0 on
    // the plane.
    EXPECT_EQ(plane.d, -2);
}

TEST(VectorTest, LineMeetsPlaneAlsoBeyondTheTwoPoints)
{
    Plane plane = plane_from_point_normal({0, 2, 0}, {0, 1, 0});
    Vec3 hit = {};
    ASSERT_EQ(plane_intersect_line(hit, plane, {1, 0, 1}, {1, 4, 3}), 1);
    expect_vec3_near(hit, 1, 2, 2);
    // From y 5 to y 6 the plane at y 2 lies three steps behind the first point, and it is still a
    // hit.
    ASSERT_EQ(plane_intersect_line(hit, plane, {0, 5, 0}, {0, 6, 0}), 1);
    expect_vec3_near(hit, 0, 2, 0);
}

TEST(VectorTest, LineParallelToPlaneMeetsNothing)
{
    Plane plane = plane_from_point_normal({0, 2, 0}, {0, 1, 0});
    // The direction (5, 0, 1) has no part along the normal, so the divisor would be 0. The sevens
    // show that a miss leaves the output alone.
    Vec3 hit = {7, 7, 7};
    EXPECT_EQ(plane_intersect_line(hit, plane, {0, 0, 0}, {5, 0, 1}), 0);
    expect_vec3_near(hit, 7, 7, 7);
}

}  // namespace
