// Helpers for tests that write small files of their own.
#pragma once

#include <string>

// A fresh empty folder under the test's temporary directory, named after the test.
std::string fixture_folder(const char* name);
// Writes bytes to a file; returns the path.
std::string fixture_write(const std::string& path, const void* data, size_t size);
std::string fixture_write(const std::string& path, const std::string& text);

// Opens the game's window for a display test; a connection to a loaded X server
// that fails is tried again a few times before the test gives up.
int fixture_open_window(void);

// A command line run through the shell: what it printed and its exit status (-1 when
// it did not end normally). Add " 2>&1" to the command to take its errors too.
struct CommandRun {
    int status;
    std::string output;
};
CommandRun fixture_run(const std::string& command);
