// Small valid files the replay programs and scripts/fuzz start from for the formats
// the game data does not hold yet (maps, mission points and message files), and
// models at the limits of the model reader, which no game model comes near.
#pragma once

#include <string>
#include <vector>

// The built-in seeds of a target ("xfile", "block", "points", "messages", "dump");
// none for the others.
std::vector<std::string> fuzz_seeds(const char* target);
