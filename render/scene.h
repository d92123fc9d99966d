// The 3D scene and the play camera: one frame is cleared, fogged, projected and
// viewed from the camera, the world of the current game state is drawn (sky, blocks,
// people, the objects' own draws) and the screens and the HUD (render/hud.h,
// render/screens.h) go over it before it is shown.
#pragma once

#include "humans/human.h"

// Play camera: the orbit around the player, relative to the player's aim, radians.
extern float orbit_yaw, orbit_pitch;
// first_person_view as the previous play frame saw it; a change resets the orbit.
extern int last_view_flag;

// The player's record, or null while nobody is the player (the opening, the menu).
Human* scene_player(void);
// The weapon number a person holds in a slot (0 or 1), the empty hand for a number
// outside the weapon table.
int weapon_in_slot(const Human& human, int slot);

// Every drawn frame (the shell's draw step): clear, fog by the sky number (any
// number outside 0-5 fogs as sky 0), projection narrowed by a scope in eye view,
// the view, the state's 3D part and its screen overlay; then the frame is shown.
void render_scene(void);
// The view transform from the camera position and angles.
void set_view(void);
// Once per play frame, after the articles: follows the player from the eyes or in
// orbit (numeric keypad 4, 6, 8, 5 turn it), circles a dead player looking down,
// and stops in front of a wall the eye would go through.
void update_play_camera(void);
// The map: one draw of its vertex buffer per texture, scaled from file units.
void draw_blocks(void);
// Every person in use: body, legs by the leg pose (a pose outside 0-20 stands),
// arms and the weapon in hand. In eye view the player shows only arms and weapon,
// and only with show_own_arms. A person without a texture slot of its own is drawn
// with whatever texture was set last.
void draw_humans(void);
