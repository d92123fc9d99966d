// Shared between the files of the SDL back end: the window, where the 640 x 480
// picture lies in it, and the reason of the last failure.
#pragma once

#include <SDL.h>

extern SDL_Window* sdl_window;

// The picture's rectangle in drawable pixels (OpenGL's viewport, origin bottom
// left), scaled and letterboxed to the window's current size.
void sdl_picture_viewport(int* x, int* y, int* width, int* height);

// Keeps the reason platform_failure_reason gives (printf-style).
void sdl_failed(const char* format, ...) __attribute__((format(printf, 1, 2)));
