// Where the parts of weapons and articles lie on their textures: the object models
// map their faces onto these areas and the object painter fills them.
#pragma once

enum { OBJECT_TEXTURE_SIZE = 256 };

// Every weapon texture is eight strips of 256 x 32 pixels, top to bottom, so that any
// weapon texture fits any weapon model (the weapon table pairs them freely).
enum WeaponStrip {
    WS_RECEIVER,
    WS_BARREL,
    WS_FURNITURE,     // stock, handguard, polymer body
    WS_GRIP,
    WS_MAGAZINE,
    WS_SIGHT,
    WS_DETAIL,        // bolt, rails, latches
    WS_BRIGHT,        // polished or light parts
    WS_COUNT
};
extern const char* const weapon_strip_names[WS_COUNT];
enum { WEAPON_STRIP_HEIGHT = OBJECT_TEXTURE_SIZE / WS_COUNT };

// Article textures, each a 256 x 256 picture with its own areas (pixels x0, y0, x1, y1).
struct ObjectArea {
    int x0, y0, x1, y1;
};
// can.bmp
extern const ObjectArea CAN_LABEL, CAN_LID;
// pc.bmp, pc_sw.bmp, pc_d.bmp: one layout, the screen differs; grey and white cases.
extern const ObjectArea PC_SCREEN, PC_TOWER_FRONT, PC_CASE, PC_CASE_WHITE, PC_TOWER_FRONT_WHITE,
    PC_KEYBOARD, PC_VENTS, PC_VENTS_WHITE;
// isu.bmp (office chair)
extern const ObjectArea CHAIR_FABRIC, CHAIR_PLASTIC, CHAIR_METAL;
// dan.bmp (cardboard box)
extern const ObjectArea BOX_SIDE, BOX_TOP;
// cone.bmp
extern const ObjectArea CONE_SIDE, CONE_BASE;
// model/bullet.bmp: the whole picture is the tracer.
extern const ObjectArea BULLET_ALL;
