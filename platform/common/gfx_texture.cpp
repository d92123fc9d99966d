// Textures from picture files, the same on every back end: decode, then create.
#include "platform/common/image.h"
#include "platform/gfx.h"

int gfx_texture_load(const char* path, int levels)
{
    Image image;
    if (!image_load_file(path, &image))
        return -1;
    int texture = gfx_texture_create(image.width, image.height, levels, image.pixels);
    image_free(&image);
    return texture;
}
