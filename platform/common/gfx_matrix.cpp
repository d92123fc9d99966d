// Row-vector matrix helpers of the drawing device (v' = v x M), the conventions the
// game's numbers are written in: left-handed, y up, depth 0 near to 1 far.
#include <math.h>

#include "platform/gfx.h"

GfxMatrix gfx_matrix_identity(void)
{
    GfxMatrix result = {};
    for (int i = 0; i < 4; i++)
        result.m[i][i] = 1.0f;
    return result;
}

// With row vectors the first matrix acts on the point first, so swapping the arguments changes the
// result.
GfxMatrix gfx_matrix_multiply(const GfxMatrix& first, const GfxMatrix& second)
{
    GfxMatrix result;
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += first.m[row][k] * second.m[k][column];
            result.m[row][column] = sum;
        }
    return result;
}

GfxMatrix gfx_matrix_scaling(float sx, float sy, float sz)
{
    GfxMatrix result = gfx_matrix_identity();
    result.m[0][0] = sx;
    result.m[1][1] = sy;
    result.m[2][2] = sz;
    return result;
}

GfxMatrix gfx_matrix_translation(float x, float y, float z)
{
    GfxMatrix result = gfx_matrix_identity();
    // The offsets sit in the bottom row, which a point picks up through its fourth component of 1.
    result.m[3][0] = x;
    result.m[3][1] = y;
    result.m[3][2] = z;
    return result;
}

// The rotation in the plane of axes a and b: a positive angle turns a towards b.
static GfxMatrix rotation_in_plane(int a, int b, float angle)
{
    GfxMatrix result = gfx_matrix_identity();
    float c = cosf(angle), s = sinf(angle);
    // Row a holds where axis a ends up: a quarter turn makes it point along b, while b goes to
    // minus a.
    result.m[a][a] = c;
    result.m[a][b] = s;
    result.m[b][a] = -s;
    result.m[b][b] = c;
    return result;
}

GfxMatrix gfx_matrix_rotation_x(float angle)
{
    return rotation_in_plane(1, 2, angle);
}

GfxMatrix gfx_matrix_rotation_y(float angle)
{
    // The axes are given as z, then x, so a positive angle turns z towards x; swapping them would
    // reverse the turn.
    return rotation_in_plane(2, 0, angle);
}

GfxMatrix gfx_matrix_rotation_z(float angle)
{
    return rotation_in_plane(0, 1, angle);
}

GfxMatrix gfx_matrix_rotation_yaw_pitch_roll(float yaw, float pitch, float roll)
{
    // Roll is applied first, then pitch, then yaw.
    GfxMatrix roll_pitch = gfx_matrix_multiply(gfx_matrix_rotation_z(roll), gfx_matrix_rotation_x(pitch));
    return gfx_matrix_multiply(roll_pitch, gfx_matrix_rotation_y(yaw));
}

static void normalize(float v[3])
{
    float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is left as it is, which avoids dividing by zero.
    if (length > 0.0f)
        for (int i = 0; i < 3; i++)
            v[i] /= length;
}

static void cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

GfxMatrix gfx_matrix_look_at(float eye_x, float eye_y, float eye_z, float target_x,
                             float target_y, float target_z, float up_x, float up_y, float up_z)
{
    const float eye[3] = {eye_x, eye_y, eye_z};
    const float up[3] = {up_x, up_y, up_z};
    float axis_z[3] = {target_x - eye_x, target_y - eye_y, target_z - eye_z};
    normalize(axis_z);
    float axis_x[3];
    // Up (0, 1, 0) and a view along z give x as (1, 0, 0). Up must not be parallel to the view:
    // the product is then zero, and the first two columns of the result vanish.
    cross(up, axis_z, axis_x);
    normalize(axis_x);
    float axis_y[3];
    // Two perpendicular unit vectors give a unit vector, so this needs no normalizing.
    cross(axis_z, axis_x, axis_y);

    const float* axes[3] = {axis_x, axis_y, axis_z};
    GfxMatrix result = gfx_matrix_identity();
    for (int column = 0; column < 3; column++) {
        const float* axis = axes[column];
        for (int row = 0; row < 3; row++)
            result.m[row][column] = axis[row];
        // Moves the eye to the origin: an eye at z = -5 looking along z gets 5 here, so the world
        // origin lies at depth 5.
        result.m[3][column] = -(axis[0] * eye[0] + axis[1] * eye[1] + axis[2] * eye[2]);
    }
    return result;
}

GfxMatrix gfx_matrix_perspective(float fov_y, float aspect, float near_z, float far_z)
{
    GfxMatrix result = {};
    float y_scale = 1.0f / tanf(fov_y * 0.5f);
    result.m[0][0] = y_scale / aspect;
    result.m[1][1] = y_scale;
    // Near and far must differ. With near 1 and far 5 this is 1.25 and the offset below -1.25: z =
    // 1 gives 0 / 1 = 0, and z = 5 gives 5 / 5 = 1.
    result.m[2][2] = far_z / (far_z - near_z);
    // Copies z into w, so the later division by w shrinks distant things.
    result.m[2][3] = 1.0f;
    result.m[3][2] = -near_z * far_z / (far_z - near_z);
    return result;
}

void gfx_matrix_transform_point(const GfxMatrix& matrix, float x, float y, float z, float out[3])
{
    const float in[4] = {x, y, z, 1.0f};
    float result[4];
    for (int column = 0; column < 4; column++) {
        result[column] = 0.0f;
        for (int k = 0; k < 4; k++)
            result[column] += in[k] * matrix.m[k][column];
    }
    // A point with w of 0 is left undivided.
    float w = result[3] != 0.0f ? result[3] : 1.0f;
    for (int i = 0; i < 3; i++)
        out[i] = result[i] / w;
}
