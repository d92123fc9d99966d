// Missions of a test's own: a playable folder below a root holding the map, points
// and briefing of a row of the mission table, and the game's pictures, models and
// sounds linked in from the game's folder.
#pragma once

#include <string>
#include <vector>

#include "tests/support/point_fixture.h"
#include "world/block.h"

// A briefing of the standard kind: a picture, no second one, sky 0 and one line.
extern const char* const MISSION_FIXTURE_BRIEFING;

// Writes the row's map ("temp.bd1" of its folder), points (base + ".pd1") and
// briefing (base + ".txt") below root, and links the game's article, briefing,
// model, sky, sound and texture folders into root/data.
void mission_fixture_write(const std::string& root, int row, const std::vector<Block>& boxes,
                           const std::vector<FilePoint>& points,
                           const std::string& briefing = MISSION_FIXTURE_BRIEFING);
// The bytes of a .bd1 file holding the boxes, with no texture names.
std::string mission_fixture_map(const std::vector<Block>& boxes);
