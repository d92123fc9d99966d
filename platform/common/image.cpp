// Picture files by content, and mipmaps by box filtering.
#include "platform/common/image.h"

#include <stdlib.h>
#include <string.h>

#include "platform/common/file_bytes.h"

// Turns the bytes of a picture file into an Image, choosing the decoder by the leading bytes.
// Masked pixel layouts are first checked and split into shift and width per channel; pixels are
// then widened or narrowed to 8 bits a channel through them. The mipmap functions work on plain
// pixel arrays, building one level from the next larger.
void image_free(Image* image)
{
    free(image->pixels);
    image->pixels = nullptr;
    image->width = image->height = 0;
}

int image_decode(const uint8_t* data, size_t size, Image* image)
{
    image->pixels = nullptr;
    image->width = image->height = 0;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return bmp_decode(data, size, image);
    if (size >= 4 && memcmp(data, "DDS ", 4) == 0)
        return dds_decode(data, size, image);
    return 0;
}

int image_load_file(const char* path, Image* image)
{
    // Emptied here too, since after a failed read image_decode is not reached.
    image->pixels = nullptr;
    image->width = image->height = 0;
    // The largest picture a file can hold within the limits, with room for headers.
    size_t size;
    uint8_t* data = file_bytes_read(path, (size_t)IMAGE_PIXELS_MAX * 4 + 65536, &size);
    int ok = data && image_decode(data, size, image);
    free(data);
    return ok;
}

// A mask must be one run of set bits; 0 means the channel is absent.
static int channel_from_mask(uint32_t mask, ImageChannel* channel)
{
    channel->mask = mask;
    channel->shift = channel->bits = 0;
    if (!mask)
        return 1;
    // Mask 0x07E0 gives shift 5 and 6 bits. Mask 0x0505 still has bits left after its first run,
    // so it is refused.
    while (!(mask & 1)) {
        mask >>= 1;
        channel->shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        channel->bits++;
    }
    return mask == 0;
}

int image_channels_from_masks(const uint32_t masks[4], int bits, ImageChannel channels[4])
{
    // Shifting a 32-bit value by 32 is undefined, so that width is handled apart; 16 bits give
    // 0xFFFF.
    uint64_t all = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1, seen = 0;
    for (int i = 0; i < 4; i++) {
        if (!channel_from_mask(masks[i], &channels[i]) || (masks[i] & ~all) || (masks[i] & seen))
            return 0;
        seen |= masks[i];
    }
    return masks[0] && masks[1] && masks[2];
}

static uint32_t channel_value(const ImageChannel& channel, uint32_t pixel, uint32_t absent_value)
{
    if (!channel.mask)
        return absent_value;
    uint32_t value = (pixel & channel.mask) >> channel.shift;
    uint32_t top = channel.bits >= 32 ? 0xFFFFFFFFu : (1u << channel.bits) - 1;
    // Scales to 0-255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132, and 31 gives
    // 255. The product needs 64 bits for wide channels.
    return (uint32_t)(((uint64_t)value * 255 + top / 2) / top);
}

uint32_t image_channels_pixel(const ImageChannel channels[4], uint32_t pixel)
{
    return channel_value(channels[3], pixel, 255) << 24 | channel_value(channels[0], pixel, 0) << 16 |
           channel_value(channels[1], pixel, 0) << 8 | channel_value(channels[2], pixel, 0);
}

int mipmap_level_count(int width, int height, int levels)
{
    // For 8 x 2 the chain is 8 x 2, 4 x 1, 2 x 1, 1 x 1, so full is 4.
    int full = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        full++;
    }
    return levels <= 0 || levels > full ? full : levels;
}

void mipmap_next_level(const uint32_t* from, int width, int height, uint32_t* to)
{
    int next_width = width > 1 ? width / 2 : 1, next_height = height > 1 ? height / 2 : 1;
    // A side of 1 has no second row or column, so step 0 reads the same pixel twice instead of
    // running past the end. With an odd side, such as 5, the last row or column is left out.
    int step_x = width > 1 ? 1 : 0, step_y = height > 1 ? 1 : 0;
    for (int y = 0; y < next_height; y++)
        for (int x = 0; x < next_width; x++) {
            const uint32_t* row0 = from + (size_t)(2 * y) * width;
            const uint32_t* row1 = from + (size_t)(2 * y + step_y) * width;
            uint32_t box[4] = {row0[2 * x], row0[2 * x + step_x], row1[2 * x], row1[2 * x + step_x]};
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 2;  // rounds to nearest
                for (uint32_t p : box)
                    sum += (p >> shift) & 255;
                // The sum is at most 4 * 255 + 2, so the quotient fits in 8 bits and cannot spill
                // into the next channel.
                pixel |= (sum / 4) << shift;
            }
            to[(size_t)y * next_width + x] = pixel;
        }
}
