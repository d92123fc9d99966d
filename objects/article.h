// Articles: small destructible objects a mission places (cans, computers, chairs,
// boxes, cones and one add-on object). Bullets and blasts wear their hit points
// down; a destroyed article flies off, tumbling, for 25 frames and is gone.
#pragma once

#include <stdint.h>

enum {
    ARTICLE_COUNT = 40,
    ARTICLE_KIND_COUNT = 13,
    ARTICLE_KIND_ADDON = 12,   // filled by an add-on mission's extra object file
    ARTICLE_WRECK_HP = -25     // hp of an article just destroyed: 25 frames of flight
};

struct Article {
    float x, y, z;          // centre, world units
    float tilt;             // radians, 0 at spawn; turned while flying off
    float heading;          // radians; turned while flying off
    int8_t fly_x;           // speeds while flying off, hundredths of a unit per frame;
    int8_t fly_y;           //   fly_y is lowered by 1 every frame
    int8_t fly_z;
    int8_t tilt_spin;       // degrees of tilt per frame while flying off
    int8_t heading_spin;    // degrees of heading per frame while flying off
    int8_t hp;              // above 0 standing; -25 to -1 flying off; 0 free
    int8_t kind;            // ArticleKind row
};

// A row of the article kind table: six bytes.
struct ArticleKind {
    uint8_t model;          // model number
    uint8_t texture;        // texture slot
    uint8_t size;           // bullet hit radius size x 0.013; rests size x 0.01 above the ground
    uint8_t hp;             // hit points at spawn
    uint8_t sound;          // sound slot played when hit
    uint8_t fly_up;         // base upward speed when flying off, hundredths per frame
};

extern Article articles[ARTICLE_COUNT];
// Writable: kind 12's size, hit points and upward speed come from an add-on mission.
extern ArticleKind article_kinds[ARTICLE_KIND_COUNT];

// Mission start, for each article point: takes the first free record (hp 0) and
// returns its index, or -1 when there is none or the kind is outside the table. With
// drop set, the article is set down on the first face within 100 units below. The
// flying-off motion is rolled here, not when the article is destroyed. Hit points
// above 127 (an add-on kind's, from its file) are kept at 127.
int article_spawn(float x, float y, float z, float heading, int kind, int drop);
// The kind row of a standing article (hp above 0, kind within the table), or null
// for a wreck, a free record or a kind outside the table: what bullets and blasts
// may hit.
const ArticleKind* article_standing(int index);
// A bullet or a blast hits a standing article: the loss (0 or below) is added to its
// hit points in full width before anything is stored, so that a heavy blow always
// destroys; an article left at 0 or fewer becomes a wreck (ARTICLE_WRECK_HP). The
// kind's sound is played at the article, at volume_kept while it still stands and
// at volume_destroyed when it has just been destroyed. Returns 1 when destroyed;
// nothing happens to an article that is not standing.
int article_hit(int index, int loss, int volume_kept, int volume_destroyed);
// Once per play frame: every destroyed article flies one frame further.
void article_update(void);
// The scene: every article in use, flying wrecks included.
void article_draw(void);
// Frees every article (mission start).
void article_clear(void);
