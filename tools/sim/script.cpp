#include "tools/sim/script.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "humans/human.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "tools/mission/mission_source.h"
#include "tools/mission/names.h"
#include "tools/mission/source_text.h"
#include "world/block.h"
#include "world/vector.h"

ScriptCommand script_commands[SCRIPT_COMMAND_MAX];
int script_command_count;
int script_cursor;
char script_path[256];

namespace {

enum ScriptOp {
    SO_MOUSE_SPEED, SO_HOLD, SO_RELEASE, SO_PRESS, SO_FACE, SO_AIM, SO_AIM_NONE, SO_LOOK,
    SO_PITCH, SO_HEADING, SO_GO, SO_WAIT, SO_AT, SO_WAIT_NEAR, SO_WAIT_DEAD, SO_WAIT_GONE,
    SO_FIRE, SO_ATTACK, SO_FIGHT, SO_ENGAGE, SO_NOTE, SO_WHERE, SO_ENEMIES, SO_TRACE, SO_WAIT_READY
};

enum ScriptZone { SZ_BODY, SZ_HEAD, SZ_LEGS, SZ_COUNT };

// Where a shot at a person's zone goes, above the feet, and how wide the zone is.
const struct {
    const char* name;
    float height, radius;
} zones[SZ_COUNT] = {{"body", 1.4f, 0.24f}, {"head", 1.9f, 0.15f}, {"legs", 0.6f, 0.26f}};

// The settings' keys by the names scripts give them, and the key each is bound to
// while a script plays (the settings tool's defaults).
const struct {
    const char* name;
    uint8_t Config::*binding;
    const char* key;
} actions[] = {
    {"look_up", &Config::key_look_up, "UP"},          {"look_down", &Config::key_look_down, "DOWN"},
    {"turn_left", &Config::key_turn_left, "LEFT"},    {"turn_right", &Config::key_turn_right, "RIGHT"},
    {"forward", &Config::key_forward, "W"},           {"back", &Config::key_back, "S"},
    {"strafe_left", &Config::key_strafe_left, "A"},   {"strafe_right", &Config::key_strafe_right, "D"},
    {"walk", &Config::key_walk, "SHIFT"},             {"jump", &Config::key_jump, "SPACE"},
    {"reload", &Config::key_reload, "R"},             {"drop", &Config::key_drop, "G"},
    {"zoom", &Config::key_zoom, "MOUSE_RIGHT"},       {"fire_mode", &Config::key_fire_mode, "X"},
    {"switch", &Config::key_switch, "Q"},             {"weapon_1", &Config::key_weapon_1, "1"},
    {"weapon_2", &Config::key_weapon_2, "2"},         {"fire", &Config::key_fire, "MOUSE_LEFT"},
};
const int ACTION_COUNT = (int)(sizeof actions / sizeof actions[0]);
// Bits of the actions above by their place in the table.
const unsigned FORWARD = 1u << 4, WALK = 1u << 8, RELOAD = 1u << 10, ZOOM = 1u << 12, SWITCH = 1u << 14,
               FIRE = 1u << 17;

const float DEGREE = 0.017453292f;
const float EYE_HEIGHT = 1.9f;
const float ARRIVAL_RADIUS = 0.5f;
const float GO_TURN_LIMIT = 0.7853982f;   // a go runs only when turned within 45 degrees
const float GO_WALK_DISTANCE = 1.0f;    // and walks the last unit
const float NEAR_RADIUS = 2.5f;         // the events' own arrival distance
const float SPREAD_STEP = 0.0026179934f;  // a point of spread, radians
const int STUCK_FRAMES = 60;            // a go that moved less than a unit in this long
const float SIGHT_RANGE = 40;           // how far a fight looks for enemies unless told
const float REACH_SHARE = 4;            // weapon_reach: the body over the least spread
const int GIVE_UP_FRAMES = 300;         // a fight that has not hurt its enemy in this long
                                        // turns to another one

// The named points of the source, and the kinds of its points for the check
// against the mission loaded.
std::vector<std::string> point_names;
std::vector<int> point_kinds;
std::string source_path;

// The driver: keys held by hold, keys of this frame, last frame's keys.
unsigned held_keys, frame_keys, last_keys;
int command_frames;                 // frames the running command has waited
int run_frame;                      // the run's frame being played
int trace_every;                    // trace: frames between notes of the player's place, 0 off
int trace_line;
float go_from_x, go_from_z;         // where a go stood STUCK_FRAMES ago
int stuck_reported;

// The aim: a yaw from a heading or a target, a pitch from an angle, a height over
// the target's place, or the target's own aim point.
enum { YAW_FREE, YAW_HEADING, YAW_TARGET };
enum { PITCH_FREE, PITCH_ANGLE, PITCH_HEIGHT, PITCH_TARGET };
int yaw_mode, pitch_mode;
float yaw_heading, pitch_value;
ScriptTarget aim_target;
int aim_zone;
int attack_fires;                   // an attack or a fight wants the trigger this frame
ScriptTarget attack_target;
int attack_zone;
int fight_person;                   // the enemy a fight is on, -1 none
int fight_frames;                   // frames on that enemy since its hit points last fell
int fight_hp;                       // its hit points then
uint8_t given_up[HUMAN_MAX];        // enemies the running command no longer fights
float engage_range;                 // engage: goes and waits stop to fight within it; 0 off
int engage_spares_robots;           // and leave robots alone
int engage_zone;                    // and aim at this zone

void report_line(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_line(int line, const char* format, ...)
{
    va_list list;
    va_start(list, format);
    fprintf(stderr, "%s:%d: ", script_path, line);
    vfprintf(stderr, format, list);
    fputc('\n', stderr);
    va_end(list);
}

// ---------------------------------------------------------------------------
// Reading

struct Reader {
    const std::vector<Token>* tokens;
    size_t at;
    int line;
    int ok;

    int more() const { return at < tokens->size(); }
    const std::string& word() const { return (*tokens)[at].text; }
};

// The first fault of a line is reported; the line is then refused.
void fail(Reader& r, const char* format, ...) __attribute__((format(printf, 2, 3)));
void fail(Reader& r, const char* format, ...)
{
    if (!r.ok)
        return;
    r.ok = 0;
    char text[512];
    va_list list;
    va_start(list, format);
    vsnprintf(text, sizeof text, format, list);
    va_end(list);
    report_line(r.line, "%s", text);
}

int finite_number(const std::string& text, float* out)
{
    return text_float(text, 1.0, out) && isfinite(*out);
}

float read_number(Reader& r, const char* what)
{
    float value = 0;
    if (!r.more() || !finite_number(r.word(), &value))
        fail(r, "wants %s", what);
    else
        r.at++;
    return value;
}

int read_count(Reader& r, const char* what)
{
    long value = 0;
    if (!r.more() || !text_int(r.word(), 0, 10000000, &value))
        fail(r, "wants %s, a whole number of frames", what);
    else
        r.at++;
    return (int)value;
}

int point_named(const std::string& name)
{
    for (size_t i = 0; i < point_names.size(); i++)
        if (point_names[i] == name)
            return (int)i;
    return -1;
}

int is_person_kind(int kind)
{
    return kind == PT_PERSON || kind == PT_PERSON_EMPTY;
}

// A place X Y Z or a point's name; a wanted kind of point: 0 any, 1 a person, 2 an
// article, 3 a person or an article.
const char* const kind_wanted[] = {"point", "person", "article", "person or article"};

ScriptTarget read_target(Reader& r, int wanted)
{
    ScriptTarget target = {-1, -1, 0, 0, 0};
    if (!r.more()) {
        fail(r, "wants a place X Y Z or a point's name");
        return target;
    }
    float x;
    if (finite_number(r.word(), &x)) {
        if (wanted) {
            fail(r, "wants the name of a %s", kind_wanted[wanted]);
            return target;
        }
        target.x = read_number(r, "a place X Y Z");
        target.y = read_number(r, "a place X Y Z");
        target.z = read_number(r, "a place X Y Z");
        return target;
    }
    if (source_path.empty()) {
        fail(r, "names the point '%s', but no source line came before to say what it is", r.word().c_str());
        return target;
    }
    int point = point_named(r.word());
    if (point < 0) {
        fail(r, "the source has no point named '%s'", r.word().c_str());
        return target;
    }
    int kind = point_kinds[point];
    int person = is_person_kind(kind), article = kind == PT_ARTICLE;
    if ((wanted == 1 && !person) || (wanted == 2 && !article) || (wanted == 3 && !person && !article)) {
        fail(r, "'%s' is not a %s", r.word().c_str(), kind_wanted[wanted]);
        return target;
    }
    target.point = point;
    r.at++;
    return target;
}

int read_zone(Reader& r)
{
    for (int zone = 0; zone < SZ_COUNT; zone++) {
        if (r.more() && r.word() == zones[zone].name) {
            r.at++;
            return zone;
        }
    }
    return SZ_BODY;
}

unsigned read_actions(Reader& r, int allow_all)
{
    unsigned bits = 0;
    if (!r.more())
        fail(r, "wants the names of keys (forward, fire, reload ...)");
    for (; r.more() && r.ok; r.at++) {
        if (allow_all && r.word() == "all") {
            bits = ~0u;
            continue;
        }
        int found = -1;
        for (int i = 0; i < ACTION_COUNT; i++)
            if (r.word() == actions[i].name)
                found = i;
        if (found < 0)
            fail(r, "'%s' is no key of the settings (forward, back, strafe_left, fire, reload, zoom ...)",
                   r.word().c_str());
        else
            bits |= 1u << found;
    }
    return bits;
}

// "within R" after a target, or the default radius.
float read_within(Reader& r, float radius)
{
    if (r.more() && r.word() == "within") {
        r.at++;
        radius = read_number(r, "a radius after within");
        if (r.ok && radius <= 0)
            fail(r, "wants a radius above 0");
    }
    return radius;
}

// "no_robots" at the end of a fight or an engage: robots are left alone.
int read_no_robots(Reader& r)
{
    if (r.more() && r.word() == "no_robots") {
        r.at++;
        return 1;
    }
    return 0;
}

// The source line: the mission's points are compiled for their names and kinds.
void read_source(Reader& r)
{
    if (!r.more()) {
        fail(r, "wants the mission source's file");
        return;
    }
    if (!source_path.empty()) {
        fail(r, "names a second source; a script plays one mission");
        return;
    }
    std::string file = r.word();
    r.at++;
    std::string folder = script_path;
    size_t slash = folder.rfind('/');
    source_path = file[0] == '/' || slash == std::string::npos ? file : folder.substr(0, slash + 1) + file;
    std::string text;
    if (!text_read_file(source_path.c_str(), &text)) {
        fail(r, "cannot read the source %s", source_path.c_str());
        return;
    }
    MissionSource mission;
    if (!mission_source_compile(source_path.c_str(), text, &mission)) {
        fail(r, "its source %s has errors", source_path.c_str());
        return;
    }
    point_names = mission.point_names;
    for (const PointFileRecord& point : mission.file.points)
        point_kinds.push_back(point.kind);
}

// One command from its words: 1 when the line is one to run, 0 for the source line
// and after a report.
int read_command(Reader& r, ScriptCommand* command)
{
    const std::string op = r.word();
    r.at++;
    command->frames = -1;
    command->target = {-1, -1, 0, 0, 0};
    if (op == "source") {
        read_source(r);
        return 0;  // read, but nothing to run
    }
    if (op == "mouse_speed") {
        command->op = SO_MOUSE_SPEED;
        command->frames = read_count(r, "the mouse setting");
        if (r.ok && (command->frames < 1 || command->frames > 255))
            fail(r, "wants a mouse setting of 1 to 255");
    } else if (op == "hold" || op == "release" || op == "press") {
        command->op = op == "hold" ? SO_HOLD : op == "release" ? SO_RELEASE : SO_PRESS;
        command->actions = read_actions(r, op == "release");
    } else if (op == "face" || op == "go" || op == "wait_near") {
        command->op = op == "face" ? SO_FACE : op == "go" ? SO_GO : SO_WAIT_NEAR;
        command->target = read_target(r, 0);
        if (op != "face")
            command->value = read_within(r, op == "go" ? ARRIVAL_RADIUS : NEAR_RADIUS);
    } else if (op == "aim") {
        command->op = SO_AIM;
        if (r.more() && r.word() == "none") {
            command->op = SO_AIM_NONE;
            r.at++;
        } else {
            command->target = read_target(r, 0);
            command->zone = read_zone(r);
        }
    } else if (op == "look" || op == "pitch" || op == "heading") {
        command->op = op == "look" ? SO_LOOK : op == "pitch" ? SO_PITCH : SO_HEADING;
        command->value = read_number(r, op == "look" ? "a height" : "degrees");
    } else if (op == "wait" || op == "at" || op == "fire") {
        command->op = op == "wait" ? SO_WAIT : op == "at" ? SO_AT : SO_FIRE;
        command->frames = read_count(r, op == "at" ? "the frame" : "how many frames");
    } else if (op == "wait_ready") {
        command->op = SO_WAIT_READY;
    } else if (op == "wait_dead" || op == "wait_gone") {
        command->op = op == "wait_dead" ? SO_WAIT_DEAD : SO_WAIT_GONE;
        command->target = read_target(r, op == "wait_dead" ? 1 : 2);
    } else if (op == "attack") {
        command->op = SO_ATTACK;
        command->target = read_target(r, 3);
        command->zone = read_zone(r);
        if (r.more() && r.word() == "for") {
            r.at++;
            command->frames = read_count(r, "how many frames after for");
        }
    } else if (op == "fight") {
        command->op = SO_FIGHT;
        command->value = read_within(r, SIGHT_RANGE);
        if (r.more() && r.word() == "for") {
            r.at++;
            command->frames = read_count(r, "how many frames after for");
        }
        command->spare_robots = read_no_robots(r);
        command->zone = read_zone(r);
    } else if (op == "engage") {
        command->op = SO_ENGAGE;
        if (r.more() && r.word() == "off") {
            r.at++;
        } else {
            command->value = read_number(r, "a range, or off");
            if (r.ok && command->value <= 0)
                fail(r, "wants a range above 0, or off");
            command->spare_robots = read_no_robots(r);
            command->zone = read_zone(r);
        }
    } else if (op == "enemies") {
        command->op = SO_ENEMIES;
    } else if (op == "where") {
        command->op = SO_WHERE;
        command->target = read_target(r, 0);
    } else if (op == "trace") {
        command->op = SO_TRACE;
        command->frames = read_count(r, "the frames between notes (0: no more)");
    } else if (op == "note") {
        command->op = SO_NOTE;
        std::string text;
        for (; r.more(); r.at++)
            text += (text.empty() ? "" : " ") + r.word();
        snprintf(command->text, sizeof command->text, "%s", text.c_str());
    } else {
        fail(r, "'%s' is not a command (hold, release, press, face, aim, go, wait, attack ...)", op.c_str());
    }
    if (r.ok && r.more())
        fail(r, "has more words than the command takes, from '%s' on", r.word().c_str());
    return r.ok;
}

// ---------------------------------------------------------------------------
// Playing

const Human& player(void)
{
    return humans[player_index];
}

float apart(const Human& a, const Human& b)
{
    return vec3_length(vec3_sub({a.x, a.y, a.z}, {b.x, b.y, b.z}));
}

// A person's slot or an article's slot behind a point, or -1.
int target_slot(const ScriptTarget& target)
{
    if (target.person >= 0)
        return humans[target.person].state != HS_FREE ? target.person : -1;
    if (target.point < 0 || target.point >= point_count)
        return -1;
    int slot = points[target.point].p3;
    if (is_person_kind(points[target.point].kind))
        return slot >= 0 && slot < HUMAN_MAX && humans[slot].state != HS_FREE ? slot : -1;
    if (points[target.point].kind == PT_ARTICLE)
        return slot >= 0 && slot < ARTICLE_COUNT && articles[slot].hp != 0 ? slot : -1;
    return -1;
}

// The target's place now: a person's feet, an article's middle, a point's place.
Vec3 target_place(const ScriptTarget& target)
{
    int slot = target_slot(target);
    if (target.person >= 0)
        return slot >= 0 ? Vec3{humans[slot].x, humans[slot].y, humans[slot].z} : Vec3{target.x, target.y, target.z};
    if (target.point < 0)
        return {target.x, target.y, target.z};
    const PointRecord& point = points[target.point];
    if (slot >= 0 && is_person_kind(point.kind))
        return {humans[slot].x, humans[slot].y, humans[slot].z};
    if (slot >= 0)
        return {articles[slot].x, articles[slot].y, articles[slot].z};
    return {point.x, point.y, point.z};
}

int target_is_person(const ScriptTarget& target)
{
    return target.person >= 0 || (target.point >= 0 && is_person_kind(points[target.point].kind));
}

// Where a shot at the target goes, and the radius it may miss by.
Vec3 target_aim_point(const ScriptTarget& target, int zone, float* radius)
{
    Vec3 place = target_place(target);
    *radius = 0.2f;
    if (target_is_person(target)) {
        place.y += zones[zone].height;
        *radius = zones[zone].radius;
    } else if (target.point >= 0) {
        int slot = target_slot(target);
        if (slot >= 0 && articles[slot].kind >= 0 && articles[slot].kind < ARTICLE_KIND_COUNT)
            *radius = article_kinds[articles[slot].kind].size * 0.013f;
    }
    return place;
}

// Whether an attack's target is done with: a person no longer alive, an article
// no longer standing.
int target_finished(const ScriptTarget& target)
{
    int slot = target_slot(target);
    if (slot < 0)
        return 1;
    if (target_is_person(target))
        return !human_alive(humans[slot]);
    return articles[slot].hp <= 0;
}

float plan_distance(const Vec3& a, const Human& human)
{
    float dx = a.x - human.x, dz = a.z - human.z;
    return sqrtf(dx * dx + dz * dz);
}

float heading_to(const Vec3& place, const Human& human)
{
    return atan2_safe(place.x - human.x, place.z - human.z);
}

float wrapped(float angle)
{
    return remainderf(angle, 2 * 3.14159265f);
}

// The mouse movement that turns the player by the angles, whole pixels within the
// 127 a frame that player control reads; the angles left over go back.
void mouse_for(float yaw_turn, float pitch_turn, int* dx, int* dy, float* yaw_left, float* pitch_left)
{
    float per_pixel = mouse_sensitivity * DEGREE;
    if (per_pixel <= 0) {
        *dx = *dy = 0;
        *yaw_left = yaw_turn, *pitch_left = pitch_turn;
        return;
    }
    float x = roundf(yaw_turn / per_pixel), y = roundf(pitch_turn / per_pixel);
    *dx = (int)fmaxf(-127, fminf(127, x));
    *dy = (int)fmaxf(-127, fminf(127, y));
    *yaw_left = yaw_turn - *dx * per_pixel;
    *pitch_left = pitch_turn - *dy * per_pixel;
}

// Sets the cursor for the frame so that player control turns the person toward the
// aim; returns how far the aim stays off after the turn, radians.
float drive_mouse(void)
{
    const Human& human = player();
    float yaw_turn = 0, pitch_turn = 0;
    Vec3 place = target_place(aim_target);
    if (yaw_mode == YAW_HEADING)
        yaw_turn = wrapped(yaw_heading - human.yaw);
    else if (yaw_mode == YAW_TARGET)
        yaw_turn = wrapped(heading_to(place, human) - human.yaw);
    float wanted_pitch = human.pitch;
    if (pitch_mode == PITCH_ANGLE) {
        wanted_pitch = pitch_value;
    } else if (pitch_mode == PITCH_HEIGHT || pitch_mode == PITCH_TARGET) {
        float radius;
        float height = pitch_mode == PITCH_HEIGHT ? pitch_value : target_aim_point(aim_target, aim_zone, &radius).y;
        wanted_pitch = atan2_safe(height - (human.y + EYE_HEIGHT), plan_distance(place, human));
    }
    pitch_turn = wanted_pitch - human.pitch;
    int dx, dy;
    float yaw_left, pitch_left;
    mouse_for(yaw_turn, pitch_turn, &dx, &dy, &yaw_left, &pitch_left);
    // Player control reads the cursor's distance from the middle: right turns right,
    // up looks up.
    headless_set_cursor(SCREEN_WIDTH / 2 + dx, SCREEN_HEIGHT / 2 - dy);
    return sqrtf(yaw_left * yaw_left + pitch_left * pitch_left);
}

Vec3 player_eye(void)
{
    const Human& human = player();
    return {human.x, human.y + EYE_HEIGHT, human.z};
}

// Whether a human would pull now: the target in clear sight, the aim on it after
// this frame's turn, and the spread no wider than the target or near its least.
int attack_may_fire(float aim_error)
{
    const Human& human = player();
    const WeaponSpec& spec = weapon_spec(human.weapon[human.slot & 1]);
    float radius;
    Vec3 aim = target_aim_point(attack_target, attack_zone, &radius);
    Vec3 eye = player_eye();
    float distance = vec3_length(vec3_sub(aim, eye));
    float size = atan2_safe(radius, distance);
    // The shot waits for the recoil to settle unless the target is wider than the
    // whole spread; the spread of running or of low health stays either way.
    float spread = (human.spread + human.move_spread) * SPREAD_STEP;
    int settled = human.spread <= spec.spread_min + 2;
    return aim_error < size * 0.5f && (spread <= size || settled) && !block_segment_blocked(eye, aim);
}

// The trigger for the frame: held for automatic weapons, a fresh pull when the
// weapon is ready for those that fire once a press (and a zombie's fist).
void pull_trigger(void)
{
    const Human& human = player();
    int one_per_press = weapon_spec(human.weapon[human.slot & 1]).semi_auto == 1 || human_class(human) == HC_ZOMBIE;
    if (!one_per_press || (!(last_keys & FIRE) && human.shot_delay <= 1))
        frame_keys |= FIRE;
}

void press_once(unsigned bits)
{
    frame_keys |= bits & ~last_keys;
}

// "frame F: player at X Y Z, heading D, hp H, WEAPON MAG+RESERVE (other hand WEAPON)":
// what a note and a trace show.
void report_player(int line, const char* text)
{
    const Human& human = player();
    const int slot = human.slot & 1;
    const char* weapon = weapon_source_name(human.weapon[slot]);
    const char* other = weapon_source_name(human.weapon[1 - slot]);
    report_line(line, "frame %d: player at %.2f %.2f %.2f, heading %.0f, hp %d, %s %d+%d (other hand %s): %s",
                run_frame, human.x, human.y, human.z, wrapped(human.yaw) / DEGREE, human.hp, weapon ? weapon : "?",
                human.mag[slot], human.reserve[slot], other ? other : "?", text);
}

void note(const ScriptCommand& command, const char* text)
{
    report_player(command.line, text);
}

// A go notes once when the player has moved less than a unit in STUCK_FRAMES.
void watch_go(const ScriptCommand& command)
{
    const Human& human = player();
    if (command_frames % STUCK_FRAMES == 0) {
        float dx = human.x - go_from_x, dz = human.z - go_from_z;
        if (command_frames > 0 && dx * dx + dz * dz < 1 && !stuck_reported) {
            note(command, "stuck on the way");
            stuck_reported = 1;
        }
        go_from_x = human.x;
        go_from_z = human.z;
    }
}

void aim_at(const ScriptTarget& target, int zone)
{
    yaw_mode = YAW_TARGET;
    pitch_mode = PITCH_TARGET;
    aim_target = target;
    aim_zone = zone;
}

// An attack's frame: the aim on the target, a reload when the magazine is empty,
// the trigger when attack_may_fire allows. 1 when nothing is left to shoot with.
int engage(const ScriptCommand& command, const ScriptTarget& target, int zone)
{
    const Human& human = player();
    aim_at(target, zone);
    const int slot = human.slot & 1;
    if (human.state == HS_ACTIVE && human.mag[slot] == 0) {
        if (human.reserve[slot] > 0) {
            press_once(RELOAD);
            return 0;
        }
        // An empty weapon is changed for the other one while that has rounds.
        const int other = 1 - slot;
        if (weapon_spec(human.weapon[other]).mag_size > 0 && human.mag[other] + human.reserve[other] > 0) {
            press_once(SWITCH);
            return 0;
        }
        note(command, "out of rounds");
        return 1;
    }
    // A sniper rifle is fired through its scope, taken up again after every reload.
    if (human.state == HS_ACTIVE && weapon_spec(human.weapon[slot]).scope == SCOPE_SNIPER && !zoom_on) {
        press_once(ZOOM);
        return 0;
    }
    attack_target = target;
    attack_zone = zone;
    attack_fires = human.state == HS_ACTIVE;
    return 0;
}

int in_clear_sight(const Human& other)
{
    return !block_segment_blocked(player_eye(), {other.x, other.y + zones[SZ_BODY].height, other.z});
}

// How far the weapon in hand is worth firing at a person: the body is at least a
// quarter of the least spread there (a shotgun about 15, a pistol 30, a rifle 70).
float weapon_reach(const Human& human)
{
    const WeaponSpec& spec = weapon_spec(human.weapon[human.slot & 1]);
    return zones[SZ_BODY].radius * REACH_SHARE / tanf((spec.spread_min + 2) * SPREAD_STEP);
}

// The enemy a fight shoots at: the one it is on while it stays alive and in sight
// and the fight gets somewhere, else the nearest living person of another side in
// clear sight within range and the weapon's reach.
int enemy_in_sight(float range, int spare_robots)
{
    const Human& human = player();
    range = fminf(range, weapon_reach(human));
    if (fight_person >= 0 && human_alive(humans[fight_person]) && in_clear_sight(humans[fight_person]) &&
        !(spare_robots && human_class(humans[fight_person]) == HC_ROBOT) &&
        apart(humans[fight_person], human) < range) {
        const Human& enemy = humans[fight_person];
        if (enemy.hp < fight_hp)
            fight_frames = 0;
        fight_hp = enemy.hp;
        if (++fight_frames <= GIVE_UP_FRAMES)
            return fight_person;
        given_up[fight_person] = 1;
    }
    fight_person = -1;
    int nearest = -1;
    float nearest_distance = range;
    for (int i = 0; i < HUMAN_MAX; i++) {
        const Human& other = humans[i];
        if (i == player_index || !human_alive(other) || other.side == human.side || given_up[i] ||
            (spare_robots && human_class(other) == HC_ROBOT))
            continue;
        float distance = apart(other, human);
        if (distance < nearest_distance && in_clear_sight(other)) {
            nearest = i;
            nearest_distance = distance;
        }
    }
    if (nearest >= 0) {
        fight_person = nearest;
        fight_frames = 0;
        fight_hp = humans[nearest].hp;
    }
    return nearest;
}

// Runs one command in this frame: 1 when it is done (the next one runs in the same
// frame), 0 when it waits for a later frame.
int run_command(const ScriptCommand& command, int frame)
{
    const Human& human = player();
    switch (command.op) {
    case SO_MOUSE_SPEED:
        config.mouse_speed = (uint8_t)command.frames;
        return 1;
    case SO_HOLD:
        held_keys |= command.actions;
        return 1;
    case SO_RELEASE:
        held_keys &= ~command.actions;
        return 1;
    case SO_PRESS:
        // Down in the first frame, up in the second, so that a press follows it.
        if (command_frames == 0)
            press_once(command.actions);
        return command_frames++ == 2;
    case SO_FACE:
        yaw_mode = YAW_TARGET;
        aim_target = command.target;
        return 1;
    case SO_AIM:
        aim_at(command.target, command.zone);
        return 1;
    case SO_AIM_NONE:
        yaw_mode = YAW_FREE;
        pitch_mode = PITCH_FREE;
        return 1;
    case SO_LOOK:
        pitch_mode = PITCH_HEIGHT;
        pitch_value = command.value;
        return 1;
    case SO_PITCH:
        pitch_mode = PITCH_ANGLE;
        pitch_value = command.value * DEGREE;
        return 1;
    case SO_HEADING:
        yaw_mode = YAW_HEADING;
        yaw_heading = command.value * DEGREE;
        return 1;
    case SO_GO: {
        const Vec3 place = target_place(command.target);
        const float distance = plan_distance(place, human);
        if (distance < command.value) {
            held_keys &= ~FORWARD;
            return 1;
        }
        yaw_mode = YAW_TARGET;
        aim_target = command.target;
        // Turned well away from the place, the player turns on the spot first; close
        // to it, walks, so as not to circle round it.
        if (fabsf(wrapped(heading_to(place, human) - human.yaw)) < GO_TURN_LIMIT)
            frame_keys |= FORWARD | (distance < GO_WALK_DISTANCE ? WALK : 0);
        watch_go(command);
        command_frames++;
        return 0;
    }
    case SO_WAIT:
        return command_frames++ >= command.frames;
    case SO_AT:
        return frame >= command.frames;
    case SO_WAIT_NEAR:
        // Measured in the air, as the events measure it: a floor apart is not near.
        return vec3_length(vec3_sub(target_place(command.target), {human.x, human.y, human.z})) < command.value;
    case SO_WAIT_READY:
        return human.state == HS_ACTIVE;
    case SO_WAIT_DEAD:
    case SO_WAIT_GONE:
        return target_finished(command.target);
    case SO_FIRE:
        if (command_frames++ >= command.frames)
            return 1;
        pull_trigger();
        return 0;
    case SO_ATTACK:
        if (target_finished(command.target) || (command.frames >= 0 && command_frames >= command.frames))
            return 1;
        command_frames++;
        return engage(command, command.target, command.zone);
    case SO_FIGHT: {
        if (command.frames >= 0 && command_frames >= command.frames)
            return 1;
        command_frames++;
        int enemy = enemy_in_sight(command.value, command.spare_robots);
        if (enemy < 0) {
            // Between fights a human fills the magazine up.
            const int slot = human.slot & 1;
            const WeaponSpec& spec = weapon_spec(human.weapon[slot]);
            if (human.state == HS_ACTIVE && human.reserve[slot] > 0 && human.mag[slot] * 3 < spec.mag_size) {
                press_once(RELOAD);
                return 0;  // the reload starts in this frame: the next command sees it
            }
            return command.frames < 0;
        }
        ScriptTarget target = {-1, enemy, 0, 0, 0};
        return engage(command, target, command.zone);
    }
    case SO_NOTE:
        note(command, command.text);
        return 1;
    case SO_ENGAGE:
        engage_range = command.value;
        engage_spares_robots = command.spare_robots;
        engage_zone = command.zone;
        return 1;
    case SO_WHERE: {
        const Vec3 place = target_place(command.target);
        const int slot = target_slot(command.target);
        char text[SCRIPT_TEXT_SIZE];
        snprintf(text, sizeof text, "the target is at %.2f %.2f %.2f%s", place.x, place.y, place.z,
                 target_is_person(command.target) && slot >= 0 && !human_alive(humans[slot]) ? ", dead" : "");
        note(command, text);
        return 1;
    }
    case SO_ENEMIES:
        for (int i = 0; i < HUMAN_MAX; i++) {
            const Human& other = humans[i];
            if (i == player_index || !human_alive(other) || other.side == human.side)
                continue;
            char text[SCRIPT_TEXT_SIZE];
            const char* type = other.type >= 0 && other.type < HUMAN_TYPE_COUNT ? human_type_names[other.type] : "?";
            snprintf(text, sizeof text, "enemy %d (%s) at %.2f %.2f %.2f, hp %d", i, type, other.x, other.y,
                     other.z, other.hp);
            note(command, text);
        }
        return 1;
    case SO_TRACE:
        trace_every = command.frames;
        trace_line = command.line;
        return 1;
    }
    return 1;
}

// With engage on, a command that goes or waits gives way to a fight while an enemy
// is in sight: 1 when the frame went to the fight. Time waited still counts.
int engage_on_sight(const ScriptCommand& command)
{
    const int op = command.op;
    if (engage_range <= 0 || !(op == SO_GO || op == SO_WAIT || op == SO_AT || op == SO_WAIT_NEAR ||
                               op == SO_WAIT_DEAD || op == SO_WAIT_GONE))
        return 0;
    const Human& human = player();
    int rounds = 0;
    for (int slot = 0; slot < 2; slot++)
        rounds += weapon_spec(human.weapon[slot]).mag_size > 0 ? human.mag[slot] + human.reserve[slot] : 0;
    int enemy = rounds ? enemy_in_sight(engage_range, engage_spares_robots) : -1;
    if (enemy < 0)
        return 0;
    if (op == SO_WAIT)
        command_frames++;
    engage(command, ScriptTarget{-1, enemy, 0, 0, 0}, engage_zone);
    return 1;
}

}  // namespace

int script_load(const char* path)
{
    snprintf(script_path, sizeof script_path, "%s", path);
    script_command_count = 0;
    script_cursor = 0;
    source_path.clear();
    point_names.clear();
    point_kinds.clear();
    std::string text;
    if (!text_read_file(path, &text)) {
        fprintf(stderr, "%s: cannot be read\n", path);
        return 0;
    }
    int ok = 1;
    std::vector<Token> tokens;
    size_t start = 0;
    std::string content;
    for (int line = 1; text_next_line(text, &start, &content); line++) {
        if (!content.empty() && content.back() == '\r')
            content.pop_back();
        std::string error;
        if (!text_split(content, &tokens, &error)) {
            report_line(line, "%s", error.c_str());
            ok = 0;
            continue;
        }
        if (tokens.empty())
            continue;
        if (script_command_count == SCRIPT_COMMAND_MAX) {
            report_line(line, "is past the %d commands a script holds", SCRIPT_COMMAND_MAX);
            return 0;
        }
        Reader reader = {&tokens, 0, line, 1};
        ScriptCommand& command = script_commands[script_command_count];
        command = ScriptCommand{};
        command.line = line;
        if (read_command(reader, &command))
            script_command_count++;
        ok &= reader.ok;
    }
    return ok;
}

int script_start(void)
{
    for (const auto& action : actions)
        config.*action.binding = (uint8_t)config_key_index(action.key);
    if (!config.mouse_speed)
        config.mouse_speed = SCRIPT_DEFAULT_MOUSE_SPEED;
    mouse_sensitivity = config.mouse_speed * 0.01f;
    held_keys = frame_keys = last_keys = 0;
    command_frames = 0;
    stuck_reported = 0;
    fight_person = -1;
    memset(given_up, 0, sizeof given_up);
    engage_range = 0;
    trace_every = 0;
    yaw_mode = YAW_FREE;
    pitch_mode = PITCH_FREE;
    if (player_index < 0 || player_index >= HUMAN_MAX || humans[player_index].state == HS_FREE) {
        fprintf(stderr, "%s: the mission has no player for the script to drive\n", script_path);
        return 0;
    }
    if (source_path.empty())
        return 1;
    int same = (int)point_kinds.size() == point_count;
    for (int i = 0; same && i < point_count; i++)
        same = point_kinds[i] == points[i].kind;
    if (!same)
        fprintf(stderr, "%s: its source %s is not the mission played (%d points there, %d in the point file)\n",
                script_path, source_path.c_str(), (int)point_kinds.size(), point_count);
    return same;
}

void script_step(int frame)
{
    run_frame = frame;
    frame_keys = 0;
    attack_fires = 0;
    const int alive = human_alive(player());
    while (alive && script_cursor < script_command_count) {
        if (engage_on_sight(script_commands[script_cursor]))
            break;
        if (!run_command(script_commands[script_cursor], frame))
            break;
        script_cursor++;
        command_frames = 0;
        stuck_reported = 0;
        memset(given_up, 0, sizeof given_up);
    }
    if (script_cursor == script_command_count)
        held_keys = 0;  // the script is over: the player lets go of everything
    if (trace_every > 0 && frame % trace_every == 0)
        report_player(script_cursor < script_command_count ? script_commands[script_cursor].line : trace_line,
                      "trace");
    float aim_error = drive_mouse();
    if (attack_fires && attack_may_fire(aim_error))
        pull_trigger();
    unsigned down = held_keys | frame_keys;
    for (int i = 0; i < ACTION_COUNT; i++)
        headless_set_key(config_key_code(config.*actions[i].binding), (down >> i) & 1);
    last_keys = down;
}

int script_line(void)
{
    return script_cursor < script_command_count ? script_commands[script_cursor].line : 0;
}
