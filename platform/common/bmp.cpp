// Windows bitmap decoder. Every header field is checked against the bytes the file
// really has before anything is read or allocated; a file that lies about its sizes,
// its palette or its run-length data is refused whole.
#include <stdlib.h>
#include <string.h>

#include "platform/common/image.h"

enum {
    BMP_FILE_HEADER = 14,
    BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6,
    // Resolutions above this many pixels per metre (25400 per inch) are not a real
    // picture's; such a header is not trusted.
    BMP_DENSITY_MAX = 1000000
};

static uint32_t read_u16(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static uint32_t read_u32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

struct BmpInfo {
    int width, height;      // height positive; top_down tells the row order
    int top_down;
    int bit_count;
    int compression;
    int palette_count;      // colours in the palette
    uint32_t palette[256];  // A8R8G8B8, opaque
    ImageChannel channels[4]; // red, green, blue, alpha for 16 and 32-bit
};

// Decodes palette indices of one row; 0 when an index is outside the palette.
static int unpack_indexed_row(const BmpInfo& info, const uint8_t* row, uint32_t* out)
{
    int bits = info.bit_count, per_byte = 8 / bits, mask = (1 << bits) - 1;
    for (int x = 0; x < info.width; x++) {
        int shift = 8 - bits * (x % per_byte + 1);
        int index = (row[x / per_byte] >> shift) & mask;
        if (index >= info.palette_count)
            return 0;
        out[x] = info.palette[index];
    }
    return 1;
}

static void unpack_direct_row(const BmpInfo& info, const uint8_t* row, uint32_t* out)
{
    for (int x = 0; x < info.width; x++) {
        if (info.bit_count == 24) {
            const uint8_t* p = row + 3 * x;
            out[x] = 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
            continue;
        }
        uint32_t pixel = info.bit_count == 16 ? read_u16(row + 2 * x) : read_u32(row + 4 * x);
        out[x] = image_channels_pixel(info.channels, pixel);
    }
}

// Run-length data (8 or 4 bits per index), bottom-up. Pixels the runs skip stay
// transparent black. 0 when a run leaves its row or the picture, or an index is
// outside the palette.
static int decode_rle(const BmpInfo& info, const uint8_t* data, size_t size, uint32_t* pixels)
{
    int four = info.compression == BI_RLE4;
    int x = 0, y = 0;  // y counts rows from the bottom
    size_t at = 0;
    while (at + 2 <= size) {
        int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (y >= info.height || count > info.width - x)
                return 0;
            for (int i = 0; i < count; i++) {
                int index = four ? (i % 2 ? value & 15 : value >> 4) : value;
                if (index >= info.palette_count)
                    return 0;
                pixels[(size_t)(info.height - 1 - y) * info.width + x++] = info.palette[index];
            }
        } else if (value == 0) {
            x = 0;
            y++;
        } else if (value == 1) {
            return 1;
        } else if (value == 2) {
            if (at + 2 > size)
                return 0;
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > info.width || y > info.height)
                return 0;
        } else {
            size_t bytes = four ? (size_t)(value + 1) / 2 : (size_t)value;
            if (y >= info.height || value > info.width - x || at + bytes > size)
                return 0;
            for (int i = 0; i < value; i++) {
                int index = four ? (i % 2 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4) : data[at + i];
                if (index >= info.palette_count)
                    return 0;
                pixels[(size_t)(info.height - 1 - y) * info.width + x++] = info.palette[index];
            }
            at += (bytes + 1) & ~(size_t)1;  // absolute runs are padded to 16 bits
        }
    }
    // Data that ends without its end-of-picture mark keeps what it drew.
    return 1;
}

// Reads and checks the headers and the palette. 0 when anything is out of place.
static int read_info(const uint8_t* data, size_t size, BmpInfo* info, size_t* pixel_offset)
{
    if (size < BMP_FILE_HEADER + 4)
        return 0;
    uint32_t file_size = read_u32(data + 2);
    *pixel_offset = read_u32(data + 10);
    uint32_t header_size = read_u32(data + 14);
    if (file_size > size || header_size > size - BMP_FILE_HEADER)
        return 0;
    const uint8_t* h = data + BMP_FILE_HEADER;
    int palette_entry = 4;
    uint32_t colours_used = 0, image_size = 0, masks[4] = {0, 0, 0, 0};
    int64_t width, height;
    int planes;
    info->compression = BI_RGB;
    if (header_size == 12) {
        // OS/2 1.x: 16-bit sizes and three-byte palette entries.
        width = read_u16(h + 4);
        height = read_u16(h + 6);
        planes = (int)read_u16(h + 8);
        info->bit_count = (int)read_u16(h + 10);
        palette_entry = 3;
    } else if (header_size == 16 || header_size == 40 || header_size == 52 ||
               header_size == 56 || header_size == 64 || header_size == 108 ||
               header_size == 124) {
        width = (int32_t)read_u32(h + 4);
        height = (int32_t)read_u32(h + 8);
        planes = (int)read_u16(h + 12);
        info->bit_count = (int)read_u16(h + 14);
        if (header_size >= 40) {
            info->compression = (int)read_u32(h + 16);
            image_size = read_u32(h + 20);
            int32_t density_x = (int32_t)read_u32(h + 24), density_y = (int32_t)read_u32(h + 28);
            if (density_x < 0 || density_y < 0 || density_x > BMP_DENSITY_MAX || density_y > BMP_DENSITY_MAX)
                return 0;
            colours_used = read_u32(h + 32);
        }
        // OS/2 2.x headers of 64 bytes number their own compressions (3 Huffman, 4
        // 24-bit runs), which no Windows writer uses; neither is supported.
        if (header_size == 64 && info->compression > BI_RLE4)
            return 0;
    } else {
        return 0;
    }
    size_t palette_at = BMP_FILE_HEADER + header_size;
    int bit_fields = info->compression == BI_BITFIELDS || info->compression == BI_ALPHABITFIELDS;
    if (bit_fields) {
        // The masks follow the first 40 bytes of the header: inside a v2+ header, just
        // after a 40-byte one, and the alpha mask of a 52-byte one after the header.
        int mask_count = info->compression == BI_ALPHABITFIELDS || header_size >= 56 ? 4 : 3;
        const uint8_t* m = h + 40;
        size_t masks_end = BMP_FILE_HEADER + 40 + 4 * (size_t)mask_count;
        if (masks_end > size)
            return 0;
        if (masks_end > palette_at)
            palette_at = masks_end;
        for (int i = 0; i < mask_count; i++)
            masks[i] = read_u32(m + 4 * i);
    }

    info->top_down = height < 0;
    if (height < 0)
        height = -height;
    if (planes != 1 || width <= 0 || height <= 0 || width > IMAGE_SIDE_MAX ||
        height > IMAGE_SIDE_MAX || width * height > IMAGE_PIXELS_MAX)
        return 0;
    info->width = (int)width;
    info->height = (int)height;

    int bits = info->bit_count;
    int indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    if (!indexed && bits != 16 && bits != 24 && bits != 32)
        return 0;
    switch (info->compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
    case BI_RLE4:
        if (bits != (info->compression == BI_RLE8 ? 8 : 4) || info->top_down)
            return 0;
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        if (bits != 16 && bits != 32)
            return 0;
        break;
    default:
        return 0;
    }

    if (indexed) {
        uint32_t most = 1u << bits;
        if (colours_used > most)
            return 0;
        info->palette_count = colours_used ? (int)colours_used : (int)most;
        if (palette_at + (size_t)info->palette_count * palette_entry > size)
            return 0;
        for (int i = 0; i < info->palette_count; i++) {
            const uint8_t* p = data + palette_at + (size_t)i * palette_entry;
            info->palette[i] = 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
    } else if (bits != 24) {
        if (!bit_fields) {
            // The fixed layouts: 5-5-5 for 16 bits, 8-8-8 for 32; no alpha.
            masks[0] = bits == 16 ? 0x7C00 : 0xFF0000;
            masks[1] = bits == 16 ? 0x03E0 : 0x00FF00;
            masks[2] = bits == 16 ? 0x001F : 0x0000FF;
            masks[3] = 0;
        }
        if (!image_channels_from_masks(masks, bits, info->channels))
            return 0;
    }

    if (*pixel_offset >= size)
        return 0;
    if (image_size > size - *pixel_offset)
        return 0;
    return 1;
}

int bmp_decode(const uint8_t* data, size_t size, Image* image)
{
    image->pixels = nullptr;
    image->width = image->height = 0;
    BmpInfo info = {};
    size_t offset;
    if (!read_info(data, size, &info, &offset))
        return 0;
    int rle = info.compression == BI_RLE8 || info.compression == BI_RLE4;
    size_t stride = (((size_t)info.width * info.bit_count + 31) / 32) * 4;
    if (!rle && stride * info.height > size - offset)
        return 0;

    uint32_t* pixels = (uint32_t*)calloc((size_t)info.width * info.height, sizeof(uint32_t));
    if (!pixels)
        return 0;
    int ok = 1;
    if (rle) {
        ok = decode_rle(info, data + offset, size - offset, pixels);
    } else {
        int indexed = info.bit_count <= 8;
        for (int row = 0; row < info.height && ok; row++) {
            int y = info.top_down ? row : info.height - 1 - row;
            const uint8_t* source = data + offset + stride * row;
            uint32_t* out = pixels + (size_t)y * info.width;
            if (indexed)
                ok = unpack_indexed_row(info, source, out);
            else
                unpack_direct_row(info, source, out);
        }
    }
    if (!ok) {
        free(pixels);
        return 0;
    }
    image->width = info.width;
    image->height = info.height;
    image->pixels = pixels;
    return 1;
}
