// Putting the game's tables back as they are before the first mission, without
// GoogleTest, so that the fuzz targets reset the world as the tests' fixtures do.
#pragma once

// Empties every world table (people, bullets, grenades, items, articles, effects,
// wall marks, noises, points, the player's statistics) and the map.
void world_clear(void);
// The shell's view and briefing state at its play defaults: the eye view, the full
// HUD, no zoom, sky 0 without night tint, no briefing and no captions.
void view_reset(void);
