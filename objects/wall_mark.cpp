/*
 * Keeps a fixed pool of flat squares, in which a nonzero life means a record is in use. Adding
 * fills a free record with a centre and two perpendicular axes worked out once from the face's
 * normal. The frame update moves, grows and fades the live records, and drawing rebuilds their
 * corners from centre, axes and size without changing a record.
 */
#include "objects/wall_mark.h"

#include "platform/gfx.h"
#include "render/device.h"

WallMark wall_marks[WALL_MARK_COUNT];

static const float QUARTER_TURN = 1.570796f;

int wall_mark_add(const Vec3& position, const Vec3* velocity, const Vec3& normal, float angle,
                  float size, float growth, int alpha, int alpha_step, int texture, int life,
                  int delay)
{
    for (int i = 0; i < WALL_MARK_COUNT; i++) {
        WallMark& mark = wall_marks[i];
        if (mark.life)
            continue;
        Vec3 moving = velocity ? *velocity : Vec3{0, 0, 0};
        // A horizontal first axis on walls; on floors and ceilings, along z.
        Vec3 first = {normal.z, 0, -normal.x};
        // A vertical normal makes the axis above zero, with no direction to normalize, so z serves
        // instead: normal (0, 1, 0) gives (0, 0, -1).
        if (normal.x == 0 && normal.z == 0)
            first = {0, 0, -normal.y};
        vec3_normalize(first);
        vec3_rotate_axis(first, normal, angle);
        Vec3 second = first;
        vec3_rotate_axis(second, normal, QUARTER_TURN);
        mark = WallMark{position.x, position.y, position.z, moving.x, moving.y, moving.z,
                        first.x, first.y, first.z, second.x, second.y, second.z, size, growth,
                        (uint8_t)alpha, (int8_t)alpha_step, (int8_t)texture, (int16_t)life,
                        (int16_t)delay};
        return i;
    }
    return -1;
}

// Called once per frame in play and in the opening demo while the effects setting
// is on, beside effect_update.
void wall_mark_update(void)
{
    for (WallMark& mark : wall_marks) {
        if (!mark.life)
            continue;
        // The countdown also runs during the delay: life 10 with delay 4 leaves six updates that
        // grow and fade, the last of them freeing the record.
        if (mark.life != WALL_MARK_ENDLESS)
            mark.life--;
        mark.x += mark.vx;
        mark.y += mark.vy;
        mark.z += mark.vz;
        if (mark.delay > 0) {
            mark.delay--;
            continue;
        }
        mark.size += mark.growth;
        // The sum is an int, so alpha 5 with step -10 gives -5 and frees the mark instead of
        // wrapping to a high opacity. This ends endless marks too.
        if (mark.alpha + mark.alpha_step > 0)
            mark.alpha = (uint8_t)(mark.alpha + mark.alpha_step);
        else
            mark.life = 0;
    }
}

void draw_wall_marks(void)
{
    gfx_set_alpha_reference(1);
    gfx_set_state(GFX_ALPHA_TEST, 1);
    static GfxVertex vertices[WALL_MARK_COUNT * SQUARE_VERTICES];
    SquareBatch batch;
    square_batch_begin(&batch, vertices, WALL_MARK_COUNT);
    for (const WallMark& mark : wall_marks) {
        if (!mark.life)
            continue;
        uint32_t colour = (uint32_t)mark.alpha << 24 | 0xffffff;
        // Corners lie on the axes, so a side is about 1.414 times size.
        float ux = mark.size * mark.ux, uy = mark.size * mark.uy, uz = mark.size * mark.uz;
        float wx = mark.size * mark.wx, wy = mark.size * mark.wy, wz = mark.size * mark.wz;
        const GfxVertex corners[4] = {
            {mark.x + ux, mark.y + uy, mark.z + uz, colour, 0, 0},
            {mark.x + wx, mark.y + wy, mark.z + wz, colour, 0, 1},
            {mark.x - ux, mark.y - uy, mark.z - uz, colour, 1, 1},
            {mark.x - wx, mark.y - wy, mark.z - wz, colour, 1, 0},
        };
        square_batch_add(&batch, mark.texture, corners);
    }
    square_batch_end(&batch);
    gfx_set_state(GFX_ALPHA_TEST, 0);
}

void wall_mark_clear(void)
{
    for (WallMark& mark : wall_marks)
        mark.life = 0;
}
