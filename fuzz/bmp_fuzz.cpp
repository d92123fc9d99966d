// Windows bitmaps as a player or modder may hand them over: decoded within
// the limits or refused, never read or written out of bounds.
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_decoder(bmp_decode, data, size);
    return 0;
}
