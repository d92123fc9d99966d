#include "objects/effect.h"

#include "platform/gfx.h"
#include "render/device.h"
#include "shell/shell.h"
#include "world/vector.h"

Effect effects[EFFECT_COUNT];
int effect_order[EFFECT_COUNT];

static const float HALF_TURN = 3.141592f;

int effect_spawn(float x, float y, float z, float angle, float size, int darkness, int alpha,
                 float vx, float vy, float vz, float spin, float gravity, float growth,
                 int darkness_step, int alpha_step, int life, int texture)
{
    for (int i = 0; i < EFFECT_COUNT; i++) {
        Effect& effect = effects[i];
        if (effect.life)
            continue;
        effect = Effect{x, y, z, angle, size, (uint8_t)darkness, (uint8_t)alpha, vx, vy, vz,
                        gravity, spin, growth, (int8_t)darkness_step, (int8_t)alpha_step,
                        (uint8_t)life, (int8_t)texture};
        return i;
    }
    return -1;
}

// Called once per frame in play and in the opening demo, before the people move, so
// an effect spawned this frame is drawn once before its first update.
void effect_update(void)
{
    for (Effect& effect : effects) {
        if (!effect.life)
            continue;
        // The frame whose fade would take the alpha to 0 or below is the last one.
        if (effect.alpha + effect.alpha_step <= 0)
            effect.life = 1;
        effect.x += effect.vx;
        effect.y += effect.vy;
        effect.z += effect.vz;
        effect.angle += effect.spin;
        effect.vy += effect.gravity;
        effect.size += effect.growth;
        effect.darkness = (uint8_t)(effect.darkness + effect.darkness_step);
        effect.alpha = (uint8_t)(effect.alpha + effect.alpha_step);
        if (effect.life != EFFECT_ENDLESS)
            effect.life--;
    }
}

// A repeated search for the farthest remaining effect: ties go to the lower index,
// and effects behind the camera plane never enter the list.
void effect_sort(void)
{
    float depth[EFFECT_COUNT];
    for (int i = 0; i < EFFECT_COUNT; i++) {
        const Effect& effect = effects[i];
        depth[i] = -1;
        if (!effect.life)
            continue;
        Vec3 v = {effect.x - camera_x, effect.y - camera_y, effect.z - camera_z};
        vec3_rotate_yxz(v, -camera_yaw, -camera_pitch, -camera_roll);
        if (v.z >= 0)  // behind the camera, or a position gone to NaN: never drawn
            depth[i] = v.z;
    }
    for (int n = 0; n < EFFECT_COUNT; n++) {
        int farthest = 0;
        for (int i = 1; i < EFFECT_COUNT; i++)
            if (depth[i] > depth[farthest])
                farthest = i;
        if (depth[farthest] < 0) {
            effect_order[n] = -1;
            return;
        }
        effect_order[n] = farthest;
        depth[farthest] = -1;
    }
}

// Called by the scene after the wall marks, with blending set.
void effect_draw(void)
{
    effect_sort();
    int texture = -1000;  // none set yet
    for (int n = 0; n < EFFECT_COUNT && effect_order[n] != -1; n++) {
        const Effect& effect = effects[effect_order[n]];
        // The square lies in its x-y plane; turned half round on every axis it faces
        // the camera, upright on the screen before its own turn.
        GfxMatrix world = gfx_matrix_multiply(
            gfx_matrix_rotation_yaw_pitch_roll(camera_yaw + HALF_TURN, camera_pitch + HALF_TURN,
                                               effect.angle - camera_roll + HALF_TURN),
            gfx_matrix_translation(effect.x, effect.y, effect.z));
        gfx_set_transform(GT_WORLD, &world);
        if (effect.texture != texture) {
            texture = effect.texture;
            texture_set(texture);
        }
        uint32_t shade = 255 - effect.darkness;
        uint32_t colour = (uint32_t)effect.alpha << 24 | shade << 16 | shade << 8 | shade;
        float s = effect.size;
        const GfxVertex square[4] = {
            {s, s, 0, colour, 1, 0},
            {s, -s, 0, colour, 1, 1},
            {-s, -s, 0, colour, 0, 1},
            {-s, s, 0, colour, 0, 0},
        };
        gfx_draw(GP_TRIANGLE_FAN, square, 4);
    }
}

void effect_clear(void)
{
    for (Effect& effect : effects)
        effect.life = 0;
}
