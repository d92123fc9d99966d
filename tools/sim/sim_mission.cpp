/*
 * Turns the mission choice of a command line into the shell's selection globals, and reads the
 * bounded numbers such a command line carries.
 */
#include "tools/sim/sim_mission.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shell/catalogue.h"
#include "shell/shell.h"

int sim_choose_mission(const char* program, long mission, const char* addon)
{
    if (addon) {
        // A length equal to ADDON_PATH_SIZE is refused too, since the terminator needs the last
        // byte.
        if (strlen(addon) >= ADDON_PATH_SIZE) {
            fprintf(stderr, "%s: an add-on path holds at most %d characters\n", program, ADDON_PATH_SIZE - 1);
            return 0;
        }
        strcpy(addon_paths[0], addon);
        addon_count = 1;
        addon_list = 1;
        mission_index = 0;
        return 1;
    }
    if (mission < 0 || mission >= MISSION_TABLE_ROWS) {
        fprintf(stderr, "%s: no such mission: %ld (the table has rows 0-%d)\n", program, mission,
                MISSION_TABLE_ROWS - 1);
        return 0;
    }
    addon_list = 0;
    mission_index = (int)mission;
    return 1;
}

int sim_parse_number(const char* text, long low, long high, long* value)
{
    char* end;
    long number = strtol(text, &end, 10);
    // "12x" stops at the x and "" consumes nothing; both fail and leave *value as it was.
    if (end == text || *end || number < low || number > high)
        return 0;
    *value = number;
    return 1;
}
