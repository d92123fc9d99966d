// Where each part of a person lies on the 256 x 256 person textures: the people
// models map their faces onto these areas and the person painter fills them, so any
// person texture fits every upper body, leg pose and arm set.
#pragma once

enum { PERSON_TEXTURE_SIZE = 256 };

enum PersonArea {
    PA_FACE,          // front of the head
    PA_HEAD_SIDE,     // sides of the head, ear in the middle
    PA_HEAD_BACK,
    PA_HEAD_TOP,
    PA_CHEST,         // front of the torso
    PA_BACK,
    PA_TORSO_SIDE,
    PA_UPPER_ARM,     // sleeve of the upper arm
    PA_FOREARM,
    PA_HAND,
    PA_NECK,          // skin below the head (also the nose)
    PA_HEADGEAR,      // helmet or cap
    PA_GEAR,          // vest, pack and pads; a woman's skirt
    PA_BELT,          // belt and the bottom of the torso
    PA_LEG,           // front and back of the trousers
    PA_LEG_SIDE,
    PA_SHOE,
    PA_COUNT
};

struct PersonAreaRect {
    int x0, y0, x1, y1;   // pixels
};

// Pixel areas by PersonArea.
extern const PersonAreaRect person_areas[PA_COUNT];
