// Picture files for textures (.bmp and .dds, told apart by their content), decoded
// into A8R8G8B8, and the mipmap chain built from them. Shared by both back ends.
// The files come from outside: anything malformed is refused, nothing is read out of
// bounds, and a picture claiming a size beyond the limits is refused before any
// allocation.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { IMAGE_SIDE_MAX = 8192, IMAGE_PIXELS_MAX = 4096 * 4096 };

// A decoded picture: rows top-down, A8R8G8B8 (0xAARRGGBB), malloc'd.
struct Image {
    int width, height;
    uint32_t* pixels;
};

// Reads and decodes a picture file; 1 on success, 0 (image emptied) when the file is
// missing, of an unknown kind or malformed.
int image_load_file(const char* path, Image* image);
// The same on bytes in memory.
int image_decode(const uint8_t* data, size_t size, Image* image);
void image_free(Image* image);

// Windows bitmaps: 1, 4 and 8-bit palettised (RLE4, RLE8), 16, 24 and 32-bit with and
// without bit fields, OS/2 and Windows headers up to v5, bottom-up and top-down. The
// alpha is opaque unless the header gives an alpha mask.
int bmp_decode(const uint8_t* data, size_t size, Image* image);
// DirectDraw surfaces, top level only: uncompressed 16, 24 and 32-bit by masks, DXT1
// (with its one-bit alpha), DXT3 and DXT5.
int dds_decode(const uint8_t* data, size_t size, Image* image);

// Pixels laid out by bit masks, as in 16 and 32-bit bitmaps and uncompressed
// surfaces: red, green, blue and alpha channels.
struct ImageChannel {
    uint32_t mask;
    int shift, bits;
};
// 0 unless each mask is one run of set bits within the pixel's bits, no two overlap,
// and red, green and blue are there; an alpha mask of 0 means opaque.
int image_channels_from_masks(const uint32_t masks[4], int bits, ImageChannel channels[4]);
// A pixel's value in A8R8G8B8.
uint32_t image_channels_pixel(const ImageChannel channels[4], uint32_t pixel);

// The number of mipmap levels a texture gets: levels 0 is the full chain down to
// 1 x 1, otherwise levels, but never more than the full chain.
int mipmap_level_count(int width, int height, int levels);
// The next smaller level by averaging each 2 x 2 box (a side of 1 stays 1): to is
// max(width / 2, 1) x max(height / 2, 1) pixels.
void mipmap_next_level(const uint32_t* from, int width, int height, uint32_t* to);
