/*
 * Defines the strip names and pixel rectangles declared in the header, each in one place, so
 * whatever maps or fills an area uses the same numbers.
 */
#include "tools/content/object_layout.h"

// Indexed by WeaponStrip, so the order must follow that enum.
const char* const weapon_strip_names[WS_COUNT] = {"receiver", "barrel", "furniture", "grip",
                                                  "magazine", "sight", "detail", "bright"};

const ObjectArea CAN_LABEL = {0, 0, 256, 192}, CAN_LID = {0, 192, 64, 256};
// Each white area equals its grey twin in size, shifted right: 64 pixels for the tower front.
const ObjectArea PC_SCREEN = {0, 0, 128, 128}, PC_TOWER_FRONT = {128, 0, 192, 128},
                 PC_TOWER_FRONT_WHITE = {192, 0, 256, 128}, PC_CASE = {0, 128, 64, 192},
                 PC_CASE_WHITE = {64, 128, 128, 192}, PC_KEYBOARD = {128, 128, 256, 192},
                 PC_VENTS = {0, 192, 128, 256}, PC_VENTS_WHITE = {128, 192, 256, 256};
const ObjectArea CHAIR_FABRIC = {0, 0, 128, 128}, CHAIR_PLASTIC = {128, 0, 256, 128},
                 CHAIR_METAL = {0, 128, 256, 256};
const ObjectArea BOX_SIDE = {0, 0, 256, 128}, BOX_TOP = {0, 128, 256, 256};
const ObjectArea CONE_SIDE = {0, 0, 192, 256}, CONE_BASE = {192, 0, 256, 256};
const ObjectArea BULLET_ALL = {0, 0, 256, 256};
