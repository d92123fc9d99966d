/*
 * Defines the constant weapon table, which other files see through the header's extern
 * declaration.
 */
#include "humans/weapon.h"

const WeaponSpec weapon_specs[WEAPON_COUNT] = {};
