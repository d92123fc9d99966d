// The names sources use where the game has numbers: human types, weapons, article
// kinds, path actions, block faces and slope directions. A number is accepted
// wherever a name is.
#pragma once

#include <string>

#include "humans/human.h"
#include "objects/article.h"

enum { PATH_ACTION_COUNT = 7, DIRECTION_COUNT = 4 };

// The path actions whose point is not a place to walk to: a follow point's p2 is
// its leader, a throw point is the target of the throw.
enum { PATH_ACTION_FOLLOW = 3, PATH_ACTION_THROW = 6 };

// By HumanType row: the look and the weapon it carries ("green_ak103").
extern const char* const human_type_names[HUMAN_TYPE_COUNT];
// By article kind.
extern const char* const article_kind_names[ARTICLE_KIND_COUNT];
// Path point actions 0-6: walk, run, guard, follow, hold, pause, throw.
extern const char* const path_action_names[PATH_ACTION_COUNT];
// Block faces 0-5: top, bottom, south (-z), east (+x), north (+z), west (-x).
extern const char* const block_face_names[6];
// Directions a slope rises toward, as faces: north, south, east, west.
extern const char* const direction_names[DIRECTION_COUNT];
extern const int direction_faces[DIRECTION_COUNT];

// The row of a name in a table, letters compared without case; -1 when absent.
int name_find(const char* const* table, int count, const std::string& name);
// A weapon row's name in sources: the game's name in small letters without
// punctuation or maker ("H&K G36" is "g36"); null outside the table.
const char* weapon_source_name(int weapon);
// The row of a weapon named by its source name or by the game's name in any case
// and punctuation ("H&K G36", "hkg36", "g36"); -1 when none matches.
int weapon_find(const std::string& name);
