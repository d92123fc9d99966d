#include "objects/article.h"

#include <limits.h>

#include "objects/sound.h"
#include "render/device.h"
#include "shell/random.h"
#include "world/block.h"

Article articles[ARTICLE_COUNT];

// One kind a line: model, texture, size, hit points, sound, upward speed.
ArticleKind article_kinds[ARTICLE_KIND_COUNT] = {
    {37, 41, 10,  6, 10, 10},  //  0 can
    {39, 46, 29, 60, 10,  5},  //  1 computer
    {40, 46, 29, 60, 10,  5},  //  2
    {41, 46, 29, 60, 10,  5},  //  3
    {42, 46, 29, 60, 10,  5},  //  4
    {43, 46, 29, 60, 10,  5},  //  5
    {44, 46, 29, 60, 10,  5},  //  6
    {45, 47, 56, 50, 12,  6},  //  7 chair
    {46, 49, 28, 35, 12,  8},  //  8 box
    {39, 52, 29, 60, 10,  5},  //  9
    {39, 53, 29, 60, 10,  5},  // 10
    {61, 57, 35, 30, 12,  7},  // 11 cone
    {62, 58,  0,  0, 14,  0},  // 12 add-on: size, hit points and speed from its file
};

int article_spawn(float x, float y, float z, float heading, int kind, int drop)
{
    if (kind < 0 || kind >= ARTICLE_KIND_COUNT)
        return -1;
    const ArticleKind& row = article_kinds[kind];
    for (int i = 0; i < ARTICLE_COUNT; i++) {
        Article& article = articles[i];
        if (article.hp)
            continue;
        Vec3 at = {x, y, z};
        Vec3 ground;
        if (drop && block_segment_hit(at, Vec3{x, y - 100, z}, &ground) != -1) {
            at = ground;
            at.y += row.size * 0.01f;
        }
        article = Article{};
        article.x = at.x;
        article.y = at.y;
        article.z = at.z;
        article.heading = heading;
        article.kind = (int8_t)kind;
        article.hp = (int8_t)(row.hp < SCHAR_MAX ? row.hp : SCHAR_MAX);
        article.tilt_spin = (int8_t)(random_next() % 41 - 20);
        article.heading_spin = (int8_t)(random_next() % 21 - 10);
        article.fly_x = (int8_t)(random_next() % 7 - 3);
        article.fly_y = (int8_t)(random_next() % 3 + row.fly_up);
        article.fly_z = (int8_t)(random_next() % 7 - 3);
        return i;
    }
    return -1;
}

// The kind row of a record in use, or null when its kind lies outside the table.
static const ArticleKind* kind_of(const Article& article)
{
    if (article.kind < 0 || article.kind >= ARTICLE_KIND_COUNT)
        return nullptr;
    return &article_kinds[article.kind];
}

const ArticleKind* article_standing(int index)
{
    if (index < 0 || index >= ARTICLE_COUNT || articles[index].hp <= 0)
        return nullptr;
    return kind_of(articles[index]);
}

// Called by the bullets at every step within an article and by each blast that
// sees it.
int article_hit(int index, int loss, int volume_kept, int volume_destroyed)
{
    const ArticleKind* kind = article_standing(index);
    if (!kind)
        return 0;
    Article& article = articles[index];
    // Added up in a byte, a blast's loss of up to 300 would wrap and leave a can
    // next to the bomb standing.
    int hp = article.hp + loss;
    int destroyed = hp <= 0;
    article.hp = (int8_t)(destroyed ? (int)ARTICLE_WRECK_HP : hp);
    sound_play_at(article.x, article.y, article.z, kind->sound,
                  destroyed ? volume_destroyed : volume_kept);
    return destroyed;
}

// Once per play frame after the items: a wreck flies through the blocks, tumbling
// and falling back, and its record is free again after 25 frames.
void article_update(void)
{
    static const float DEGREE = 0.017453289f;
    for (Article& article : articles) {
        if (article.hp >= 0)
            continue;
        article.x += article.fly_x * 0.01f;
        article.y += article.fly_y * 0.01f;
        article.z += article.fly_z * 0.01f;
        article.tilt += article.tilt_spin * DEGREE;
        article.heading += article.heading_spin * DEGREE;
        article.fly_y--;
        article.hp++;
    }
}

// The scene, after the items: standing articles and flying wrecks alike.
void article_draw(void)
{
    for (const Article& article : articles) {
        const ArticleKind* kind = kind_of(article);
        if (!article.hp || !kind)
            continue;
        draw_model(article.x, article.y, article.z, article.tilt, article.heading, 0, 0.5f,
                   kind->texture, kind->model);
    }
}

void article_clear(void)
{
    for (Article& article : articles)
        article.hp = 0;
}
