// Person damage and death: the zombie's blow, the death check that drops the
// weapons, and the 15-frame fall into a corpse.
#pragma once

// In update_humans for an alive person, after pushing apart: a zombie sending
// IN_FIRE hits every alive person of another side within reach.
void damage_zombie_blow(int index);
// In update_humans, last step of an alive person: hp 0 or less starts the fall and
// drops both weapons.
void damage_death_check(int index);
// In update_humans, in place of the alive steps while HS_DYING: tips the body over
// and ends in HS_DEAD after 15 frames.
void damage_dying_step(int index);
