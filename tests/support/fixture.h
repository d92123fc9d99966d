// Helpers for tests that write small files of their own.
#pragma once

#include <string>

// A fresh empty folder under the test's temporary directory, named after the test.
std::string fixture_folder(const char* name);
// Writes bytes to a file; returns the path.
std::string fixture_write(const std::string& path, const void* data, size_t size);
std::string fixture_write(const std::string& path, const std::string& text);
