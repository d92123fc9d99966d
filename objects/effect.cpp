#include "objects/effect.h"

#include <math.h>

#include "platform/gfx.h"
#include "render/device.h"
#include "shell/config.h"
#include "shell/random.h"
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
    // A square lies in its x-y plane, turned by its own angle less the camera's roll;
    // turned half round on every axis (B) it faces the camera, upright on the screen
    // before its own turn. B is the same for every square, so the corners are turned
    // and placed here and the squares between two texture changes share one draw.
    GfxMatrix facing = gfx_matrix_multiply(gfx_matrix_rotation_x(camera_pitch + HALF_TURN),
                                           gfx_matrix_rotation_y(camera_yaw + HALF_TURN));
    const float* right = facing.m[0];
    const float* up = facing.m[1];
    static GfxVertex vertices[EFFECT_COUNT * SQUARE_VERTICES];
    SquareBatch batch;
    square_batch_begin(&batch, vertices, EFFECT_COUNT);
    for (int n = 0; n < EFFECT_COUNT && effect_order[n] != -1; n++) {
        const Effect& effect = effects[effect_order[n]];
        uint32_t shade = 255 - effect.darkness;
        uint32_t colour = (uint32_t)effect.alpha << 24 | shade << 16 | shade << 8 | shade;
        // The corners (size, size), (size, -size), (-size, -size), (-size, size)
        // turned about z; c and s are the size times the cosine and sine of the turn.
        float turn = effect.angle - camera_roll + HALF_TURN;
        float c = effect.size * cosf(turn), s = effect.size * sinf(turn);
        const float plane[4][2] = {{c - s, s + c}, {c + s, s - c}, {s - c, -s - c}, {-c - s, c - s}};
        const float uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        GfxVertex corners[4];
        for (int i = 0; i < 4; i++) {
            float a = plane[i][0], b = plane[i][1];
            corners[i] = GfxVertex{effect.x + a * right[0] + b * up[0],
                                   effect.y + a * right[1] + b * up[1],
                                   effect.z + a * right[2] + b * up[2], colour, uv[i][0], uv[i][1]};
        }
        square_batch_add(&batch, effect.texture, corners);
    }
    square_batch_end(&batch);
}

void effect_clear(void)
{
    for (Effect& effect : effects)
        effect.life = 0;
}

// A recipe's fixed values, laid out like the recipe tables; the velocity and the
// turn angle are the call's.
struct EffectRecipe {
    float size;
    int darkness, alpha;
    float spin, gravity, growth;
    int alpha_step, life, texture;
};

static const float DEGREE = 0.017453289f;

// A turn of rand % 360 degrees, the angle every recipe starts from.
static float random_turn(void)
{
    return (float)(random_next() % 360) * DEGREE;
}

// rand % n - half, the centred draws of the recipes.
static int random_centred(int n)
{
    return random_next() % n - n / 2;
}

static void spawn_recipe(const Vec3& at, const Vec3& velocity, const EffectRecipe& recipe)
{
    effect_spawn(at.x, at.y, at.z, random_turn(), recipe.size, recipe.darkness, recipe.alpha,
                 velocity.x, velocity.y, velocity.z, recipe.spin, recipe.gravity, recipe.growth,
                 0, recipe.alpha_step, recipe.life, recipe.texture);
}

// A puff thrown along a bullet's step by k, lifted by 0.01.
static Vec3 along_step(const Vec3& step, float k)
{
    return {step.x * k, 0.01f + step.y * k, step.z * k};
}

//                                          size  dark alpha spin gravity growth step life texture
static const EffectRecipe GREY_PUFF        = {0.3f,  20, 120, 0, 0,      0.03f,  -5,  24, ET_SMOKE};
static const EffectRecipe BLOOD_PUFF       = {0.15f,  0, 240, 0, 0,      0.03f, -12,  20, ET_BLOOD};
static const EffectRecipe EXIT_BLOOD       = {0.08f,  0, 240, 0, 0,      0.06f, -24,  10, ET_BLOOD};
static const EffectRecipe ARTICLE_PUFF     = {0.1f,  10, 160, 0, 0,      0.01f, -12, 255, ET_SMOKE};
static const EffectRecipe BLOCK_PUFF       = {0.15f, 20, 160, 0, 0,      0.01f,  -8,  20, ET_SMOKE};
static const EffectRecipe THIN_WALL_PUFF   = {0.12f, 20, 150, 0, 0,      0.01f,  -9, 255, ET_SMOKE};
static const EffectRecipe BLAST_FLASH      = {2.0f,   0, 160, 0, 0,      0,       0,   2, ET_FLASH};
static const EffectRecipe BLAST_DARK_SMOKE = {1.8f, 220, 150, 0, 0,      0.01f,  -3,  50, ET_SMOKE};
static const EffectRecipe BLAST_SHOCK_PUFF = {3.0f,   0,  60, 0, 0,      0.5f,  -10, 255, ET_SMOKE};
static const EffectRecipe BLAST_WOUND      = {0.2f,   0, 240, 0, 0,      0.08f, -20, 255, ET_BLOOD};
static const EffectRecipe BLAST_SMOKE      = {0.4f,   0, 120, 0, 0,      0.03f, -10, 255, ET_SMOKE};
static const EffectRecipe BLAST_ARTICLE    = {0.25f, 10, 180, 0, 0,      0.04f, -12, 255, ET_SMOKE};

void effect_grey_puff(const Vec3& at, const Vec3& step)
{
    spawn_recipe(at, along_step(step, -0.12f), GREY_PUFF);
}

void effect_blood_puff(const Vec3& at, const Vec3& step, float growth)
{
    EffectRecipe recipe = BLOOD_PUFF;
    recipe.growth = growth;
    spawn_recipe(at, vec3_scale(step, -0.1f), recipe);
}

void effect_blood_drop(const Vec3& at)
{
    float turn = random_turn();
    float size = 0.16f + 0.04f * random_centred(5);
    float vx = 0.01f * random_centred(13);
    float vy = 0.03f + 0.01f * random_centred(13);
    float vz = 0.01f * random_centred(13);
    int life = 17 + random_next() % 11;
    effect_spawn(at.x, at.y, at.z, turn, size, 0, 255, vx, vy, vz, 0, -0.01f, 0.01f, 0, -5, life,
                 ET_BLOOD);
}

void effect_exit_blood(const Vec3& at, const Vec3& step)
{
    spawn_recipe(at, vec3_scale(step, 0.6f), EXIT_BLOOD);
}

void effect_article_puffs(const Vec3& at, const Vec3& step)
{
    spawn_recipe(at, along_step(step, -0.12f), ARTICLE_PUFF);
    spawn_recipe(at, along_step(step, 0.12f), ARTICLE_PUFF);
}

void effect_block_puff(const Vec3& at, const Vec3& step)
{
    spawn_recipe(at, along_step(step, -0.12f), BLOCK_PUFF);
}

void effect_block_exit_puff(const Vec3& at, const Vec3& step)
{
    spawn_recipe(at, along_step(step, 0.25f), BLOCK_PUFF);
}

void effect_thin_wall_puffs(const Vec3& at, const Vec3& step)
{
    spawn_recipe(at, along_step(step, -0.1f), THIN_WALL_PUFF);
    spawn_recipe(at, along_step(step, 0.2f), THIN_WALL_PUFF);
}

// A smoke of the explosion: offset from the blast by 0.01 x the centred draws of
// offset_x, offset_y, offset_x; size 3 + 0.1 x a centred draw of size_draw; drifting
// by 0.01 x (centred drift_x, 1 + centred drift_y, centred drift_x).
static void blast_smoke(const Vec3& blast, int offset_x, int offset_y, int size_draw,
                        int drift_x, int drift_y, float spin, int alpha, float growth, int life)
{
    Vec3 at = {blast.x + 0.01f * random_centred(offset_x), blast.y + 0.01f * random_centred(offset_y),
               blast.z + 0.01f * random_centred(offset_x)};
    float turn = random_turn();
    float size = 3 + 0.1f * random_centred(size_draw);
    float vx = 0.01f * random_centred(drift_x);
    float vy = 0.01f * (1 + random_centred(drift_y));
    float vz = 0.01f * random_centred(drift_x);
    effect_spawn(at.x, at.y, at.z, turn, size, 0, alpha, vx, vy, vz, spin, 0, growth, 0, -1, life,
                 ET_SMOKE);
}

void effect_explosion(const Vec3& at)
{
    spawn_recipe(at, Vec3{0, 0, 0}, BLAST_FLASH);
    spawn_recipe(at, Vec3{0, 0.01f, 0}, BLAST_DARK_SMOKE);
    blast_smoke(at, 7, 5, 11, 5, 3, 0, 120, 0.015f, 120);
    blast_smoke(at, 13, 11, 21, 7, 5, DEGREE, 100, 0.01f, 100);
    blast_smoke(at, 13, 11, 21, 7, 5, -DEGREE, 100, 0.01f, 100);
    spawn_recipe(at, Vec3{0, 0, 0}, BLAST_SHOCK_PUFF);
}

void effect_blast_wound(const Vec3& at)
{
    spawn_recipe(at, Vec3{0, 0, 0}, config.effects ? BLAST_WOUND : BLAST_SMOKE);
}

void effect_blast_article(const Vec3& at)
{
    spawn_recipe(at, Vec3{0, 0.01f, 0}, BLAST_ARTICLE);
}

void effect_muzzle_flash(const Vec3& at, float size, int alpha)
{
    effect_spawn(at.x, at.y, at.z, random_turn(), size, 0, alpha, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                 ET_FLASH);
}

void effect_shot_smoke(const Vec3& at, const Vec3& aim, int power)
{
    Vec3 slow = vec3_scale(aim, 0.015f);
    slow.y += 0.002f;
    Vec3 fast = vec3_scale(aim, 0.04f);
    effect_spawn(at.x, at.y, at.z, random_turn(), power * 0.002f, 0, 120, slow.x, slow.y, slow.z,
                 0, 0, 0.015f, 0, -12, 12, ET_SMOKE);
    effect_spawn(at.x, at.y, at.z, random_turn(), power * 0.0016f, 0, 120, fast.x, fast.y, fast.z,
                 0, 0, 0.016f, 0, -14, 10, ET_SMOKE);
}

void effect_case(const Vec3& at, const Vec3& velocity, int power)
{
    float turn = random_turn();
    float spin = random_centred(61) * DEGREE;
    effect_spawn(at.x, at.y, at.z, turn, power * 0.0006f, 0, 255, velocity.x, velocity.y,
                 velocity.z, spin, -0.015f, 0, 0, 0, 25, ET_CASE);
}

void effect_blow_blood(const Vec3& at)
{
    for (int i = 0; i < 3; i++) {
        float turn = random_turn();
        float size = 0.12f + random_centred(5) * 0.03f;
        float vx = random_centred(21) * 0.005f;
        float vy = random_centred(21) * 0.005f + 0.025f;
        float vz = random_centred(21) * 0.005f;
        int life = 15 + random_next() % 11;
        effect_spawn(at.x, at.y, at.z, turn, size, 0, 255, vx, vy, vz, 0, -0.009f, 0.01f, 0, -8,
                     life, ET_BLOOD);
    }
}

void effect_wreck_smoke(const Vec3& at)
{
    for (int i = 0; i < 3; i++) {
        float x = at.x + random_centred(11) * 0.01f;
        float z = at.z + random_centred(11) * 0.01f;
        float turn = random_turn();
        float size = 2.0f + random_centred(21) * 0.1f;
        float vx = random_centred(11) * 0.01f;
        float vy = random_centred(5) * 0.01f + 0.01f;
        float vz = random_centred(11) * 0.01f;
        effect_spawn(x, at.y + 0.2f, z, turn, size, 0, 80, vx, vy, vz, 0, 0, 0.01f, 0, -1, 80,
                     ET_SMOKE);
    }
}
