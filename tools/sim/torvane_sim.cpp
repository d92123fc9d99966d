// torvane-sim: plays a mission of a playable folder without a window, frame by frame
// as the play state does, and prints one JSON object with its outcome.
//
//   torvane-sim --data DIR (--mission N | --addon FILE.mif) [--frames K] [--seed S]
//               [--autoplay | --script FILE]
//
// The run starts as a click on the mission's row would: its briefing is read, then
// the mission starts. It ends after K frames or when the result screen would come.
// A script (tools/sim/script.h) plays the player's person through the keys and the
// mouse, whole game frames at a time. The same arguments give the same output on
// every run.
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/wall_mark.h"
#include "platform/headless/headless.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tools/sim/script.h"
#include "tools/sim/sim_mission.h"
#include "world/block.h"
#include "world/point.h"

namespace {

enum { DEFAULT_FRAMES = 20000, DEFAULT_SEED = 1 };

struct Options {
    const char* data = nullptr;
    // Row 0 is a real mission and also the default, so the number alone cannot show whether
    // --mission was given.
    int has_mission = 0;
    long mission = 0;
    const char* addon = nullptr;
    long frames = DEFAULT_FRAMES;
    long seed = DEFAULT_SEED;
    int autoplay = 0;
    const char* script = nullptr;
};

void usage(FILE* out)
{
    fprintf(out,
            "usage: torvane-sim --data DIR (--mission N | --addon FILE.mif) [--frames K] [--seed S]\n"
            "                   [--autoplay | --script FILE]\n"
            "\n"
            "Plays a mission of the playable folder DIR (the one holding data/ and addon/)\n"
            "without a window and prints its outcome as one JSON object.\n"
            "\n"
            "  --data DIR       the playable folder; every path of the mission is read from it\n"
            "  --mission N      row N (0-%d) of the standard mission table\n"
            "  --addon FILE     an add-on mission file, its path taken from DIR (addon/NAME.mif)\n"
            "  --frames K       play at most K frames of 30 ms (default %d); the run ends sooner\n"
            "                   when the result screen would come\n"
            "  --seed S         seed of the random generator, 0-%u (default %d)\n"
            "  --autoplay       the computer drives the player's person too\n"
            "  --script FILE    a script drives the player's person with the keys and the mouse,\n"
            "                   through the game's own player control (the commands below)\n"
            "\n"
            "Settings: effects on, sound off, no keys pressed (a script plays with the keys of\n"
            "the settings tool's defaults). Output keys: mission, seed,\n"
            "frames, result (success, failure or undecided), the player's shots_fired, hits,\n"
            "pellet_hits, kills, headshots and pellet_headshots, alive (living people by\n"
            "side) and hash (of the final state of every world table); with a script also\n"
            "script_line, the line it was waiting at when the run ended (0: it got to its\n"
            "end). Errors go to the standard error with exit code 1 (a fault in the script\n"
            "as FILE:LINE); a wrong argument exits with 2.\n"
            "\n"
            "A script has one command a line, run in order; # starts a comment. A command\n"
            "that waits holds the script while held keys stay down and the mouse keeps the\n"
            "aim on its target.\n"
            "  source FILE             the mission's source (from the script's folder): its\n"
            "                          point names become targets\n"
            "  mouse_speed N           the mouse setting, 1-255 (default %d)\n"
            "  hold ACTION...          keys down until released; release ACTION...|all\n"
            "  press ACTION...         keys down for one frame and up for the next\n"
            "  face TARGET             turn toward it, and keep turning toward it as it moves\n"
            "  aim TARGET [ZONE]       face it and look at it; aim none lets the mouse be\n"
            "  look HEIGHT             look at that height over the place faced\n"
            "  pitch DEGREES           look up (negative: down); heading DEGREES faces a\n"
            "                          compass heading (0 north, 90 east)\n"
            "  go TARGET [within R]    face it and run until within R on the plan (0.5)\n"
            "  wait FRAMES             let that many frames pass; at FRAME: until the run's\n"
            "                          frame (a frame is 30 ms); wait_ready: until the player\n"
            "                          has done reloading or changing weapons\n"
            "  wait_near TARGET [within R]   until within R of it (2.5), heights counted\n"
            "  wait_dead PERSON        until the person is dead; wait_gone ARTICLE: until\n"
            "                          the article is destroyed\n"
            "  fire FRAMES             pull the trigger for that long (weapons that fire once\n"
            "                          a press get a fresh pull as soon as they are ready)\n"
            "  attack TARGET [ZONE] [for FRAMES]   aim and fire while the target is in clear\n"
            "                          sight and the aim on it, reloading when empty (a sniper\n"
            "                          rifle through its scope), until it is dead or destroyed\n"
            "                          (or the frames have passed)\n"
            "  fight [within R] [for FRAMES] [no_robots] [ZONE]   attack the nearest enemy in\n"
            "                          clear sight within R (40), then the next, until none is\n"
            "                          in sight (with for: keep watching that long); no_robots\n"
            "                          leaves robots alone\n"
            "  engage R [no_robots] [ZONE]   from now on goes and waits give way to a fight\n"
            "                          while an enemy is in sight within R; engage off ends it\n"
            "  note TEXT               the frame, the player's place, hit points and weapon, and\n"
            "                          TEXT on the standard error; trace FRAMES: the same every\n"
            "                          FRAMES frames (0: stop); where TARGET: where it is now;\n"
            "                          enemies: where every living enemy is\n"
            "ACTION: a key of the settings without key_: look_up, look_down, turn_left,\n"
            "turn_right, forward, back, strafe_left, strafe_right, walk, jump, reload, drop,\n"
            "zoom, fire_mode, switch, weapon_1, weapon_2, fire. TARGET: a place X Y Z, or\n"
            "the name of a point of the source (a person or an article where it is now,\n"
            "any other point at its place). ZONE: body (default), head or legs.\n",
            MISSION_TABLE_ROWS - 1, DEFAULT_FRAMES, UINT32_MAX, DEFAULT_SEED, SCRIPT_DEFAULT_MOUSE_SPEED);
}

// 1 when the arguments make a run; says what is wrong otherwise.
int parse_options(int argc, char** argv, Options* options)
{
    // Each pass takes one option; one with a value uses up two words, because the value is read
    // with ++i. A repeated option overwrites the earlier one, so --seed 3 --seed 5 plays with seed
    // 5.
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        if (strcmp(option, "--autoplay") == 0) {
            options->autoplay = 1;
            continue;
        }
        int known = strcmp(option, "--data") == 0 || strcmp(option, "--mission") == 0 ||
                    strcmp(option, "--addon") == 0 || strcmp(option, "--frames") == 0 ||
                    strcmp(option, "--seed") == 0 || strcmp(option, "--script") == 0;
        if (!known) {
            fprintf(stderr, "torvane-sim: unknown argument %s\n", option);
            return 0;
        }
        if (i + 1 == argc) {
            fprintf(stderr, "torvane-sim: %s needs a value\n", option);
            return 0;
        }
        const char* value = argv[++i];
        int ok = 1;
        if (strcmp(option, "--data") == 0) {
            options->data = value;
        } else if (strcmp(option, "--mission") == 0) {
            // Any long passes here. The row range is checked later by sim_choose_mission, so row
            // -1 ends the run with exit code 1 and a message of its own, while a word such as abc
            // fails here and gives 2.
            ok = sim_parse_number(value, LONG_MIN, LONG_MAX, &options->mission);
            options->has_mission = 1;
        } else if (strcmp(option, "--addon") == 0) {
            options->addon = value;
        } else if (strcmp(option, "--script") == 0) {
            options->script = value;
        } else if (strcmp(option, "--frames") == 0) {
            ok = sim_parse_number(value, 0, INT_MAX, &options->frames);
        } else {
            // Only --seed can get here, since the test of known has let nothing else through. An
            // option added to known without a branch of its own would be read as a seed.
            ok = sim_parse_number(value, 0, UINT32_MAX, &options->seed);
        }
        if (!ok) {
            fprintf(stderr, "torvane-sim: bad value for %s: %s\n", option, value);
            return 0;
        }
    }
    // Both sides are 0 or 1, and being equal means both or neither was given: --mission 3 together
    // with --addon compares 1 with 1, no choice at all compares 0 with 0. Just one of them makes
    // the sides differ and passes.
    if (!options->data || options->has_mission == (options->addon != nullptr)) {
        fprintf(stderr, "torvane-sim: give --data and one of --mission and --addon\n");
        return 0;
    }
    if (options->autoplay && options->script) {
        fprintf(stderr, "torvane-sim: --autoplay and --script both drive the player; give one\n");
        return 0;
    }
    return 1;
}

// FNV-1a over the bytes of each field, so that padding between fields never counts.
struct Hash {
    // The standard 64-bit start value. A byte is XORed in before the multiplication, so the order
    // of the add calls is part of the result, and moving a call gives the same world another hash.
    uint64_t value = 14695981039346656037ull;
    // Takes the field by reference, so an array goes in whole and does not decay to a pointer. T
    // should have no padding inside and hold no addresses, as those could differ between equal
    // runs.
    template <typename T> void add(const T& field)
    {
        // The bytes go in as they lie in memory. A float therefore counts by its bits, which sets
        // 0.0 and -0.0 apart.
        const unsigned char* bytes = (const unsigned char*)&field;
        for (size_t i = 0; i < sizeof field; i++)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

// Covers every slot of the table, free ones included, so what is left behind in a free slot counts
// as well. Fields are named one by one; a new field of Human stays out of the hash until it is
// added here.
void hash_humans(Hash& h)
{
    for (const Human& p : humans) {
        h.add(p.x), h.add(p.y), h.add(p.z), h.add(p.yaw), h.add(p.tilt), h.add(p.pitch);
        h.add(p.weapon_kick), h.add(p.leg_yaw), h.add(p.vy), h.add(p.vx), h.add(p.vz);
        h.add(p.yaw_rate), h.add(p.pitch_rate), h.add(p.leg_frame), h.add(p.leg_count);
        h.add(p.gait), h.add(p.state), h.add(p.state_time), h.add(p.type), h.add(p.side);
        h.add(p.hp), h.add(p.slot), h.add(p.shot_delay), h.add(p.spread), h.add(p.move_spread);
        h.add(p.weapon), h.add(p.mag), h.add(p.reserve), h.add(p.input), h.add(p.skill);
        h.add(p.path_point), h.add(p.hit_dir);
    }
    h.add(slide_timer);
}

// Walks the object tables one after the other without asking whether a slot is in use. Effects and
// wall marks are part of it, so runs that differ in nothing but those still get different hashes.
void hash_objects(Hash& h)
{
    for (const Bullet& b : bullets) {
        h.add(b.x), h.add(b.y), h.add(b.z), h.add(b.yaw), h.add(b.pitch), h.add(b.speed);
        h.add(b.life), h.add(b.power), h.add(b.penetration), h.add(b.last_hit), h.add(b.side);
        h.add(b.stat);
    }
    for (const Grenade& g : grenades) {
        h.add(g.x), h.add(g.y), h.add(g.z), h.add(g.vx), h.add(g.vy), h.add(g.vz);
        h.add(g.heading), h.add(g.active), h.add(g.fuse), h.add(g.stat);
    }
    for (const Item& i : items) {
        h.add(i.x), h.add(i.y), h.add(i.z), h.add(i.heading), h.add(i.vx), h.add(i.vy);
        h.add(i.vz), h.add(i.weapon), h.add(i.mag), h.add(i.reserve), h.add(i.falling);
    }
    for (const Article& a : articles) {
        h.add(a.x), h.add(a.y), h.add(a.z), h.add(a.tilt), h.add(a.heading), h.add(a.fly_x);
        h.add(a.fly_y), h.add(a.fly_z), h.add(a.tilt_spin), h.add(a.heading_spin), h.add(a.hp);
        h.add(a.kind);
    }
    h.add(article_kinds);
    for (const Effect& e : effects) {
        h.add(e.x), h.add(e.y), h.add(e.z), h.add(e.angle), h.add(e.size), h.add(e.darkness);
        h.add(e.alpha), h.add(e.vx), h.add(e.vy), h.add(e.vz), h.add(e.gravity), h.add(e.spin);
        h.add(e.growth), h.add(e.darkness_step), h.add(e.alpha_step), h.add(e.life);
        h.add(e.texture);
    }
    h.add(effect_order);
    for (const WallMark& m : wall_marks) {
        h.add(m.x), h.add(m.y), h.add(m.z), h.add(m.vx), h.add(m.vy), h.add(m.vz), h.add(m.ux);
        h.add(m.uy), h.add(m.uz), h.add(m.wx), h.add(m.wy), h.add(m.wz), h.add(m.size);
        h.add(m.growth), h.add(m.alpha), h.add(m.alpha_step), h.add(m.texture), h.add(m.life);
        h.add(m.delay);
    }
    for (const NoiseEvent& n : noise_events)
        h.add(n.x), h.add(n.y), h.add(n.z), h.add(n.radius), h.add(n.tag);
}

// Two runs can have the same people in the same places while the AI is about to act differently.
// Hashing its mode, target and timers tells them apart before the people's own fields do.
void hash_ai(Hash& h)
{
    for (const AiRecord& a : ai_records) {
        h.add(a.mode), h.add(a.target), h.add(a.search_timer), h.add(a.wait_counter);
        h.add(a.return_timer), h.add(a.return_x), h.add(a.return_z), h.add(a.prev_x);
        h.add(a.prev_y), h.add(a.prev_z);
    }
}

// Unlike the tables above, blocks and points are hashed up to their counts, so entries beyond them
// do not matter. Each count goes in ahead of its entries, which keeps the end of one list distinct
// from the start of the next.
void hash_mission(Hash& h)
{
    h.add(block_count);
    for (int i = 0; i < block_count; i++)
        h.add(blocks[i]);  // floats and 32-bit numbers only: no padding
    h.add(point_count);
    for (int i = 0; i < point_count; i++) {
        const PointRecord& p = points[i];
        h.add(p.x), h.add(p.y), h.add(p.z), h.add(p.angle), h.add(p.kind), h.add(p.p1);
        h.add(p.p2), h.add(p.p3);
    }
    h.add(event_cursor), h.add(event_timer), h.add(message_index), h.add(message_timer);
    h.add(mission_result), h.add(play_frames), h.add(player_index);
    h.add(shots_fired), h.add(hits), h.add(pellet_hits), h.add(kills), h.add(headshots);
    h.add(pellet_headshots);
}

// One running value passes through the four functions, so their order is fixed too. Nothing here
// changes the world. Equal hashes from two runs mean, barring a collision, that the fields added
// above ended up the same.
uint64_t hash_world(void)
{
    Hash h;
    hash_humans(h);
    hash_objects(h);
    hash_ai(h);
    hash_mission(h);
    return h.value;
}

void print_json_string(const char* text)
{
    putchar('"');
    // Read as unsigned char because a plain char may be signed: a byte of 0xC3 would then be -61,
    // less than 0x20, and be escaped as a control character.
    for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
        if (*c == '"' || *c == '\\')
            printf("\\%c", *c);
        else if (*c < 0x20)
            printf("\\u%04x", *c);
        else
            putchar(*c);
    }
    putchar('"');
}

const char* result_name(void)
{
    // A run that stops at its frame limit before the mission is settled comes out as undecided, as
    // does any value other than the two tested.
    return mission_result == MR_SUCCESS ? "success" : mission_result == MR_FAILURE ? "failure" : "undecided";
}

// The living people of every side anyone in the mission belongs to.
void print_alive(void)
{
    printf("{");
    const char* separator = "";
    // Scans the people once per possible side, which lists the sides in ascending order without a
    // table. The counter is an int because an int8_t could not pass INT8_MAX to end the loop.
    for (int side = INT8_MIN; side <= INT8_MAX; side++) {
        int present = 0, alive = 0;
        for (const Human& human : humans) {
            // A person who is no longer alive still marks the side as present, so a side that was
            // wiped out is listed with 0. With two of three alive on side 0 and none of four on
            // side 1 the output is {"0": 2, "1": 0}.
            if (human.state == HS_FREE || human.side != side)
                continue;
            present = 1;
            alive += human_alive(human);
        }
        if (present) {
            printf("%s\"%d\": %d", separator, side, alive);
            separator = ", ";
        }
    }
    printf("}");
}

void print_outcome(const Options& options, int frames)
{
    printf("{\"mission\": ");
    if (options.addon)
        print_json_string(options.addon);
    else
        printf("%ld", options.mission);
    printf(", \"seed\": %ld, \"frames\": %d, \"result\": \"%s\"", options.seed, frames, result_name());
    printf(", \"shots_fired\": %d, \"hits\": %d, \"pellet_hits\": %d, \"kills\": %d", shots_fired,
           hits, pellet_hits, kills);
    printf(", \"headshots\": %d, \"pellet_headshots\": %d, \"alive\": ", headshots, pellet_headshots);
    print_alive();
    // Without a script the key is left out altogether; a 0 would read as a script that finished.
    if (options.script)
        printf(", \"script_line\": %d", script_line());
    // A string and not a number, since many JSON readers hold numbers as doubles, which are exact
    // for integers just up to 2^53. Leading zeros are kept, so it has 16 digits whatever the
    // value.
    printf(", \"hash\": \"%016llx\"}\n", (unsigned long long)hash_world());
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
    }
    Options options;
    if (!parse_options(argc, argv, &options)) {
        usage(stderr);
        return 2;
    }
    // The script is read from where the command was given.
    if (options.script && !script_load(options.script))
        return 1;
    // From here on relative paths start at the data folder. The script was loaded above, before
    // the move, and the mission's files are opened after it.
    if (chdir(options.data) != 0) {
        fprintf(stderr, "torvane-sim: cannot open the folder %s\n", options.data);
        return 1;
    }
    // Gives the run a known start: the headless platform is reset and config is cleared before the
    // run's own settings go in. Setting a field of config any earlier would be lost to the memset.
    headless_reset();
    memset(&config, 0, sizeof config);
    config.effects = 1;
    running = 1;
    // Seeded before the briefing and the mission start, so that random draws made while the
    // mission is set up repeat as well.
    random_seed((uint32_t)options.seed);
    ai_drives_player = options.autoplay;
    if (!sim_choose_mission("torvane-sim", options.has_mission ? options.mission : 0, options.addon))
        return 1;

    // The game's own messages have gone to the standard error by now.
    open_briefing();
    // running was set to 1 above; finding it 0 means the step before gave up, and the run ends
    // without a JSON object.
    if (!running)
        return 1;
    reset_mission(MISSION_NORMAL);
    if (!running)
        return 1;
    if (options.script && !script_start())
        return 1;
    int frames = 0;
    while (frames < options.frames && game_state == GS_PLAY && running) {
        // A scripted player gets the whole frame of the game, key snapshot and
        // per-frame settings included, as at the keyboard.
        if (options.script) {
            // The script sets the keys and the cursor before the frame that reads them; the other
            // way round its input would come a frame late. It gets the number of frames already
            // played, so the first call sees 0.
            script_step(frames);
            frame_step();
        } else {
            play_step();
        }
        frames++;
    }
    print_outcome(options, frames);
    return 0;
}
