/*
 * Checks maps, missions and the standard mission catalogue by running the game's own loaders on
 * them and then testing what those loaders left in the global tables. A file is read twice: once
 * raw, for counts and labels, and once through the game, which fills the blocks, textures and
 * points that the later tests look at. The state is global, so a map has to be loaded before a
 * mission is checked against it, and the next load replaces it. Findings go out as errors or
 * warnings, while return values say mainly whether the file could be read and loaded.
 */
#include "tools/mission/check.h"

#include <limits.h>
#include <stdio.h>
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "humans/human.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "platform/gfx.h"
#include "render/device.h"
#include "shell/catalogue.h"
#include "shell/shell.h"
#include "tools/mission/game_files.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/names.h"
#include "tools/mission/report.h"
#include "tools/mission/source_text.h"
#include "world/block.h"
#include "world/point.h"

enum {
    HUMAN_TEXTURES_LOADED = 10,  // person textures a mission can show
    FACE_CACHE_SLOT = 0          // the face cache slot the placement queries use
};

// Corner positions are rounded floats, so a corner that belongs to a face seldom gives exactly
// zero. A distance of 0.0004 counts as on the plane, one of 0.02 does not.
static const float PLANE_TOLERANCE = 0.001f;  // world units a corner may lie off a plane
static const float FALL_DEATH_HEIGHT = -10;   // people below it have fallen out of the world
static const float DROP_REACH = 100;          // how far below a dropped article looks for ground

// Kind sets a reference may lead to.
enum {
    // Each set has one bit per point kind, at the position of the kind's number. check_reference
    // shifts the set right by the target's kind and looks at the lowest bit, so a kind number has
    // to stay below the width of an int.
    TO_PERSON = 1 << PT_PERSON | 1 << PT_PERSON_EMPTY,
    TO_TYPE = 1 << PT_HUMAN_TYPE,
    TO_PATH = 1 << PT_PATH,
    TO_ARTICLE = 1 << PT_ARTICLE,
    TO_ROUTE = 1 << PT_PATH | 1 << PT_BRANCH,
    // Subtracting two powers of two leaves a run of ones: with kinds 10 to 19 this is 2^20 - 2^10,
    // which sets bits 10 to 19 and no others. The run depends on the event kinds being numbered
    // without gaps.
    TO_EVENT = (1 << (PT_SIDE_CHANGE + 1)) - (1 << PT_SUCCESS)  // kinds 10-19
};

// The loaders get the short relative paths they get in play: the current folder is
// the file's own while it loads.
struct FolderVisit {
    char previous[PATH_MAX];
    // Non-zero only when the folder was really changed; folder_leave does nothing otherwise.
    int entered;
};

// Splits the path at its last slash, moves into the folder and returns the name to open from
// there: "maps/a/temp.bd1" enters "maps/a" and gives "temp.bd1". Without a slash, or when the move
// fails, the current folder stays and the whole path comes back, so the result can be opened
// either way. Pair each call with folder_leave.
static std::string folder_enter(const char* path, FolderVisit* visit)
{
    std::string file = path;
    size_t slash = file.find_last_of('/');
    visit->entered = 0;
    if (slash == std::string::npos || !getcwd(visit->previous, sizeof visit->previous))
        return file;
    // A slash at position 0 means the file lies in the root, where cutting before the slash would
    // leave an empty folder name.
    std::string folder = slash == 0 ? "/" : file.substr(0, slash);
    visit->entered = chdir(folder.c_str()) == 0;
    return visit->entered ? file.substr(slash + 1) : file;
}

// Has to run before a caller uses its own path again, because a relative path is only right from
// the folder the run started in.
static void folder_leave(const FolderVisit* visit)
{
    if (visit->entered && chdir(visit->previous) != 0)
        report_error(visit->previous, "cannot return to this folder");
}

static int file_exists(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file)
        fclose(file);
    return file != nullptr;
}

// The game's texture loader on a picture; 1 when it loads.
static int picture_loads(const std::string& path)
{
    int texture = gfx_texture_load(path.c_str(), 1);
    if (texture < 0)
        return 0;
    // Only the outcome matters here, so the texture is given back at once and checking many
    // pictures does not pile them up.
    gfx_texture_release(texture);
    return 1;
}

// The source a checked file was compiled from, else the file: where reports about
// the whole file go.
static const char* file_place(const char* path, const CheckSource* source)
{
    return source && source->file ? source->file : path;
}

// "source:line" for a block or point of a compiled source, else the checked file.
static std::string subject_place(const char* path, const CheckSource* source, int index)
{
    // An index past the end of the line table falls back to the checked file rather than reading
    // outside the table.
    if (source && source->file && source->lines && index < (int)source->lines->size())
        return text_where(source->file, (*source->lines)[index]);
    return path;
}

// ---------------------------------------------------------------------------
// Maps

static float plane_side(const Plane& plane, const Vec3& p)
{
    // Signed distance of a point from a plane when the plane's normal has length one. Block planes
    // face outwards, so a point inside the block gives a negative value for all six faces.
    return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
}

// Works on a block the game has already loaded, in three passes that build on each other: every
// face has a direction, every face looks away from the middle, no corner sticks out of a face. The
// first failure ends the check, so a block gets at most one report and later passes can rely on
// the earlier ones.
static void check_block(const std::string& place, int b)
{
    const Block& block = blocks[b];
    Vec3 corners[8], centre = {0, 0, 0};
    for (int k = 0; k < 8; k++) {
        // Corners are stored in tenths of a world unit: a stored 25 is 2.5 here.
        corners[k] = {block.x[k] * 0.1f, block.y[k] * 0.1f, block.z[k] * 0.1f};
        // An eighth of each of the eight corners adds up to their mean, which lies strictly inside
        // any convex block that has volume.
        centre = vec3_add(centre, vec3_scale(corners[k], 0.125f));
    }
    for (int f = 0; f < 6; f++) {
        const Vec3& normal = block_face_normals[b * 6 + f];
        // This has to come before the plane tests: with a zero normal, the plane value is the same
        // for every point and says nothing about sides.
        if (normal.x == 0 && normal.y == 0 && normal.z == 0) {
            report_error(place.c_str(), "block %d: face %d (%s) has no direction (its corners lie on a line), "
                         "so the block holds no point", b, f, block_face_names[f]);
            return;
        }
    }
    for (int f = 0; f < 6; f++) {
        int face = b * 6 + f;
        float inside = plane_side(block_face_planes[face], centre);
        // The middle must be clearly behind each face. A value of -0.5 passes, 0.5 means the face
        // looks inwards, and 0.0005 means the middle is on the face, so the block is flat.
        if (inside > -PLANE_TOLERANCE) {
            report_error(place.c_str(), "block %d: face %d (%s) %s", b, f, block_face_names[f],
                         inside > PLANE_TOLERANCE ? "faces into the block: its corners go the wrong way round"
                                                  : "has the block's middle on it: the block has no thickness");
            return;
        }
    }
    // Every corner is held against every plane, including the planes of its own faces. That also
    // catches a face whose fourth corner is bent outwards from the plane of the face by more than
    // the tolerance.
    for (int f = 0; f < 6; f++)
        for (int k = 0; k < 8; k++) {
            float out = plane_side(block_face_planes[b * 6 + f], corners[k]);
            if (out > PLANE_TOLERANCE) {
                report_error(place.c_str(), "block %d: not convex: corner %d lies %.3f outside face %d (%s)", b, k,
                             out, f, block_face_names[f]);
                return;
            }
        }
}

// Expects the map to be loaded, since it compares the loader's names and texture slots with the
// raw file. The first loop reports per face and notes which textures are in use; the second
// reports per texture and needs those notes to choose between error and warning.
static void check_block_textures(const char* path, const CheckSource* source, const MapFile& raw)
{
    const char* file = file_place(path, source);
    int used[BLOCK_TEXTURE_COUNT] = {};
    for (int b = 0; b < block_count; b++) {
        std::string place = subject_place(path, source, b);
        for (int f = 0; f < 6; f++) {
            int texture = blocks[b].texture[f];
            // Numbers inside the table are checked for a name and marked as used. Of those outside
            // it, -1 passes without a report and any other value gets a warning.
            if (texture >= 0 && texture < BLOCK_TEXTURE_COUNT) {
                if (!block_texture_names[texture][0])
                    report_error(place.c_str(), "block %d: face %d (%s) uses texture %d, which names no file", b, f,
                                 block_face_names[f], texture);
                used[texture] = 1;
            } else if (texture != -1) {
                report_warning(place.c_str(), "block %d: face %d (%s) has texture number %d and is not drawn", b, f,
                               block_face_names[f], texture);
            }
        }
    }
    for (int t = 0; t < BLOCK_TEXTURE_COUNT; t++) {
        if (!block_texture_names[t][0])
            continue;
        // Looks in the raw field, because a name that fills all its bytes has no terminating zero
        // there.
        if (memchr(raw.texture_names[t], 0, BLOCK_TEXTURE_NAME_SIZE) == nullptr)
            report_warning(file, "texture %d's name fills its field; the game reads its first %d characters", t,
                           BLOCK_TEXTURE_NAME_SIZE - 1);
        // A texture that fails to load is an error only if some face needs it; an unused one gets
        // a warning.
        if (texture_slots[t] < 0 && used[t])
            report_error(file, "texture %d \"%s\" does not load from the map's folder", t, block_texture_names[t]);
        else if (texture_slots[t] < 0)
            report_warning(file, "texture %d \"%s\" does not load from the map's folder (no face uses it)", t,
                           block_texture_names[t]);
    }
}

// Returns 1 when the map was read and loaded, even if errors were reported about its blocks, and 0
// when it could not be. After a 1 the map stays in the global tables, ready for the placement
// tests of a mission.
int check_map(const char* path, const CheckSource* source)
{
    MapFile raw;
    if (!map_file_read(path, &raw))
        return 0;
    if (raw.stored_count < 0) {
        report_error(path, "its block count is negative; the game refuses the file");
        return 0;
    }
    // Neither a count that is too high nor a short file stops the check. A file that claims 12
    // blocks and holds 9 gets its error and then still goes to the loader.
    if (raw.stored_count > BLOCK_MAX)
        report_error(path, "holds %d blocks; the game reads the first %d", raw.stored_count, BLOCK_MAX);
    if ((int)raw.blocks.size() < raw.stored_count)
        report_error(path, "holds %d whole blocks, not the %d its count says", (int)raw.blocks.size(),
                     raw.stored_count);
    FolderVisit visit;
    std::string name = folder_enter(path, &visit);
    int loaded = block_load("./", name.c_str());
    // Each load in these checks is followed by this assignment, so the flag has the same value
    // afterwards whether the load worked or not.
    running = 1;
    if (loaded)
        check_block_textures(path, source, raw);
    folder_leave(&visit);
    if (!loaded) {
        report_error(path, "the game refuses it (a corner is not a number or lies absurdly far out)");
        return 0;
    }
    if (block_count == 0)
        report_warning(file_place(path, source), "has no blocks");
    for (int b = 0; b < block_count; b++)
        check_block(subject_place(path, source, b), b);
    return 1;
}

// Loads a map without reporting on its blocks, for when only the mission placed in it is to be
// checked. Afterwards the global tables hold the map, as after check_map.
int check_load_map(const char* path)
{
    FolderVisit visit;
    std::string name = folder_enter(path, &visit);
    // Opened only to see that the file is there; block_load is not called for a file that cannot
    // be opened.
    FILE* file = fopen(name.c_str(), "rb");
    int loaded = file && block_load("./", name.c_str());
    if (file)
        fclose(file);
    running = 1;
    folder_leave(&visit);
    if (!loaded)
        report_error(path, "the game cannot load this map");
    return loaded;
}

// ---------------------------------------------------------------------------
// Missions

// How reports name a point: by its line in a source, else by its number, kind and
// place in the file.
static std::string point_name(const CheckSource* source, const MissionFile& raw, int i)
{
    const PointFileRecord& point = raw.points[i];
    // Lines in the table are matched to points by index, so the source's line list has to be in
    // the same order as the points in the file.
    if (source && source->lines && i < (int)source->lines->size())
        return std::string("the ") + mission_point_keyword(point) + " on line " + std::to_string((*source->lines)[i]);
    return "point " + std::to_string(i) + " (" + mission_point_keyword(point) + " at " +
           text_float_format(point.x, UNIT_SCALE) + " " + text_float_format(point.y, UNIT_SCALE) + " " +
           text_float_format(point.z, UNIT_SCALE) + ")";
}

// Reports about one point: where they are filed and what they call the point.
struct PointPlace {
    // With a line table, "where" already holds the line and "what" is just the keyword; without
    // one, "what" carries the number, kind and position. The two pointers are borrowed, so the
    // source and the raw mission must outlive this record.
    std::string where;
    std::string what;
    const CheckSource* source;
    const MissionFile* raw;
    std::string describe(int target) const { return point_name(source, *raw, target); }
};

static PointPlace point_place(const char* path, const CheckSource* source, const MissionFile& raw, int i)
{
    int sourced = source && source->lines;
    return {subject_place(path, source, i),
            sourced ? mission_point_keyword(raw.points[i]) : point_name(source, raw, i), source, &raw};
}

// Finds the point a label refers to. The first carrier wins: if points 3 and 9 both have label 7,
// the answer is 3. Points from POINT_MAX on are left out because the game does not read them.
static int first_carrier(const MissionFile& raw, int label)
{
    for (size_t i = 0; i < raw.points.size() && i < POINT_MAX; i++)
        if (raw.points[i].p3 == label)
            return (int)i;
    return -1;
}

static const char* kinds_wanted(int kinds)
{
    switch (kinds) {
    case TO_PERSON:
        return "a person";
    case TO_TYPE:
        return "a human type";
    case TO_PATH:
        return "a path point";
    case TO_ARTICLE:
        return "an article";
    case TO_ROUTE:
        return "a path or branch point";
    }
    // TO_EVENT has no case of its own and ends here, so a newly added set needs a case or it will
    // be described as an event point.
    return "an event point";
}

// A reference as the game resolved it: it must lead to a point of the kinds wanted;
// none (-1 matching no label) is allowed where optional.
static void check_reference(const PointPlace& place, const MissionFile& raw, const char* role, int raw_value,
                            int kinds, int optional)
{
    // The search uses the label from the raw file even for -1, so a point that carries the label
    // -1 is a real target; only when there is none does -1 mean no reference.
    int target = first_carrier(raw, raw_value);
    if (target < 0) {
        if (raw_value == -1 && optional)
            return;
        if (raw_value == -1)
            report_error(place.where.c_str(), "%s: its %s is none; it needs %s", place.what.c_str(), role,
                         kinds_wanted(kinds));
        else
            report_error(place.where.c_str(), "%s: its %s refers to label %d, which no point carries",
                         place.what.c_str(), role, raw_value);
        return;
    }
    int kind = points[target].kind;
    // The range test comes first because shifting by a negative or too large amount is undefined,
    // and the kind comes from a file that may hold any number.
    if (kind < 0 || kind > 19 || !(kinds >> kind & 1))
        report_error(place.where.c_str(), "%s: its %s leads to %s, not to %s", place.what.c_str(), role,
                     place.describe(target).c_str(), kinds_wanted(kinds));
}

// Checks the numbers of one point by kind, using the raw record, where references are still
// labels. What p1 and p2 mean differs between kinds. It needs no map, so it also runs when
// placement cannot be tested.
static void check_point_numbers(const PointPlace& place, const MissionFile& raw, int i, MissionKind mission)
{
    const PointFileRecord& r = raw.points[i];
    const char* what = place.what.c_str();
    const char* where = place.where.c_str();
    switch (r.kind) {
    case PT_PERSON:
    case PT_PERSON_EMPTY:
        check_reference(place, raw, "human type", r.p1, TO_TYPE, 0);
        check_reference(place, raw, "path", r.p2, TO_ROUTE, 1);
        break;
    case PT_HUMAN_TYPE:
        if (r.p1 < 0 || r.p1 >= HUMAN_TYPE_COUNT)
            report_error(where, "%s: human type %d is not in the table (0-%d)", what, r.p1, HUMAN_TYPE_COUNT - 1);
        break;
    case PT_WEAPON:
    case PT_RANDOM_WEAPON: {
        const int weapons[2] = {r.p1, r.p2};
        // A plain weapon point has one weapon number, in p1; a random one has a second in p2. For
        // the plain kind p2 is left unchecked.
        for (int k = 0; k < (r.kind == PT_RANDOM_WEAPON ? 2 : 1); k++)
            if (weapons[k] < 0 || weapons[k] >= WEAPON_COUNT)
                report_error(where, "%s: weapon %d is not in the table", what, weapons[k]);
            else if (weapons[k] == 0)
                report_warning(where, "%s: places the empty hand, no weapon", what);
        break;
    }
    case PT_ARTICLE:
        if (r.p1 < 0 || r.p1 >= ARTICLE_KIND_COUNT)
            report_error(where, "%s: article kind %d is not in the table", what, r.p1);
        else if (r.p1 == ARTICLE_KIND_ADDON && mission == MK_STANDARD)
            report_error(where, "%s: the extra article exists only in an add-on mission with an extra object", what);
        else if (r.p1 == ARTICLE_KIND_ADDON && mission == MK_ADDON)
            report_warning(where, "%s: the extra article needs the add-on mission's extra object", what);
        break;
    case PT_PATH:
        // The action decides what p2 refers to: a follower must have a person to follow, while any
        // other path point may have no next point and so end the path.
        if (r.p1 == PATH_ACTION_FOLLOW)
            check_reference(place, raw, "leader", r.p2, TO_PERSON, 0);
        else
            check_reference(place, raw, "next point", r.p2, TO_ROUTE, 1);
        if (r.p1 < 0 || r.p1 >= PATH_ACTION_COUNT)
            report_warning(where, "%s: action %d: people walk there and stand", what, r.p1);
        break;
    case PT_BRANCH:
        check_reference(place, raw, "first way", r.p1, TO_ROUTE, 0);
        check_reference(place, raw, "second way", r.p2, TO_ROUTE, 0);
        break;
    case PT_SUCCESS:
    case PT_FAILURE:
        break;
    case PT_WAIT_DEATH:
    case PT_WAIT_ARRIVAL:
    case PT_WAIT_CASE:
    case PT_SIDE_CHANGE:
        check_reference(place, raw, "person", r.p1, TO_PERSON, 0);
        break;
    case PT_RELEASE:
        check_reference(place, raw, "path point", r.p1, TO_PATH, 0);
        break;
    case PT_WAIT_ARTICLE:
        check_reference(place, raw, "article", r.p1, TO_ARTICLE, 0);
        break;
    case PT_WAIT_TIME:
        // Zero and negative waits are reported but allowed, so this is a warning and not an error.
        if (r.p1 <= 0)
            report_warning(where, "%s: waits %d seconds", what, r.p1);
        break;
    case PT_MESSAGE:
        if (r.p1 < 0 || r.p1 >= MESSAGE_LINE_COUNT || !message_lines[r.p1][0])
            report_error(where, "%s: shows message line %d, which the message file does not have", what, r.p1);
        break;
    default:
        report_warning(where, "%s: kind %d means nothing to the game", what, r.kind);
        break;
    }
    // Event kinds in this range share p2 as the link to the next event, and -1 may end the chain.
    // The test compares kind numbers, so it depends on their order in the enum.
    if (r.kind >= PT_WAIT_DEATH && r.kind <= PT_SIDE_CHANGE)
        check_reference(place, raw, "next point", r.p2, TO_EVENT, 1);
}

// The block holding a point, or -1: the game's own query.
static int block_at(float x, float y, float z)
{
    // The query also hands back a face, which the placement tests have no use for.
    int face;
    return block_find_containing(x, y, z, FACE_CACHE_SLOT, &face);
}

// Tells whether a straight line down from the point hits a block. The last argument is the height
// where the line ends, not its length: an article at height 5 passes 5 - 100 = -95, a person
// passes -10 whatever their own height.
static int floor_below(float x, float y, float z, float reach_to)
{
    Vec3 from = {x, y, z}, to = {x, reach_to, z};
    return block_segment_hit(from, to, nullptr) >= 0;
}

// Tests a point against the map in memory, so a map must have been loaded first. It takes the
// loaded record, whose position is in world units, and not the raw one.
static void check_point_place(const PointPlace& place, const PointRecord& p)
{
    const char* what = place.what.c_str();
    const char* where = place.where.c_str();
    int person = p.kind == PT_PERSON || p.kind == PT_PERSON_EMPTY;
    int item = p.kind == PT_WEAPON || p.kind == PT_RANDOM_WEAPON;
    // Path points with the throw or follow action get no placement test; their position is not
    // treated as somewhere a person walks.
    int walked = p.kind == PT_PATH && p.p1 != PATH_ACTION_THROW && p.p1 != PATH_ACTION_FOLLOW;
    if (person || item || walked) {
        // The feet (lifted off the floor they stand on), the middle and the head.
        const float heights[] = {0.1f, 1.0f, 1.9f};
        // A person is tested at all three heights, a path point at the lower two and a weapon only
        // near the floor. For a person at height 0 that means 0.1, 1.0 and 1.9.
        int tested = person ? 3 : walked ? 2 : 1;
        for (int h = 0; h < tested; h++) {
            // The first height found inside a block ends the check, so the search for a floor runs
            // only for points that stand free.
            int b = block_at(p.x, p.y + heights[h], p.z);
            if (b >= 0) {
                report_error(where, "%s: %s inside block %d", what, walked ? "lies" : "stands", b);
                return;
            }
        }
        if (!floor_below(p.x, p.y + 0.1f, p.z, FALL_DEATH_HEIGHT)) {
            if (walked)
                report_warning(where, "%s: lies over the void: no block below it", what);
            else
                report_error(where, "%s: stands over the void: no block below it", what);
        }
    } else if (p.kind == PT_ARTICLE) {
        // An article is tested at its exact position, without a lift. The search for ground below
        // is made only when p2 is non-zero and the article is not already inside a block.
        int b = block_at(p.x, p.y, p.z);
        if (b >= 0)
            report_error(where, "%s: stands inside block %d", what, b);
        else if (p.p2 && !floor_below(p.x, p.y, p.z, p.y - DROP_REACH))
            report_warning(where, "%s: finds nothing within %g below to be set down on", what, DROP_REACH);
    } else if (p.kind == PT_WAIT_ARRIVAL || p.kind == PT_WAIT_CASE) {
        // Lifted a little, so that a place lying exactly on a floor is not taken for one inside
        // the block beneath.
        int b = block_at(p.x, p.y + 0.1f, p.z);
        if (b >= 0)
            report_warning(where, "%s: its place lies inside block %d, where nobody arrives", what, b);
    }
}

// The .msg file as text: the game reads 16 lines of 72 characters.
static void check_message_file(const std::string& path)
{
    std::string text;
    if (!text_read_file(path.c_str(), &text))
        return;
    int line = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Leaves out the CR of a CR LF ending: in "HELLO\r\n" the feed is at 6, so the length is 6
        // - 0 - 1 = 5. The test on the start keeps an empty line from looking at the character
        // before it.
        size_t length = end - start - (end > start && text[end - 1] == '\r');
        // A line feed at the very end of the file does not open another line, because the loop
        // stops once start reaches the size.
        if (++line > MESSAGE_LINE_COUNT) {
            report_warning(path.c_str(), "lines after the %dth are not read", MESSAGE_LINE_COUNT);
            return;
        }
        // A line of exactly the full length matters only if a line end follows it; as the last
        // line of a file without a final line feed it is fine.
        if (length > MESSAGE_LINE_LENGTH)
            report_warning(path.c_str(), "line %d has %d characters; the game shows %d and the rest as the next line",
                           line, (int)length, MESSAGE_LINE_LENGTH);
        else if (length == MESSAGE_LINE_LENGTH && end < text.size())
            report_warning(path.c_str(), "line %d has %d characters; the game reads its line end as an empty next line",
                           line, (int)length);
        start = end + 1;
    }
}

// The people: at most 96 are made and ten textures loaded; one of them is the player.
static void check_people(const char* path, const MissionFile& raw, int catalogue)
{
    int people = 0, articles = 0, players = 0;
    int texture_used[HUMAN_TEXTURE_COUNT] = {};
    int textures = 0;
    for (int i = 0; i < point_count; i++) {
        const PointRecord& p = points[i];
        articles += p.kind == PT_ARTICLE;
        if (p.kind != PT_PERSON && p.kind != PT_PERSON_EMPTY)
            continue;
        people++;
        // The label is taken from the raw record at the same index; label 0 marks the player.
        players += raw.points[i].p3 == 0;
        // In the loaded record p1 is an index into the points, while in the raw one it is a label.
        // A person without a usable human type still counts as a person but adds no texture; the
        // broken reference is reported by check_point_numbers.
        if (!point_valid(p.p1) || points[p.p1].kind != PT_HUMAN_TYPE)
            continue;
        int type = points[p.p1].p1;
        if (type < 0 || type >= HUMAN_TYPE_COUNT)
            continue;
        int texture = human_types[type].texture;
        // The increment after the test makes only the first wearer of a texture count, so 20
        // people in 3 textures give 3, and each picture is tried once.
        if (!texture_used[texture]++) {
            textures++;
            // The texture paths are tried only in a catalogue check, where check_catalogue has
            // made the playable folder the current one.
            if (catalogue && !picture_loads(human_texture_paths[texture]))
                report_error(path, "person texture %s does not load", human_texture_paths[texture]);
        }
    }
    if (people > HUMAN_MAX)
        report_error(path, "has %d people; the game makes %d", people, HUMAN_MAX);
    if (articles > ARTICLE_COUNT)
        report_error(path, "has %d articles; the game places %d", articles, ARTICLE_COUNT);
    if (textures > HUMAN_TEXTURES_LOADED) {
        std::string list;
        for (int t = 0; t < HUMAN_TEXTURE_COUNT; t++)
            if (texture_used[t])
                list += std::string(list.empty() ? "" : ", ") + human_texture_paths[t];
        report_error(path, "its people wear %d different textures; the game loads %d: %s", textures,
                     HUMAN_TEXTURES_LOADED, list.c_str());
    }
    if (players == 0)
        report_error(path, "has no player: no person is named player (label 0)");
    else if (players > 1)
        report_warning(path, "has %d players (label 0); the last of them is the player", players);
}

// Shared by single missions and the catalogue. Returns 0 only when the file cannot be read or
// loaded; reported errors still give 1. Pass with_map only while the mission's map is in the
// global tables, since the placement tests would otherwise measure against another map.
static int check_mission_files(const char* path, const CheckSource* source, int with_map, MissionKind kind,
                               int catalogue)
{
    MissionFile raw;
    if (!point_file_read(path, &raw))
        return 0;
    if (raw.stored_count < 0)
        report_error(path, "its point count is negative");
    if (raw.stored_count > POINT_MAX)
        report_error(path, "holds %d points; the game reads the first %d", raw.stored_count, POINT_MAX);
    if ((int)raw.points.size() < raw.stored_count)
        report_error(path, "holds %d whole points, not the %d its count says", (int)raw.points.size(),
                     raw.stored_count);
    FolderVisit visit;
    std::string name = folder_enter(path, &visit);
    int loaded = load_points("./", name.c_str());
    running = 1;
    folder_leave(&visit);
    if (!loaded) {
        report_error(path, "the game cannot load it (its path may be too long)");
        return 0;
    }
    // The message file is found from the caller's path, so this comes after the return to the
    // starting folder. The raw file and the loaded points share their indices in the loop below.
    check_message_file(file_with_extension(path, ".msg"));
    for (int i = 0; i < point_count; i++) {
        PointPlace place = point_place(path, source, raw, i);
        check_point_numbers(place, raw, i, kind);
        if (with_map)
            check_point_place(place, points[i]);
    }
    check_people(file_place(path, source), raw, catalogue);
    return 1;
}

int check_mission(const char* path, const CheckSource* source, int with_map, MissionKind kind)
{
    return check_mission_files(path, source, with_map, kind, 0);
}

// ---------------------------------------------------------------------------
// The standard catalogue

// The briefing screen draws the text without wrapping, from (230, 180) in the
// 18-pixel font: 44 characters to the right edge, 13 lines above "LEFT CLICK TO
// BEGIN". Anything beyond is cut off.
void check_briefing_text(const char* path, const MissionFile& briefing)
{
    int lines = (int)briefing.text.size();
    // Empty lines at the end show nothing, so they do not count against the limit, though empty
    // lines in the middle do. Fifteen lines with the last two empty count as 13 and fit.
    while (lines > 0 && briefing.text[lines - 1].empty())
        lines--;
    for (int line = 0; line < lines; line++)
        if (briefing.text[line].size() > BRIEFING_SHOWN_WIDTH)
            report_error(path, "briefing text line %d has %d characters; the screen shows %d", line + 1,
                         (int)briefing.text[line].size(), BRIEFING_SHOWN_WIDTH);
    if (lines > BRIEFING_SHOWN_LINES)
        report_error(path, "the briefing text has %d lines; the screen shows %d", lines, BRIEFING_SHOWN_LINES);
}

// A standard briefing: its pictures and sky, relative to the playable folder. The
// game drops the byte before each of the first two line feeds and skips two after
// the sky digit, so those three lines must end with CR LF.
static void check_briefing(const std::string& path)
{
    MissionFile briefing = {};
    std::string bytes;
    if (!briefing_file_read(path.c_str(), &briefing) || !text_read_file(path.c_str(), &bytes)) {
        report_error(path.c_str(), "the briefing is missing");
        return;
    }
    // Start of the line being tested. After the loop it is the offset where the briefing text
    // begins, which the length check at the end relies on.
    size_t end = 0;
    for (int line = 0; line < 3; line++) {
        size_t feed = bytes.find('\n', end);
        // A line feed right at the start of a line has no CR of its own before it; testing that
        // first also keeps the index from going below zero.
        if (feed == std::string::npos || feed == end || bytes[feed - 1] != '\r') {
            report_error(path.c_str(), "its first three lines (two pictures, the sky) must end with CR LF");
            return;
        }
        // One character and its CR put the line feed two places after the start of the line.
        if (line == 2 && feed != end + 2)
            report_error(path.c_str(), "its third line must be one digit, the sky");
        end = feed + 1;
    }
    for (const std::string* picture : {&briefing.picture_1, &briefing.picture_2}) {
        // Only the second picture may be left out; an empty first name is still tried and
        // reported.
        if (picture->empty() && picture == &briefing.picture_2)
            continue;
        std::string file = "./data/briefing/" + *picture + ".bmp";
        if (!picture_loads(file))
            report_error(path.c_str(), "briefing picture %s does not load", file.c_str());
    }
    std::string sky = "./data/sky/sky" + std::to_string(briefing.sky) + ".bmp";
    // Sky numbers of 0 and below are not looked up as pictures.
    if (briefing.sky > 0 && !picture_loads(sky))
        report_error(path.c_str(), "sky %s does not load", sky.c_str());
    check_briefing_text(path.c_str(), briefing);
    // Counts bytes from the end of the third line on, so line ends are part of the number.
    if (bytes.size() - end > BRIEFING_TEXT_MAX)
        report_warning(path.c_str(), "its text has %d characters; the game shows the first %d",
                       (int)(bytes.size() - end), BRIEFING_TEXT_MAX);
}

// Goes through the mission table from inside the playable folder, because the game's paths start
// there, and goes back at the end. A row counts as checked once its map and mission files exist,
// whatever is reported about them; otherwise it counts as missing. If the folder cannot be
// entered, both counts are zero.
CatalogueCheck check_catalogue(const char* playable_folder)
{
    CatalogueCheck result = {0, 0};
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous) || chdir(playable_folder) != 0) {
        report_error(playable_folder, "cannot be entered");
        return result;
    }
    std::vector<std::string> maps_checked;
    for (int row = 0; row < MISSION_TABLE_ROWS; row++) {
        const MissionEntry& entry = mission_table[row];
        std::string folder = entry.folder;
        if (folder.compare(0, 2, "./") == 0)
            folder.erase(0, 2);  // the same file, named in reports as a maker writes it
        std::string map = folder + "temp.bd1";
        std::string mission = folder + entry.base + ".pd1";
        int have_map = file_exists(map), have_mission = file_exists(mission);
        if (!have_map || !have_mission) {
            FILE* stream = report_stream ? report_stream : stderr;
            fprintf(stream, "%s: missing: row %d %s has no %s\n", mission.c_str(), row, entry.short_name,
                    !have_map ? map.c_str() : mission.c_str());
            result.missing++;
            continue;
        }
        int map_loaded;
        // Missions in one folder share its map, so the map is reported on only for the first of
        // them. Later rows still load it again, because a row in between may have put another map
        // in the global tables.
        if (std::find(maps_checked.begin(), maps_checked.end(), folder) == maps_checked.end()) {
            maps_checked.push_back(folder);
            map_loaded = check_map(map.c_str(), nullptr);
        } else {
            map_loaded = block_load(folder.c_str(), "temp.bd1");
            running = 1;
        }
        // A map that failed to load turns off only the placement tests; the mission's numbers,
        // people and briefing are still checked.
        check_mission_files(mission.c_str(), nullptr, map_loaded, MK_STANDARD, 1);
        check_briefing(folder + entry.base + ".txt");
        result.checked++;
    }
    if (chdir(previous) != 0)
        report_error(previous, "cannot return to this folder");
    return result;
}
