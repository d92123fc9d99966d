/*
 * Writes an RGB image as a PNG file without compressing it. png_write puts a filter byte before
 * each row, wraps the rows in a zlib stream of stored blocks, and packs that between header and
 * end chunks. The whole file is built in memory before it is opened for writing.
 */
#include "tools/sim/png_write.h"

#include <stdio.h>

#include <vector>

namespace {

// Inverting on entry and exit lets a former result be passed as crc to go on with more bytes; the
// default 0 starts from all ones.
uint32_t crc32_of(const uint8_t* bytes, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Highest byte first, as PNG numbers and the Adler-32 are stored.
void put_u32(std::vector<uint8_t>* out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back((uint8_t)(value >> shift));
}

void put_chunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data)
{
    put_u32(out, (uint32_t)data.size());
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    put_u32(out, crc32_of(&(*out)[start], out->size() - start));
}

}  // namespace

int png_write(const char* path, const uint8_t* rgb, int width, int height)
{
    // Every row starts with filter 0 (none).
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + (size_t)y * width * 3, rgb + (size_t)(y + 1) * width * 3);
    }
    // A zlib stream of stored deflate blocks, then the Adler-32 of the raw bytes.
    std::vector<uint8_t> zlib = {0x78, 0x01};
    // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465, the
    // second flagged as last.
    for (size_t at = 0; at < raw.size(); at += 65535) {
        size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        // The length and its complement go low byte first, unlike the numbers put_u32 writes.
        for (uint32_t value : {(uint32_t)length, (uint32_t)(~length & 0xFFFF)}) {
            zlib.push_back((uint8_t)value);
            zlib.push_back((uint8_t)(value >> 8));
        }
        zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + length);
    }
    // a sums the bytes and b sums the values of a, both modulo 65521; b becomes the high half.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_u32(&zlib, b << 16 | a);

    std::vector<uint8_t> header;
    put_u32(&header, (uint32_t)width);
    put_u32(&header, (uint32_t)height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(&file, "IHDR", header);
    put_chunk(&file, "IDAT", zlib);
    put_chunk(&file, "IEND", {});
    FILE* out = fopen(path, "wb");
    if (!out)
        return 0;
    size_t written = fwrite(file.data(), 1, file.size(), out);
    // fclose stands first so that the file is closed even after a short write.
    return fclose(out) == 0 && written == file.size();
}
