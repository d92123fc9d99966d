// Windows bitmaps as a player or modder may hand them over: decoded within
// the limits or refused, never read or written out of bounds.
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Image image;
    int ok = bmp_decode(data, size, &image);
    fuzz_check_image(ok, image);
    image_free(&image);
    return 0;
}
