#include "tools/content/person_layout.h"

const PersonAreaRect person_areas[PA_COUNT] = {
    {0, 0, 64, 64},        // PA_FACE
    {64, 0, 128, 64},      // PA_HEAD_SIDE
    {128, 0, 192, 64},     // PA_HEAD_BACK
    {192, 0, 256, 64},     // PA_HEAD_TOP
    {0, 64, 96, 160},      // PA_CHEST
    {96, 64, 192, 160},    // PA_BACK
    {192, 64, 256, 160},   // PA_TORSO_SIDE
    {0, 160, 64, 184},     // PA_UPPER_ARM
    {0, 184, 64, 208},     // PA_FOREARM
    {64, 160, 96, 192},    // PA_HAND
    {96, 160, 128, 192},   // PA_NECK
    {64, 192, 128, 224},   // PA_HEADGEAR
    {0, 208, 64, 256},     // PA_GEAR
    {64, 224, 128, 256},   // PA_BELT
    {128, 160, 192, 240},  // PA_LEG
    {192, 160, 256, 240},  // PA_LEG_SIDE
    {128, 240, 256, 256},  // PA_SHOE
};
