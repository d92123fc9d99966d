// One frame of every projectile on a full map: 120 bullets in flight among 96
// people and 40 articles, and 24 grenades, flying or all going off at once. The
// world is put back before each frame (outside the timing), so that every measured
// frame is a first frame of flight.
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "humans/human.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/noise.h"
#include "objects/wall_mark.h"
#include "shell/config.h"
#include "shell/random.h"
#include "tests/support/block_fixture.h"

namespace {

float uniform(float low, float high)
{
    return low + (high - low) * (random_next() / 32767.0f);
}

Human saved_humans[HUMAN_MAX];
Article saved_articles[ARTICLE_COUNT];

// Loads the town, stands 96 people of four sides and 40 articles on it, once.
void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    std::string folder = "/tmp/torvane-projectile-bench-" + std::to_string(getpid()) + "/";
    std::string make = "mkdir -p '" + folder + "'";
    if (system(make.c_str()) != 0 || !block_fixture_load(folder, block_fixture_town()))
        abort();
    config.effects = 1;  // blood drops and wall marks: the dearer hits
    random_seed(3);
    human_clear();
    for (int i = 0; i < HUMAN_MAX; i++)
        spawn_human(uniform(-45, 45), 0, uniform(-45, 45), uniform(-3.14f, 3.14f), i % 43, i % 4, -1, -1, 0);
    article_clear();
    for (int i = 0; i < ARTICLE_COUNT; i++)
        article_spawn(uniform(-45, 45), 1, uniform(-45, 45), 0, i % 12, 1);
    memcpy(saved_humans, humans, sizeof humans);
    memcpy(saved_articles, articles, sizeof articles);
}

void restore_world(void)
{
    memcpy(humans, saved_humans, sizeof humans);
    memcpy(articles, saved_articles, sizeof articles);
    effect_clear();
    wall_mark_clear();
    noise_clear();
}

// Every bullet shot from a person's eye toward another person, as in a fire fight.
void spawn_bullets(void)
{
    random_seed(4);
    bullet_clear();
    for (int i = 0; i < BULLET_COUNT; i++) {
        const Human& from = humans[random_next() % HUMAN_MAX];
        const Human& to = humans[random_next() % HUMAN_MAX];
        float yaw = atan2f(to.x - from.x, to.z - from.z) + uniform(-0.05f, 0.05f);
        bullet_spawn(from.x, from.y + 1.9f, from.z, yaw, uniform(-0.1f, 0.02f), 8 + random_next() % 7,
                     BULLET_LIFE, 30 + random_next() % 40, random_next() % 3, from.side);
    }
}

void BM_bullet_update(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        state.PauseTiming();
        restore_world();
        spawn_bullets();
        state.ResumeTiming();
        bullet_update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_bullet_update)->Unit(benchmark::kMicrosecond);

// range(0): the fuse; 1 sets all 24 off in the measured frame.
void BM_grenade_update(benchmark::State& state)
{
    setup();
    const int fuse = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        restore_world();
        random_seed(5);
        grenade_clear();
        for (int i = 0; i < GRENADE_COUNT; i++) {
            const Human& thrower = humans[random_next() % HUMAN_MAX];
            grenade_spawn(thrower.x, thrower.y + 1.9f, thrower.z, uniform(-3.14f, 3.14f),
                          uniform(-0.5f, 0.5f), 0.8f, fuse, 1);
        }
        state.ResumeTiming();
        grenade_update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_grenade_update)->Arg(60)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
