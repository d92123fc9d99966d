// The 3D scene and the play camera.
#pragma once

// Draws the whole frame: the world, then the screens and the HUD over it.
void render_scene(void);
// Once per play frame, after the articles: moves the camera with the player.
void update_play_camera(void);
