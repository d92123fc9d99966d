/*
 * Puts the global tables back to a known start by assigning or clearing them in place. world_clear
 * covers the map, the objects and the mission counters, view_reset the view and the texts; neither
 * calls the other, so a caller that needs both must call both.
 */
#include "tests/support/world_reset.h"

#include <string.h>

#include "humans/human.h"
#include "humans/player.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/wall_mark.h"
#include "render/scene.h"
#include "shell/caption.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/shell.h"
#include "world/block.h"
#include "world/point.h"

void world_clear(void)
{
    block_release();
    block_count = 0;
    // The queries walk the cell lists, not block_count: an earlier map would linger.
    memset(block_cell_counts, 0, sizeof block_cell_counts);
    human_clear();
    memset(slide_timer, 0, sizeof slide_timer);
    bullet_clear();
    grenade_clear();
    item_clear();
    article_clear();
    effect_clear();
    wall_mark_clear();
    noise_clear();
    point_count = 0;
    // Cursors and the message index rest at -1, because 0 would be the index of a first entry.
    for (int& cursor : event_cursor)
        cursor = -1;
    message_index = -1;
    mission_result = 0;
    shots_fired = hits = pellet_hits = kills = headshots = pellet_headshots = 0;
}

void view_reset(void)
{
    first_person_view = 1;
    last_view_flag = 1;
    orbit_yaw = orbit_pitch = 0;
    show_own_arms = 0;
    hud_mode = 0;
    zoom_on = 0;
    sky_number = 0;
    night_tint = 0;
    second_image = 0;
    // Ending the string at its first byte is enough to empty it; the old characters behind it stay
    // in the buffer.
    briefing_text[0] = 0;
    mission_title[0] = 0;
    caption_clear();
}
