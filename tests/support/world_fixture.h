// The test fixture of everything that lives in the world: a fresh recorded device
// and platform, every world table empty, the settings zeroed, no player, the random
// generator seeded, and an empty folder of the test's own. A map is made from boxes
// given in world units; sounds can be heard through the recording sound module and
// drawing seen on the recording device.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless_gfx.h"
#include "tests/sound_probe.h"
#include "tests/support/world_reset.h"
#include "world/block.h"

// The box from (x0, y0, z0) to (x1, y1, z1) in world units, every face with texture 0.
Block world_box(float x0, float y0, float z0, float x1, float y1, float z1);

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the boxes as the map of the test's folder and loads it.
    void load_map(const std::vector<Block>& boxes);
    // A floor from -20 to 20 in x and z, its top at y 0.
    static Block floor_box(void) { return world_box(-20, -1, -20, 20, 0, 20); }

    // Turns sound on and loads the recording module at the path (the test program's
    // SOUND_PROBE_PATH) as the game's sound module, with an empty record.
    void record_sounds(const char* probe_path);
    // The DSplay calls recorded so far, in order.
    std::vector<ProbeCall> sounds_played(void) const;
    // The volumes a slot was played at so far, in order.
    std::vector<int> volumes_played(int slot) const;
    // Creates the device, gives each texture slot a white texture of its own and each
    // model a one-triangle mesh, and begins a scene; TearDown ends and releases it.
    void start_drawing(std::initializer_list<int> texture_slots_used,
                       std::initializer_list<int> models_used);
    // Checks that a recorded draw is the model's mesh with the texture slot's texture.
    static void expect_model_drawn(const HeadlessDraw& draw, int texture_slot, int model);
    // Where the draw's world transform puts a point of the mesh.
    static Vec3 drawn_point(const HeadlessDraw& draw, float x, float y, float z);

    std::string folder;  // ends with a separator

private:
    void* sound_probe = nullptr;
    ProbeLog* sound_log = nullptr;
    int drawing = 0;
};
