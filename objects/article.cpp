#include "objects/article.h"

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
        article.hp = (int8_t)row.hp;
        article.tilt_spin = (int8_t)(random_next() % 41 - 20);
        article.heading_spin = (int8_t)(random_next() % 21 - 10);
        article.fly_x = (int8_t)(random_next() % 7 - 3);
        article.fly_y = (int8_t)(random_next() % 3 + row.fly_up);
        article.fly_z = (int8_t)(random_next() % 7 - 3);
        return i;
    }
    return -1;
}

void article_update(void)
{
}

void article_draw(void)
{
}

void article_clear(void)
{
    for (Article& article : articles)
        article.hp = 0;
}
