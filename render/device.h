// The drawing device and the resource tables every drawing subject indexes by
// number: 59 texture slots, 63 models and the font.
#pragma once

enum { TEXTURE_SLOT_COUNT = 59, MODEL_COUNT = 63 };

// Device texture handle held by each slot, -1 when the slot is empty. Slots 0-9
// are the map's, 20-29 the people's, 35 the sky, 42-43 the briefing pictures, 58
// the add-on article's; the rest are fixed files loaded by create_device.
extern int texture_slots[TEXTURE_SLOT_COUNT];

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
// Start-up: loads the model list and builds the in-between poses.
void load_model_list(void);
void release_models(void);
