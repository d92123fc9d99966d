// Windows bitmap decoder.
#include "platform/common/image.h"

int bmp_decode(const uint8_t*, size_t, Image*)
{
    return 0;
}
