// DirectDraw surface decoder: the top level of uncompressed and block-compressed
// (DXT1, DXT3, DXT5) surfaces. The header's sizes are checked against the bytes the
// file has before anything is allocated.
#include <stdlib.h>
#include <string.h>

#include "platform/common/image.h"

enum {
    DDS_HEADER_END = 128,  // magic, header of 124 bytes
    DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40
};

static uint32_t read_u32(const uint8_t* p)
{
    // Built byte by byte, lowest first, so neither the pointer's alignment nor the machine's byte
    // order matters.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint32_t read_u16(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static uint32_t expand_565(uint32_t c)
{
    uint32_t r = c >> 11 & 31, g = c >> 5 & 63, b = c & 31;
    // Each channel's top bits are repeated in the freed low bits, so the full range is reached: a
    // five-bit 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// (a x wa + b x wb) / (wa + wb) per colour channel, rounded.
static uint32_t mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Adding half the divisor rounds to nearest: 255 and 0 weighted 2 to 1 give 511 / 3 = 170.
        // An average never exceeds its larger input, so nothing carries into the next channel. The
        // loop stops before the alpha byte, which callers must set themselves.
        uint32_t value = (((a >> shift) & 255) * wa + ((b >> shift) & 255) * wb + (wa + wb) / 2) / (wa + wb);
        result |= value << shift;
    }
    return result;
}

// The colour half of a block: 16 texels of A8R8G8B8 in row order. DXT1 blocks whose
// first colour is not above the second have three colours and transparent black;
// the colour halves of DXT3 and DXT5 always have four colours.
static void decode_colour_block(const uint8_t* block, int dxt1, uint32_t texels[16])
{
    uint32_t c0 = read_u16(block), c1 = read_u16(block + 2);
    uint32_t colours[4];
    colours[0] = 0xFF000000u | expand_565(c0);
    colours[1] = 0xFF000000u | expand_565(c1);
    // The packed 16-bit values are compared, not the expanded colours; equal values in a DXT1
    // block take the three-colour branch.
    if (c0 > c1 || !dxt1) {
        colours[2] = 0xFF000000u | mix(colours[0], colours[1], 2, 1);
        colours[3] = 0xFF000000u | mix(colours[0], colours[1], 1, 2);
    } else {
        colours[2] = 0xFF000000u | mix(colours[0], colours[1], 1, 1);
        colours[3] = 0;
    }
    uint32_t indices = read_u32(block + 4);
    // Two bits a texel, lowest first: texel 0 uses bits 0-1 and texel 15 bits 30-31.
    for (int i = 0; i < 16; i++)
        texels[i] = colours[indices >> (2 * i) & 3];
}

// The alpha half of a DXT5 block: two end points and 16 three-bit indices.
static void decode_interpolated_alpha(const uint8_t* block, uint32_t alphas[16])
{
    uint32_t a0 = block[0], a1 = block[1], values[8] = {a0, a1};
    // The order of the end points picks the table. 70 and 0 give six steps between them, 60 down
    // to 10; 0 and 50 give four, 10 to 40, followed by fixed 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i < 7; i++)
            values[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (uint32_t i = 1; i < 5; i++)
            values[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The 48 index bits are joined first because an index can straddle bytes: texel 2 uses bits 6
    // to 8.
    uint64_t bits = 0;
    for (int i = 0; i < 6; i++)
        bits |= (uint64_t)block[2 + i] << (8 * i);
    for (int i = 0; i < 16; i++)
        alphas[i] = values[bits >> (3 * i) & 7];
}

// Block-compressed data of the given kind (1, 3 or 5), 4 x 4 texels a block.
static void decode_blocks(const uint8_t* data, int kind, int width, int height, uint32_t* pixels)
{
    int block_size = kind == 1 ? 8 : 16;
    // Partial blocks at the right and bottom edges are stored whole, so the counts round up: a
    // width of 5 takes two blocks.
    int blocks_wide = (width + 3) / 4, blocks_high = (height + 3) / 4;
    for (int by = 0; by < blocks_high; by++)
        for (int bx = 0; bx < blocks_wide; bx++) {
            const uint8_t* block = data + ((size_t)by * blocks_wide + bx) * block_size;
            uint32_t texels[16], alphas[16];
            // DXT3 and DXT5 blocks hold eight bytes of alpha before the colour half; DXT1 blocks
            // are the colour half alone.
            decode_colour_block(block + (kind == 1 ? 0 : 8), kind == 1, texels);
            // DXT3 stores four bits of alpha a texel, low half of the byte first. Multiplying by
            // 17 stretches 0-15 to 0-255, so a byte of 0xF0 gives texel 0 alpha 0 and texel 1
            // alpha 255.
            if (kind == 3)
                for (int i = 0; i < 16; i++)
                    alphas[i] = (block[i / 2] >> (4 * (i % 2)) & 15) * 17;
            else if (kind == 5)
                decode_interpolated_alpha(block, alphas);
            for (int i = 0; i < 16; i++) {
                int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Texels of an edge block that fall outside the picture are dropped; writing them
                // would spill into the next row or past the buffer.
                if (x >= width || y >= height)
                    continue;
                uint32_t texel = texels[i];
                // DXT1 keeps the alpha chosen by its colour block, including the transparent
                // fourth entry.
                if (kind != 1)
                    texel = (texel & 0x00FFFFFFu) | alphas[i] << 24;
                pixels[(size_t)y * width + x] = texel;
            }
        }
}

int dds_decode(const uint8_t* data, size_t size, Image* image)
{
    image->pixels = nullptr;
    image->width = image->height = 0;
    // The size test must come first: it covers the fixed header offsets read here and below, and
    // keeps size - DDS_HEADER_END from wrapping.
    if (size < DDS_HEADER_END || memcmp(data, "DDS ", 4) != 0 || read_u32(data + 4) != 124 ||
        read_u32(data + 76) != 32)
        return 0;
    uint32_t height = read_u32(data + 12), width = read_u32(data + 16);
    uint32_t format_flags = read_u32(data + 80);
    const uint8_t* four_cc = data + 84;
    uint32_t bit_count = read_u32(data + 88);
    if (width == 0 || height == 0 || width > IMAGE_SIDE_MAX || height > IMAGE_SIDE_MAX ||
        (uint64_t)width * height > IMAGE_PIXELS_MAX)
        return 0;

    int kind = 0;  // 1, 3, 5: the DXT kind; 0 uncompressed
    ImageChannel channels[4];
    size_t needed;
    if (format_flags & DDPF_FOURCC) {
        if (memcmp(four_cc, "DXT1", 4) == 0)
            kind = 1;
        else if (memcmp(four_cc, "DXT3", 4) == 0)
            kind = 3;
        else if (memcmp(four_cc, "DXT5", 4) == 0)
            kind = 5;
        else
            return 0;
        // This must round as decode_blocks does, since that function has no bounds check of its
        // own: a 5 x 5 DXT1 surface needs 2 x 2 x 8 = 32 bytes.
        needed = (size_t)((width + 3) / 4) * ((height + 3) / 4) * (kind == 1 ? 8 : 16);
    } else if (format_flags & DDPF_RGB) {
        if (bit_count != 16 && bit_count != 24 && bit_count != 32)
            return 0;
        uint32_t masks[4];
        for (int i = 0; i < 4; i++)
            masks[i] = read_u32(data + 92 + 4 * i);
        // Without the flag the header's alpha mask is ignored, whatever it holds.
        if (!(format_flags & DDPF_ALPHAPIXELS))
            masks[3] = 0;
        if (!image_channels_from_masks(masks, (int)bit_count, channels))
            return 0;
        needed = (size_t)width * height * (bit_count / 8);
    } else {
        return 0;
    }
    // Only a shortage is refused; bytes after the top level are ignored.
    if (needed > size - DDS_HEADER_END)
        return 0;

    // The memory needs no clearing because both branches write every pixel. No refusal follows the
    // allocation, so nothing has to be freed here, and the buffer passes to the image.
    uint32_t* pixels = (uint32_t*)malloc((size_t)width * height * sizeof(uint32_t));
    if (!pixels)
        return 0;
    const uint8_t* surface = data + DDS_HEADER_END;
    if (kind) {
        decode_blocks(surface, kind, (int)width, (int)height, pixels);
    } else {
        size_t bytes = bit_count / 8;
        for (size_t i = 0; i < (size_t)width * height; i++) {
            const uint8_t* p = surface + i * bytes;
            uint32_t value = 0;
            for (size_t b = 0; b < bytes; b++)
                value |= (uint32_t)p[b] << (8 * b);
            pixels[i] = image_channels_pixel(channels, value);
        }
    }
    image->width = (int)width;
    image->height = (int)height;
    image->pixels = pixels;
    return 1;
}
