// Mission sources (.mis): a mission's points, messages and briefing as readable
// text, compiled into the point file (.pd1), the message file (.msg) and the
// briefing (.txt), and dumped back from them.
//
// One point a line, in the order of the file; a line may start with NAME: so that
// other points can refer to it. A reference is a point's name, a raw label number,
// or none. Lengths are world units, y up, north +z, east +x; headings are degrees,
// 0 north and 90 east.
//
//   type HUMANTYPE [side=N]                       a human type and the side of its people
//   person TYPE at X Y Z [facing D] [path=P] [empty_hands]
//   weapon WEAPON at X Y Z [facing D] [rounds=N]  (rounds: three magazines unless given)
//   random_weapon WEAPON WEAPON at X Y Z [facing D]
//   article KIND at X Y Z [facing D] [drop]
//   walk|run|guard|hold|pause|throw at X Y Z [facing D] [next=P]   path points
//   follow LEADER [at X Y Z]                      a path point following a person
//   path at X Y Z action=N [next=P]               a path point with another action
//   branch P P
//   success | failure
//   wait_dead PERSON | wait_near PERSON at X Y Z | release PATHPOINT
//   wait_gone ARTICLE | wait_case PERSON at X Y Z | wait_time SECONDS
//   show MESSAGE | to_side0 PERSON                event points, each with [next=P]
//   raw KIND P1 P2 [at X Y Z] [facing D]          a kind the game gives no meaning
//
//   message [NAME] "TEXT"      the next line of the message file
//   briefing PICTURE [PICTURE] the briefing's pictures (data/briefing/NAME.bmp)
//   sky N                      the briefing's sky, 0 none
//   text "TEXT"                the next line of the briefing text
//
// A path point or an event without next= goes on with the point on the next line
// when that point is of its own sort (path or branch; event), else with none. The
// names player, chain0, chain1 and chain2 give the labels the game gives a meaning
// (0 the player; -100, -110, -120 the heads of the three event chains); every
// other point gets a label of its own unless label=N says which.
#pragma once

#include <string>
#include <vector>

#include "tools/mission/game_files.h"

// A source's mission with the source line of each point, for reports, and its name
// (empty for none), for tools that refer to points as the source does.
struct MissionSource {
    MissionFile file;
    std::vector<int> point_lines;
    std::vector<std::string> point_names;
};

// Compiles a source's text; reports name the source file and line. 1 when there
// were no errors.
int mission_source_compile(const char* source_name, const std::string& text, MissionSource* out);
// The source text of a mission, which compiles back to the same point file bytes,
// message lines and briefing; what a source cannot hold (data after the points,
// points past the 200 the game reads, the payload of a not-a-number, message lines
// and briefings a compile refuses) is reported as a warning under the file's name.
std::string mission_source_dump(const MissionFile& mission, const char* file_name);

// The keyword of a point in sources ("person", "walk", "wait_dead").
const char* mission_point_keyword(const PointFileRecord& point);
