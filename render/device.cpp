#include "render/device.h"

#include "platform/gfx.h"
#include "shell/config.h"

int texture_slots[TEXTURE_SLOT_COUNT] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

void texture_release(int slot)
{
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT || texture_slots[slot] < 0)
        return;
    gfx_texture_release(texture_slots[slot]);
    texture_slots[slot] = -1;
}

void texture_load(int slot, const char* path, int levels)
{
    if (slot < 0 || slot >= TEXTURE_SLOT_COUNT)
        return;
    texture_release(slot);
    texture_slots[slot] = gfx_texture_load(path, levels);
}

void texture_set(int slot)
{
    gfx_set_texture(slot >= 0 && slot < TEXTURE_SLOT_COUNT ? texture_slots[slot] : -1);
}

int create_device(void)
{
    return gfx_create(config.full_screen);
}

void release_device(void)
{
    gfx_destroy();
}

void create_font(int slot, int height)
{
    (void)slot;
    (void)height;
}

void release_font(void)
{
}

void load_model_list(void)
{
}

void release_models(void)
{
}
