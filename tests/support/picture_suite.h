// Helpers for the loader tests and fuzz replays that read other projects' public
// suites in place, and for the loader tests that compare pictures.
#pragma once

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/common/image.h"

// The folder of the suites: TORVANE_TESTDATA when it is set, else the one the build
// found beside the checkout (../shared/testdata, TORVANE_TESTDATA_DIR). A plain clone
// has neither.
inline std::string testdata_folder(void)
{
    const char* folder = getenv("TORVANE_TESTDATA");
    return folder && folder[0] ? folder : TORVANE_TESTDATA_DIR;
}

// 1 when TORVANE_REQUIRE_TESTDATA=1: a missing folder then fails what needs it
// instead of skipping it (CI sets it, so that it never passes without the suites).
inline int testdata_required(void)
{
    const char* required = getenv("TORVANE_REQUIRE_TESTDATA");
    return required && strcmp(required, "1") == 0;
}

// "" when the folder is there; else why what needs it cannot run, naming the folder
// and the variables.
inline std::string testdata_missing(void)
{
    std::string folder = testdata_folder();
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return "";
    return "the public test suites are missing: no folder " + folder +
           " (TORVANE_TESTDATA names it" +
           (testdata_required() ? "; TORVANE_REQUIRE_TESTDATA=1 fails without it)"
                                : "; without it these are skipped, TORVANE_REQUIRE_TESTDATA=1 fails them)");
}

// The first line of a test that reads the suites: skips the test when they are
// missing, or fails it when they are required.
#define TESTDATA_NEEDED()                                     \
    do {                                                      \
        std::string testdata_reason = testdata_missing();     \
        if (!testdata_reason.empty() && testdata_required())  \
            FAIL() << testdata_reason;                        \
        if (!testdata_reason.empty())                         \
            GTEST_SKIP() << testdata_reason;                  \
    } while (0)

// The names of a suite folder's files with the extension (".bmp"); a missing folder
// fails the test, it does not skip.
std::vector<std::string> suite_files(const std::string& folder, const char* extension);
// The largest difference of one channel between a decoded picture and reference
// tuples of 3 (red, green, blue) or 4 (with alpha) bytes in row order.
int picture_difference(const Image& image, const std::vector<uint8_t>& reference, int channels);
