/*
 * Backs tests with real folders, a window and shell commands. A test first takes a folder from
 * fixture_folder and writes below it, since fixture_write creates no folders. Failures are
 * recorded with EXPECT, so each helper still returns and the test runs on.
 */
#include "tests/support/fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/platform.h"

std::string fixture_folder(const char* name)
{
    const char* base = getenv("TMPDIR");
    // The process id keeps test programs running side by side apart; within one process, a second
    // call with the same name empties the same folder again.
    std::string folder = std::string(base ? base : "/tmp") + "/torvane-test-" +
                         std::to_string(getpid()) + "-" + name;
    std::string remove = "rm -rf '" + folder + "'";
    EXPECT_EQ(system(remove.c_str()), 0);
    EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
    return folder;
}

std::string fixture_write(const std::string& path, const void* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file) {
        EXPECT_EQ(fwrite(data, 1, size, file), size);
        fclose(file);
    }
    return path;
}

std::string fixture_write(const std::string& path, const std::string& text)
{
    return fixture_write(path, text.data(), text.size());
}

int fixture_open_window(void)
{
    for (int attempt = 0; attempt < 5; attempt++) {
        if (platform_open_window(0))
            return 1;
        usleep(200000);
    }
    return 0;
}

CommandRun fixture_run(const std::string& command)
{
    CommandRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    int status = pclose(pipe);
    // A command ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
