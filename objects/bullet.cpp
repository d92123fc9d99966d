#include "objects/bullet.h"

#include <math.h>
#include <stdint.h>

#include "humans/human.h"
#include "objects/article.h"
#include "objects/effect.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "objects/wall_mark.h"
#include "render/device.h"
#include "shell/config.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "world/block.h"

Bullet bullets[BULLET_COUNT];

static const float HALF_TURN = 3.141592f;
static const float STEP_LENGTH = 0.25f;

enum { BULLET_MODEL = 12, BULLET_TEXTURE = 18 };

// A hit zone of a person, measured from the feet, and what a hit there does.
struct HitZone {
    float radius;           // horizontal reach from the person's axis
    float bottom, top;      // height above the feet, bottom included
    int damage_draw;        // damage: power x damage_power + rand % damage_draw ...
    float damage_power;
    int sets_hp;            // ... taken off the hit points, or (1) the hit points set to minus it
    int spread;             // Human.spread after the hit
    float push;             // the person's vx, vz = step x push
    int volume;             // of the hit sound
    float noise_radius;
    float power_kept;       // power x this on passing through
    float drops_per_power;  // blood drops: power x this
    int mark_reach_last, mark_reach_more;   // steps searched for a wall behind, with 0 / more pass-throughs left
    float puff_growth;      // of the blood puff
    float mark_size;        // wall mark: size power x 0.006 + this,
    int mark_alpha;         //   alpha (power >> 1) + this,
    int mark_delay;         //   frames before it fades
};

enum { ZONE_LEGS, ZONE_BODY, ZONE_HEAD, ZONE_COUNT };

//                                 radius bottom top  draw x power set spread push volume noise keep drops  reach   puff   size  alpha delay
static const HitZone hit_zones[ZONE_COUNT] = {
    /* legs */ {0.26f, 0.00f, 1.05f,  6, 0.7f, 0, 8,  0.7f, 65, 4.0f, 0.7f, 0.049f, 6, 8,  0.03f, 0.2f,  135, 150},
    /* body */ {0.24f, 1.05f, 1.75f,  8, 1.0f, 0, 10, 0.8f, 70, 5.0f, 0.6f, 0.07f,  7, 10, 0.03f, 0.25f, 140, 160},
    /* head */ {0.15f, 1.75f, 2.04f, 16, 2.0f, 1, 15, 0.6f, 75, 6.0f, 0.5f, 0.14f,  8, 12, 0.05f, 0.3f,  145, 170},
};

int bullet_spawn(float x, float y, float z, float yaw, float pitch, int speed, int life,
                 int power, int penetration, int side)
{
    for (int i = 0; i < BULLET_COUNT; i++) {
        Bullet& bullet = bullets[i];
        if (bullet.life)
            continue;
        bullet = Bullet{x, y, z, yaw, pitch, (int8_t)speed, (uint8_t)life, (uint8_t)power,
                        (int8_t)penetration, -1, (int8_t)side, BS_OTHER};
        return i;
    }
    return -1;
}

// The zone of the person the bullet is in, or -1.
static int hit_zone(const Bullet& bullet, const Human& human)
{
    float dx = bullet.x - human.x, dz = bullet.z - human.z;
    float h = sqrtf(dx * dx + dz * dz);
    float dy = bullet.y - human.y;
    for (int i = 0; i < ZONE_COUNT; i++) {
        const HitZone& zone = hit_zones[i];
        if (h < zone.radius && dy >= zone.bottom && dy < zone.top)
            return i;
    }
    return -1;
}

// A bullet striking a block: one time in three the other ricochet.
static int ricochet_sound(void)
{
    return random_next() % 3 == 1 ? SS_HIT_BLOCK_2 : SS_HIT_BLOCK;
}

// The blood behind a person: a mark on the nearest face within reach along the flight.
static void blood_mark(const Bullet& bullet, const Vec3& at, const Vec3& step, const HitZone& zone)
{
    int reach = bullet.penetration > 0 ? zone.mark_reach_more : zone.mark_reach_last;
    Vec3 hit;
    int face = block_segment_hit(at, vec3_add(at, vec3_scale(step, (float)reach)), &hit);
    if (face == -1)
        return;
    float angle = (float)(random_next() % 360);  // read as radians: any turn will do
    wall_mark_add(vec3_sub(hit, vec3_scale(step, 0.04f)), nullptr, block_face_normals[face], angle,
                  bullet.power * 0.006f + zone.mark_size, 0, (bullet.power >> 1) + zone.mark_alpha,
                  -1, ET_BLOOD, WALL_MARK_ENDLESS, zone.mark_delay);
}

static void hit_effects(const Bullet& bullet, const Vec3& at, const Vec3& step,
                        const HitZone& zone, int robot)
{
    if (!config.effects) {
        effect_grey_puff(at, step);
        return;
    }
    effect_blood_puff(at, step, zone.puff_growth);
    if (robot)
        return;
    int drops = (int)(bullet.power * zone.drops_per_power);
    for (int i = 0; i < drops; i++)
        effect_blood_drop(at);
    if (bullet.power > 32 || random_next() % 2 == 0)
        blood_mark(bullet, at, step, zone);
}

static void count_hit(const Bullet& bullet, int zone, int hp_before, int hp_after)
{
    if (bullet.stat == BS_PLAYER) {
        hits++;
        headshots += zone == ZONE_HEAD;
    } else if (bullet.stat == BS_PLAYER_PELLET) {
        pellet_hits++;
        pellet_headshots += zone == ZONE_HEAD;
    }
    if (bullet.stat != BS_OTHER && hp_before > 0 && hp_after <= 0)
        kills++;
}

// A step of the bullet inside a person's zone: effects, damage and push, sound and
// noise, the hit direction, the player's statistics, then through or stopped.
// Returns 1 when the person stopped the bullet.
static int hit_person(Bullet& bullet, int index, int zone_index, const Vec3& step)
{
    Human& human = humans[index];
    const HitZone& zone = hit_zones[zone_index];
    const Vec3 at = {bullet.x, bullet.y, bullet.z};
    int robot = human_class(human) == HC_ROBOT;
    hit_effects(bullet, at, step, zone, robot);

    int hp_before = human.hp;
    int damage = random_next() % zone.damage_draw + (int)(bullet.power * zone.damage_power);
    // Kept within 16 bits: a pile of hits in one frame must not wrap back to life.
    int hp = zone.sets_hp ? -damage : human.hp - damage;
    human.hp = (int16_t)(hp > INT16_MIN ? hp : INT16_MIN);
    human.spread = (int8_t)zone.spread;
    human.vx = step.x * zone.push;
    human.vz = step.z * zone.push;

    sound_play_at(at.x, at.y, at.z, SS_HIT_PERSON, zone.volume);
    noise_add(at.x, at.y, at.z, zone.noise_radius, NOISE_NO_SIDE);
    human.hit_dir = (int16_t)human_hit_dir(bullet.yaw + HALF_TURN);
    count_hit(bullet, zone_index, hp_before, human.hp);

    if (bullet.penetration < 1 || robot) {
        bullet.life = 0;
        return 1;
    }
    bullet.power = (uint8_t)(bullet.power * zone.power_kept);
    bullet.penetration--;
    bullet.last_hit = (int8_t)index;
    if (config.effects)
        effect_exit_blood(at, step);
    return 0;
}

// The people and articles a bullet can reach in this frame, in index order: those
// within a zone's or a hit radius's reach of the box around the frame's path. Nobody
// moves or changes state while the bullets fly, so testing only these at every step
// gives the answers of testing everyone.
struct BulletReach {
    int people[HUMAN_MAX];
    int people_count;
    int articles[ARTICLE_COUNT];
    int article_count;
};

// The box around the path, widened for the rounding of the summed steps.
struct PathBox {
    Vec3 low, high;
};

static const float TALLEST_ZONE = 2.04f, WIDEST_ZONE = 0.26f, PATH_MARGIN = 0.01f;

static int box_reaches(const PathBox& box, float x, float z, float bottom, float top, float reach)
{
    return x >= box.low.x - reach && x <= box.high.x + reach && z >= box.low.z - reach &&
           z <= box.high.z + reach && top >= box.low.y && bottom <= box.high.y;
}

static void bullet_reach(const Bullet& bullet, const Vec3& start, const Vec3& end, BulletReach& reach)
{
    const PathBox box = {{fminf(start.x, end.x) - PATH_MARGIN, fminf(start.y, end.y) - PATH_MARGIN,
                          fminf(start.z, end.z) - PATH_MARGIN},
                         {fmaxf(start.x, end.x) + PATH_MARGIN, fmaxf(start.y, end.y) + PATH_MARGIN,
                          fmaxf(start.z, end.z) + PATH_MARGIN}};
    reach.people_count = 0;
    for (int i = 0; i < HUMAN_MAX; i++) {
        const Human& human = humans[i];
        if (human_alive(human) && human.side != bullet.side &&
            box_reaches(box, human.x, human.z, human.y, human.y + TALLEST_ZONE, WIDEST_ZONE))
            reach.people[reach.people_count++] = i;
    }
    reach.article_count = 0;
    for (int i = 0; i < ARTICLE_COUNT; i++) {
        const ArticleKind* kind = article_standing(i);
        if (!kind)
            continue;
        const Article& article = articles[i];
        float radius = kind->size * 0.013f + PATH_MARGIN;
        if (box_reaches(box, article.x, article.z, article.y - radius, article.y + radius, radius))
            reach.articles[reach.article_count++] = i;
    }
}

// Every person of another side the step has entered, in index order; 1 when one of
// them stopped the bullet.
static int hit_people(Bullet& bullet, const BulletReach& reach, const Vec3& step)
{
    for (int n = 0; n < reach.people_count; n++) {
        int i = reach.people[n];
        if (i == bullet.last_hit)
            continue;
        int zone = hit_zone(bullet, humans[i]);
        if (zone != -1 && hit_person(bullet, i, zone, step))
            return 1;
    }
    return 0;
}

// Every standing article the step lies within; an article is hit at every such step.
static void hit_articles(Bullet& bullet, const BulletReach& reach, const Vec3& step)
{
    const Vec3 at = {bullet.x, bullet.y, bullet.z};
    for (int n = 0; n < reach.article_count; n++) {
        int i = reach.articles[n];
        const ArticleKind* kind = article_standing(i);
        if (!kind)
            continue;
        const Article& article = articles[i];
        Vec3 apart = {at.x - article.x, at.y - article.y, at.z - article.z};
        if (vec3_length(apart) > kind->size * 0.013f)
            continue;
        effect_article_puffs(at, step);
        article_hit(i, (int)(bullet.power * -0.25f), 90, 95);
        bullet.power = (uint8_t)(bullet.power * 0.7f);
    }
}

// A step that ended inside a block: the bullet goes through it while it has
// pass-throughs left, one for every step inside. Returns 1 when it stopped there.
static int hit_block(Bullet& bullet, const Vec3& step)
{
    const Vec3 at = {bullet.x, bullet.y, bullet.z};
    effect_block_puff(at, step);
    sound_play_at(at.x, at.y, at.z, ricochet_sound(), 80);
    noise_add(at.x, at.y, at.z, 3.0f, NOISE_NO_SIDE);
    if (bullet.penetration < 1) {
        bullet.life = 0;
        return 1;
    }
    bullet.power = (uint8_t)(bullet.power * 0.6f);
    bullet.penetration--;
    effect_block_exit_puff(at, step);
    return 0;
}

// The whizz of a bullet passing the camera. Without a player (the demos) the camera
// is a bystander of no side and hears every bullet.
static void near_miss(const Bullet& bullet)
{
    if (player_index >= 0 && player_index < HUMAN_MAX && humans[player_index].side == bullet.side)
        return;
    Vec3 apart = {bullet.x - camera_x, bullet.y - camera_y, bullet.z - camera_z};
    if (vec3_length(apart) < 1.2f)
        sound_play_at(bullet.x, bullet.y, bullet.z, SS_BULLET_PASS, 80);
}

// A wall thinner than a step lies between two steps: it is marked where it was
// crossed this frame and costs power, but never stops the bullet.
static void thin_wall(Bullet& bullet, const Vec3& start, const Vec3& step)
{
    Vec3 hit;
    if (block_segment_hit(start, Vec3{bullet.x, bullet.y, bullet.z}, &hit) == -1)
        return;
    effect_thin_wall_puffs(hit, step);
    sound_play_at(hit.x, hit.y, hit.z, ricochet_sound(), 75);
    bullet.power = (uint8_t)(bullet.power * (bullet.penetration >= 1 ? 0.75f : 0.55f));
}

// One frame of a bullet: its steps, each tested against people, articles and (only
// when the frame's path meets a block at all) the blocks.
static void bullet_fly(Bullet& bullet)
{
    bullet.life--;
    if (random_next() % 2 == 1)
        noise_add(bullet.x, bullet.y, bullet.z, 2.0f, NOISE_NO_SIDE);
    float level = cosf(bullet.pitch) * STEP_LENGTH;
    const Vec3 step = {level * sinf(bullet.yaw), sinf(bullet.pitch) * STEP_LENGTH,
                       level * cosf(bullet.yaw)};
    const Vec3 start = {bullet.x, bullet.y, bullet.z};
    const Vec3 end = vec3_add(start, vec3_scale(step, bullet.speed));
    const int clear = !block_segment_blocked(start, end);
    BulletReach reach;
    bullet_reach(bullet, start, end, reach);
    int in_block = 0;
    for (int n = 0; n < bullet.speed; n++) {
        bullet.x += step.x;
        bullet.y += step.y;
        bullet.z += step.z;
        if (hit_people(bullet, reach, step))
            break;
        hit_articles(bullet, reach, step);
        if (!clear && block_point_inside(bullet.x, bullet.y, bullet.z)) {
            in_block = 1;
            if (hit_block(bullet, step))
                return;
        }
        near_miss(bullet);
    }
    if (!clear && !in_block)
        thin_wall(bullet, start, step);
}

// Once per play frame after the grenades, and in the opening demo.
void bullet_update(void)
{
    for (Bullet& bullet : bullets)
        if (bullet.life)
            bullet_fly(bullet);
}

// The scene, after the grenades: the mesh faces its -z, turned half round to fly.
void bullet_draw(void)
{
    for (const Bullet& bullet : bullets)
        if (bullet.life)
            draw_model(bullet.x, bullet.y, bullet.z, bullet.pitch, bullet.yaw + HALF_TURN, 0, 0.1f,
                       BULLET_TEXTURE, BULLET_MODEL);
}

void bullet_clear(void)
{
    for (Bullet& bullet : bullets)
        bullet.life = 0;
}
