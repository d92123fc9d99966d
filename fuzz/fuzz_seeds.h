// Small valid files the replay programs and scripts/fuzz start from for the formats
// the game data does not hold yet (maps, mission points and message files), models
// at the limits of the model reader, which no game model comes near, and the inputs
// of the play targets, which hold several files and the player's keys.
#pragma once

#include <string>
#include <vector>

// The built-in seeds of a target ("xfile", "block", "points", "messages", "mission",
// "addon", "dump"); none for the others. The add-on seeds are made of the example
// add-ons and the briefings of the game's playable folder.
std::vector<std::string> fuzz_seeds(const char* target);
