// The fixture of the scene and screen tests: the world fixture with the recorded
// device made, the font, a one-triangle model in every model slot and a 1 x 1
// texture in every texture slot, so that each draw in the list tells which model and
// which slot it drew; the shell's view and screen state at their play defaults.
// Readers turn the recorded list back into models, rectangles, lines and texts.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/headless/headless_gfx.h"
#include "tests/support/world_fixture.h"

// A screen draw of two triangles: its corners and colour.
struct ScreenQuad {
    float x1, y1, x2, y2;
    uint32_t colour;
    int slot;  // texture slot, -1 none
};

struct ScreenLine {
    float x1, y1, x2, y2;
    uint32_t colour;
};

// Atlas glyphs drawn side by side in one colour and cell size, read back as a text.
struct ScreenText {
    std::string text;
    float x, y, w, h;
    uint32_t colour;
};

// A model drawn from its buffer.
struct ModelDraw {
    int model;
    int slot;           // texture slot set, -1 none
    GfxMatrix world;    // the world transform it was drawn with
};

class SceneFixture : public WorldFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The world fixture's map, with a texture in each map slot again.
    void load_map(const std::vector<Block>& boxes);
    // A person of the type at the position, looking along +z, as the player.
    int spawn_player(int type, float x, float y, float z, int weapon_a, int weapon_b);
    static int slot_of_texture(int texture);
    static std::vector<ModelDraw> models_drawn(void);
    static std::vector<ScreenQuad> quads(void);        // untextured and textured fans
    static std::vector<ScreenLine> lines(void);
    static std::vector<ScreenText> texts(void);        // atlas texts, in drawing order
    static std::vector<const HeadlessDraw*> font_texts(void);
    // The first atlas text equal to the given one, or null; all of them.
    static const ScreenText* find_text(const std::vector<ScreenText>& all, const char* text);
    static std::vector<ScreenText> find_texts(const std::vector<ScreenText>& all, const char* text);
};
