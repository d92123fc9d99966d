// A PNG writer for the map viewer's pictures: 8-bit RGB, no compression (stored
// blocks), so that it needs no library.
#pragma once

#include <stdint.h>

// Writes width x height pixels of red, green and blue, rows from the top; 0 when
// the file cannot be written.
int png_write(const char* path, const uint8_t* rgb, int width, int height);
