#include "shell/mission.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ai/ai.h"
#include "humans/motion.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/sound.h"
#include "objects/wall_mark.h"
#include "platform/platform.h"
#include "render/device.h"
#include "shell/catalogue.h"
#include "shell/config.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "world/block.h"
#include "world/path.h"
#include "world/point.h"

int sky_number;
int night_tint;
int second_image;
char briefing_text[BRIEFING_TEXT_SIZE];
char mission_title[MISSION_TITLE_SIZE];
char addon_block_path[ADDON_FILE_PATH_SIZE];
char addon_point_path[ADDON_FILE_PATH_SIZE];
int8_t human_texture_slot[HUMAN_TEXTURE_COUNT];

// The standard table's row of mission_index, or a null pointer for a number that
// names no row.
static const MissionEntry* standard_mission(void)
{
    if (mission_index < 0 || mission_index >= MISSION_TABLE_ROWS)
        return nullptr;
    return &mission_table[mission_index];
}

// A decimal line of an add-on file, as the C library reads one: leading digits only,
// 0 for none, held within an int.
static int decimal_value(const char* line)
{
    long value = strtol(line, nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : (int)value;
}

static void load_briefing_picture(int slot, const char* name)
{
    char path[PATH_SIZE];
    snprintf(path, sizeof path, "./data/briefing/%s.bmp", name);
    texture_load(slot, path, 0);
}

// The base + ".txt" file of the row: two picture names, the sky digit on a line of
// its own, then the text as it stands, line ends and all.
static int open_standard_briefing(void)
{
    const MissionEntry* row = standard_mission();
    if (!row)
        return 0;
    char name[PATH_SIZE], path[PATH_SIZE];
    snprintf(name, sizeof name, "%s.txt", row->base);
    FILE* file = path_join(path, sizeof path, row->folder, name) ? path_open_read(path) : nullptr;
    if (!file)
        return 0;
    char line[ADDON_LONG_LINE];
    addon_read_line(file, line, sizeof line);
    load_briefing_picture(BRIEFING_IMAGE_1_SLOT, line);
    if (addon_read_line(file, line, sizeof line) && line[0] != '!') {
        second_image = 1;
        load_briefing_picture(BRIEFING_IMAGE_2_SLOT, line);
    }
    int digit = getc(file);
    sky_number = digit == EOF ? 0 : digit - '0';
    // The rest of the sky line, whether it ends the Windows way or not.
    for (int c = digit; c != EOF && c != '\n';)
        c = getc(file);
    size_t length = fread(briefing_text, 1, BRIEFING_TEXT_SIZE - 1, file);
    briefing_text[length] = 0;
    fclose(file);
    extra_probes = row->flag1[0] != '0';
    night_tint = row->flag2[0] == '1';
    return 1;
}

// The .mif file of the add-on row, line by line; lines missing at the end read empty.
static int open_addon_briefing(void)
{
    if (mission_index < 0 || mission_index >= addon_count)
        return 0;
    FILE* file = path_open_read(addon_paths[mission_index]);
    if (!file)
        return 0;
    char line[ADDON_LONG_LINE];
    addon_read_line(file, line, sizeof line);  // the list's name
    addon_read_line(file, mission_title, sizeof mission_title);
    addon_read_line(file, addon_block_path, sizeof addon_block_path);
    addon_read_line(file, addon_point_path, sizeof addon_point_path);
    addon_read_line(file, line, sizeof line);
    sky_number = decimal_value(line);
    addon_read_line(file, line, sizeof line);
    int flags = decimal_value(line);
    extra_probes = flags & 1;
    night_tint = (flags >> 1) & 1;
    addon_read_line(file, line, sizeof line);
    if (line[0] != '!')
        load_extra_object(line);
    addon_read_line(file, line, sizeof line);
    texture_load(BRIEFING_IMAGE_1_SLOT, line, 0);
    addon_read_line(file, line, sizeof line);
    if (line[0] != '!') {
        second_image = 1;
        texture_load(BRIEFING_IMAGE_2_SLOT, line, 0);
    }
    int length = 0;
    for (int c; length < BRIEFING_TEXT_SIZE - 1 && (c = addon_read_char(file)) != EOF;)
        briefing_text[length++] = (char)c;
    briefing_text[length] = 0;
    fclose(file);
    return 1;
}

// A click on a mission row.
void open_briefing(void)
{
    game_state = GS_BRIEFING;
    second_image = 0;
    if (!(addon_list ? open_addon_briefing() : open_standard_briefing())) {
        message_box("error", "briefing data open failed");
        running = 0;
    }
}

// While the briefing of an add-on mission is read.
void load_extra_object(const char* path)
{
    ArticleKind& kind = article_kinds[ARTICLE_KIND_ADDON];
    release_model(kind.model);
    texture_release(kind.texture);
    sound_release(kind.sound);
    FILE* file = path_open_read(path);
    if (!file)
        return;
    char line[ADDON_LONG_LINE];
    addon_read_line(file, line, sizeof line);
    load_model(line, kind.model, MODEL_VERTEX_FORMAT);
    addon_read_line(file, line, sizeof line);
    texture_load(kind.texture, line, 0);
    addon_read_line(file, line, sizeof line);
    kind.size = (uint8_t)decimal_value(line);
    addon_read_line(file, line, sizeof line);
    kind.hp = (uint8_t)decimal_value(line);
    addon_read_line(file, line, sizeof line);
    sound_load(kind.sound, line);
    addon_read_line(file, line, sizeof line);
    kind.fly_up = (uint8_t)decimal_value(line);
    fclose(file);
}

// An add-on path split after its last separator, either slash: the folder keeps the
// separator, and a path without one names a file of the current folder.
static const char* split_path(const char* path, char folder[ADDON_FILE_PATH_SIZE])
{
    const char* name = path;
    for (const char* c = path; *c; c++)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    size_t length = (size_t)(name - path);
    memcpy(folder, path, length);
    folder[length] = 0;
    return name;
}

static int load_mission_files(int mode)
{
    char folder[ADDON_FILE_PATH_SIZE];
    if (mode == MISSION_NORMAL && addon_list) {
        const char* name = split_path(addon_block_path, folder);
        if (!block_load(folder, name))
            return 0;
        name = split_path(addon_point_path, folder);
        return load_points(folder, name);
    }
    const MissionEntry* row = standard_mission();
    if (!row) {
        message_box("error", "block data open failed");
        running = 0;
        return 0;
    }
    if (!block_load(row->folder, "temp.bd1"))
        return 0;
    char name[PATH_SIZE];
    snprintf(name, sizeof name, "%s.pd1", row->base);
    return load_points(row->folder, name);
}

// A person point: a small random offset and turn, the type and side of the human
// type point it names. Its label 0 makes the player; its p3 becomes the slot, or -1
// when nobody could be made (a full table, a bad type).
static void spawn_person(PointRecord& point)
{
    int a = random_next() % 161 - 80;
    int b = random_next() % 201 - 100;
    int c = random_next() % 201 - 100;
    int slot = -1;
    if (point_valid(point.p1)) {
        const PointRecord& type = points[point.p1];
        slot = spawn_human(point.x + c * 0.0001f, point.y + 0.01f, point.z + b * 0.0001f,
                           point.angle + a * 0.00017453289f, type.p1, type.p2, -1, -1, point.p2);
    }
    if (slot >= 0 && point.p3 == 0)
        player_index = slot;
    if (slot >= 0 && point.kind == PT_PERSON_EMPTY) {
        Human& human = humans[slot];
        human.weapon[1] = WEAPON_NONE;
        human.mag[1] = 0;
        human.reserve[1] = 0;
    }
    point.p3 = (int16_t)slot;
}

// A weapon point's rounds fill a magazine first; the rest is the reserve.
static void place_weapon(const PointRecord& point)
{
    int slot = item_spawn(point.x, point.y, point.z, point.angle, point.p1, 0, (uint8_t)point.p2,
                          0, 0, 0);
    if (slot < 0)
        return;
    Item& item = items[slot];
    int mag_size = weapon_spec(item.weapon).mag_size;
    if (item.reserve >= mag_size) {
        item.mag = (uint8_t)mag_size;
        item.reserve = (uint8_t)(item.reserve - mag_size);
    } else {
        item.mag = item.reserve;
        item.reserve = 0;
    }
}

static void place_random_weapon(const PointRecord& point)
{
    int weapon = random_next() % 2 == 0 ? point.p1 : point.p2;
    int mag_size = weapon_spec(weapon).mag_size;
    item_spawn(point.x, point.y, point.z, point.angle, weapon, mag_size, 2 * mag_size, 0, 0, 0);
}

// The points in index order make the people, the weapons on the ground and the
// articles. A mission without a person labelled 0 is played by its first person.
static void populate(void)
{
    for (int i = 0; i < point_count; i++) {
        PointRecord& point = points[i];
        switch (point.kind) {
        case PT_PERSON:
        case PT_PERSON_EMPTY:
            spawn_person(point);
            break;
        case PT_WEAPON:
            place_weapon(point);
            break;
        case PT_RANDOM_WEAPON:
            place_random_weapon(point);
            break;
        case PT_ARTICLE:
            point.p3 = (int16_t)article_spawn(point.x, point.y, point.z, point.angle, point.p1,
                                              point.p2);
            break;
        }
    }
    if (player_index == -1 && humans[0].state != HS_FREE)
        player_index = 0;
}

// The briefing clicked away, F12 in play, the opening and every entry to the menu.
void reset_mission(int mode)
{
    game_state = GS_PLAY;
    play_fade = 0;
    mission_result = MR_UNDECIDED;
    play_frames = 0;
    shots_fired = hits = pellet_hits = kills = headshots = pellet_headshots = 0;
    mouse_sensitivity = config.mouse_speed * 0.01f;
    camera_x = camera_y = camera_z = 0;
    camera_yaw = camera_pitch = camera_roll = 0;
    first_person_view = 1;
    zoom_on = 0;
    player_index = -1;
    platform_cursor_warp(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);

    ai_update(0);
    reset_events();
    effect_clear();
    wall_mark_clear();
    human_clear();
    bullet_clear();
    item_clear();
    noise_clear();
    grenade_clear();
    article_clear();
    block_release();
    if (!load_mission_files(mode))
        return;

    texture_release(SKY_TEXTURE_SLOT);
    if (sky_number != 0) {
        char path[PATH_SIZE];
        snprintf(path, sizeof path, "./data/sky/sky%d.bmp", sky_number);
        texture_load(SKY_TEXTURE_SLOT, path, 0);
    }
    populate();
    load_human_textures();
}

// Slots are handed out in the order the textures are first met; a texture that
// does not load keeps its slot empty rather than lending it to the next one.
void load_human_textures(void)
{
    memset(human_texture_slot, -1, sizeof human_texture_slot);
    for (int i = 0; i < HUMAN_TEXTURE_SLOTS; i++)
        texture_release(HUMAN_TEXTURE_FIRST_SLOT + i);
    int used = 0;
    for (const Human& human : humans) {
        if (human.state == HS_FREE || human.type < 0 || human.type >= HUMAN_TYPE_COUNT)
            continue;
        int texture = human_types[human.type].texture;
        if (human_texture_slot[texture] != -1 || used == HUMAN_TEXTURE_SLOTS)
            continue;
        texture_load(HUMAN_TEXTURE_FIRST_SLOT + used, human_texture_paths[texture], 2);
        human_texture_slot[texture] = (int8_t)(HUMAN_TEXTURE_FIRST_SLOT + used);
        used++;
    }
}
