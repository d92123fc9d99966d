// File paths named by mission files. Maps and add-on missions name their folders
// the Windows way, with backslashes; on this system those are slashes.
#pragma once

// out = folder + name, each backslash made a slash; 0 when it does not fit in size
// bytes with its terminator (nothing is cut).
int path_join(char* out, int size, const char* folder, const char* name);
