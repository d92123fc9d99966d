/*
 * Paints the flat 2D layer of the opening, mission select, briefing and result screens.
 * render_scene calls one of the four entry points per frame, between beginning and ending the
 * scene, after any 3D world that state has. Positions, colours and fades are worked out afresh
 * from frame counters and menu state held elsewhere, so nothing is remembered here between frames.
 * Blending makes call order the layering: backgrounds first, then text and pictures, with captions
 * and brightness closing each screen.
 */
#include "render/screens.h"

#include "platform/platform.h"
#include "render/device.h"
#include "render/hud.h"
#include "shell/catalogue.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/shell.h"

static const uint32_t SHADOW = 0x82000000u;  // (0, 0, 0, 130)

// Timeline by opening_frame: 0 to 63 fades in from black, 64 to 371 shows the world between the
// two bars, 372 to 499 darkens, and from 500 on the picture stays black under the captions.
void draw_opening_screen(void)
{
    draw_rect(0, 0, 640, 40, 0, 0, 0, 255);
    draw_rect(0, 440, 640, 480, 0, 0, 0, 255);
    int f = opening_frame;
    if (f < 64)
        draw_fade_in(4 * f);
    // The alpha climbs by 2 a frame, from 0 at frame 372 to 254 at 499. Frame 500 would give 256,
    // which draw_rect wraps to 0 and so shows the world again; the separate branch holds 255
    // instead.
    if (f >= 372 && f < 500)
        draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 2 * (f - 372));
    else if (f >= 500)
        draw_rect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, 0, 255);
    draw_captions();
    draw_brightness();
}

// A button of the list with its shadow at (x, y). Held down, the text sits on its
// shadow; otherwise it stands 2 pixels up and left of it. An inactive button is a
// faint text alone.
static void draw_list_button(const char* text, float x, float y, float w, float h, int hover,
                             int active)
{
    if (!active) {
        draw_text(text, x - 2, y - 2, w, h, hud_colour(255, 255, 255, 90));
        return;
    }
    // menu_hover carries either a row's number in the whole list or one of the HOVER_ codes, so
    // one comparison serves every button.
    int over = menu_hover == hover;
    float lift = over && key_down(VK_LBUTTON) ? 0 : 2;
    draw_text(text, x, y, w, h, SHADOW);
    draw_text(text, x - lift, y - lift, w, h, over ? hud_colour(100, 255, 255, 255) : HUD_WHITE);
}

static void draw_scroll_thumb(void)
{
    if (thumb_length <= 0)
        return;
    int r = 200, g = 200, b = 40;
    if (thumb_drag == 1)
        r = 200, g = 60, b = 40;
    else if (thumb_drag == 2)
        r = 80, g = 200, b = 160;
    // thumb_top counts from the top of the track at y 140. The second rectangle is inset 3 pixels
    // and blends over the first, leaving a fainter rim.
    draw_rect(620, 140.0f + thumb_top, 640, 140.0f + thumb_top + thumb_length, r, g, b, 160);
    draw_rect(623, 143.0f + thumb_top, 637, 137.0f + thumb_top + thumb_length, r, g, b, 200);
}

void draw_mission_select_screen(void)
{
    int mouse_x, mouse_y;
    platform_cursor_position(&mouse_x, &mouse_y);
    int count = listed_count();
    // The panel reaches down to 465 only when there are add-on missions, to back the switch
    // button, which spans y 441 to 463.
    draw_rect(278, 139, 640, addon_count > 0 ? 465 : 441, 5, 10, 0, 160);
    draw_rect(620, 140, 640, 440, 160, 160, 160, 80);
    draw_scroll_thumb();
    for (int n = 0; n < LIST_VISIBLE_ROWS; n++) {
        const char* name = listed_name(list_top + n);
        if (!name)
            break;
        // Hover is matched on the list number, not the screen row: with list_top 3, row n = 2
        // lights up when menu_hover is 5, and is drawn at y 230.
        uint32_t colour = menu_hover == list_top + n ? hud_colour(255, 140, 140, 255)
                                                     : hud_colour(140, 140, 255, 255);
        draw_text(name, 281, 171.0f + 30 * n, 20, 25, hud_colour(0, 0, 0, 130));
        draw_text(name, 280, 170.0f + 30 * n, 20, 25, colour);
    }
    draw_list_button("<  UP  >", 281, 141, 25, 25, HOVER_UP, list_top > 0);
    // With no more missions than visible rows the right side is zero or negative, so DOWN stays
    // faint at list_top 0.
    draw_list_button("< DOWN >", 281, 411, 25, 25, HOVER_DOWN, list_top < count - LIST_VISIBLE_ROWS);
    if (addon_count > 0)
        draw_list_button(addon_list ? "<< STANDARD MISSIONS" : "ADD-ON MISSIONS >>", 281, 441, 17, 22,
                         HOVER_SWITCH, 1);
    draw_text("0.96t", 522, 76, 20, 20, SHADOW);
    draw_text("0.96t", 520, 74, 20, 20, HUD_WHITE);

    uint32_t pointer = hud_colour(255, 0, 0, 200);
    draw_line(0, (float)mouse_y, 640, (float)mouse_y, pointer);
    draw_line((float)mouse_x, 0, (float)mouse_x, 480, pointer);
    // A faint band 3 pixels wide surrounds each crosshair line. The title picture and the fade are
    // drawn later and so cover the pointer.
    draw_rect(mouse_x - 1.0f, 0, mouse_x + 2.0f, 480, 255, 0, 0, 60);
    draw_rect(0, mouse_y - 1.0f, 640, mouse_y + 2.0f, 255, 0, 0, 60);

    draw_quad(20, 20, 500, 100, 255, TITLE_TEXTURE_SLOT);
    draw_fade_in(menu_fade);
    draw_captions();
    draw_brightness();
}

// The briefing and the result: the title picture faint behind a dark panel.
static void draw_screen_panel(void)
{
    // No world is drawn in these two states, so the picture blends over the plain clear colour.
    draw_quad(0, 0, 640, 480, 100, TITLE_TEXTURE_SLOT);
    draw_rect(10, 10, 630, 470, 0, 0, 0, 180);
}

// The headings blink: 25 frames from full to faint.
static int blink_alpha(void)
{
    // Runs from 255 down to 255 - 8 * 24 = 63, staying inside the range hud_colour keeps without
    // wrapping.
    return 255 - 8 * (frame_count % 25);
}

// The mission chosen from the list shown: an add-on mission has the title of its file.
static const char* chosen_mission_title(void)
{
    if (addon_list)
        return mission_title;
    // An index outside the table yields an empty title instead of a read past its ends.
    if (mission_index >= 0 && mission_index < MISSION_TABLE_ROWS)
        return mission_table[mission_index].long_name;
    return "";
}

void draw_briefing_screen(void)
{
    draw_screen_panel();
    draw_text_centred("BRIEFING", 0, 640, 30, 60, 40, hud_colour(240, 220, 20, blink_alpha()));
    draw_text_centred(chosen_mission_title(), 0, 640, 90, 18, 24, hud_colour(255, 100, 20, 255));
    const char* prompt = "LEFT CLICK TO BEGIN";
    draw_text(prompt, 250, 430, 18, 24, hud_colour(250, 250, 250, 255));
    // An echo of the prompt grows out of it and fades every 30 frames.
    int t = frame_count % 30;
    // The echo stays centred on the prompt: 19 characters each widening by 0.18 add 3.42 pixels a
    // frame, half of which is the 1.71 shift left, and the height grows by 1 while y rises by 0.5.
    // At t = 29 the alpha is 6, so it never goes below zero and wraps.
    draw_text(prompt, 250 - 1.71f * t, 430 - 0.5f * t, 18 + 0.18f * t, 24.0f + t,
              hud_colour(250, 250, 250, 180 - 6 * t));
    draw_font_text(briefing_text, 230, 180, HUD_WHITE);
    // Two pictures are stacked in the left column; a single one sits between those positions at
    // the same 160 x 150 size. The text starts at x 230, clear of both.
    if (second_image) {
        draw_quad(40, 130, 200, 280, 240, BRIEFING_IMAGE_1_SLOT);
        draw_quad(40, 300, 200, 450, 240, BRIEFING_IMAGE_2_SLOT);
    } else {
        draw_quad(40, 180, 200, 330, 240, BRIEFING_IMAGE_1_SLOT);
    }
    draw_captions();
    draw_brightness();
}

void draw_result_screen(void)
{
    draw_screen_panel();
    draw_text_centred("RESULT", 0, 640, 40, 50, 40, hud_colour(255, 20, 255, blink_alpha()));
    draw_text_centred(chosen_mission_title(), 0, 640, 100, 18, 24, hud_colour(100, 120, 255, 255));
    // Any result other than MR_SUCCESS is shown as a failure.
    if (mission_result == MR_SUCCESS)
        draw_text_centred("mission successful", 0, 640, 150, 25, 30, hud_colour(10, 255, 20, 255));
    else
        draw_text_centred("mission failure", 0, 640, 150, 25, 30, hud_colour(255, 0, 0, 255));
    for (int line = 0; line < RESULT_LINE_COUNT; line++) {
        char text[64];
        // The buffer is refilled for each line, so the text has to be drawn before the next pass.
        result_text(line, text, sizeof text);
        draw_text_centred(text, 0, 640, 210.0f + 50 * line, 20, 30, HUD_WHITE);
    }
    draw_captions();
    draw_brightness();
}
