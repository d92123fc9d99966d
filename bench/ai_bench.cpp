// One AI frame on a full 160-block map with 95 driven persons: in combat (aiming,
// the ledge guard, the close re-check and the sight exits) and in alert (the
// widest sight search). Microseconds per frame.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "shell/random.h"
#include "tests/support/block_fixture.h"

namespace {

enum { DRIVEN = 95 };

int targets[DRIVEN];
uint8_t modes[DRIVEN];

// Loads the town and places the people on its floor, two sides mixed, each with an
// enemy to fight: close combat when it is nearer than 20, ranged beyond.
void setup(void)
{
    static int done;
    if (done)
        return;
    done = 1;
    std::string folder = "/tmp/torvane-ai-bench-" + std::to_string(getpid()) + "/";
    std::string make = "mkdir -p '" + folder + "'";
    if (system(make.c_str()) != 0 || !block_fixture_load(folder, block_fixture_town()))
        abort();
    human_clear();
    random_seed(3);
    for (int i = 0; i < DRIVEN; i++) {
        float x = random_next() % 900 / 10.0f - 45, z = random_next() % 900 / 10.0f - 45;
        spawn_human(x, 0, z, random_next() % 628 / 100.0f, i % 2 ? 39 : 5, i % 2, -1, -1, -1);
    }
    ai_update(0);
    for (int i = 0; i < DRIVEN; i++) {
        int target = (i + 1 + 2 * (random_next() % (DRIVEN / 2))) % DRIVEN;
        float dx = humans[i].x - humans[target].x, dz = humans[i].z - humans[target].z;
        targets[i] = target;
        modes[i] = dx * dx + dz * dz < AI_CLOSE_RANGE * AI_CLOSE_RANGE ? AI_CLOSE_COMBAT
                                                                       : AI_RANGED_COMBAT;
    }
}

// The records are put back before every frame, so that every frame is a combat
// frame; that costs a few hundred nanoseconds.
void BM_ai_frame_combat(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        for (int i = 0; i < DRIVEN; i++) {
            ai_records[i].mode = modes[i];
            ai_records[i].target = (int8_t)targets[i];
        }
        ai_update(1);
    }
}
BENCHMARK(BM_ai_frame_combat)->Unit(benchmark::kMicrosecond);

void BM_ai_frame_alert(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        for (int i = 0; i < DRIVEN; i++) {
            ai_records[i].mode = AI_ALERT;
            ai_records[i].search_timer = 0;
        }
        ai_update(1);
    }
}
BENCHMARK(BM_ai_frame_alert)->Unit(benchmark::kMicrosecond);

}  // namespace
