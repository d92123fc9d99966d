// The parts of the system layer both back ends share: folder listing and the
// program's folder.
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/fixture.h"

namespace {

// Passed through the listing's context pointer to collect. The high default for stop_after means
// that a listing runs to its end unless a test lowers it.
struct Listing {
    std::vector<std::string> names;
    size_t stop_after = 1000;
};

// Returns nonzero to go on and 0 to stop. The name is stored before the check, so stop_after = 1
// gives exactly one name.
int collect(const char* file_name, void* context)
{
    Listing* listing = static_cast<Listing*>(context);
    listing->names.push_back(file_name);
    return listing->names.size() < listing->stop_after;
}

TEST(PlatformFolder, ListsRegularFilesWithTheExtensionOnly)
{
    std::string folder = fixture_folder("list");
    fixture_write(folder + "/one.mif", "a");
    fixture_write(folder + "/TWO.MIF", "b");
    fixture_write(folder + "/three.txt", "c");
    fixture_write(folder + "/mif", "d");
    ASSERT_EQ(mkdir((folder + "/dir.mif").c_str(), 0755), 0);

    Listing listing;
    ASSERT_EQ(platform_list_folder(folder.c_str(), ".mif", collect, &listing), 1);
    // A folder is read in no fixed order, so the names are sorted first; capitals come before
    // small letters.
    std::sort(listing.names.begin(), listing.names.end());
    EXPECT_EQ(listing.names, (std::vector<std::string>{"TWO.MIF", "one.mif"}));

    Listing first;
    first.stop_after = 1;
    ASSERT_EQ(platform_list_folder(folder.c_str(), ".mif", collect, &first), 1);
    EXPECT_EQ(first.names.size(), 1u);
}

TEST(PlatformFolder, AMissingFolderListsNothing)
{
    Listing listing;
    EXPECT_EQ(platform_list_folder("/nonexistent/addon", ".mif", collect, &listing), 0);
    EXPECT_TRUE(listing.names.empty());
}

TEST(PlatformLibrary, OnlyAFullPathIsOpened)
{
    // A bare name would be searched for in the system's library folders, and a relative one would
    // depend on the current folder.
    EXPECT_EQ(platform_library_open("libc.so.6"), nullptr);
    EXPECT_EQ(platform_library_open("./libc.so.6"), nullptr);
    EXPECT_EQ(platform_library_open(nullptr), nullptr);
    const char* folder = platform_program_folder();
    // The closing slash lets a file name be appended directly.
    ASSERT_EQ(folder[0], '/');
    EXPECT_EQ(folder[strlen(folder) - 1], '/');
}

}  // namespace
