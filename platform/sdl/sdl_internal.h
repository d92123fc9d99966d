// Shared between the files of the SDL back end: the window and where the 640 x 480
// picture lies in it.
#pragma once

#include <SDL.h>

extern SDL_Window* sdl_window;

// The picture's rectangle in drawable pixels (OpenGL's viewport, origin bottom
// left), scaled and letterboxed to the window's current size.
void sdl_picture_viewport(int* x, int* y, int* width, int* height);
