/*
 * Lays out one row of the mission table as files below a root. The row gives the folder and base
 * name; the folders are made first, then map, points and briefing are written, then the shared
 * data folders are linked in.
 */
#include "tests/support/mission_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shell/catalogue.h"
#include "tests/support/block_fixture.h"
#include "tests/support/fixture.h"

const char* const MISSION_FIXTURE_BRIEFING = "training\r\n!\r\n0\r\nA test.\r\n";

std::string mission_fixture_map(const std::vector<Block>& boxes)
{
    return block_fixture_file(boxes.data(), (int)boxes.size(), (int)boxes.size());
}

// Makes every folder of a relative path below root.
static void make_folders(const std::string& root, const std::string& relative)
{
    // Each slash ends one prefix: "data/a/" makes "data", then "data/a", so the path must end with
    // a slash. An existing folder makes mkdir fail harmlessly.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        mkdir((root + "/" + relative.substr(0, slash)).c_str(), 0755);
}

void mission_fixture_write(const std::string& root, int row, const std::vector<Block>& boxes,
                           const std::vector<FilePoint>& points, const std::string& briefing)
{
    // A failed ASSERT returns, so a bad row never indexes the table.
    ASSERT_GE(row, 0);
    ASSERT_LT(row, MISSION_TABLE_ROWS);
    const MissionEntry& entry = mission_table[row];
    std::string folder = std::string(entry.folder).substr(2);  // without "./"
    make_folders(root, folder);
    fixture_write(root + "/" + folder + "temp.bd1", mission_fixture_map(boxes));
    std::vector<unsigned char> point_bytes = point_file(points);
    fixture_write(root + "/" + folder + entry.base + ".pd1", point_bytes.data(), point_bytes.size());
    fixture_write(root + "/" + folder + entry.base + ".txt", briefing);
    for (const char* shared : {"article", "briefing", "model", "sky", "sound", "texture"}) {
        std::string link = root + "/data/" + shared;
        // A link from an earlier call with this root would make symlink fail.
        unlink(link.c_str());
        EXPECT_EQ(symlink((std::string(TORVANE_GAME_DIR) + "/data/" + shared).c_str(), link.c_str()), 0);
    }
}
