// The program's skeleton: entry, main loop, the fixed 30 ms frame, the key
// snapshot, the five game states and the order in which one frame calls every
// subject.
#pragma once

#include <stdint.h>

enum GameState {
    GS_OPENING = 0,
    GS_MISSION_SELECT = 1,
    GS_BRIEFING = 2,
    GS_PLAY = 3,
    GS_RESULT = 4
};

enum { FRAME_PERIOD_MS = 30, OPENING_FRAMES = 550 };

extern int running;             // the loop runs while non-zero
extern GameState game_state;
extern int frame_count;         // frames in every state, never reset
extern int opening_frame;       // frames since the opening started
extern int list_top;            // first visible row of the mission list
extern int menu_fade;           // mission select fade-in, 0 to 256
extern int play_fade;           // play fade: in from black, then out to the result
extern int mission_index;       // mission shown, briefed or played; 64 the opening
extern int menu_hover;          // row, -1 none, -2 up, -3 down, -4 list switch
extern int player_index;        // the person the player drives, -1 none
extern int camera_subject;      // the person the menu camera looks at
extern int play_frames;         // frames played while undecided

extern uint8_t keys[256];       // this frame's key state by virtual-key code, bit 7 down
extern uint8_t prev_keys[256];  // last frame's
extern uint32_t last_frame_time;  // clock at the end of the last frame's pacing, 0 before
extern int time_carry;          // pacing credit, ms, within [-30, 29]
extern int fps_frames, fps, fps_stamp;

extern int first_person_view;   // 1 eye view, 0 orbit
extern int show_own_arms;       // own arms drawn in eye view
extern int hud_mode;            // 0 full, 1 reduced, 2 none
extern int8_t mouse_dx, mouse_dy;  // the play frame's mouse movement, pixels
extern float mouse_sensitivity;    // degrees of turn per pixel

extern float camera_x, camera_y, camera_z;
extern float camera_yaw, camera_pitch, camera_roll;

// The program: 1 after a normal end, 0 when start-up failed.
int win_main(void);
int startup(void);
void shutdown(void);
void message_loop(void);
// One frame of the state machine.
void frame_step(void);
// The work of one play frame, without drawing: player control, the AI, effects,
// people, grenades, bullets, items, articles, the camera, the message timer, the
// objectives and the fades.
void play_step(void);
// Enters GS_MISSION_SELECT with a random demo mission behind the menu.
void go_to_mission_select(void);

void snapshot_keys(void);
int key_down(int code);
int key_pressed(int code);
int key_released(int code);

void pace_frame(void);
void count_fps(void);

// A modal message box; the text is printf-formatted and also goes to standard error.
void message_box(const char* caption, const char* text, ...);
