// One frame of update_humans for a full table of 96 people on a full 160-block map:
// running in tight circles through each other and the crates, firing automatic
// rifles and reloading when empty. The bullets, effects and noises of the frame are
// cleared between frames, as their own updates and the AI would free them.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "humans/human.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/noise.h"
#include "shell/random.h"
#include "tests/support/block_fixture.h"
#include "world/block.h"

namespace {

enum { AKS_74U = 7, SOLDIER = 5 };

void setup(void)
{
    std::string folder = "/tmp/torvane-humans-bench-" + std::to_string(getpid()) + "/";
    mkdir(folder.c_str(), 0700);
    if (!block_fixture_load(folder, block_fixture_town()))
        abort();
    human_clear();
    random_seed(3);
    // Twelve by eight, 0.4 apart: close enough to push each other all the time.
    for (int i = 0; i < HUMAN_MAX; i++)
        spawn_human((i % 12) * 0.4f - 2.4f, 0, (i / 12) * 0.4f - 1.6f, i * 0.5f, SOLDIER, i % 4,
                    AKS_74U, AKS_74U, 0);
}

// What a driver would send: run and turn, fire, reload an empty magazine.
uint16_t drive(const Human& human, int index)
{
    static const uint16_t gaits[4] = {IN_FORWARD, IN_FORWARD | IN_STRAFE_LEFT, IN_STRAFE_RIGHT,
                                      IN_BACK};
    uint16_t input = gaits[index % 4] | (index % 2 ? IN_TURN_LEFT : IN_TURN_RIGHT) | IN_FIRE;
    if (human.mag[human.slot & 1] == 0)
        input |= IN_RELOAD;
    return input;
}

void BM_update_humans(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        for (int i = 0; i < HUMAN_MAX; i++) {
            humans[i].input = drive(humans[i], i);
            humans[i].hp = 100;   // nothing may die: the frame stays a full one
        }
        update_humans();
        bullet_clear();
        effect_clear();
        noise_clear();
    }
    int alive = 0;
    for (const Human& human : humans)
        alive += human_alive(human);
    state.counters["alive"] = alive;
}
BENCHMARK(BM_update_humans)->Unit(benchmark::kMicrosecond);

}  // namespace
