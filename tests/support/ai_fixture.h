// The fixture of the AI tests: the world fixture with the AI reset, people placed
// on the ground by hand and points written straight into the point table. The
// tests drive ai_update alone and read the input words and AI records it writes.
#pragma once

#include <math.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "tests/support/world_fixture.h"
#include "world/point.h"

class AiFixture : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ai_drives_player = 0;
        ai_update(0);
        for (AiRecord& ai : ai_records)
            ai.target = -1;
    }
    void TearDown() override
    {
        ai_drives_player = 0;
        WorldFixture::TearDown();
    }

    // A person of the type and side standing at (x, y, z), facing the heading, with
    // no path point, an empty input word and its AI in patrol.
    static int person(float x, float z, float yaw = 0, int side = 0, int type = 5, float y = 0)
    {
        int index = spawn_human(x, y, z, yaw, type, side, -1, -1, -1);
        EXPECT_GE(index, 0);
        return index;
    }
    // A person at distance r from (0, 0) at the heading (degrees) from +z towards +x.
    static int person_at(float r, float degrees, int side = 1, int type = 5, float y = 0)
    {
        float a = degrees * AI_DEGREE;
        return person(r * sinf(a), r * cosf(a), 0, side, type, y);
    }
    // Appends a point and returns its index.
    static int point(int kind, float x, float z, int p1, int p2, float angle = 0, float y = 0)
    {
        int index = point_count++;
        points[index] = PointRecord{x, y, z, angle, (int16_t)kind, (int16_t)p1, (int16_t)p2,
                                    (int16_t)index};
        return index;
    }
    // A person whose AI fights the target in the mode.
    static void fight(int index, int target, int mode)
    {
        ai_records[index].mode = (uint8_t)mode;
        ai_records[index].target = (int8_t)target;
    }
};
