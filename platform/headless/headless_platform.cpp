// The headless system layer: everything a test scripts or inspects, no window.
#include <stdio.h>
#include <string.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"

// Implements the system calls on plain variables, which the headless_ functions set and the
// platform_ functions read or change. Time moves only when a test sets or advances the clock or
// the program waits, so runs are repeatable. Cursor and clock are shared both ways: a warp or a
// wait by the program changes what the test set up.
uint32_t headless_clock = 1000;
int headless_wait_count;
uint32_t headless_last_wait_until;
uint32_t headless_wake_late_ms;
int headless_window_open;
int headless_relative_mouse;
int headless_cursor_shown = 1;
int headless_message_count;
HeadlessMessage headless_messages[HEADLESS_MESSAGE_MAX];
const char* headless_failure_reason = "";

static uint8_t key_state[256];
static int cursor_x = SCREEN_WIDTH / 2, cursor_y = SCREEN_HEIGHT / 2;
static int focus = 1;
static int polls_until_close = -1;  // -1: the window stays open
static int window_fails;

// Repeats the starting values of the variables above, so a new variable must be added here too, or
// its value leaks from one test into the next.
void headless_reset(void)
{
    memset(key_state, 0, sizeof key_state);
    cursor_x = SCREEN_WIDTH / 2;
    cursor_y = SCREEN_HEIGHT / 2;
    focus = 1;
    polls_until_close = -1;
    window_fails = 0;
    headless_clock = 1000;
    headless_wait_count = 0;
    headless_last_wait_until = 0;
    headless_wake_late_ms = 0;
    headless_window_open = 0;
    headless_relative_mouse = 0;
    headless_cursor_shown = 1;
    headless_message_count = 0;
    headless_failure_reason = "";
}

void headless_set_key(int code, int down)
{
    // The mask keeps the index inside the table, so code 257 sets entry 1. Bit 7 is the mark
    // platform_read_keys promises for a key that is down.
    key_state[code & 255] = down ? 0x80 : 0;
}

void headless_set_cursor(int x, int y)
{
    cursor_x = x;
    cursor_y = y;
}

void headless_set_focus(int on)
{
    focus = on;
}

void headless_close_window_after(int polls)
{
    polls_until_close = polls;
}

void headless_fail_window(int fail)
{
    window_fails = fail;
}

void headless_set_clock(uint32_t ms)
{
    headless_clock = ms;
}

void headless_advance_clock(uint32_t ms)
{
    headless_clock += ms;
}

const char* platform_failure_reason(void)
{
    return headless_failure_reason;
}

int platform_open_window(int full_screen)
{
    (void)full_screen;
    // The script stays in force, so repeated attempts fail too until it is cleared.
    if (window_fails) {
        headless_failure_reason = "the test refused the window";
        return 0;
    }
    headless_window_open = 1;
    return 1;
}

void platform_close_window(void)
{
    headless_window_open = 0;
}

int platform_poll_event(void)
{
    if (polls_until_close < 0)
        return PE_NONE;
    // With 2 set, two polls find nothing and the third reports the close. The count then rests at
    // -1, so the close is reported once.
    if (polls_until_close-- == 0)
        return PE_QUIT;
    return PE_NONE;
}

void platform_wait_event(int milliseconds)
{
    // Passes the full time, as if no event had cut the wait short.
    headless_clock += (uint32_t)milliseconds;
}

int platform_has_focus(void)
{
    return focus;
}

void platform_read_keys(uint8_t keys[256])
{
    // The size is that of the 256-byte table; the parameter itself is only a pointer.
    memcpy(keys, key_state, sizeof key_state);
}

void platform_cursor_position(int* x, int* y)
{
    *x = cursor_x;
    *y = cursor_y;
}

void platform_cursor_warp(int x, int y)
{
    cursor_x = x;
    cursor_y = y;
}

void platform_cursor_show(int show)
{
    headless_cursor_shown = show;
}

void platform_mouse_relative(int on)
{
    headless_relative_mouse = on;
}

uint32_t platform_clock_ms(void)
{
    // Reading does not move the clock, so a loop that polls it without waiting would never see
    // time pass.
    return headless_clock;
}

void platform_wait_until(uint32_t clock_ms)
{
    headless_wait_count++;
    headless_last_wait_until = clock_ms;
    // The signed difference keeps the order right across the wrap: from 0xFFFFFFF0 to deadline
    // 0x10 it is 32, so the clock moves. A deadline of 990 at clock 1000 gives -10 and changes
    // nothing. With 3 ms of lateness, a wait at 1000 for 1016 ends at 1019.
    if ((int32_t)(clock_ms - headless_clock) > 0)
        headless_clock = clock_ms + headless_wake_late_ms;
}

void platform_message_box(const char* caption, const char* text)
{
    // Once full, the earliest 16 messages are kept and further ones are dropped.
    if (headless_message_count == HEADLESS_MESSAGE_MAX)
        return;
    HeadlessMessage& message = headless_messages[headless_message_count++];
    snprintf(message.caption, sizeof message.caption, "%s", caption);
    snprintf(message.text, sizeof message.text, "%s", text);
}
