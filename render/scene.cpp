#include "render/scene.h"

#include "platform/gfx.h"
#include "render/device.h"

void render_scene(void)
{
    gfx_clear(0xFF000000u, 1.0f);
    gfx_begin_scene();
    gfx_end_scene();
    present_frame();
}

void update_play_camera(void)
{
}
