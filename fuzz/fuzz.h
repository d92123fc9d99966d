// What the fuzz targets share: the entry point libFuzzer and the replay programs
// call, the checks of what each loader promises in its header, and a scratch folder
// for the loaders that read files by name. Every target is one NAME_fuzz.cpp; the
// ordinary build replays it over seed files (replay_main.cpp), scripts/fuzz runs it
// under libFuzzer with the sanitizers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/common/image.h"
#include "platform/common/xfile.h"

// One input: returns 0; a broken promise or a crash stops the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Aborts naming the broken promise when ok is 0.
void fuzz_require(int ok, const char* what);
// A decoder's result: a picture within the limits whose every pixel can be read on
// success, an emptied one on failure.
void fuzz_check_image(int ok, const Image& image);
// Runs a decoder on the input and checks its result as above.
void fuzz_decoder(int (*decode)(const uint8_t* data, size_t size, Image* image), const uint8_t* data,
                  size_t size);
// A model reader's result: on success every index names a vertex and the subsets
// cover the triangles in order; on failure the mesh is emptied.
void fuzz_check_mesh(int ok, const XMesh& mesh);
enum { FUZZ_POINT_RECORD_SIZE = 20 };  // bytes of a point file record
// The length of the point file at the start of an input: as long as its count says
// (at most record_max records), all of the input when that is shorter.
size_t fuzz_point_file_size(const uint8_t* data, size_t size, int record_max);
// The message lines after a load: each ends within its slot and holds no line feed,
// and no line is on screen.
void fuzz_check_messages(void);

enum { FUZZ_PATH_SIZE = 512 };

// This process's scratch folder, ending with a separator: made on first use under
// TMPDIR, or else /dev/shm or /tmp, and removed with what it holds when the process
// ends.
const char* fuzz_folder(void);
// The scratch folder's path of a file name.
void fuzz_path(const char* name, char path[FUZZ_PATH_SIZE]);
// Writes the bytes as the file name in the scratch folder.
void fuzz_write(const char* name, const uint8_t* data, size_t size);
// Removes the file name from the scratch folder, when it is there.
void fuzz_remove(const char* name);
