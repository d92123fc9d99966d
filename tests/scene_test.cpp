// The scene on the recorded device: what is drawn of each person, the view through
// a scope, fog by sky, and the play camera in its views, in front of walls and over
// a dead player.
#include <math.h>

#include <gtest/gtest.h>

#include "humans/player.h"
#include "humans/weapon.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/scene.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/shell.h"
#include "tests/support/scene_fixture.h"

// Renders small scenes on the headless device and reads back the draws, transforms and states it
// recorded, then runs the play camera against its globals. A scene test spawns people or loads
// blocks, sets globals such as first_person_view, sky_number and game_state, and calls
// render_scene(). models_drawn() then lists the model draws in order, drawn_near() picks those of
// one person by position, and model_numbers() reduces them to comparable numbers. Camera tests
// call update_play_camera() once per frame; it carries the orbit angles and last_view_flag from
// call to call, so their starting values matter.
static const float DEGREE = 3.141592654f / 180;

static Vec3 translation(const GfxMatrix& m)
{
    // The matrices transform row vectors, so the translation sits in the fourth row.
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The draws of models placed within a unit of the point in x and z.
static std::vector<ModelDraw> drawn_near(const std::vector<ModelDraw>& all, float x, float z)
{
    std::vector<ModelDraw> out;
    for (const ModelDraw& d : all) {
        Vec3 at = translation(d.world);
        // Height is ignored, and one unit is wide enough to take in a weapon held about 0.3 ahead
        // of the body. People whose draws are told apart this way must therefore stand well over a
        // unit from each other.
        if (fabsf(at.x - x) < 1 && fabsf(at.z - z) < 1)
            out.push_back(d);
    }
    return out;
}

// The draw order is kept, so comparing the result checks the sequence as well as the choice of
// models.
static std::vector<int> model_numbers(const std::vector<ModelDraw>& draws)
{
    std::vector<int> out;
    for (const ModelDraw& d : draws)
        out.push_back(d.model);
    return out;
}

// The camera stands back from the people so that all of them are in view.
class Scene : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Set after the base fixture has run, so that these values stand.
        camera_y = 1.5f;
        camera_z = -15;
    }
};

TEST_F(Scene, EyeViewWithoutOwnArmsDrawsNothingOfThePlayerAndWithThemOnlyArmsAndWeapon)
{
    spawn_player(2, 0, 0, 0, 0, 7);                   // AKS-74U in hand
    ASSERT_GE(spawn_human(10, 0, 0, 0, 2, 1, 0, 7, -1), 0);
    const WeaponSpec& rifle = weapon_specs[7];

    render_scene();
    EXPECT_TRUE(drawn_near(models_drawn(), 0, 0).empty());
    // The other person is drawn in full: the two body models first, then the arms and the weapon.
    // The tests below index into this order.
    EXPECT_EQ(model_numbers(drawn_near(models_drawn(), 10, 0)),
              (std::vector<int>{0, 1, rifle.arm_model, rifle.model}));

    show_own_arms = 1;
    // The list has to cover the latest render only: the next check expects four models, not these
    // two and four more.
    render_scene();
    EXPECT_EQ(model_numbers(drawn_near(models_drawn(), 0, 0)), (std::vector<int>{rifle.arm_model, rifle.model}));

    // In third person the whole player is drawn, with show_own_arms still set.
    first_person_view = 0;
    render_scene();
    EXPECT_EQ(model_numbers(drawn_near(models_drawn(), 0, 0)),
              (std::vector<int>{0, 1, rifle.arm_model, rifle.model}));
}

TEST_F(Scene, TheWeaponIsHeldAtItsHoldPointTurnedWithTheBody)
{
    first_person_view = 0;
    spawn_player(2, 0, 0, 0, 0, 7);
    Human& player = humans[player_index];
    const float aim = 0.3f;
    // The aim is pitch plus kick, here 0.2 + 0.1. Splitting it shows that the recoil raises the
    // weapon too.
    player.pitch = aim - 0.1f;
    player.weapon_kick = 0.1f;
    player.yaw = 3.141592654f / 2;  // facing +x
    render_scene();
    const WeaponSpec& rifle = weapon_specs[7];
    std::vector<ModelDraw> draws = drawn_near(models_drawn(), 0, 0);
    ASSERT_EQ(draws.size(), 4u);
    // The weapon is the last of the four draws.
    const ModelDraw& weapon = draws[3];
    Vec3 at = translation(weapon.world);
    // The hold point (9, 6, 28) hundredths raised with the aim; then the right of
    // the aim becomes -z and its forward +x.
    float up = rifle.hold_y * 0.01f * cosf(aim) + rifle.hold_z * 0.01f * sinf(aim);
    // Turning by the aim mixes height and reach. With 0.06 up and 0.28 ahead at 0.3 rad, up is
    // about 0.140 and ahead about 0.250, so the weapon sits near (0.250, 1.740, -0.09).
    float ahead = rifle.hold_z * 0.01f * cosf(aim) - rifle.hold_y * 0.01f * sinf(aim);
    EXPECT_NEAR(at.x, ahead, 1e-4);
    EXPECT_NEAR(at.y, 1.6f + up, 1e-4);
    EXPECT_NEAR(at.z, -rifle.hold_x * 0.01f, 1e-4);
    EXPECT_EQ(weapon.slot, rifle.texture);
    // The model's x axis keeps its length: the scale in hundredths.
    float sx = weapon.world.m[0][0], sy = weapon.world.m[0][1], sz = weapon.world.m[0][2];
    // Rotation does not change the length of a row, so the scale can be read whatever the yaw and
    // aim.
    EXPECT_NEAR(sqrtf(sx * sx + sy * sy + sz * sz), rifle.scale * 0.01f, 1e-5);
    // The arms hang from the shoulder point.
    Vec3 arms = translation(draws[2].world);
    EXPECT_NEAR(arms.y, 1.6f, 1e-5);
}

TEST_F(Scene, LegsFollowTheLegPoseAndAPoseOutsideTheTableStands)
{
    first_person_view = 0;
    spawn_player(2, 0, 0, 0, 0, 0);
    // Poses 0 to 20 are in the table. The first value past it, a negative one and the largest
    // signed byte all fall back to model 1, the same as pose 0.
    static const struct {
        int leg_frame, model;
    } cases[] = {{0, 1}, {1, 56}, {12, 7}, {13, 50}, {20, 20}, {21, 1}, {-1, 1}, {127, 1}};
    for (const auto& c : cases) {
        humans[player_index].leg_frame = (int8_t)c.leg_frame;
        render_scene();
        std::vector<ModelDraw> draws = drawn_near(models_drawn(), 0, 0);
        ASSERT_GE(draws.size(), 2u);
        // The legs are the second draw of a person.
        EXPECT_EQ(draws[1].model, c.model) << "leg frame " << c.leg_frame;
    }
}

TEST_F(Scene, APersonWhoseModelIsMissingIsDrawnWithoutIt)
{
    first_person_view = 0;
    spawn_player(2, 0, 0, 0, 0, 0);
    release_model(0);
    render_scene();
    // Only the missing model drops out; the others keep their order and nothing takes its place.
    EXPECT_EQ(model_numbers(drawn_near(models_drawn(), 0, 0)), (std::vector<int>{1, 27}));
}

TEST_F(Scene, PeopleWhollyOutOfViewAreSkippedLeavingTheTexturesAsDrawingThemWould)
{
    first_person_view = 0;
    // Gives type 2 a texture slot of its own, different from the rifle's, so the two can be told
    // apart below.
    human_texture_slot[human_types[2].texture] = 21;
    ASSERT_GE(spawn_human(0, 0, -30, 0, 2, 1, 0, 7, -1), 0);  // behind the camera
    ASSERT_GE(spawn_human(0, 0, 0, 0, 7, 1, 0, 0, -1), 0);    // no texture slot of its own
    ASSERT_GE(spawn_human(0, 0, 120, 0, 2, 1, 0, 0, -1), 0);  // beyond the far plane
    ASSERT_GE(spawn_human(40, 0, 0, 0, 2, 1, 0, 0, -1), 0);   // far right of the view
    ASSERT_GE(spawn_human(14, 0, 0, 0, 2, 1, 0, 0, -1), 0);   // its rifle reaches into it
    render_scene();
    std::vector<ModelDraw> all = models_drawn();
    EXPECT_TRUE(drawn_near(all, 0, -30).empty());
    EXPECT_TRUE(drawn_near(all, 0, 120).empty());
    EXPECT_TRUE(drawn_near(all, 40, 0).empty());
    EXPECT_FALSE(drawn_near(all, 14, 0).empty());
    std::vector<ModelDraw> slotless = drawn_near(all, 0, 0);
    ASSERT_FALSE(slotless.empty());
    // People are drawn in the order they were spawned. The one behind the camera comes first and
    // is skipped, yet its rifle texture must still be set, because the next person has no slot and
    // takes whatever was set last.
    EXPECT_EQ(slotless[0].slot, weapon_specs[7].texture);  // left by the one behind
}

TEST_F(Scene, APersonWithoutATextureSlotIsDrawnWithTheTextureSetLast)
{
    first_person_view = 0;
    human_texture_slot[human_types[2].texture] = 21;
    // The test rests on type 7 using a texture for which the fixture sets up no slot. This stops
    // it if the type table changes.
    ASSERT_EQ(human_types[7].texture, 3);
    spawn_player(2, 0, 0, 0, 0, 7);
    ASSERT_GE(spawn_human(10, 0, 0, 0, 7, 1, 0, 0, -1), 0);
    render_scene();
    std::vector<ModelDraw> player = drawn_near(models_drawn(), 0, 0);
    std::vector<ModelDraw> other = drawn_near(models_drawn(), 10, 0);
    ASSERT_EQ(player.size(), 4u);
    // The player's body uses its own slot, which shows that the rifle texture seen on the other
    // person was set later, not left over from the start.
    EXPECT_EQ(player[0].slot, 21);
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(other[0].slot, weapon_specs[7].texture);  // the player's rifle was drawn last
}

// The field of view of the 3D part, read back from the projection a person was drawn
// with: the vertical scale of a left-handed projection is 1 / tan(fov / 2).
static float drawn_field_of_view(void)
{
    // The first model or block draw is enough. At 65 degrees the vertical scale is 1 / tan(32.5
    // degrees), about 1.57, and the arctangent turns it back into the angle.
    for (int i = 0; i < headless_draw_count; i++)
        if (headless_draws[i].kind == HD_VBUFFER)
            return 2 * atanf(1 / headless_draws[i].transforms[GT_PROJECTION].m[1][1]);
    // Zero matches no expected angle, so a scene without such a draw fails the test.
    return 0;
}

TEST_F(Scene, AScopeNarrowsTheViewOnlyWhenZoomedInEyeView)
{
    // The first three rows zoom in eye view. The next two switch off one of the two conditions
    // each for the sniper scope, and the last zooms with a weapon that has no scope; all three
    // stay at 65 degrees.
    static const struct {
        int weapon, zoom, eye_view;
        float degrees;
    } cases[] = {
        {2, 1, 1, 15},   // SR-25, sniper scope
        {20, 1, 1, 30},  // G36, low-power scope
        {11, 1, 1, 65},  // XM-8 zooms without optics
        {2, 0, 1, 65},
        {2, 1, 0, 65},
        {7, 1, 1, 65},
    };
    // The player is not drawn in eye view, so somebody else has to supply the draw the angle is
    // read from.
    ASSERT_GE(spawn_human(0, 0, 10, 0, 2, 1, 0, 0, -1), 0);
    spawn_player(2, 0, 0, 0, 0, 0);
    for (const auto& c : cases) {
        humans[player_index].weapon[1] = (int8_t)c.weapon;
        zoom_on = c.zoom;
        first_person_view = c.eye_view;
        render_scene();
        EXPECT_NEAR(drawn_field_of_view(), c.degrees * DEGREE, 1e-4) << "weapon " << c.weapon;
    }
}

TEST_F(Scene, FogTakesTheSkyColourAndASkyNumberOutsideTheTableFogsAsSkyZero)
{
    load_map({floor_box()});
    // Skies 6, 9 and -1 must give the fog of sky 0. The last row shows that mission select has a
    // fog colour of its own: sky 1 gives 0xFF3C5A50 in play but 0xFF0A0A0A there.
    static const struct {
        GameState state;
        int sky;
        uint32_t fog;
    } cases[] = {
        {GS_PLAY, 0, 0xFF0F0F0Fu},           {GS_PLAY, 1, 0xFF3C5A50u}, {GS_PLAY, 5, 0xFF5A3728u},
        {GS_PLAY, 6, 0xFF0F0F0Fu},           {GS_PLAY, 9, 0xFF0F0F0Fu}, {GS_PLAY, -1, 0xFF0F0F0Fu},
        {GS_MISSION_SELECT, 1, 0xFF0A0A0Au},
    };
    for (const auto& c : cases) {
        game_state = c.state;
        sky_number = c.sky;
        render_scene();
        int blocks = 0;
        for (int i = 0; i < headless_draw_count; i++) {
            const HeadlessDraw& d = headless_draws[i];
            // Only the block buffer of texture 0, the floor, is examined.
            if (d.kind != HD_VBUFFER || d.buffer != block_vbuffers[0])
                continue;
            blocks++;
            EXPECT_EQ(d.states[GFX_FOG], 1);
            EXPECT_EQ(d.fog_colour, c.fog) << "sky " << c.sky;
            EXPECT_EQ(d.fog_start, 5.0f);
            EXPECT_EQ(d.fog_end, 70.0f);
        }
        // Also proves that the checks inside the loop ran.
        EXPECT_EQ(blocks, 1);
    }
}

TEST_F(Scene, TheSkyIsDrawnAroundTheEyeBeforeEverythingAndWithoutDepth)
{
    load_map({floor_box()});
    camera_x = 1, camera_y = 2, camera_z = 3;
    // Sky 0 means no sky model at all.
    sky_number = 0;
    render_scene();
    for (const ModelDraw& d : models_drawn())
        EXPECT_NE(d.model, SKY_MODEL);

    sky_number = 3;
    render_scene();
    // The checks below index draws 0 to 3, in the order clear, sky, depth clear, blocks.
    ASSERT_GE(headless_draw_count, 4);
    EXPECT_EQ(headless_draws[0].kind, HD_CLEAR);
    EXPECT_EQ(headless_draws[0].colour, 0xFF0F0F0Fu);
    const HeadlessDraw& sky = headless_draws[1];
    ASSERT_EQ(sky.buffer, models[SKY_MODEL].vbuffer);
    EXPECT_EQ(sky.states[GFX_FOG], 0);
    EXPECT_EQ(slot_of_texture(sky.texture), SKY_TEXTURE_SLOT);
    // The sky is centred on the camera, so moving never brings the player nearer to it.
    Vec3 at = translation(sky.transforms[GT_WORLD]);
    EXPECT_EQ(at.x, 1);
    EXPECT_EQ(at.y, 2);
    EXPECT_EQ(at.z, 3);
    EXPECT_EQ(sky.transforms[GT_WORLD].m[0][0], 20);
    // Clearing the depth after the sky keeps it from hiding anything drawn later, however far away
    // that is.
    EXPECT_EQ(headless_draws[2].kind, HD_CLEAR_DEPTH);
    EXPECT_EQ(headless_draws[3].buffer, block_vbuffers[0]);
    // Fog was off for the sky and has to be on again for the blocks.
    EXPECT_EQ(headless_draws[3].states[GFX_FOG], 1);
}

TEST_F(Scene, BlocksAreDrawnOncePerTextureInFileUnits)
{
    std::vector<Block> map = {floor_box(), world_box(0, 0, 0, 1, 1, 1)};
    for (int& texture : map[1].texture)
        texture = 4;
    map[1].texture[1] = 11;  // not a map texture: not drawn
    load_map(map);
    game_state = GS_MISSION_SELECT;
    render_scene();
    int drawn = 0;
    for (int i = 0; i < headless_draw_count; i++) {
        const HeadlessDraw& d = headless_draws[i];
        if (d.kind != HD_VBUFFER)
            continue;
        for (int texture : {0, 4}) {
            if (d.buffer != block_vbuffers[texture])
                continue;
            drawn++;
            EXPECT_EQ(slot_of_texture(d.texture), texture);
            // Six vertices make up a face. The floor has all 6 faces, 36 vertices; the second box
            // loses the face with texture 11 and has 5, so 30.
            EXPECT_EQ(d.vertex_count, (texture == 0 ? 6 : 5) * 6);
            // The vertices stay in file units and the world matrix scales them by a tenth.
            EXPECT_FLOAT_EQ(d.transforms[GT_WORLD].m[0][0], 0.1f);
        }
    }
    EXPECT_EQ(drawn, 2);
}

// --- The play camera ---

class PlayCamera : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        spawn_player(2, 0, 0, 0, 0, 7);
        // A level aim leaves the camera angles to the orbit and to what the test sets.
        humans[player_index].pitch = 0;
    }
    // Orbit view already settled straight behind the player.
    void settle_behind(void)
    {
        // Both flags must agree, or the next update takes this for a change of view and resets the
        // orbit pitch to -0.349.
        first_person_view = last_view_flag = 0;
        orbit_yaw = orbit_pitch = 0;
        camera_yaw = camera_pitch = 0;
    }
};

TEST_F(PlayCamera, EyeViewSitsAtTheEyesAlongTheAim)
{
    Human& player = humans[player_index];
    player.x = 2, player.y = 1, player.z = 3;
    player.yaw = 0.5f;
    player.pitch = -0.2f;
    update_play_camera();
    EXPECT_FLOAT_EQ(camera_yaw, 0.5f);
    EXPECT_FLOAT_EQ(camera_pitch, -0.2f);
    // The eye is 1.9 above the feet and 0.01 forward along the aim. Here that gives about (2.0047,
    // 2.8980, 3.0086).
    EXPECT_NEAR(camera_x, 2 + 0.01f * sinf(0.5f) * cosf(-0.2f), 1e-5);
    EXPECT_NEAR(camera_y, 1 + 1.9f + 0.01f * sinf(-0.2f), 1e-5);
    EXPECT_NEAR(camera_z, 3 + 0.01f * cosf(0.5f) * cosf(-0.2f), 1e-5);
}

TEST_F(PlayCamera, ChangingTheViewResetsTheOrbit)
{
    // Nonzero angles make the reset visible.
    orbit_yaw = 1;
    orbit_pitch = 1;
    first_person_view = 0;
    update_play_camera();
    EXPECT_EQ(last_view_flag, 0);
    EXPECT_EQ(orbit_yaw, 0);
    // This is 20 degrees downwards in radians; returning to eye view sets the pitch to 0 instead.
    EXPECT_FLOAT_EQ(orbit_pitch, -0.34906578f);
    first_person_view = 1;
    update_play_camera();
    EXPECT_EQ(orbit_pitch, 0);
}

TEST_F(PlayCamera, TheOrbitEasesBehindAndAboveTheHead)
{
    settle_behind();
    update_play_camera();
    EXPECT_NEAR(camera_x, 0, 1e-5);
    // The settled camera is 0.3 above the head and 1.4 behind it. With yaw 0 the player faces +z,
    // so behind is -z.
    EXPECT_NEAR(camera_y, 1.9f + 0.3f, 1e-5);
    EXPECT_NEAR(camera_z, -1.4f, 1e-5);
    humans[player_index].yaw = 1;
    update_play_camera();
    // One update covers a fifth of the gap: from 0 towards 1 gives 0.2.
    EXPECT_NEAR(camera_yaw, 0.2f, 1e-6);
}

TEST_F(PlayCamera, TheKeypadTurnsTheOrbitOnlyInThirdPerson)
{
    static const struct {
        int key;
        // Key, then the direction of the turn in yaw and pitch. A step is 0.0349 rad, or 2
        // degrees, per frame.
        float yaw, pitch;
    } cases[] = {{4, 1, 0}, {6, -1, 0}, {8, 0, -1}, {5, 0, 1}};
    for (const auto& c : cases) {
        settle_behind();
        keys[VK_NUMPAD0 + c.key] = 0x80;
        update_play_camera();
        EXPECT_FLOAT_EQ(orbit_yaw, c.yaw * 0.034906577f) << "key " << c.key;
        EXPECT_FLOAT_EQ(orbit_pitch, c.pitch * 0.034906577f) << "key " << c.key;
        // The previous-view flag is set along with the view. Otherwise the update would see a
        // change of view and reset the orbit, hiding any effect of the key.
        first_person_view = last_view_flag = 1;
        orbit_yaw = orbit_pitch = 0;
        update_play_camera();
        EXPECT_EQ(orbit_yaw, 0);
        EXPECT_EQ(orbit_pitch, 0);
        // Released by hand so that the next case has one key down.
        keys[VK_NUMPAD0 + c.key] = 0;
    }
}

TEST_F(PlayCamera, TheCameraStopsInFrontOfAWallBehindThePlayer)
{
    load_map({floor_box(), world_box(-5, 0, -2, 5, 5, -1)});
    settle_behind();
    update_play_camera();
    // From the head (0, 1.9, 0) towards (0, 2.2, -1.4): the wall's face at z -1.
    EXPECT_NEAR(camera_z, -1 + 0.05f, 1e-4);
    EXPECT_NEAR(camera_y, 1.9f + 0.3f / 1.4f, 1e-4);
    EXPECT_NEAR(camera_x, 0, 1e-5);
    EXPECT_FALSE(block_point_inside(camera_x, camera_y, camera_z));
}

TEST_F(PlayCamera, ADeadPlayersCameraCirclesTheBodyLookingDown)
{
    Human& player = humans[player_index];
    player.state = HS_DEAD;
    player.pitch = 0.3f;
    // The first update after death already drops the eye view.
    update_play_camera();
    EXPECT_EQ(first_person_view, 0);
    float last_yaw = orbit_yaw;
    for (int frame = 0; frame < 150; frame++) {
        first_person_view = 1;  // F1 cannot bring the eye view back
        update_play_camera();
        EXPECT_EQ(first_person_view, 0);
        if (frame > 0) {
            // One degree per frame.
            EXPECT_NEAR(orbit_yaw - last_yaw, 0.017453289f, 1e-6);
        }
        last_yaw = orbit_yaw;
    }
    // These further frames give the pitch time to settle while the orbit goes on turning.
    for (int frame = 0; frame < 150; frame++)
        update_play_camera();
    float looking = orbit_pitch + player.pitch;
    // Orbit pitch and body pitch together must settle between -91 and -89 degrees, straight down,
    // with 0.03 rad to spare on either side.
    EXPECT_GT(looking, -1.5882493f - 0.03f);
    EXPECT_LT(looking, -1.5533427f + 0.03f);
    // Above the body, looking down on it.
    EXPECT_GT(camera_y, 1.9f + 1.3f);
    // Looking straight down, the camera is almost directly over the body, so only a small sideways
    // offset is left.
    EXPECT_NEAR(camera_x, 0, 0.35f);
    EXPECT_NEAR(camera_z, 0, 0.35f);

    // Turned past straight down, it comes back up.
    orbit_pitch = -1.0f;
    // The sum is now -2.2 rad, about -126 degrees, which is beyond straight down.
    player.pitch = -1.2f;
    for (int frame = 0; frame < 60; frame++)
        update_play_camera();
    looking = orbit_pitch + player.pitch;
    EXPECT_GT(looking, -1.5882493f - 0.03f);
    EXPECT_LT(looking, -1.5533427f + 0.03f);
}

TEST_F(PlayCamera, TheViewLooksFromTheCameraAlongItsAngles)
{
    camera_x = 1, camera_y = 2, camera_z = 3;
    camera_yaw = 0.4f;
    camera_pitch = 0.1f;
    camera_roll = 0;
    set_view();
    const GfxMatrix& view = headless_transforms[GT_VIEW];
    float eye[3], ahead[3];
    gfx_matrix_transform_point(view, 1, 2, 3, eye);
    // The eye must land on the origin and the point one unit along the aim on (0, 0, 1), because
    // +z is ahead in this left-handed view space.
    gfx_matrix_transform_point(view, 1 + sinf(0.4f) * cosf(0.1f), 2 + sinf(0.1f),
                               3 + cosf(0.4f) * cosf(0.1f), ahead);
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(eye[i], 0, 1e-5);
    EXPECT_NEAR(ahead[0], 0, 1e-5);
    EXPECT_NEAR(ahead[1], 0, 1e-5);
    EXPECT_NEAR(ahead[2], 1, 1e-5);
}
