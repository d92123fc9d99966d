// Control of the headless back end, for tests: scripted keys and mouse, a clock
// the test advances, the focus flag, window events, and a record of message boxes.
// Nothing waits for real: a wait only moves the test clock to its deadline.
#pragma once

#include <stdint.h>

enum { HEADLESS_MESSAGE_MAX = 16 };

struct HeadlessMessage {
    char caption[64];
    char text[256];
};

// Back to a fresh state: no keys, cursor at (320, 240), focus on, clock at 1000,
// no messages, no window.
void headless_reset(void);

void headless_set_key(int code, int down);
void headless_set_cursor(int x, int y);
void headless_set_focus(int focus);
// Makes the poll after the given number of further polls report that the window
// was closed (0: the next one).
void headless_close_window_after(int polls);
// A window that cannot be opened makes platform_open_window fail.
void headless_fail_window(int fail);

void headless_set_clock(uint32_t ms);
void headless_advance_clock(uint32_t ms);

extern uint32_t headless_clock;
extern int headless_wait_count;            // platform_wait_until calls
extern uint32_t headless_last_wait_until;  // the deadline of the last one
extern uint32_t headless_wake_late_ms;     // a wait ends this long after its deadline
extern int headless_window_open;
extern int headless_relative_mouse;
extern int headless_cursor_shown;

// What platform_failure_reason gives: set by the scripted failures of the window
// and the device, "" after headless_reset.
extern const char* headless_failure_reason;

extern int headless_message_count;
extern HeadlessMessage headless_messages[HEADLESS_MESSAGE_MAX];
