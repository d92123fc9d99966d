/*
 * Keeps the caption table, in which age alone tells a used slot from a free one. Slots start
 * zeroed and so count as used: caption_clear must run before the first caption_add.
 */
#include "shell/caption.h"

#include <string.h>

Caption captions[CAPTION_MAX];

void caption_add(float x, float y, float w, float h, const char* text,
                 uint8_t r, uint8_t g, uint8_t b)
{
    for (Caption& c : captions) {
        if (c.age != -1)
            continue;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
        strncpy(c.text, text, sizeof c.text - 1);
        c.text[sizeof c.text - 1] = 0;
        c.r = r;
        c.g = g;
        c.b = b;
        c.age = 0;
        return;
    }
}

void caption_clear(void)
{
    for (Caption& c : captions)
        c.age = -1;
}

void caption_age(void)
{
    for (Caption& c : captions) {
        if (c.age == -1)
            continue;
        c.age++;
        if (c.age >= CAPTION_LIFE)
            c.age = -1;
    }
}

int caption_alpha(int age)
{
    if (age < 32)
        return age * 8;
    if (age < 96)
        return 255;
    // Age 96 still gives 255; age 126, the last before the slot is freed, gives 15.
    return 255 - 8 * (age - 96);
}
