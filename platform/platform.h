// The system layer: window, keyboard and mouse, clock, message box, folders and
// run-time libraries. The game logic calls only these and the drawing device of
// gfx.h; it never sees SDL or GL. Two back ends implement them: platform/sdl (the
// real window) and platform/headless (scripted input and a test clock, headless.h).
#pragma once

#include <stdint.h>

// Client area in logical pixels. Whatever the window's real size, the game sees
// these coordinates only, the mouse included.
enum { SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480 };

// Windows virtual-key codes of the keys the game reads by code (the settings file
// binds keys through the key list of shell/config.h, which are also these codes).
enum {
    VK_LBUTTON = 1, VK_RBUTTON = 2, VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16,
    VK_CONTROL = 17, VK_ESCAPE = 27, VK_SPACE = 32, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
    VK_RIGHT = 39, VK_DOWN = 40, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107,
    VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F2 = 113, VK_F5 = 116,
    VK_F6 = 117, VK_F7 = 118, VK_F8 = 119, VK_F12 = 123
};

// Opens the 640 x 480 window titled "Torvane", ready for a drawing context: windowed
// and scaled by the largest whole factor that fits the desktop, or, with full_screen,
// filling the desktop letterboxed. Returns 1 on success, 0 when no window can be made:
// also when the only display is one that shows nothing (SDL's offscreen and dummy
// drivers), unless the user asked for it by SDL_VIDEODRIVER.
int platform_open_window(int full_screen);
// Closes the window and everything platform_open_window made.
void platform_close_window(void);
// Why the last window or drawing device operation that failed did, in the system's
// or the driver's words, for the game's message.
const char* platform_failure_reason(void);

// Results of platform_poll_event.
enum { PE_NONE = 0, PE_HANDLED = 1, PE_QUIT = 2 };
// Takes one waiting window event and handles it: PE_NONE when none was waiting,
// PE_QUIT when the window was closed.
int platform_poll_event(void);
// Waits up to the given time for a window event (used while the game is paused).
void platform_wait_event(int milliseconds);
// 1 while the game window has the input focus; no frame runs without it.
int platform_has_focus(void);

// Fills the 256-byte key state by virtual-key code, bit 7 set for a key or mouse
// button that is down.
void platform_read_keys(uint8_t keys[256]);
// The mouse cursor in client coordinates.
void platform_cursor_position(int* x, int* y);
// Puts the cursor on a client point.
void platform_cursor_warp(int x, int y);
// Shows or hides the cursor over the window.
void platform_cursor_show(int show);
// In relative mode the mouse is captured: its movement is measured even at the
// window edge and moves the reported cursor from its last warp. Used during play.
void platform_mouse_relative(int on);

// Milliseconds on a steady clock (never 0; it wraps after 2^32), and a wait until the
// clock reaches a value, which returns at once when it has (within 2^31 ms, as the
// clock wraps). The wait sleeps to the deadline and wakes within a fraction of a
// millisecond of it, without spinning.
uint32_t platform_clock_ms(void);
void platform_wait_until(uint32_t clock_ms);

// A modal message box with one OK button; nothing is shown without a display (the
// caller writes the same text to standard error).
void platform_message_box(const char* caption, const char* text);

// The folder that holds the running program, ending in '/'.
const char* platform_program_folder(void);
// 1 when path names a regular file (links followed): a folder, a pipe or a device
// named by a file from outside is never opened as one.
int platform_regular_file(const char* path);
// Calls visit for every regular file of the folder whose name ends with the
// extension (".mif"), in the order the file system gives; stops early when visit
// returns 0. Returns 0 when the folder cannot be read.
int platform_list_folder(const char* folder, const char* extension,
                         int (*visit)(const char* file_name, void* context), void* context);

// Calls visit for every name in the folder, files and folders alike ("." and ".."
// left out), in the order the file system gives; stops early when visit returns 0.
// Returns 0 when the folder cannot be read.
int platform_list_names(const char* folder, int (*visit)(const char* name, void* context),
                        void* context);

// Run-time libraries, opened only by full path.
void* platform_library_open(const char* path);
void* platform_library_symbol(void* library, const char* name);
void platform_library_close(void* library);
