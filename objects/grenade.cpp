#include "objects/grenade.h"

#include <math.h>
#include <stdint.h>

#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "objects/effect.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "shell/objectives.h"
#include "world/block.h"

Grenade grenades[GRENADE_COUNT];

static const float HALF_TURN = 3.141592f;
static const float QUARTER_TURN = 1.570796f;
static const float BLAST_RADIUS = 22.5f;

// A body point a blast is measured to: its height above the feet, the hit points
// lost per unit inside the radius, and the push per unit inside it.
struct BlastPoint {
    float height, damage, push;
};

static const BlastPoint blast_points[2] = {
    {0.2f, -11.333334f, 0.021333333f},   // low: 255 at the blast
    {1.8f, -14.000001f, 0.016f},         // head: 315 at the blast
};

int grenade_spawn(float x, float y, float z, float yaw, float pitch, float speed, int fuse,
                  int active)
{
    for (int i = 0; i < GRENADE_COUNT; i++) {
        Grenade& grenade = grenades[i];
        if (grenade.active)
            continue;
        float level = cosf(pitch) * speed;
        grenade = Grenade{x, y, z, level * sinf(yaw), sinf(pitch) * speed, level * cosf(yaw),
                          yaw + HALF_TURN, (uint8_t)active, (uint8_t)fuse, 0};
        return i;
    }
    return -1;
}

// A move that entered a face is taken back; the velocity is mirrored in the face
// and damped, more for a head-on impact (0.3) than a grazing one (almost 0.7).
static void bounce(Grenade& grenade, const Vec3& old, int face)
{
    Vec3 velocity = {grenade.vx, grenade.vy, grenade.vz};
    if (vec3_length(velocity) > 0.4f)
        sound_play_at(grenade.x, grenade.y, grenade.z, SS_GRENADE_BOUNCE, 85);
    grenade.x = old.x;
    grenade.y = old.y;
    grenade.z = old.z;
    const Vec3& normal = block_face_normals[face];
    Vec3 heading = velocity;
    vec3_normalize(heading);
    float impact = vec3_angle(normal, heading);
    float keep = 0.7f - (impact - QUARTER_TURN) * 0.6366199f * 0.4f;
    // A half turn about the normal, negated: the part along the normal reverses.
    vec3_rotate_axis(velocity, normal, HALF_TURN);
    velocity = vec3_scale(velocity, -keep);
    grenade.vx = velocity.x;
    grenade.vy = velocity.y;
    grenade.vz = velocity.z;
}

// Both body points that see the blast within its radius take their share of the
// damage, bleed and are pushed away; the person turns toward the blast.
static void blast_person(const Vec3& blast, Human& human)
{
    for (const BlastPoint& point : blast_points) {
        const Vec3 at = {human.x, human.y + point.height, human.z};
        Vec3 away = vec3_sub(blast, at);
        float distance = vec3_length(away);
        if (!(distance < BLAST_RADIUS) || block_segment_blocked(blast, at))
            continue;
        float inside = BLAST_RADIUS - distance;
        // Kept within 16 bits: several blasts in one frame must not wrap back to life.
        int hp = human.hp + (int)(inside * point.damage);
        human.hp = (int16_t)(hp > INT16_MIN ? hp : INT16_MIN);
        effect_blast_wound(at);
        vec3_normalize(away);
        float push = inside * point.push;
        human.vx -= push * away.x;
        human.vy -= push * away.y;
        human.vz -= push * away.z;
        human.hit_dir = (int16_t)human_hit_dir(atan2_safe(blast.x - human.x, blast.z - human.z));
    }
}

// The explosion: effects, every person not yet dead and every standing article that
// sees it within the radius, then the bang and the noise.
static void explode(const Grenade& grenade)
{
    const Vec3 blast = {grenade.x, grenade.y, grenade.z};
    effect_explosion(blast);
    for (Human& human : humans) {
        if (!human_alive(human) && human.state != HS_DYING)
            continue;
        int hp_before = human.hp;
        blast_person(blast, human);
        if (grenade.stat == 1 && hp_before > 0 && human.hp <= 0)
            kills++;
    }
    for (int i = 0; i < ARTICLE_COUNT; i++) {
        if (!article_standing(i))
            continue;
        const Vec3 at = {articles[i].x, articles[i].y, articles[i].z};
        float distance = vec3_length(vec3_sub(blast, at));
        if (!(distance < BLAST_RADIUS) || block_segment_blocked(blast, at))
            continue;
        effect_blast_article(at);
        article_hit(i, (int)((BLAST_RADIUS - distance) * -13.333334f), 92, 92);
    }
    sound_play_at(blast.x, blast.y, blast.z, SS_EXPLOSION, 100);
    noise_add(blast.x, blast.y, blast.z, 8.0f, NOISE_NO_SIDE);
}

// Once per play frame after the people have moved and before the bullets.
void grenade_update(void)
{
    for (Grenade& grenade : grenades) {
        if (!grenade.active)
            continue;
        const Vec3 old = {grenade.x, grenade.y, grenade.z};
        grenade.x += grenade.vx;
        grenade.y += grenade.vy;
        grenade.z += grenade.vz;
        int face = block_segment_hit(old, Vec3{grenade.x, grenade.y, grenade.z}, nullptr);
        if (face != -1)
            bounce(grenade, old, face);
        grenade.vy -= 0.017f;
        grenade.vx *= 0.98f;
        grenade.vy *= 0.98f;
        grenade.vz *= 0.98f;
        grenade.fuse--;  // a fuse of 0 wraps to 255
        if (grenade.fuse == 0) {
            explode(grenade);
            grenade.active = 0;
        }
    }
}

// The scene, before the bullets: the "CASE BOMB" mesh, lying like an item.
void grenade_draw(void)
{
    for (const Grenade& grenade : grenades)
        if (grenade.active)
            item_draw_weapon(grenade.x, grenade.y, grenade.z, grenade.heading, WEAPON_CASE_BOMB);
}

void grenade_clear(void)
{
    for (Grenade& grenade : grenades)
        grenade.active = 0;
}
