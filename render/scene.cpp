#include "render/scene.h"

#include "platform/gfx.h"

void render_scene(void)
{
    gfx_clear(0xFF000000u, 1.0f);
    gfx_begin_scene();
    gfx_end_scene();
    gfx_present();
}

void update_play_camera(void)
{
}
