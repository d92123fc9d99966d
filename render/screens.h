// The screens of the states other than play, drawn over their scene (the opening and
// the menu) or alone (the briefing and the result), each ending with the captions
// and the brightness overlay. The menu uses the hit areas of shell/catalogue.h.
#pragma once

// The opening: black bars above and below, the fade in and out, the credits.
void draw_opening_screen(void);
// The mission select screen: the list panel, scroll bar, rows, buttons, version,
// the cross-hair pointer at the mouse, the title picture and the fade-in.
void draw_mission_select_screen(void);
// The briefing: the blinking heading, the mission title, the click prompt with its
// echo, the briefing text and its one or two pictures.
void draw_briefing_screen(void);
// The result: the blinking heading, the title, the outcome and the statistics.
void draw_result_screen(void);
