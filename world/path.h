// File paths named by mission files and the game's data. Add-on missions are made on
// Windows: they name folders with backslashes, and their names may differ in case
// from the files on disk, where names are case-sensitive.
#pragma once

#include <stdio.h>

enum { PATH_SIZE = 512 };  // room for any resolved path and its terminator

// out = folder + name, each backslash made a slash; 0 when it does not fit in size
// bytes with its terminator (nothing is cut).
int path_join(char* out, int size, const char* folder, const char* name);
// Every loader, before it opens a file: out = the path with each backslash made a
// slash. When that does not open, it is looked up again one folder at a time,
// ignoring the case of ASCII letters (an exact name first, else the first match in
// name order) and out becomes the path found. Returns 1 when out names a regular
// file that opens; 0 otherwise (a folder, a pipe or a device of that name too), with
// out the path as written (empty when it does not fit). A loader whose path does not
// resolve loads nothing.
int path_resolve(char* out, int size, const char* path);
// Opens a resolved path for reading, the only way a path from a file is ever opened;
// a null pointer when it does not open.
FILE* path_open_read(const char* path);
