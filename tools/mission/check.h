// Checks of maps and missions as the game reads them: the files are loaded with the
// game's own loaders (block_load, load_points, load_messages) and judged with its
// block queries, and every problem is reported with the block or point it concerns.
#pragma once

#include <vector>

#include "tools/mission/game_files.h"

// Where reports about a file's blocks or points point: the source it was compiled
// from and the line of each block or point. Without one, reports name the file and
// the block or point number.
struct CheckSource {
    const char* file;
    const std::vector<int>* lines;
};

// Loads a block file and checks its counts, blocks (faces outward, convex) and
// textures (loaded from the file's folder, as the game does). The block world stays
// loaded for check_mission. 0 when the game would not load the file.
int check_map(const char* path, const CheckSource* source);
// Loads a block file for check_mission without judging it; 0 when the game would
// not load it.
int check_load_map(const char* path);
// Loads a point file with its message file and checks counts, references, numbers,
// message lines, the player and the people's textures; with the map of
// check_map loaded (with_map 1), also where people, weapons, articles and path
// points stand. kind says what the extra article (the add-on's own object) may be.
// 0 when the game would not load the file.
enum MissionKind {
    MK_STANDARD,           // a mission of the standard table: no extra article
    MK_ADDON,              // an add-on whose .mif is not known: the extra article is warned of
    MK_ADDON_WITH_OBJECT,  // an add-on whose .mif brings the extra object
};
int check_mission(const char* path, const CheckSource* source, int with_map, MissionKind kind);
// Reports briefing text lines the briefing screen would cut off, and lines below it.
void check_briefing_text(const char* path, const MissionFile& briefing);

struct CatalogueCheck {
    int checked;  // missions whose files were there and were checked
    int missing;  // missions whose map or point file is not there yet
};
// Every mission of the standard table under a playable folder (the one holding
// data/): maps, points, messages, briefings with their pictures and skies, and the
// people's textures. A mission whose files do not exist is reported as missing.
CatalogueCheck check_catalogue(const char* playable_folder);
