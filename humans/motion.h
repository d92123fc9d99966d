// Human motion: turning and looking, gait and legs, moving, pushing apart, the block
// world, gravity, jumping and sliding, and the guards against impossible moves. The
// player and the AI move by the same rules; dying and dead people do not move.
#pragma once

// Set at mission start from the catalogue or the add-on file: the map needs two more
// body points pushed out of the blocks (at 0.9 and 1.3 above the feet).
extern int extra_probes;

// In update_humans for an alive person, first: turns and looks by the input word.
void motion_turn(int index);
// After motion_turn: gait, acceleration, footstep noise and leg animation.
void motion_gait(int index);
// After motion_gait: moves by the horizontal velocity and halves it.
void motion_move(int index);
// After motion_move: pushes this person and every alive person close by apart.
void motion_push(int index);
// After the zombie blow: keeps the body out of the blocks and steps up ledges; old_*
// is the position at the start of this update.
void motion_collide(int index, float old_x, float old_y, float old_z);
// After motion_collide: gravity sub-steps, landing, falling damage, jumping, sliding.
void motion_fall(int index);
// After motion_fall: puts the person back at old_* after a move that cannot happen.
void motion_guard(int index, float old_x, float old_y, float old_z);
