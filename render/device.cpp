#include "render/device.h"

#include "platform/gfx.h"
#include "shell/config.h"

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
