// Summaries of missions for tables: who is in a mission (people by side and kind),
// the weapons they carry and that lie about, the articles, the sky and the night
// tint, one tab-separated line a mission.
#pragma once

#include <string>

// The people's kinds in a summary: armed people of ordinary types are soldiers,
// people who carry nothing civilians (hostages among them).
enum { SUMMARY_SOLDIER, SUMMARY_CIVILIAN, SUMMARY_ROBOT, SUMMARY_ZOMBIE, SUMMARY_KIND_COUNT };

// The mission type of a row of the standard table: its file base without digits, in
// capitals ("ext2" is EXT, "tr" the training yard TR, "demo" DEMO, "op" OP).
std::string summary_type(int row);

// "people<TAB>weapons<TAB>articles" of the point file at path, loaded with the game's
// loader: people as "side 0 (player): 1 soldier; side 1: 6 soldiers, 2 robots",
// weapons as "carried: mp7a1, ak103; lying: g36, scarh or xm8", articles as
// "2 chairs, 1 box". 0 after a report when the game cannot load the file.
int summary_points(const char* path, std::string* out);

// Every row of the standard table under a playable folder, one line each on the
// standard output: row, short name, type, people, weapons, articles, sky (0-9, or -
// without a briefing), night (yes or no); a mission whose files are missing has
// "missing" for its people and - elsewhere. Returns the number of missing missions,
// or -1 when the folder cannot be entered.
int summary_catalogue(const char* playable_folder);
// One point file (with the briefing beside it, when there is one): the same line
// with the path for the short name and - for row, type and night. 0 after a report.
int summary_mission(const char* path);
