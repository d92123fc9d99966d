// The drawing device and the resource tables every drawing subject indexes by
// number: 59 texture slots, 63 models and the font.
#pragma once

#include "platform/common/xfile.h"
#include "platform/gfx.h"

enum { TEXTURE_SLOT_COUNT = 59, MODEL_COUNT = 63 };

// Fixed slots and models the screens and the scene draw by number.
enum {
    SCOPE_TEXTURE_SLOT = 10,      // "./data/scope.dds", the scope picture
    CHARACTER_ATLAS_SLOT = 30,    // "./data/char.dds", 16 x 16 character cells
    TITLE_TEXTURE_SLOT = 31,      // "./data/title.dds"
    STANDING_LEGS_MODEL = 1,
    SKY_MODEL = 26
};

// The vertex layout every model is kept in: position and one texture coordinate.
enum { MODEL_VERTEX_FORMAT = 0x102 };

// Device texture handle held by each slot, -1 when the slot is empty. Slots 0-9
// are the map's, 20-29 the people's, 35 the sky, 42-43 the briefing pictures, 58
// the add-on article's; the rest are fixed files loaded by create_device.
extern int texture_slots[TEXTURE_SLOT_COUNT];

// A model: its mesh (vertex_count 0 when the slot is empty), with the triangles of
// each subset in a row, and the device buffer they are drawn from while loaded.
struct Model {
    XMesh mesh;
    int vbuffer;
};

// Models 0-46 and 57-61 are files, 47-56 in-between poses of the walk and run, 62
// the add-on article's.
extern Model models[MODEL_COUNT];

// Releases a slot, then loads an image file into it with the given mipmap levels
// (0 the full chain). A file that does not load leaves the slot empty.
void texture_load(int slot, const char* path, int levels);
// Empties a slot.
void texture_release(int slot);
// Sets a slot's texture for drawing; an empty or invalid slot draws untextured.
void texture_set(int slot);

// Creates the device with its fixed render states and loads the fixed textures; 1
// on success, 0 after its message box.
int create_device(void);
// Releases every texture slot and the device.
void release_device(void);
// Creates the text font of a slot with a pixel height (start-up: slot 0, 18).
void create_font(int slot, int height);
void release_font(void);

// Releases a model, then loads a .x file into it, kept in the vertex format (always
// MODEL_VERTEX_FORMAT). A file that does not load leaves the model empty.
void load_model(const char* path, int model, int vertex_format);
// The output becomes a copy of model a whose positions are (1 - t) x b + t x a,
// vertex by vertex, with a's texture coordinates and subsets. Sources that are
// empty or differ in vertex count leave the output empty.
void build_inbetween_model(int a, int b, int output, float t);
// Start-up: loads the model list and builds the in-between poses.
void load_model_list(void);
void release_model(int model);
void release_models(void);
// Draws every subset of a model, all in one draw, with the world transform scaling,
// then yaw-pitch-roll rotation, then translation to (x, y, z), with a texture slot
// set first.
void draw_model(float x, float y, float z, float pitch, float yaw, float roll, float scale,
                int texture_slot, int model);
// The same, drawn with whatever texture is set.
void draw_model_keep_texture(float x, float y, float z, float pitch, float yaw, float roll,
                             float scale, int model);
// Shows the finished frame; a lost device is reset, with a message when that fails.
void present_frame(void);

// A square given as the four corners of a fan, written as the same two triangles
// (corners 0, 1, 2 and 0, 2, 3) into a triangle list, so that many squares of one
// texture go in one draw. World or screen vertices.
enum { SQUARE_VERTICES = 6 };
template <typename Vertex>
void square_triangles(const Vertex corners[4], Vertex* out)
{
    static const int fan_order[SQUARE_VERTICES] = {0, 1, 2, 0, 2, 3};
    for (int corner : fan_order)
        *out++ = corners[corner];
}

// World squares gathered into one draw while their texture slot stays the same, in
// the order they are added, with the world transform the identity.
struct SquareBatch {
    GfxVertex* vertices;  // room for capacity squares
    int capacity;         // squares
    int count;            // squares not drawn yet
    int texture_slot;     // the slot set for them; SQUARE_BATCH_UNSET before the first
};
enum { SQUARE_BATCH_UNSET = -1000 };

// Starts a batch on an array of the caller's and sets the identity world transform.
void square_batch_begin(SquareBatch* batch, GfxVertex* vertices, int capacity);
// Adds a square in world space; a slot other than the last one draws the squares
// before it and then sets the new slot (so does a full array, keeping the slot).
void square_batch_add(SquareBatch* batch, int texture_slot, const GfxVertex corners[4]);
// Draws the squares not drawn yet.
void square_batch_end(SquareBatch* batch);
