#include "fuzz/fuzz.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "world/point.h"

enum { FUZZ_FILE_MAX = 8 };

void fuzz_require(int ok, const char* what)
{
    if (ok)
        return;
    fprintf(stderr, "fuzz: broken promise: %s\n", what);
    abort();
}

void fuzz_check_image(int ok, const Image& image)
{
    if (!ok) {
        fuzz_require(!image.pixels && image.width == 0 && image.height == 0,
                     "a refused picture is emptied");
        return;
    }
    fuzz_require(image.pixels != nullptr, "a decoded picture has pixels");
    fuzz_require(image.width >= 1 && image.height >= 1 && image.width <= IMAGE_SIDE_MAX &&
                     image.height <= IMAGE_SIDE_MAX &&
                     (int64_t)image.width * image.height <= IMAGE_PIXELS_MAX,
                 "a decoded picture is within the size limits");
    // The first and last pixel: a buffer shorter than its sides shows under the
    // address sanitizer.
    volatile uint32_t corners = image.pixels[0] ^ image.pixels[(size_t)image.width * image.height - 1];
    (void)corners;
}

void fuzz_decoder(int (*decode)(const uint8_t* data, size_t size, Image* image), const uint8_t* data,
                  size_t size)
{
    Image image;
    int ok = decode(data, size, &image);
    fuzz_check_image(ok, image);
    image_free(&image);
}

void fuzz_check_mesh(int ok, const XMesh& mesh)
{
    if (!ok) {
        fuzz_require(!mesh.vertices && !mesh.indices && !mesh.subset_starts && mesh.vertex_count == 0 &&
                         mesh.triangle_count == 0 && mesh.subset_count == 0,
                     "a refused model is emptied");
        return;
    }
    fuzz_require(mesh.vertices && mesh.indices && mesh.subset_starts, "a loaded model has its arrays");
    fuzz_require(mesh.vertex_count >= 1 && mesh.vertex_count <= XFILE_VERTEX_MAX,
                 "the vertex count is within the limit");
    fuzz_require(mesh.triangle_count >= 1 && mesh.triangle_count <= XFILE_TRIANGLE_MAX,
                 "the triangle count is within the limit");
    for (int i = 0; i < 3 * mesh.triangle_count; i++)
        fuzz_require(mesh.indices[i] >= 0 && mesh.indices[i] < mesh.vertex_count,
                     "every index names a vertex");
    fuzz_require(mesh.subset_count >= 1, "a loaded model has a subset");
    fuzz_require(mesh.subset_starts[0] == 0 && mesh.subset_starts[mesh.subset_count] == mesh.triangle_count,
                 "the subsets cover every triangle");
    for (int s = 0; s < mesh.subset_count; s++)
        fuzz_require(mesh.subset_starts[s] <= mesh.subset_starts[s + 1], "the subsets follow each other");
    volatile float last = mesh.vertices[mesh.vertex_count - 1].v;
    (void)last;
}

size_t fuzz_point_file_size(const uint8_t* data, size_t size, int record_max)
{
    if (size < 2)
        return size;
    int count = (int16_t)(data[0] | data[1] << 8);
    count = count < 0 ? 0 : count > record_max ? record_max : count;
    size_t wanted = 2 + (size_t)count * FUZZ_POINT_RECORD_SIZE;
    return wanted < size ? wanted : size;
}

void fuzz_check_messages(void)
{
    fuzz_require(message_index == -1, "no message is on screen after a load");
    for (int line = 0; line < MESSAGE_LINE_COUNT; line++) {
        const char* text = message_lines[line];
        fuzz_require(memchr(text, 0, MESSAGE_LINE_LENGTH + 1) != nullptr, "a message line ends in its slot");
        fuzz_require(strchr(text, '\n') == nullptr, "a message line holds no line feed");
    }
}

static char folder[FUZZ_PATH_SIZE];
static char written[FUZZ_FILE_MAX][FUZZ_PATH_SIZE];
static int written_count;

static void remove_folder(void)
{
    for (int i = 0; i < written_count; i++)
        unlink(written[i]);
    rmdir(folder);
}

const char* fuzz_folder(void)
{
    if (folder[0])
        return folder;
    // Memory rather than a disk: some file systems flush a file rewritten from the
    // start on closing it, which would cost a millisecond an input.
    const char* base = getenv("TMPDIR");
    if (!base || !base[0])
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char pattern[FUZZ_PATH_SIZE - 1];  // room for the separator
    snprintf(pattern, sizeof pattern, "%s/torvane-fuzz-XXXXXX", base);
    fuzz_require(mkdtemp(pattern) != nullptr, "the scratch folder can be made");
    snprintf(folder, sizeof folder, "%s/", pattern);
    atexit(remove_folder);
    return folder;
}

void fuzz_path(const char* name, char path[FUZZ_PATH_SIZE])
{
    int length = snprintf(path, FUZZ_PATH_SIZE, "%s%s", fuzz_folder(), name);
    fuzz_require(length > 0 && length < FUZZ_PATH_SIZE, "the scratch path fits");
}

void fuzz_write(const char* name, const uint8_t* data, size_t size)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_path(name, path);
    int known = 0;
    for (int i = 0; i < written_count; i++)
        known |= strcmp(written[i], path) == 0;
    if (!known) {
        fuzz_require(written_count < FUZZ_FILE_MAX, "few scratch files");
        snprintf(written[written_count++], FUZZ_PATH_SIZE, "%s", path);
    }
    FILE* file = fopen(path, "wb");
    fuzz_require(file != nullptr, "the scratch file can be written");
    size_t count = size ? fwrite(data, 1, size, file) : 0;
    fuzz_require(fclose(file) == 0 && count == size, "the scratch file is written whole");
}

void fuzz_remove(const char* name)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_path(name, path);
    unlink(path);
}
