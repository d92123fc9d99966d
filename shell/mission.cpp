#include "shell/mission.h"

#include "shell/shell.h"

int sky_number;
int night_tint;
int second_image;
char briefing_text[BRIEFING_TEXT_SIZE];
char mission_title[MISSION_TITLE_SIZE];
char addon_block_path[ADDON_FILE_PATH_SIZE];
char addon_point_path[ADDON_FILE_PATH_SIZE];
int8_t human_texture_slot[HUMAN_TEXTURE_COUNT];

void open_briefing(void)
{
    game_state = GS_BRIEFING;
}

void reset_mission(int mode)
{
    (void)mode;
    game_state = GS_PLAY;
}

void load_extra_object(const char* path)
{
    (void)path;
}

void load_human_textures(void)
{
}
