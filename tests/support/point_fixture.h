// Point files for the tests and the benchmarks: records as the .pd1 file stores them.
// Header only, so that the benchmarks can use it without the test library.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

struct FilePoint {
    float x, y, z, angle;  // file units (ten to a world unit), radians
    int kind, p1, p2, p3;  // stored as single bytes
};

inline void point_fixture_put_float(std::vector<unsigned char>& bytes, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back((unsigned char)(bits >> shift));
}

// A .pd1 image: the count (the number of points unless given), then the records.
inline std::vector<unsigned char> point_file(const std::vector<FilePoint>& list, int count = -1000)
{
    if (count == -1000)
        count = (int)list.size();
    std::vector<unsigned char> bytes = {(unsigned char)(count & 255), (unsigned char)((count >> 8) & 255)};
    for (const FilePoint& point : list) {
        point_fixture_put_float(bytes, point.x);
        point_fixture_put_float(bytes, point.y);
        point_fixture_put_float(bytes, point.z);
        point_fixture_put_float(bytes, point.angle);
        for (int value : {point.kind, point.p1, point.p2, point.p3})
            bytes.push_back((unsigned char)value);
    }
    return bytes;
}
