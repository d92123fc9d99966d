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
// Makes the folder name (one level) in the scratch folder, removed with it.
void fuzz_make_folder(const char* name);
// Writes the bytes as the file name, or removes it when the bytes are missing (null).
void fuzz_write_or_remove(const char* name, const uint8_t* data, size_t size);

// The targets that play and draw: the headless device made once, with the font, a
// one-triangle model in every model slot and a 1 x 1 texture in every texture slot,
// so that every draw indexes the game's resource tables as in play; the platform
// back to a fresh state, the settings of a player at the keyboard and the shell's
// view and screen state as at start-up, before each input.
void fuzz_start_game(void);
// What the tables promise after every play frame: the state, the player, the result
// and the message within their ranges, every person, item and article of a row of
// its table, and no draw outside its buffers and textures.
void fuzz_check_play(void);
// The settings' movement and weapon keys, key_look_up to key_fire, are the letters A
// to R in their order.
enum { FUZZ_BOUND_KEYS = 18 };
// Writes the map both play targets play on as the file name: a yard of 120 x 120
// units around the origin, where the game's missions place their people, with
// crates, walls, an upper floor and a stair, a steep ramp, and a face on a texture
// the map does not have.
void fuzz_write_yard(const char* name);
