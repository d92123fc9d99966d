// Zombie behaviour: the overrides that make a zombie walk, stare at the ground while
// it wanders, chase its target with a lead of its own, lunge, seize a target within
// reach and strike on a countdown instead of shooting.
#pragma once

// How far ahead a zombie leads its target, by its type % 4.
extern const float ai_zombie_lead[4];

// At the end of a zombie's AI frame, after its mode step: rewrites its input word;
// in combat it counts shot_delay down to the strike and may seize the target,
// changing the target's speeds, heading and elevation directly.
void ai_zombie_override(int index);
