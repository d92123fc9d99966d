/*
 * Checks how paths written the Windows way are joined, matched against a case-sensitive disk and
 * opened. Joining fills a fixed buffer and refuses what does not fit. Resolving goes through the
 * path one part at a time and yields the spelling found on disk, with a separate result telling
 * whether a regular file was found. The lookup tests build a small real folder tree first and
 * compare both the text and the result. They need a file system that keeps names differing only in
 * case apart.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "world/path.h"

namespace {

TEST(PathJoin, JoinsAndTurnsBackslashesIntoSlashes)
{
    char out[32];
    ASSERT_EQ(path_join(out, sizeof out, "addon\\", "maps\\a.bd1"), 1);
    EXPECT_STREQ(out, "addon/maps/a.bd1");
}

TEST(PathJoin, APathThatDoesNotFitIsRefusedNotCut)
{
    char small[12];
    EXPECT_EQ(path_join(small, sizeof small, "./data/", "map10"), 0);  // 12 characters
    ASSERT_EQ(path_join(small, sizeof small, "./data/", "map0"), 1);   // 11 and the terminator
    EXPECT_STREQ(small, "./data/map0");
}

// A folder like an add-on's: Maps/Town/Temp.BD1, and two names differing in case only.
class PathResolve : public ::testing::Test {
protected:
    // The folder is named after the running test, so the tests of this class do not share files.
    // Parents are made before children because mkdir creates one level only.
    void SetUp() override
    {
        folder = fixture_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(mkdir((folder + "/Maps").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((folder + "/Maps/Town").c_str(), 0755), 0);
        fixture_write(folder + "/Maps/Town/Temp.BD1", "map");
        fixture_write(folder + "/Maps/Town/sky.bmp", "lower");
        fixture_write(folder + "/Maps/Town/Sky.bmp", "capital");
        fixture_write(folder + "/Maps/Town/SKY.bmp", "capitals");
    }

    // Hands back the text even when nothing was found, since the tests check what is left in the
    // buffer on failure; found carries the result of path_resolve.
    std::string resolve(const std::string& path, int* found)
    {
        char out[PATH_SIZE];
        *found = path_resolve(out, sizeof out, path.c_str());
        return out;
    }

    std::string folder;
};

TEST_F(PathResolve, AWindowsPathIsFoundOneFolderAtATimeIgnoringCase)
{
    int found;
    EXPECT_EQ(resolve(folder + "\\maps\\TOWN\\temp.bd1", &found), folder + "/Maps/Town/Temp.BD1");
    EXPECT_EQ(found, 1);
    FILE* file = path_open_read((folder + "/MAPS/town/TEMP.bd1").c_str());
    ASSERT_NE(file, nullptr);
    fclose(file);
}

TEST_F(PathResolve, ARelativePathIsLookedUpFromTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is put back before the results are
    // compared. Both lookups must finish before that, as they depend on it.
    char previous[PATH_SIZE];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    int found, found_dotted;
    std::string plain = resolve("maps\\town\\temp.bd1", &found);
    // The parts "." and ".." are kept as they are, and only real names take the spelling on disk.
    std::string dotted = resolve(".\\MAPS\\Town\\..\\town\\temp.bd1", &found_dotted);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(plain, "Maps/Town/Temp.BD1");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(dotted, "./Maps/Town/../Town/Temp.BD1");
    EXPECT_EQ(found_dotted, 1);
}

TEST_F(PathResolve, AnExactNameWinsElseTheFirstInNameOrder)
{
    int found;
    // An exact name wins even where the folders above it needed matching without case. The name
    // sKY.bmp has no exact match, so the first in byte order is taken: SKY.bmp, as capitals sort
    // before small letters.
    EXPECT_EQ(resolve(folder + "/Maps/Town/Sky.bmp", &found), folder + "/Maps/Town/Sky.bmp");
    EXPECT_EQ(resolve(folder + "/maps/town/Sky.bmp", &found), folder + "/Maps/Town/Sky.bmp");
    EXPECT_EQ(resolve(folder + "/Maps/Town/sKY.bmp", &found), folder + "/Maps/Town/SKY.bmp");
    EXPECT_EQ(found, 1);
}

TEST_F(PathResolve, AMissingFileKeepsThePathAsWrittenAndDoesNotOpen)
{
    int found;
    // Parts that do exist may still be corrected, and backslashes are turned, but the missing rest
    // stays as written. In the second path the lookup already fails in the middle, because Maps
    // itself holds no Temp.BD1.
    EXPECT_EQ(resolve(folder + "\\Maps\\Town\\none.bd1", &found), folder + "/Maps/Town/none.bd1");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(resolve(folder + "/Maps/Temp.BD1/x", &found), folder + "/Maps/Temp.BD1/x");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(path_open_read((folder + "/Maps/Town/none.bd1").c_str()), nullptr);
}

TEST_F(PathResolve, OnlyARegularFileIsFound)
{
    // A pipe would make the loader wait for a writer for ever; a folder reads as nothing.
    ASSERT_EQ(mkfifo((folder + "/Maps/Town/pipe.bd1").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder + "/Maps/Town/folder.bd1").c_str(), 0755), 0);
    // The pipe is tried by its exact name and by a different case, so both ways of matching have
    // to check the file type.
    for (const char* name : {"/Maps/Town/pipe.bd1", "/maps/town/PIPE.bd1", "/Maps/Town/folder.bd1"}) {
        SCOPED_TRACE(name);
        int found;
        resolve(folder + name, &found);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(path_open_read((folder + name).c_str()), nullptr);
    }
}

TEST_F(PathResolve, APathTooLongForTheBufferIsRefused)
{
    // The part below the folder alone is 19 characters, so 16 bytes can never hold the path. The
    // buffer is left empty here, unlike for a missing file, where the path is kept.
    char out[16];
    EXPECT_EQ(path_resolve(out, sizeof out, (folder + "/Maps/Town/Temp.BD1").c_str()), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
