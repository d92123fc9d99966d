// torvane-view: photographs a mission with the real drawing device, for the people
// who make maps and missions. It starts the mission as the briefing's click would,
// optionally plays some frames, and writes one 640 x 480 PNG: the player's view, a
// camera placed by hand, or a plan of the whole map seen from above with the
// mission's points marked. It needs a display (an X server or xvfb-run).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "objects/article.h"
#include "objects/item.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/hud.h"
#include "render/scene.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tools/sim/png_write.h"
#include "tools/sim/sim_mission.h"
#include "world/block.h"
#include "world/point.h"

namespace {

const float DEGREE = 0.017453289f;

struct Options {
    const char* data = nullptr;
    int has_mission = 0;
    long mission = 0;
    const char* addon = nullptr;
    const char* out = nullptr;
    long frames = 0;
    long seed = 1;
    int autoplay = 0;
    int plan = 0;
    int briefing = 0;
    int third_person = 0;
    int no_hud = 0;
    int has_camera = 0;
    float camera[5] = {};  // x, y, z, heading and pitch in degrees
};

void usage(FILE* out)
{
    fprintf(out,
            "usage: torvane-view --data DIR (--mission N | --addon FILE.mif) --out FILE.png\n"
            "                    [--frames K] [--seed S] [--autoplay]\n"
            "                    [--plan | --briefing | --camera X,Y,Z,HEADING,PITCH]\n"
            "                    [--third-person] [--no-hud]\n"
            "\n"
            "Starts a mission of the playable folder DIR as the briefing's click would, plays K\n"
            "frames (default 0; --autoplay lets the AI drive the player too), and writes one\n"
            "640 x 480 picture drawn by the game's own device:\n"
            "  (default)       the player's view, as in play (--third-person: the orbit view);\n"
            "  --camera ...    from a camera at X, Y, Z (world units) facing the compass\n"
            "                  HEADING (0 north, 90 east) and PITCH degrees up;\n"
            "  --plan          the whole map from above, north up, without fog, with the\n"
            "                  mission's points marked: people by side (the player white),\n"
            "                  path points grey, weapons green, articles orange, event\n"
            "                  points magenta, each with its point number;\n"
            "  --briefing      the mission's briefing screen, as the menu's click shows it.\n"
            "It needs a display: run it under xvfb-run -s \"-screen 0 800x600x24\" without one.\n");
}

int parse_options(int argc, char** argv, Options* options)
{
    // Flags without a value come first; whatever is left is taken together with the word after it.
    // An unknown name in last place therefore gets the message that also speaks of a value,
    // elsewhere the plain one.
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        if (strcmp(option, "--autoplay") == 0) {
            options->autoplay = 1;
        } else if (strcmp(option, "--plan") == 0) {
            options->plan = 1;
        } else if (strcmp(option, "--briefing") == 0) {
            options->briefing = 1;
        } else if (strcmp(option, "--third-person") == 0) {
            options->third_person = 1;
        } else if (strcmp(option, "--no-hud") == 0) {
            options->no_hud = 1;
        } else if (i + 1 < argc) {
            const char* value = argv[++i];
            int ok = 1;
            if (strcmp(option, "--data") == 0)
                options->data = value;
            else if (strcmp(option, "--mission") == 0)
                ok = options->has_mission = sim_parse_number(value, 0, MISSION_TABLE_ROWS - 1, &options->mission);
            else if (strcmp(option, "--addon") == 0)
                options->addon = value;
            else if (strcmp(option, "--out") == 0)
                options->out = value;
            else if (strcmp(option, "--frames") == 0)
                ok = sim_parse_number(value, 0, 1000000, &options->frames);
            else if (strcmp(option, "--seed") == 0)
                ok = sim_parse_number(value, 0, 0xFFFFFFFFl, &options->seed);
            else if (strcmp(option, "--camera") == 0) {
                // sscanf returns the count of numbers it read, so 1,2,3,90 yields 4 and is
                // refused. The five go straight into the options in the order X, Y, Z, heading,
                // pitch.
                float* c = options->camera;
                ok = options->has_camera =
                    sscanf(value, "%f,%f,%f,%f,%f", &c[0], &c[1], &c[2], &c[3], &c[4]) == 5;
            } else {
                fprintf(stderr, "torvane-view: unknown option %s\n", option);
                return 0;
            }
            if (!ok) {
                fprintf(stderr, "torvane-view: bad value for %s: %s\n", option, value);
                return 0;
            }
        } else {
            fprintf(stderr, "torvane-view: unknown option or missing value: %s\n", option);
            return 0;
        }
    }
    if (!options->data || !options->out || options->has_mission == (options->addon != nullptr)) {
        fprintf(stderr, "torvane-view: give --data, --out and one of --mission and --addon\n");
        return 0;
    }
    return 1;
}

// The marker colour of a point in the plan; 0 for kinds not marked.
uint32_t point_marker(const PointRecord& point)
{
    // Colours are 0xAARRGGBB. Each one returned here has full alpha, so it cannot be mistaken for
    // the 0 that stands for no marker.
    static const uint32_t side_colours[4] = {0xFF3070FF, 0xFFFF3030, 0xFFFFE020, 0xFF30E0E0};
    switch (point.kind) {
    case PT_PERSON:
    case PT_PERSON_EMPTY: {
        if (point.p3 == player_index && player_index >= 0)
            return 0xFFFFFFFF;
        // p3 picks the slot in humans, so it is checked against the table first; a person point
        // outside it is marked grey. The side is cut to two bits to fit the four colours, so side
        // 5 shares the colour of side 1.
        if (point.p3 >= 0 && point.p3 < HUMAN_MAX)
            return side_colours[humans[point.p3].side & 3];
        return 0xFF808080;
    }
    case PT_PATH:
    case PT_BRANCH:
        return 0xFFA0A0A0;
    case PT_WEAPON:
    case PT_RANDOM_WEAPON:
        return 0xFF30E030;
    case PT_ARTICLE:
        return 0xFFFF9020;
    case PT_WAIT_ARRIVAL:
    case PT_WAIT_CASE:
        return 0xFFFF40FF;
    default:
        return 0;
    }
}

// The map from above through an orthographic projection, north up, then the points.
void render_plan(void)
{
    // The limits start inside out, so the first corner replaces both ends. Block corners times 0.1
    // are in the units of the points, which the markers below rely on.
    float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (int b = 0; b < block_count; b++)
        for (int k = 0; k < 8; k++) {
            min_x = fminf(min_x, blocks[b].x[k] * 0.1f), max_x = fmaxf(max_x, blocks[b].x[k] * 0.1f);
            min_y = fminf(min_y, blocks[b].y[k] * 0.1f), max_y = fmaxf(max_y, blocks[b].y[k] * 0.1f);
            min_z = fminf(min_z, blocks[b].z[k] * 0.1f), max_z = fmaxf(max_z, blocks[b].z[k] * 0.1f);
        }
    // With no blocks the limits would still be inside out and the width negative; a 20 by 20
    // square round the origin is used then.
    if (block_count == 0)
        min_x = min_z = min_y = -10, max_x = max_z = max_y = 10;
    float centre_x = (min_x + max_x) / 2, centre_z = (min_z + max_z) / 2;
    // The factor leaves a margin of 3 percent of the map on each side. The direction that falls
    // short of 4:3, the shape of the picture, is then widened so both axes have one scale: a map
    // of 100 by 30 gives 106 by 31.8, and the height grows to 79.5.
    float width = (max_x - min_x) * 1.06f, height = (max_z - min_z) * 1.06f;
    if (width < height * 4 / 3)
        width = height * 4 / 3;
    else
        height = width * 3 / 4;
    // The eye stands 5 units over the highest corner and the depth range ends 5 below the lowest,
    // so no block is cut off at either end: with heights from 0 to 20 the eye is at 25 and the
    // range is 30, reaching down to -5.
    float top = max_y + 5, depth = max_y - min_y + 10;

    gfx_begin_scene();
    gfx_clear(0xFF202020u, 1.0f);
    gfx_set_state(GFX_FOG, 0);
    // Looking straight down rules out the y axis as the up direction, as it lies along the line of
    // sight; +z is given instead and puts north at the top.
    GfxMatrix view = gfx_matrix_look_at(centre_x, top, centre_z, centre_x, top - 1, centre_z, 0, 0, 1);
    GfxMatrix projection = gfx_matrix_identity();
    // The scales map a span of width or height to the 2 units from -1 to 1, and a depth from 0 to
    // the end of the range to 0 to 1. Nothing shrinks with distance, so roofs and floors keep one
    // scale.
    projection.m[0][0] = 2 / width;
    projection.m[1][1] = 2 / height;
    projection.m[2][2] = 1 / depth;
    gfx_set_transform(GT_VIEW, &view);
    gfx_set_transform(GT_PROJECTION, &projection);
    first_person_view = 0;
    draw_blocks();
    draw_humans();
    article_draw();
    item_draw();
    for (int i = 0; i < point_count; i++) {
        uint32_t colour = point_marker(points[i]);
        if (!colour)
            continue;
        // Repeats by hand what the two matrices do to the map, so the centre, width and height
        // must be the same in both or the markers drift off. With a width of 106, a point 26.5
        // east of the centre lands at 26.5 / 106 * 640 + 320 = 480.
        float x = (points[i].x - centre_x) / width * SCREEN_WIDTH + SCREEN_WIDTH / 2;
        // Subtracted because picture rows count downward while z grows to the north.
        float y = SCREEN_HEIGHT / 2 - (points[i].z - centre_z) / height * SCREEN_HEIGHT;
        draw_rect(x - 2, y - 2, x + 3, y + 3, colour >> 16 & 255, colour >> 8 & 255, colour & 255, 255);
        char number[8];
        snprintf(number, sizeof number, "%d", i);
        draw_text(number, x + 3, y - 4, 6, 8, colour);
    }
    gfx_end_scene();
    present_frame();
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
    Options options;
    if (!parse_options(argc, argv, &options)) {
        usage(stderr);
        return 2;
    }
    // The picture's path is worked out before chdir moves to the data folder, so that --out
    // plan.png lands where the command was given.
    char out_path[4096];
    if (options.out[0] == '/' || !getcwd(out_path, sizeof out_path - strlen(options.out) - 2))
        snprintf(out_path, sizeof out_path, "%s", options.out);
    else
        strcat(strcat(out_path, "/"), options.out);
    if (chdir(options.data) != 0) {
        fprintf(stderr, "torvane-view: cannot open the folder %s\n", options.data);
        return 1;
    }
    memset(&config, 0, sizeof config);
    config.effects = 1;
    config.mouse_speed = 50;
    if (!platform_open_window(0)) {
        fprintf(stderr, "torvane-view: window creation failed: %s\n", platform_failure_reason());
        return 1;
    }
    if (!create_device())
        return 1;
    create_font(0, 18);
    load_model_list();
    running = 1;
    random_seed((uint32_t)options.seed);
    ai_drives_player = options.autoplay;
    if (!sim_choose_mission("torvane-view", options.mission, options.addon))
        return 2;
    open_briefing();
    if (running && !options.briefing)
        reset_mission(MISSION_NORMAL);
    if (!running)
        return 1;
    first_person_view = !options.third_person;
    for (long frame = 0; frame < options.frames && game_state == GS_PLAY; frame++)
        play_step();
    // Places the camera for the picture even when no frame was played, which is the default.
    update_play_camera();
    // A decided mission is still shown as played, not its result.
    game_state = options.briefing ? GS_BRIEFING : GS_PLAY;
    play_fade = 256;  // the steady picture, not the fade from black
    fps = 33;         // and no warning of a slow machine
    hud_mode = options.no_hud ? 2 : 0;
    static uint8_t rgb[SCREEN_WIDTH * SCREEN_HEIGHT * 3];
    int captured = 0;
    // Armed before either branch draws, since it takes the next present. captured starts at 0, and
    // the file is written below only if it has been set.
    gfx_capture_next_present(rgb, &captured);
    // --briefing wins over --plan, as no mission has been started then.
    if (options.plan && !options.briefing) {
        render_plan();
    } else {
        if (options.has_camera) {
            first_person_view = 0;
            // Set after update_play_camera, so that the camera given by hand is the one that
            // stays. Degrees become radians: a heading of 90 is about 1.5708.
            camera_x = options.camera[0], camera_y = options.camera[1], camera_z = options.camera[2];
            camera_yaw = options.camera[3] * DEGREE, camera_pitch = options.camera[4] * DEGREE;
            camera_roll = 0;
        }
        render_scene();
    }
    int ok = captured && png_write(out_path, rgb, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!ok)
        fprintf(stderr, "torvane-view: cannot write %s\n", out_path);
    // Taken down against the order of set-up: the models and the font were loaded after the device
    // was made, so they go before it, and the window goes last.
    release_models();
    block_release();
    release_font();
    release_device();
    platform_close_window();
    return ok ? 0 : 1;
}
