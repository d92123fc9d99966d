/*
 * Lengths, angles, turns and planes computed from the arguments alone; nothing is kept between
 * calls. Each vector rotation is a chain of rotate_pair calls on two coordinates at a time, so the
 * order of the calls decides the result. Zero divisors and angles too large to convert are caught
 * before they are used.
 */
#include "world/vector.h"

#include <math.h>

float vec3_length(const Vec3& v)
{
    return sqrtf(vec3_dot(v, v));
}

void vec3_normalize(Vec3& v)
{
    float length = vec3_length(v);
    if (length == 0)
        return;
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

float vec3_angle(const Vec3& a, const Vec3& b)
{
    float dot = vec3_dot(a, b);
    // Written so that a product that is not a number also gives 0: the shading and
    // the inside tests then never see an angle outside 0..pi.
    if (!(dot >= -1.0f && dot <= 1.0f))
        return 0;
    return acosf(dot);
}

Vec3& tri_normal(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& c)
{
    // Not normalized: the length is twice the triangle's area, and zero for corners on one line.
    out = vec3_cross(vec3_sub(b, c), vec3_sub(a, b));
    return out;
}

int points_not_collinear(const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    float d1 = vec3_length(vec3_sub(p1, p2));
    float d2 = vec3_length(vec3_sub(p2, p3));
    float d3 = vec3_length(vec3_sub(p3, p1));
    float longest, others;
    if (d1 > d2 && d1 > d3) {
        longest = d1;
        others = d2 + d3;
    } else if (d2 > d1 && d2 > d3) {
        longest = d2;
        others = d1 + d3;
    } else if (d3 > d1 && d3 > d2) {
        longest = d3;
        others = d1 + d2;
    } else {
        return 1;
    }
    // The tolerance is absolute, whatever the triangle's size. Sides 3, 4 and 5 differ by 2 and
    // give 1; points at 0, 1 and 3 along a line give 3 - 3 = 0 and return 0.
    return fabsf(longest - others) >= 0.0001f ? 1 : 0;
}

void rotate_pair(float& p, float& q, float angle)
{
    if (p == 0 && q == 0)
        return;
    float r = sqrtf(p * p + q * q);
    // p is the sine part and q the cosine part, so p = 0, q = 1 turned by pi/2 becomes p = 1, q =
    // 0.
    float theta = atan2f(p, q) + angle;
    p = r * sinf(theta);
    q = r * cosf(theta);
}

void vec3_rotate_zxy(Vec3& v, float a, float b, float c)
{
    rotate_pair(v.x, v.y, a);
    rotate_pair(v.y, v.z, b);
    rotate_pair(v.x, v.z, c);
}

// Undoes vec3_rotate_zxy(v, a, b, c) when called with (-c, -b, -a).
void vec3_rotate_yxz(Vec3& v, float a, float b, float c)
{
    rotate_pair(v.x, v.z, a);
    rotate_pair(v.y, v.z, b);
    rotate_pair(v.x, v.y, c);
}

void vec3_rotate_axis(Vec3& p, const Vec3& axis, float angle)
{
    // The axis's tilt away from +y; only ratios are used, so the axis need not be of unit length.
    float pitch = atan2_safe(sqrtf(axis.x * axis.x + axis.z * axis.z), axis.y);
    float yaw = atan2_safe(axis.x, axis.z);
    // Bring the axis onto +y, turn about it, and turn back.
    rotate_pair(p.x, p.z, -yaw);
    rotate_pair(p.z, p.y, -pitch);
    rotate_pair(p.x, p.z, angle);
    rotate_pair(p.z, p.y, pitch);
    rotate_pair(p.x, p.z, yaw);
}

float atan2_safe(float y, float x)
{
    if (y == 0 && x == 0)
        return 0;
    return atan2f(y, x);
}

int wrap_angle(float& angle)
{
    float hundredths = angle * 5729.5791f;
    // Outside the integer range the truncation below would be undefined.
    if (!(fabsf(hundredths) < 2147483648.0f)) {
        angle = 0;
        return 0;
    }
    int h = (int)hundredths;
    // The remainder keeps the sign of h, hence both corrections below. 270 degrees gives h =
    // 27000, which becomes -9000 (-90 degrees) with 0 turns returned; 450 degrees gives 9000 and
    // 1.
    int r = h % 36000;
    if (r > 18000)
        r -= 36000;
    if (r < -18000)
        r += 36000;
    angle = r * 0.00017453288f;
    return h / 36000;
}

Plane plane_from_point_normal(const Vec3& point, const Vec3& normal)
{
    // d makes the equation zero at the point: normal (0, 1, 0) through height 3 gives d = -3.
    return {normal.x, normal.y, normal.z, -vec3_dot(normal, point)};
}

int plane_intersect_line(Vec3& out, const Plane& plane, const Vec3& a, const Vec3& b)
{
    Vec3 normal = {plane.a, plane.b, plane.c};
    Vec3 direction = vec3_sub(b, a);
    float along = vec3_dot(normal, direction);
    if (along == 0)
        return 0;
    // t counts backwards from a, hence the subtraction below. For the plane y = 0, a at height 2
    // and b at height 1, t = 2 / -1 = -2 and out lands at height 0, beyond b: the hit is not
    // limited to the stretch between a and b.
    float t = (plane.d + vec3_dot(normal, a)) / along;
    out = vec3_sub(a, vec3_scale(direction, t));
    return 1;
}
