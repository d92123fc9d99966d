// The caption list: up to five short texts that fade in and out over the picture
// (opening credits, "objective complete", "mission failure"). A caption lives 127
// frames; the screens draw it with the alpha of caption_alpha.
#pragma once

#include <stdint.h>

enum { CAPTION_MAX = 5, CAPTION_LIFE = 127 };

struct Caption {
    float x, y;         // screen position of the first character, pixels
    float w, h;         // size of one character cell, pixels
    char text[64];      // at most 63 characters
    uint8_t r, g, b;
    int16_t age;        // frames since added; -1 = free slot
};

extern Caption captions[CAPTION_MAX];

// Stores a caption in the first free slot; dropped when all five are in use.
void caption_add(float x, float y, float w, float h, const char* text,
                 uint8_t r, uint8_t g, uint8_t b);
// Frees every slot.
void caption_clear(void);
// Once per frame: every used slot grows one frame older; at 127 it is freed.
void caption_age(void);
// Alpha of a caption of the given age: fades in over 32 frames, holds, fades out.
int caption_alpha(int age);
