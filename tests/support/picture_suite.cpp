// Helpers for the loader tests that read the public suites.
#include "tests/support/picture_suite.h"

#include <dirent.h>
#include <stdlib.h>

#include <gtest/gtest.h>

std::vector<std::string> suite_files(const std::string& folder, const char* extension)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    EXPECT_NE(dir, nullptr) << folder << " is missing";
    if (!dir)
        return names;
    size_t length = strlen(extension);
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // The name must be longer than the extension, so a file called just ".bmp" is left out;
        // case counts.
        if (name.size() > length && name.compare(name.size() - length, length, extension) == 0)
            names.push_back(name);
    }
    closedir(dir);
    EXPECT_FALSE(names.empty()) << folder << " has no " << extension << " files";
    return names;
}

int picture_difference(const Image& image, const std::vector<uint8_t>& reference, int channels)
{
    int worst = 0;
    // A short reference ends the comparison early and is no difference: 9 bytes of 3 channels
    // cover three pixels, and an empty one gives 0. The caller checks the sizes.
    for (size_t i = 0; i < (size_t)image.width * image.height && (i + 1) * channels <= reference.size(); i++) {
        uint32_t p = image.pixels[i];
        // Reordered to match the reference: 0xFF102030 gives 16, 32, 48, 255.
        const int got[4] = {(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255), (int)(p >> 24)};
        for (int c = 0; c < channels; c++)
            worst = std::max(worst, abs(got[c] - reference[i * channels + c]));
    }
    return worst;
}
