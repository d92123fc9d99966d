#include "render/scene.h"

#include <math.h>

#include "humans/player.h"
#include "humans/weapon.h"
#include "objects/article.h"
#include "objects/bullet.h"
#include "objects/effect.h"
#include "objects/grenade.h"
#include "objects/item.h"
#include "objects/wall_mark.h"
#include "platform/gfx.h"
#include "platform/platform.h"
#include "render/device.h"
#include "render/hud.h"
#include "render/screens.h"
#include "shell/config.h"
#include "shell/mission.h"
#include "shell/shell.h"
#include "world/block.h"

float orbit_yaw, orbit_pitch;
int last_view_flag;

enum { SKY_COUNT = 6, LEG_FRAME_COUNT = 21 };

static const float HALF_TURN = 3.141592f;
static const float DEGREE = 3.141592654f / 180;
static const uint32_t CLEAR_COLOUR = 0xFF0F0F0Fu;
static const uint32_t SCREEN_FOG_COLOUR = 0xFF0A0A0Au;  // every state but play
static const float FOG_START = 5.0f, FOG_END = 70.0f;
static const float SKY_SCALE = 20.0f;
static const float BLOCK_FILE_UNIT = 0.1f;
static const float PERSON_SCALE = 0.9f;
static const float SHOULDER_HEIGHT = 1.6f;
static const float EYE_HEIGHT = 1.9f;
static const float ASPECT = 4.0f / 3, NEAR_PLANE = 0.1f, FAR_PLANE = 80.0f;
// A sphere about a person's middle that holds every pose: standing with the longest
// weapon raised, or fallen flat with it.
static const float PERSON_CENTRE_HEIGHT = 1.0f, PERSON_RADIUS = 3.5f;

static const uint32_t sky_fog_colours[SKY_COUNT] = {
    0xFF0F0F0Fu,  // 0 (15, 15, 15)
    0xFF3C5A50u,  // 1 (60, 90, 80)
    0xFF19191Eu,  // 2 (25, 25, 30)
    0xFF0A141Eu,  // 3 (10, 20, 30)
    0xFF1E0A0Au,  // 4 (30, 10, 10)
    0xFF5A3728u,  // 5 (90, 55, 40)
};

// Leg pose -> model: standing, the run cycle with its in-between poses, then the
// walk cycle with its own.
static const int leg_models[LEG_FRAME_COUNT] = {
    1, 56, 2, 51, 3, 52, 4, 53, 5, 54, 6, 55, 7, 50, 17, 47, 18, 48, 19, 49, 20,
};

Human* scene_player(void)
{
    return player_index >= 0 && player_index < HUMAN_MAX ? &humans[player_index] : nullptr;
}

int weapon_in_slot(const Human& human, int slot)
{
    int weapon = human.weapon[slot & 1];
    return weapon > 0 && weapon < WEAPON_COUNT ? weapon : WEAPON_NONE;
}

// A sky number from a mission file may be anything.
static uint32_t sky_fog_colour(int sky)
{
    return sky_fog_colours[sky >= 0 && sky < SKY_COUNT ? sky : 0];
}

// A scope narrows the view only when the player looks through it.
static float field_of_view(void)
{
    float degrees = 65;
    const Human* player = scene_player();
    if (player && zoom_on == 1 && first_person_view == 1) {
        int scope = weapon_specs[weapon_in_slot(*player, player->slot)].scope;
        if (scope == SCOPE_SNIPER)
            degrees = 15;
        else if (scope == SCOPE_LOW)
            degrees = 30;
    }
    return degrees * DEGREE;
}

static GfxMatrix camera_view(void)
{
    Vec3 direction = {0, 0, 1};
    vec3_rotate_zxy(direction, camera_roll, camera_pitch, camera_yaw);
    Vec3 up = {0, 1, 0};
    vec3_rotate_zxy(up, camera_roll, camera_pitch, camera_yaw);
    return gfx_matrix_look_at(camera_x, camera_y, camera_z, camera_x + direction.x,
                              camera_y + direction.y, camera_z + direction.z, up.x, up.y, up.z);
}

void set_view(void)
{
    GfxMatrix view = camera_view();
    gfx_set_transform(GT_VIEW, &view);
}

// The sky around the eye, then the depth cleared so that everything covers it.
static void draw_sky(void)
{
    draw_model(camera_x, camera_y, camera_z, 0, 0, 0, SKY_SCALE, SKY_TEXTURE_SLOT, SKY_MODEL);
    gfx_clear_depth(1.0f);
}

void draw_blocks(void)
{
    GfxMatrix world = gfx_matrix_scaling(BLOCK_FILE_UNIT, BLOCK_FILE_UNIT, BLOCK_FILE_UNIT);
    gfx_set_transform(GT_WORLD, &world);
    for (int texture = 0; texture < BLOCK_TEXTURE_COUNT; texture++) {
        if (block_vbuffers[texture] < 0)
            continue;
        texture_set(texture);
        gfx_draw_vbuffer(block_vbuffers[texture], GP_TRIANGLE_LIST, 0,
                         block_faces_per_texture[texture] * BLOCK_FACE_VERTICES);
    }
}

static int leg_model(int leg_frame)
{
    return leg_frame >= 0 && leg_frame < LEG_FRAME_COUNT ? leg_models[leg_frame] : STANDING_LEGS_MODEL;
}

static int human_texture(const Human& human)
{
    int texture = human_types[human.type].texture;
    return texture >= 0 && texture < HUMAN_TEXTURE_COUNT ? human_texture_slot[texture] : -1;
}

// Every model of a person faces its own -z: each heading gets a half turn.
static void draw_human(int index)
{
    const Human& human = humans[index];
    int own_eye_view = first_person_view == 1 && index == player_index;
    int texture_slot = human_texture(human);
    if (texture_slot >= 0)
        texture_set(texture_slot);
    float heading = human.yaw + HALF_TURN;
    if (!own_eye_view) {
        draw_model_keep_texture(human.x, human.y - 0.02f, human.z, human.tilt, heading, 0,
                                PERSON_SCALE, human_types[human.type].upper_model);
        draw_model_keep_texture(human.x, human.y, human.z, human.tilt, human.leg_yaw + HALF_TURN, 0,
                                PERSON_SCALE, leg_model(human.leg_frame));
    }
    Vec3 shoulder = {0, SHOULDER_HEIGHT, 0};
    vec3_rotate_zxy(shoulder, 0, human.tilt, human.yaw);
    float aim = human.pitch + human.weapon_kick;
    int in_hand = weapon_in_slot(human, human.slot);
    const WeaponSpec& weapon = weapon_specs[in_hand];
    draw_model_keep_texture(human.x + shoulder.x, human.y + shoulder.y, human.z + shoulder.z,
                            aim + human.tilt, heading, 0, PERSON_SCALE, weapon.arm_model);
    if (in_hand == WEAPON_NONE)
        return;
    // The hold point lies in the aim frame: turned by the aim, raised to the shoulder,
    // then turned with the body.
    Vec3 hold = {weapon.hold_x * 0.01f, weapon.hold_y * 0.01f, weapon.hold_z * 0.01f};
    vec3_rotate_zxy(hold, 0, aim, 0);
    hold.y += SHOULDER_HEIGHT;
    vec3_rotate_zxy(hold, 0, human.tilt, human.yaw);
    draw_model(human.x + hold.x, human.y + hold.y, human.z + hold.z, aim + human.tilt, heading, 0,
               weapon.scale * 0.01f, weapon.texture, weapon.model);
}

// The texture slot a person's drawing leaves set (its weapon's, else its own), or -1
// when it leaves the texture as it was.
static int texture_left_by(const Human& human)
{
    int in_hand = weapon_in_slot(human, human.slot);
    return in_hand != WEAPON_NONE ? weapon_specs[in_hand].texture : human_texture(human);
}

// The view volume of the frame in view space: the camera's view and the tangents of
// half the fields of view.
struct ViewVolume {
    GfxMatrix view;
    float tan_x, tan_y;
};

static int sphere_in_view(const ViewVolume& volume, float x, float y, float z, float radius)
{
    float at[3];
    gfx_matrix_transform_point(volume.view, x, y, z, at);
    if (at[2] < NEAR_PLANE - radius || at[2] > FAR_PLANE + radius)
        return 0;
    // Each side plane runs through the eye; a sphere is out when wholly beyond one.
    float reach_x = at[2] * volume.tan_x + radius * sqrtf(1 + volume.tan_x * volume.tan_x);
    float reach_y = at[2] * volume.tan_y + radius * sqrtf(1 + volume.tan_y * volume.tan_y);
    return fabsf(at[0]) <= reach_x && fabsf(at[1]) <= reach_y;
}

// People wholly outside the view are skipped: they would draw nothing, and a crowd
// costs the device five meshes each. The texture a skipped person would have left
// set is set before the next draw, so that a person without a slot of its own looks
// the same either way.
void draw_humans(void)
{
    ViewVolume volume = {camera_view(), 0, tanf(field_of_view() / 2)};
    volume.tan_x = volume.tan_y * ASPECT;
    int skipped_texture = -1;
    for (int i = 0; i < HUMAN_MAX; i++) {
        const Human& human = humans[i];
        if (human.state == HS_FREE || human.type < 0 || human.type >= HUMAN_TYPE_COUNT)
            continue;
        if (first_person_view == 1 && i == player_index && !show_own_arms)
            continue;
        if (!sphere_in_view(volume, human.x, human.y + PERSON_CENTRE_HEIGHT, human.z, PERSON_RADIUS)) {
            int left = texture_left_by(human);
            if (left >= 0)
                skipped_texture = left;
            continue;
        }
        if (skipped_texture >= 0)
            texture_set(skipped_texture);
        skipped_texture = -1;
        draw_human(i);
    }
    if (skipped_texture >= 0)
        texture_set(skipped_texture);
}

// The alley behind the credits, without fog.
static void draw_opening_world(void)
{
    gfx_set_state(GFX_FOG, 0);
    draw_sky();
    draw_blocks();
    draw_humans();
    bullet_draw();
    item_draw();
    if (config.effects)
        draw_wall_marks();
    effect_draw();
}

static void draw_play_world(void)
{
    if (sky_number != 0) {
        gfx_set_state(GFX_FOG, 0);
        draw_sky();
        gfx_set_state(GFX_FOG, 1);
    }
    draw_blocks();
    draw_humans();
    grenade_draw();
    bullet_draw();
    item_draw();
    article_draw();
    if (config.effects)
        draw_wall_marks();
    effect_draw();
    gfx_set_state(GFX_FOG, 0);
}

void render_scene(void)
{
    gfx_begin_scene();
    gfx_clear(CLEAR_COLOUR, 1.0f);
    gfx_set_state(GFX_FOG, 1);
    gfx_set_fog(game_state == GS_PLAY ? sky_fog_colour(sky_number) : SCREEN_FOG_COLOUR, FOG_START,
                FOG_END);
    GfxMatrix projection = gfx_matrix_perspective(field_of_view(), ASPECT, NEAR_PLANE, FAR_PLANE);
    gfx_set_transform(GT_PROJECTION, &projection);
    set_view();
    switch (game_state) {
    case GS_OPENING:
        draw_opening_world();
        draw_opening_screen();
        break;
    case GS_MISSION_SELECT:
        draw_blocks();
        draw_humans();
        draw_mission_select_screen();
        break;
    case GS_BRIEFING:
        draw_briefing_screen();
        break;
    case GS_PLAY:
        draw_play_world();
        draw_play_hud();
        break;
    case GS_RESULT:
        draw_result_screen();
        break;
    }
    gfx_end_scene();
    present_frame();
}

// Third person: eased behind and above the head. First person: at the eyes.
void update_play_camera(void)
{
    Human* player = scene_player();
    if (!player)
        return;
    if (first_person_view != last_view_flag) {
        last_view_flag = first_person_view;
        orbit_yaw = 0;
        orbit_pitch = first_person_view ? 0 : -0.34906578f;
    }
    const float orbit_step = 0.034906577f;
    if (player->state == HS_DEAD) {
        // Circle the body one degree a frame and tip down until looking straight down.
        first_person_view = 0;
        orbit_yaw += 0.017453289f;
        float looking = orbit_pitch + player->pitch;
        wrap_angle(looking);
        if (looking > -1.5533427f)
            orbit_pitch -= 0.026179934f;
        if (looking < -1.5882493f)
            orbit_pitch += 0.026179934f;
    } else if (!first_person_view) {
        if (key_down(VK_NUMPAD0 + 4))
            orbit_yaw += orbit_step;
        if (key_down(VK_NUMPAD0 + 6))
            orbit_yaw -= orbit_step;
        if (key_down(VK_NUMPAD0 + 8))
            orbit_pitch -= orbit_step;
        if (key_down(VK_NUMPAD0 + 5))
            orbit_pitch += orbit_step;
    }
    Vec3 offset;
    if (first_person_view) {
        camera_yaw = orbit_yaw + player->yaw;
        camera_pitch = orbit_pitch + player->pitch;
        offset = {0, 0, 0.01f};
    } else {
        camera_yaw = 0.8f * camera_yaw + 0.2f * (orbit_yaw + player->yaw);
        camera_pitch = 0.8f * camera_pitch + 0.2f * (orbit_pitch + player->pitch);
        offset = {0, 0.3f, -1.4f};
    }
    vec3_rotate_zxy(offset, 0, camera_pitch, camera_yaw);
    Vec3 head = {player->x, player->y + EYE_HEIGHT, player->z};
    Vec3 eye = vec3_add(head, offset);
    Vec3 hit;
    int face = block_segment_hit(head, eye, &hit);
    if (face >= 0 && face < BLOCK_FACE_MAX)
        eye = vec3_add(hit, vec3_scale(block_face_normals[face], 0.05f));
    camera_x = eye.x;
    camera_y = eye.y;
    camera_z = eye.z;
}
