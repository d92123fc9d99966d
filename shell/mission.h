// Briefing and mission start.
#pragma once

enum { MISSION_NORMAL = 0, MISSION_DEMO = 1 };

extern int sky_number;  // 0 no sky; n "./data/sky/sky%d.bmp"

// Reads the briefing of mission_index and enters GS_BRIEFING.
void open_briefing(void);
// Empties the world, loads the map and the points, populates the world and enters
// GS_PLAY. Demo mode always takes mission_index from the standard table.
void reset_mission(int mode);
