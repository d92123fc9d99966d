// AI combat: the close (below 20) and ranged combat modes of the AI controller. Each
// turns and tilts the aim towards a point that leads the target, pulls the trigger
// within a tolerance set by the person's skill, reloads, changes or drops weapons,
// jitters the footwork, keeps off ledges, and leaves the mode by distance, the
// target's death, lost sight or chance (the last exit that fires decides).
#pragma once

// The mode step of a person in AI_CLOSE_COMBAT, during ai_update. A target outside
// the Human table ends the fight as a freed one does: the person turns alert.
void ai_close_combat(int index);
// The mode step of a person in AI_RANGED_COMBAT, during ai_update; it also looks for
// a nearer enemy to fight at close range.
void ai_ranged_combat(int index);
