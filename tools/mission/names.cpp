/*
 * Turns the game's numbers into the words of sources and back. In the tables a word's position is
 * its number, and name_find searches them for the way back. Weapons have no table here: their
 * words are derived from the game's own weapon_names, reduced to small letters and digits, so a
 * name typed with other case or punctuation still meets its row.
 */
#include "tools/mission/names.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "humans/weapon.h"

// The order is the meaning: a name put in the middle would shift the number of every name below
// it.
const char* const human_type_names[HUMAN_TYPE_COUNT] = {
    "black_mp7a1",        //  0
    "black_sr25",         //  1
    "green_pp2000sd",     //  2
    "green_ak103",        //  3
    "green_sv98",         //  4
    "white_aks74u",       //  5
    "white_sv98",         //  6
    "bald_pp2000sd",      //  7
    "violet_ump45sd",     //  8
    "blue_ump45",         //  9
    "robot",              // 10
    "guard_p250",         // 11
    "guard_deserteagle",  // 12
    "clerk_grey",         // 13
    "police",             // 14
    "clerk",              // 15
    "shirt_bomber",       // 16
    "militia_aks74u",     // 17
    "woman",              // 18
    "civilian1",          // 19
    "civilian2",          // 20
    "civilian3",          // 21
    "shirt",              // 22
    "civilian1_jacket",   // 23
    "civilian2_jacket",   // 24
    "civilian3_jacket",   // 25
    "tan_scarh",          // 26
    "olive_m249minimi",   // 27
    "grey_ak103",         // 28
    "zombie1",            // 29
    "zombie2",            // 30
    "zombie3",            // 31
    "zombie4",            // 32
    "suit",               // 33
    "suit_hk45",          // 34
    "militia2_pp2000sd",  // 35
    "bluesuit",           // 36
    "bluesuit_p250",      // 37
    "shirt2_pp2000",      // 38
    "dark_g36",           // 39
    "dark_p250",          // 40
    "brenk",              // 41
    "brenk_pp2000sd",     // 42
};

const char* const article_kind_names[ARTICLE_KIND_COUNT] = {
    "can", "monitor", "flatscreen", "tower", "monitor_white", "flatscreen_white",
    "tower_white", "chair", "box", "terminal", "broken_monitor", "cone", "extra",
};

const char* const path_action_names[PATH_ACTION_COUNT] = {
    "walk", "run", "guard", "follow", "hold", "pause", "throw",
};

const char* const block_face_names[6] = {"top", "bottom", "south", "east", "north", "west"};

const char* const direction_names[DIRECTION_COUNT] = {"north", "south", "east", "west"};
// Indices into block_face_names, in the order of direction_names: row 0 is north and holds 4, and
// block_face_names[4] is north too.
const int direction_faces[DIRECTION_COUNT] = {4, 2, 3, 5};

int name_find(const char* const* table, int count, const std::string& name)
{
    for (int i = 0; i < count; i++)
        if (strcasecmp(table[i], name.c_str()) == 0)
            return i;
    return -1;
}

// Small letters and digits only: "H&K UMP.45 SD" is "hkump45sd".
static std::string name_letters(const char* text)
{
    std::string out;
    // The casts are needed because isalnum and tolower take no negative value but EOF, and a byte
    // above 127 may be negative as a char.
    for (const char* c = text; *c; c++)
        if (isalnum((unsigned char)*c))
            out += (char)tolower((unsigned char)*c);
    return out;
}

// The game's weapon name without its maker's word.
static const char* weapon_model_part(const char* name)
{
    // Each prefix ends in a blank, so only a whole leading word is cut.
    static const char* const makers[] = {"H&K ", "FN ", "SIG "};
    for (const char* maker : makers)
        if (strncmp(name, maker, strlen(maker)) == 0)
            return name + strlen(maker);
    return name;
}

const char* weapon_source_name(int weapon)
{
    // Static, so the returned pointer stays good after the call. A row is filled when first asked
    // for; an empty first byte marks one not made yet.
    static char names[WEAPON_COUNT][32];
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return nullptr;
    if (!names[weapon][0])
        snprintf(names[weapon], sizeof names[weapon], "%s",
                 name_letters(weapon_model_part(weapon_names[weapon])).c_str());
    return names[weapon];
}

int weapon_find(const std::string& name)
{
    std::string letters = name_letters(name.c_str());
    // Both forms are tried: "H&K G36" becomes hkg36, which misses the short g36 but equals the
    // letters of the full name.
    for (int weapon = 0; weapon < WEAPON_COUNT; weapon++)
        if (letters == weapon_source_name(weapon) || letters == name_letters(weapon_names[weapon]))
            return weapon;
    return -1;
}
