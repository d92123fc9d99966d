// Briefing and mission start: open_briefing reads a chosen mission's briefing and
// shows it; reset_mission empties the world, loads the map and the points, and
// populates the world with people, weapons and articles. The opening, the menu
// demos and the restart key use reset_mission too.
#pragma once

#include <stdint.h>

#include "humans/human.h"

enum { MISSION_NORMAL = 0, MISSION_DEMO = 1 };

enum {
    BRIEFING_TEXT_SIZE = 800,     // at most 799 characters and a terminator
    MISSION_TITLE_SIZE = 128,
    ADDON_FILE_PATH_SIZE = 128,
    HUMAN_TEXTURE_SLOTS = 10,     // texture slots 20-29 hold the people of a mission
    HUMAN_TEXTURE_FIRST_SLOT = 20,
    BRIEFING_IMAGE_1_SLOT = 42,
    BRIEFING_IMAGE_2_SLOT = 43,
    SKY_TEXTURE_SLOT = 35
};

extern int sky_number;      // 0 no sky; n "./data/sky/sky%d.bmp"
extern int night_tint;      // 1: the play screen is tinted dark blue
extern int second_image;    // 1 when the briefing has a second picture
extern char briefing_text[BRIEFING_TEXT_SIZE];
extern char mission_title[MISSION_TITLE_SIZE];            // add-on missions only
extern char addon_block_path[ADDON_FILE_PATH_SIZE];       // add-on missions only
extern char addon_point_path[ADDON_FILE_PATH_SIZE];
// For each person texture: the texture slot holding it, or -1.
extern int8_t human_texture_slot[HUMAN_TEXTURE_COUNT];

// A click on a mission row: reads the briefing of mission_index (of the list shown)
// and enters GS_BRIEFING; "briefing data open failed" ends the program.
void open_briefing(void);
// Empties the world, loads the map and the points, populates the world and enters
// GS_PLAY. Demo mode always takes mission_index from the standard table. The player
// is the person of the last point labelled 0, or the first person when no point is;
// a person or article point whose spawn failed holds -1. A map or point file that
// does not load ends the program after its message, with the world left empty.
void reset_mission(int mode);
// An add-on mission's extra object file: model 62, texture 58, sound slot 14 and
// article kind 12. A file that does not open leaves the three empty.
void load_extra_object(const char* path);
// After populating: loads the person textures of the people present into the ten
// person texture slots.
void load_human_textures(void);
