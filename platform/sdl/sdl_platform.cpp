// The real system layer on SDL2: one window for an OpenGL 2.1 context, keys and
// mouse by Windows virtual-key code, the clock and message boxes.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

// Opens the window and translates between SDL and the game's view of it: a 640 x 480 picture, 256
// key codes and a millisecond clock. platform_open_window comes first and fills the key map; after
// that platform_poll_event drains SDL's queue and notes taps and relative motion, which
// platform_read_keys and platform_cursor_position later report. The picture's scale is worked out
// anew from the window's size whenever it is needed, so nothing has to be told about a resize.
// Failures leave their text in failure_reason.
SDL_Window* sdl_window;
static char failure_reason[256];
static int relative_mouse;
// In relative mode the reported cursor is the last warp point moved by the
// measured motion, kept in 640 x 480 pixels with its fraction.
static float virtual_x = SCREEN_WIDTH / 2, virtual_y = SCREEN_HEIGHT / 2;

// Virtual-key code -> SDL scancode, for every key the game can see.
static SDL_Scancode key_scancodes[256][2];
// Keys and buttons that went down since the last key snapshot: a tap shorter than
// a frame still shows as down in one snapshot.
static Uint8 tapped_keys[SDL_NUM_SCANCODES];
// One bit for each button, laid out as SDL_GetMouseState returns them, so the two can be combined
// with a plain or.
static Uint32 tapped_buttons;

// Up to two physical keys can stand for one code, as left and right shift do. An unused second
// place holds SDL_SCANCODE_UNKNOWN, which platform_read_keys passes over.
static void map_key(int code, SDL_Scancode first, SDL_Scancode second = SDL_SCANCODE_UNKNOWN)
{
    key_scancodes[code][0] = first;
    key_scancodes[code][1] = second;
}

static void build_key_map(void)
{
    map_key(VK_BACK, SDL_SCANCODE_BACKSPACE);
    map_key(VK_TAB, SDL_SCANCODE_TAB);
    map_key(VK_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
    map_key(VK_SHIFT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    map_key(VK_CONTROL, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
    map_key(VK_ESCAPE, SDL_SCANCODE_ESCAPE);
    map_key(VK_SPACE, SDL_SCANCODE_SPACE);
    map_key(VK_HOME, SDL_SCANCODE_HOME);
    map_key(VK_LEFT, SDL_SCANCODE_LEFT);
    map_key(VK_UP, SDL_SCANCODE_UP);
    map_key(VK_RIGHT, SDL_SCANCODE_RIGHT);
    map_key(VK_DOWN, SDL_SCANCODE_DOWN);
    // SDL orders the digit scancodes 1 to 9 and then 0, while the key codes begin with 0, so 0 is
    // mapped apart from the loop. The keypad digits below need the same.
    map_key(48, SDL_SCANCODE_0);
    for (int i = 1; i <= 9; i++)
        map_key(48 + i, (SDL_Scancode)(SDL_SCANCODE_1 + i - 1));
    for (int i = 0; i < 26; i++)
        map_key(65 + i, (SDL_Scancode)(SDL_SCANCODE_A + i));
    map_key(VK_NUMPAD0, SDL_SCANCODE_KP_0);
    for (int i = 1; i <= 9; i++)
        map_key(VK_NUMPAD0 + i, (SDL_Scancode)(SDL_SCANCODE_KP_1 + i - 1));
    map_key(VK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY);
    map_key(VK_ADD, SDL_SCANCODE_KP_PLUS);
    map_key(VK_SUBTRACT, SDL_SCANCODE_KP_MINUS);
    map_key(VK_DECIMAL, SDL_SCANCODE_KP_PERIOD);
    map_key(VK_DIVIDE, SDL_SCANCODE_KP_DIVIDE);
    for (int i = 0; i < 12; i++)
        map_key(VK_F1 + i, (SDL_Scancode)(SDL_SCANCODE_F1 + i));
    map_key(186, SDL_SCANCODE_SEMICOLON);
    map_key(187, SDL_SCANCODE_EQUALS);
    map_key(188, SDL_SCANCODE_COMMA);
    map_key(189, SDL_SCANCODE_MINUS);
    map_key(190, SDL_SCANCODE_PERIOD);
    map_key(191, SDL_SCANCODE_SLASH);
    map_key(192, SDL_SCANCODE_GRAVE);
    map_key(219, SDL_SCANCODE_LEFTBRACKET);
    map_key(220, SDL_SCANCODE_BACKSLASH);
    map_key(221, SDL_SCANCODE_RIGHTBRACKET);
    map_key(222, SDL_SCANCODE_APOSTROPHE);
    map_key(226, SDL_SCANCODE_NONUSBACKSLASH);
}

// The picture's scale and offset in window coordinates (the mouse's units).
static void picture_in_window(float* scale, float* offset_x, float* offset_y)
{
    int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    if (sdl_window)
        SDL_GetWindowSize(sdl_window, &width, &height);
    // The smaller ratio wins, so the whole picture fits and the rest becomes bars. A 1920 x 1080
    // window gives 3 and 2.25: scale 2.25, a picture 1440 wide and an offset_x of 240.
    float sx = (float)width / SCREEN_WIDTH, sy = (float)height / SCREEN_HEIGHT;
    *scale = sx < sy ? sx : sy;
    *offset_x = (width - SCREEN_WIDTH * *scale) * 0.5f;
    *offset_y = (height - SCREEN_HEIGHT * *scale) * 0.5f;
}

void sdl_picture_viewport(int* x, int* y, int* width, int* height)
{
    // Drawable pixels can outnumber window units on high-density displays, so this must not be
    // swapped with picture_in_window. Without a window the result is 640 x 480 at 0, 0.
    int drawable_width = SCREEN_WIDTH, drawable_height = SCREEN_HEIGHT;
    if (sdl_window)
        SDL_GL_GetDrawableSize(sdl_window, &drawable_width, &drawable_height);
    float sx = (float)drawable_width / SCREEN_WIDTH, sy = (float)drawable_height / SCREEN_HEIGHT;
    float scale = sx < sy ? sx : sy;
    *width = (int)(SCREEN_WIDTH * scale);
    *height = (int)(SCREEN_HEIGHT * scale);
    *x = (drawable_width - *width) / 2;
    *y = (drawable_height - *height) / 2;
}

void sdl_failed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Each failure replaces the one before, and text beyond 255 characters is cut off.
    vsnprintf(failure_reason, sizeof failure_reason, format, args);
    va_end(args);
}

const char* platform_failure_reason(void)
{
    return failure_reason;
}

// SDL falls back to its offscreen driver when there is no display: a window nobody
// sees, which never gets the focus, so the game would wait for ever. It and the
// dummy drivers are taken only when SDL_VIDEODRIVER asks for a driver (SDL then
// tries only those it names).
static int driver_shows_nothing(const char* driver)
{
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
           SDL_strcasecmp(driver, "evdev") == 0;
}

static int video_start(void)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        sdl_failed("no display: %s", SDL_GetError());
        return 0;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && driver_shows_nothing(driver) && !(asked && asked[0])) {
        sdl_failed("no display: only SDL's \"%s\" video driver could start, and it shows "
                   "nothing (SDL_VIDEODRIVER=%s asks for it anyway)", driver, driver);
        // Undoes SDL_Init, so a refused start leaves SDL shut down, as the other failing paths of
        // opening a window do.
        SDL_Quit();
        return 0;
    }
    return 1;
}

int platform_open_window(int full_screen)
{
    if (!video_start())
        return 0;
    build_key_map();
    // SDL picks the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    // Windowed: the largest whole scale that fits the desktop's usable area.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Whole division gives whole scales, with 40 pixels of height left free: a usable area of
        // 1920 x 1040 gives 3 and 1000 / 480 = 2, so the window becomes 1280 x 960. A desktop too
        // small for 1 still gets 1.
        int sx = usable.w / SCREEN_WIDTH, sy = (usable.h - 40) / SCREEN_HEIGHT;
        scale = sx < sy ? sx : sy;
        if (scale < 1)
            scale = 1;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | (full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl_window = SDL_CreateWindow("Torvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, flags);
    if (!sdl_window) {
        sdl_failed("%s", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    SDL_RaiseWindow(sdl_window);
    return 1;
}

void platform_close_window(void)
{
    if (!sdl_window)
        return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyWindow(sdl_window);
    sdl_window = nullptr;
    SDL_Quit();
}

// Takes one event per call and returns PE_NONE once the queue is empty, so the caller repeats it
// until then. Polling also refreshes the key and button state that platform_read_keys looks at.
int platform_poll_event(void)
{
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return PE_NONE;
    if (event.type == SDL_QUIT)
        return PE_QUIT;
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode < SDL_NUM_SCANCODES)
        tapped_keys[event.key.keysym.scancode] = 1;
    if (event.type == SDL_MOUSEBUTTONDOWN)
        tapped_buttons |= SDL_BUTTON(event.button.button);
    if (event.type == SDL_MOUSEMOTION && relative_mouse) {
        float scale, offset_x, offset_y;
        picture_in_window(&scale, &offset_x, &offset_y);
        // Motion comes in window units: at scale 2 a move of 3 adds 1.5. Keeping the fraction
        // stops slow movement from being lost.
        virtual_x += event.motion.xrel / scale;
        virtual_y += event.motion.yrel / scale;
    }
    return PE_HANDLED;
}

void platform_wait_event(int milliseconds)
{
    // With null for the event SDL leaves it in the queue, where platform_poll_event finds it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

int platform_has_focus(void)
{
    return sdl_window && (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void platform_read_keys(uint8_t keys[256])
{
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    for (int code = 0; code < 256; code++) {
        int down = 0;
        for (SDL_Scancode scancode : key_scancodes[code])
            if (scancode != SDL_SCANCODE_UNKNOWN && (state[scancode] || tapped_keys[scancode]))
                down = 1;
        // The high bit marks a key that is down, as in the Windows key state array.
        keys[code] = down ? 0x80 : 0;
    }
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr) | tapped_buttons;
    // Cleared only after they were read, so each tap appears in one snapshot. A second call in the
    // same frame would no longer see it.
    memset(tapped_keys, 0, sizeof tapped_keys);
    tapped_buttons = 0;
    // Written after the loop, which has just set these two codes to 0 because no scancode is
    // mapped to them.
    keys[VK_LBUTTON] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    keys[VK_RBUTTON] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
}

void platform_cursor_position(int* x, int* y)
{
    if (relative_mouse) {
        *x = (int)virtual_x;
        *y = (int)virtual_y;
        return;
    }
    int window_x = 0, window_y = 0;
    SDL_GetMouseState(&window_x, &window_y);
    float scale, offset_x, offset_y;
    // Over the bars the result lies outside the picture, negative or past 639 and 479. In a 1920 x
    // 1080 window the pointer at 960, 540 becomes (960 - 240) / 2.25 = 320 and 540 / 2.25 = 240.
    picture_in_window(&scale, &offset_x, &offset_y);
    *x = (int)((window_x - offset_x) / scale);
    *y = (int)((window_y - offset_y) / scale);
}

void platform_cursor_warp(int x, int y)
{
    // Stored in either mode, so relative mode switched on later continues from the last warp
    // point.
    virtual_x = (float)x;
    virtual_y = (float)y;
    if (relative_mouse || !sdl_window)
        return;
    float scale, offset_x, offset_y;
    picture_in_window(&scale, &offset_x, &offset_y);
    SDL_WarpMouseInWindow(sdl_window, (int)(offset_x + x * scale), (int)(offset_y + y * scale));
}

void platform_cursor_show(int show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void platform_mouse_relative(int on)
{
    on = on != 0;
    if (on == relative_mouse)
        return;
    relative_mouse = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

static uint64_t monotonic_ms(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u;
}

uint32_t platform_clock_ms(void)
{
    // Wraps around after about 49.7 days. The value 0 is never returned; 1 stands in for it.
    uint32_t ms = (uint32_t)monotonic_ms();
    return ms ? ms : 1;
}

void platform_wait_until(uint32_t clock_ms)
{
    // The deadline on the monotonic clock itself, whose milliseconds the game's clock
    // counts (truncated to 32 bits), so that the sleep ends as the clock reaches it.
    uint64_t now_ms = monotonic_ms();
    // The signed difference stays right across the wrap: from 0xFFFFFFFB to 5 it is 10. Times
    // already reached return at once, and so does one more than about 24.8 days ahead, which looks
    // like the past.
    int32_t left = (int32_t)(clock_ms - (uint32_t)now_ms);
    if (left <= 0)
        return;
    uint64_t deadline_ms = now_ms + (uint64_t)left;
    // Split into seconds and nanoseconds: 12345 ms becomes 12 s and 345000000 ns.
    timespec deadline = {(time_t)(deadline_ms / 1000u), (long)(deadline_ms % 1000u) * 1000000L};
    // clock_nanosleep returns the error itself and does not set errno. As the deadline is
    // absolute, sleeping again after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void platform_message_box(const char* caption, const char* text)
{
    // No parent window is given, so this also works when opening the window failed.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}
