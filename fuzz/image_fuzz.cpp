// Texture files as the texture loader takes them: the kind told by the content, then
// the whole mipmap chain, each level in a buffer of exactly its size so that a box
// reaching past a level's edge shows under the address sanitizer.
#include <stdlib.h>

#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Image image;
    int ok = image_decode(data, size, &image);
    fuzz_check_image(ok, image);
    if (!ok)
        return 0;
    int levels = mipmap_level_count(image.width, image.height, 0);
    fuzz_require(levels >= 1 && levels <= 14, "a full chain of at most 14 levels");
    uint32_t* level = image.pixels;
    int width = image.width, height = image.height;
    for (int i = 1; i < levels; i++) {
        int next_width = width > 1 ? width / 2 : 1, next_height = height > 1 ? height / 2 : 1;
        uint32_t* next = (uint32_t*)malloc(sizeof(uint32_t) * (size_t)next_width * next_height);
        fuzz_require(next != nullptr, "memory for a level");
        mipmap_next_level(level, width, height, next);
        if (level != image.pixels)
            free(level);
        level = next;
        width = next_width;
        height = next_height;
    }
    fuzz_require(width == 1 && height == 1, "the chain ends at 1 x 1");
    if (level != image.pixels)
        free(level);
    image_free(&image);
    return 0;
}
