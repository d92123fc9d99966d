// Weapon handling: what a person does with the weapon in hand, by the weapon table:
// firing, throwing, recoil and spread, reloading, changing slots, dropping and the
// fire mode.
#pragma once

// In update_humans for an alive person, after the movement guards: low health
// widens this frame's spread.
void handling_low_health(int index);
// After handling_low_health: IN_DROP tosses the weapon in hand forward as an item.
void handling_drop(int index);
// After handling_drop, before the death check: shot delay, firing, throwing,
// reloading, changing weapons, fire mode and spread recovery.
void handling_actions(int index);
