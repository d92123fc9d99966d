/*
 * Turns broken expectations into process aborts, keeps a scratch folder on disk, and puts the game
 * back to one known state before an input. The checks read results or the game's global tables and
 * end in fuzz_require, so the first failure stops the run. File helpers build their paths through
 * fuzz_path, which makes the folder on first use, and written files and folders are recorded for
 * removal at exit. A playing target calls fuzz_start_game first, then loads and steps the game,
 * with fuzz_check_play after each frame.
 */
#include "fuzz/fuzz.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ai/ai.h"
#include "humans/human.h"
#include "humans/motion.h"
#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/noise.h"
#include "objects/wall_mark.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_gfx.h"
#include "render/device.h"
#include "render/scene.h"
#include "shell/caption.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/objectives.h"
#include "shell/random.h"
#include "shell/shell.h"
#include "tests/support/block_fixture.h"
#include "tests/support/world_reset.h"
#include "world/block.h"
#include "world/point.h"

// Limits on different names, not on writes: rewriting a name for each input takes one slot for the
// whole process.
enum { FUZZ_FILE_MAX = 24, FUZZ_FOLDER_MAX = 4 };

// A plain function rather than assert, so the checks stay on in a build that defines NDEBUG.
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
    // The product is taken in 64 bits, because two int sides multiplied as int could overflow
    // before the comparison.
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
    // Three indices a triangle: 2 triangles make entries 0 to 5 readable, and each must be below
    // vertex_count.
    for (int i = 0; i < 3 * mesh.triangle_count; i++)
        fuzz_require(mesh.indices[i] >= 0 && mesh.indices[i] < mesh.vertex_count,
                     "every index names a vertex");
    fuzz_require(mesh.subset_count >= 1, "a loaded model has a subset");
    // subset_starts holds one entry more than there are subsets, the last being the triangle
    // count. With 5 triangles in 2 subsets, 0, 3, 5 passes; 0, 3, 4 would leave a triangle in no
    // subset.
    fuzz_require(mesh.subset_starts[0] == 0 && mesh.subset_starts[mesh.subset_count] == mesh.triangle_count,
                 "the subsets cover every triangle");
    for (int s = 0; s < mesh.subset_count; s++)
        fuzz_require(mesh.subset_starts[s] <= mesh.subset_starts[s + 1], "the subsets follow each other");
    // Reading the last vertex makes an array shorter than vertex_count show under the address
    // sanitizer; volatile keeps the otherwise unused read from being dropped.
    volatile float last = mesh.vertices[mesh.vertex_count - 1].v;
    (void)last;
}

size_t fuzz_point_file_size(const uint8_t* data, size_t size, int record_max)
{
    // Without two bytes there is no whole count to read, so the input is all point file.
    if (size < 2)
        return size;
    // The count is a signed 16-bit number, low byte first. Bytes FF FF give -1, which is raised to
    // 0 and leaves a point file of just its 2 count bytes.
    int count = (int16_t)(data[0] | data[1] << 8);
    count = count < 0 ? 0 : count > record_max ? record_max : count;
    // A count of 3 wants 2 + 3 * 20 = 62 bytes; an input of 50 bytes gives 50. The result never
    // exceeds size, so a caller can take the rest of the input from there.
    size_t wanted = 2 + (size_t)count * FUZZ_POINT_RECORD_SIZE;
    return wanted < size ? wanted : size;
}

void fuzz_check_messages(void)
{
    fuzz_require(message_index == -1, "no message is on screen after a load");
    for (int line = 0; line < MESSAGE_LINE_COUNT; line++) {
        const char* text = message_lines[line];
        // This has to come before the strchr below, which would run past the slot if the line had
        // no terminator.
        fuzz_require(memchr(text, 0, MESSAGE_LINE_LENGTH + 1) != nullptr, "a message line ends in its slot");
        fuzz_require(strchr(text, '\n') == nullptr, "a message line holds no line feed");
    }
}

// An empty string means the folder is not made yet; once set, it ends with a separator, so names
// are appended directly.
static char folder[FUZZ_PATH_SIZE];
static char written[FUZZ_FILE_MAX][FUZZ_PATH_SIZE];
static int written_count;
static char made[FUZZ_FOLDER_MAX][FUZZ_PATH_SIZE];
static int made_count;

// rmdir takes only an empty folder, so files go first, then inner folders in the reverse of their
// making: "data/map0" before "data". A file already removed just makes unlink fail, which is
// ignored.
static void remove_folder(void)
{
    for (int i = 0; i < written_count; i++)
        unlink(written[i]);
    for (int i = made_count - 1; i >= 0; i--)
        rmdir(made[i]);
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
    // A TMPDIR too long for this array cuts off the closing X's, and mkdtemp then fails instead of
    // making a folder under a wrong name.
    char pattern[FUZZ_PATH_SIZE - 1];  // room for the separator
    snprintf(pattern, sizeof pattern, "%s/torvane-fuzz-XXXXXX", base);
    fuzz_require(mkdtemp(pattern) != nullptr, "the scratch folder can be made");
    snprintf(folder, sizeof folder, "%s/", pattern);
    // Registered once, as later calls return early. abort does not run exit handlers, so after a
    // broken promise the scratch files stay on disk.
    atexit(remove_folder);
    return folder;
}

void fuzz_path(const char* name, char path[FUZZ_PATH_SIZE])
{
    int length = snprintf(path, FUZZ_PATH_SIZE, "%s%s", fuzz_folder(), name);
    // snprintf returns the length it wanted, so a path that was cut short is caught here.
    fuzz_require(length > 0 && length < FUZZ_PATH_SIZE, "the scratch path fits");
}

void fuzz_write(const char* name, const uint8_t* data, size_t size)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_path(name, path);
    int known = 0;
    // The name is looked up by its full path, so a file that was removed and is written again
    // finds its old slot.
    for (int i = 0; i < written_count; i++)
        known |= strcmp(written[i], path) == 0;
    if (!known) {
        fuzz_require(written_count < FUZZ_FILE_MAX, "few scratch files");
        snprintf(written[written_count++], FUZZ_PATH_SIZE, "%s", path);
    }
    FILE* file = fopen(path, "wb");
    fuzz_require(file != nullptr, "the scratch file can be written");
    // An empty input may come with a null pointer, so fwrite is skipped; the file is still made,
    // with no bytes.
    size_t count = size ? fwrite(data, 1, size, file) : 0;
    // Buffered bytes may reach the file only at fclose, so its result counts as much as that of
    // fwrite.
    fuzz_require(fclose(file) == 0 && count == size, "the scratch file is written whole");
}

void fuzz_remove(const char* name)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_path(name, path);
    unlink(path);
}

void fuzz_make_folder(const char* name)
{
    char path[FUZZ_PATH_SIZE];
    fuzz_path(name, path);
    for (int i = 0; i < made_count; i++)
        if (strcmp(made[i], path) == 0)
            return;
    fuzz_require(made_count < FUZZ_FOLDER_MAX, "few scratch folders");
    // mkdir makes one level, so a parent must be made by an earlier call, as "data" is before
    // "data/map0".
    fuzz_require(mkdir(path, 0755) == 0, "the scratch folder's folder can be made");
    snprintf(made[made_count++], FUZZ_PATH_SIZE, "%s", path);
}

void fuzz_write_or_remove(const char* name, const uint8_t* data, size_t size)
{
    // Null and empty differ: a null pointer means no file, while a valid pointer with size 0
    // writes an empty one.
    if (data)
        fuzz_write(name, data, size);
    else
        fuzz_remove(name);
}

// Once a process: the device and what every draw needs from it.
static void make_device(void)
{
    headless_gfx_reset();
    fuzz_require(gfx_create(0) == 1 && gfx_font_create(18) == 1, "the headless device is made");
    static const char triangle[] = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";
    fuzz_write("triangle.x", (const uint8_t*)triangle, sizeof triangle - 1);
    char path[FUZZ_PATH_SIZE];
    fuzz_path("triangle.x", path);
    for (int model = 0; model < MODEL_COUNT; model++)
        load_model(path, model, MODEL_VERTEX_FORMAT);
    // The results of load_model are not looked at in the loop; the last slot having the triangle's
    // 3 vertices stands for the loads.
    fuzz_require(models[MODEL_COUNT - 1].mesh.vertex_count == 3, "the models are made");
    static const uint32_t white = 0xFFFFFFFFu;
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
        texture_slots[slot] = gfx_texture_create(1, 1, 1, &white);
}

void fuzz_start_game(void)
{
    static int device_made;
    if (!device_made) {
        make_device();
        device_made = 1;
    }
    // A texture the last input's mission or briefing emptied is there again.
    static const uint32_t white = 0xFFFFFFFFu;
    // A negative handle marks an empty slot. Slots still filled keep their texture, so the
    // textures do not pile up from input to input.
    for (int slot = 0; slot < TEXTURE_SLOT_COUNT; slot++)
        if (texture_slots[slot] < 0)
            texture_slots[slot] = gfx_texture_create(1, 1, 1, &white);
    headless_reset();
    // Cleared after the textures are made, so that the count the checks look at belongs to this
    // input alone.
    headless_gfx_errors = 0;
    // Every world table empty and no map, as before the first mission.
    world_clear();
    // A key still down when the last input ended, as the fire key is after play_addon, must not
    // carry over into this one.
    memset(keys, 0, sizeof keys);
    memset(prev_keys, 0, sizeof prev_keys);
    // The settings file's first 18 bytes bind the movement and weapon keys: to the
    // letters A to R. A fine mouse, as the simulator's scripts have.
    uint8_t settings[CONFIG_SIZE] = {};
    // Relies on the key indices of A to R being consecutive: byte 0 gets A, and byte 17 gets R,
    // the fire key that the add-on target holds down.
    for (int key = 0; key < FUZZ_BOUND_KEYS; key++)
        settings[key] = (uint8_t)(config_key_index("A") + key);
    // The copy overwrites the whole configuration, mostly with zeros, so the fields set below must
    // come after it.
    memcpy(&config, settings, sizeof config);
    config.mouse_speed = 10;
    config.effects = 1;
    config.sight_style = 1;
    random_seed(1);
    // What lasts from one mission to the next in the game, so that each input plays
    // the same way whatever came before it.
    memset(block_face_cache, 0, sizeof block_face_cache);
    ArticleKind& addon_kind = article_kinds[ARTICLE_KIND_ADDON];
    addon_kind.size = addon_kind.hp = addon_kind.fly_up = 0;
    running = 1;
    ai_drives_player = 0;
    player_index = -1;
    frame_count = 0;
    last_frame_time = 0;
    time_carry = 0;
    fps_frames = fps = fps_stamp = 0;
    view_reset();
    extra_probes = 0;
    menu_fade = 256;
    play_fade = 256;
}

void fuzz_write_yard(const char* name)
{
    // Coordinates are ten to a unit: -600 to 600 is the 120-unit ground, whose top lies at 0. The
    // two boxes on texture 7 are the stair, with tops at 2 and 4 units.
    Block map[9] = {
        block_fixture_box(-600, -20, -600, 600, 0, 600, 1),
        block_fixture_box(50, 0, 50, 90, 40, 90, 2),
        block_fixture_box(-150, 0, 100, -100, 60, 160, 3),
        block_fixture_box(-300, 0, -200, 300, 150, -180, 4),
        block_fixture_box(-400, 0, 300, -398, 100, 500, 5),
        block_fixture_box(100, 60, -100, 300, 80, 100, 6),
        block_fixture_box(300, 0, -100, 340, 20, 100, 7),
        block_fixture_box(340, 0, -100, 380, 40, 100, 7),
        block_fixture_box(-500, 0, -500, -400, 0.5f, -300, 8),
    };
    map[8].y[2] = map[8].y[3] = 60;  // the ramp climbs along z
    // The blocks otherwise use textures 1 to 8; 12 is the one the map lacks, put on a single face
    // of the long wall.
    map[3].texture[2] = 12;
    std::string bytes = block_fixture_file(map, 9, 9);
    fuzz_write(name, (const uint8_t*)bytes.data(), bytes.size());
}

void fuzz_check_play(void)
{
    fuzz_require(game_state == GS_PLAY || game_state == GS_RESULT, "a mission plays until its result");
    fuzz_require(player_index >= -1 && player_index < HUMAN_MAX, "the player is a person or none");
    fuzz_require(mission_result >= MR_UNDECIDED && mission_result <= MR_FAILURE, "the result is an outcome");
    fuzz_require(message_index >= -1 && message_index < MESSAGE_LINE_COUNT, "the message is a line or none");
    for (const Human& human : humans) {
        fuzz_require(human.state <= HS_CHANGING, "a person's state is a state");
        // A free row holds no person, so its type, slot and weapons are not held to any range.
        if (human.state == HS_FREE)
            continue;
        fuzz_require(human.type >= 0 && human.type < HUMAN_TYPE_COUNT, "a person is of a human type");
        fuzz_require(human.slot == 0 || human.slot == 1, "a person holds slot 0 or 1");
        for (int slot = 0; slot < 2; slot++)
            fuzz_require(human.weapon[slot] >= 0 && human.weapon[slot] < WEAPON_COUNT,
                         "a person's weapons are rows of the weapon table");
    }
    // Unlike people and articles, no item row is skipped, so an unused one must hold a valid
    // weapon number too.
    for (const Item& item : items)
        fuzz_require(item.weapon >= 0 && item.weapon < WEAPON_COUNT, "an item is a row of the weapon table");
    // An article with no hp left may hold any kind; the kind is checked only while hp is not 0.
    for (const Article& article : articles)
        fuzz_require(article.hp == 0 || (article.kind >= 0 && article.kind < ARTICLE_KIND_COUNT),
                     "an article is of an article kind");
    fuzz_require(headless_gfx_errors == 0, "every draw is within its buffers and textures");
}
