// Helpers for the loader tests that read other projects' public suites in place.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/common/image.h"

// The names of a suite folder's files with the extension (".bmp"); a missing folder
// fails the test, it does not skip.
std::vector<std::string> suite_files(const std::string& folder, const char* extension);
// The largest difference of one channel between a decoded picture and reference
// tuples of 3 (red, green, blue) or 4 (with alpha) bytes in row order.
int picture_difference(const Image& image, const std::vector<uint8_t>& reference, int channels);
