// The drawing device and the resource tables every drawing subject indexes by
// number: 59 texture slots, 63 models and the font.
#pragma once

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
