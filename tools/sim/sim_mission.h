// What the simulator and the map viewer share: choosing the mission a run plays,
// as the mission select screen would.
#pragma once

// A standard row (addon null) or an add-on mission file, relative to the playable
// folder. 0, after a message naming the program, when there is no such row or the
// path is too long for the add-on list.
int sim_choose_mission(const char* program, long mission, const char* addon);

// A whole decimal number within [low, high]: 1 with *value set, else 0.
int sim_parse_number(const char* text, long low, long high, long* value);
