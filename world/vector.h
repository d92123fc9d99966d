// Vector, angle and plane helpers used all over the game: collision, aiming, the
// camera, bouncing grenades, wall marks. Everything is single precision; angles are
// radians, a heading h faces (sin h, 0, cos h).
#pragma once

struct Vec3 {
    float x, y, z;
};

// Plane a x + b y + c z + d = 0; (a, b, c) is its unit normal.
struct Plane {
    float a, b, c, d;
};

// Plain arithmetic, inline because the collision queries run it for every face.
inline Vec3 vec3_add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 vec3_sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 vec3_scale(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline float vec3_dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The ordinary cross product a x b.
inline Vec3 vec3_cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float vec3_length(const Vec3& v);

// Divides the vector by its length in place; a zero-length vector stays as it is.
void vec3_normalize(Vec3& v);
// Angle in radians between two unit vectors: the arc cosine of their dot product,
// and 0 whenever that product (in single precision) lies outside -1..1.
float vec3_angle(const Vec3& a, const Vec3& b);
// out = (b - c) x (a - b); returns out. Faces use it with their corners reversed.
Vec3& tri_normal(Vec3& out, const Vec3& a, const Vec3& b, const Vec3& c);
// 0 when the three points lie on one line within 0.0001 (the longest side equals
// the sum of the others), else 1; also 1 when no side is strictly the longest.
int points_not_collinear(const Vec3& p1, const Vec3& p2, const Vec3& p3);

// Turns the 2-D vector (q, p) by the angle, from q's axis toward p's; nothing
// happens when both are 0. rotate_pair(x, z, a) turns about y carrying +z to +x.
void rotate_pair(float& p, float& q, float angle);
// rotate_pair(x, y, a), then (y, z, b), then (x, z, c): roll, pitch, yaw.
void vec3_rotate_zxy(Vec3& v, float a, float b, float c);
// rotate_pair(x, z, a), then (y, z, b), then (x, y, c): the camera's inverse turn.
void vec3_rotate_yxz(Vec3& v, float a, float b, float c);
// Turns the point about the axis through the origin by the angle.
void vec3_rotate_axis(Vec3& p, const Vec3& axis, float angle);
// atan2(y, x), and 0 when both are 0.
float atan2_safe(float y, float x);
// Brings the angle into -pi..pi in steps of 0.01 degree; returns the whole turns
// removed (truncated toward zero). A non-finite or absurdly large angle becomes 0.
int wrap_angle(float& angle);

// The plane through the point with the given unit normal.
Plane plane_from_point_normal(const Vec3& point, const Vec3& normal);
// Where the infinite line through a and b meets the plane: 1 with out set, or 0
// when the line runs parallel to the plane (out untouched).
int plane_intersect_line(Vec3& out, const Plane& plane, const Vec3& a, const Vec3& b);
