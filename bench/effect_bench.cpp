// One frame of a full effect table: the update, and the sort and draw onto the
// recording device.
#include <benchmark/benchmark.h>

#include "objects/effect.h"
#include "platform/gfx.h"
#include "platform/headless/headless_gfx.h"
#include "shell/random.h"
#include "shell/shell.h"

// Both benchmarks start from this same table: the fixed seed repeats the positions, x and z from
// -10.0 to 9.9 and y from 0 to 4.9, while i % 4 cycles through four consecutive types.
static void fill_effects(void)
{
    effect_clear();
    random_seed(7);
    for (int i = 0; i < EFFECT_COUNT; i++)
        effect_spawn((random_next() % 200 - 100) * 0.1f, (random_next() % 50) * 0.1f,
                     (random_next() % 200 - 100) * 0.1f, 0, 0.3f, 0, 200, 0, 0.001f, 0, 0.01f, 0,
                     0, 0, 0, EFFECT_ENDLESS, ET_SMOKE + i % 4);
}

static void BM_EffectUpdate(benchmark::State& state)
{
    fill_effects();
    for (auto _ : state) {
        effect_update();
        // Makes the compiler treat the table's writes as observed, so the update cannot be
        // optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EffectUpdate);

static void BM_EffectSortAndDraw(benchmark::State& state)
{
    fill_effects();
    camera_yaw = 0.3f;
    headless_gfx_reset();
    // Created once outside the loop, so device set-up is not timed.
    gfx_create(0);
    for (auto _ : state) {
        gfx_begin_scene();
        effect_draw();
        gfx_end_scene();
    }
    gfx_destroy();
}
BENCHMARK(BM_EffectSortAndDraw);
