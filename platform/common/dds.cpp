// DirectDraw surface decoder.
#include "platform/common/image.h"

int dds_decode(const uint8_t*, size_t, Image*)
{
    return 0;
}
