// Scripted play for the simulator: a script drives the player's person through the
// headless platform's keys and cursor, the way a player's keyboard and mouse do, so
// that the game's own player control turns them into the person's input word.
//
// One command a line, run in order; a command that waits holds the script while
// the held keys stay down and the mouse keeps the aim on its target:
//
//   source FILE              the mission source whose point names the script uses
//   mouse_speed N            the mouse setting, 1-255 (10 unless given)
//   hold ACTION...           keys down until released       release ACTION...|all
//   press ACTION...          keys down for a frame, up for the next
//   face TARGET              turn toward it (and keep turning toward a mover)
//   aim TARGET [ZONE]        face it and look at it; aim none leaves the mouse alone
//   look HEIGHT              look at that height over the place faced
//   pitch DEGREES            look up (down below 0)     heading DEGREES   face a heading
//   go TARGET [within R]     face it and run until within R on the plan (0.5)
//   wait FRAMES              at FRAME                   (the run's frames)
//   wait_ready               until the player is done reloading or changing
//   wait_near TARGET [within R]   (2.5, in the air)   wait_dead PERSON   wait_gone ARTICLE
//   fire FRAMES              pull the trigger for that long (a fresh pull a frame
//                            apart for weapons that fire once a press)
//   attack TARGET [ZONE] [for FRAMES]   aim and fire while it is in clear sight, until
//                            it is dead or destroyed, reloading as needed
//   fight [within R] [for FRAMES] [no_robots] [ZONE]   attack the nearest enemy in clear
//                            sight within R (40), the next one after it, until none is
//                            in sight (or, with for, keep watching for that long)
//   engage R [no_robots] [ZONE] | engage off   from now on goes and waits give way to a
//                            fight while an enemy is in sight within R
//   note TEXT                the frame, the player's place and weapon and the text on
//                            stderr; trace FRAMES: the same every FRAMES frames;
//                            where TARGET: the same with the target's place;
//                            enemies: with the place of every living enemy
//
// ACTION is a key of the settings file without "key_" (forward, strafe_left, fire,
// reload, zoom, weapon_1 ...). TARGET is a place X Y Z or the name of a point of the
// source: a person or an article where it is now, any other point at its place.
// ZONE is head, body (the default) or legs of a person.
#pragma once

#include "world/point.h"

enum {
    SCRIPT_COMMAND_MAX = 2000,
    SCRIPT_TEXT_SIZE = 96,
    SCRIPT_DEFAULT_MOUSE_SPEED = 10  // fine aim: 0.1 degree a pixel, 12.7 degrees a frame
};

// A place, or a point of the mission whose place is read in every frame.
struct ScriptTarget {
    int point;       // point index, -1 for none
    int person;      // a person's slot (a fight's enemy), -1 for none
    float x, y, z;   // world units: the place when neither is given
};

struct ScriptCommand {
    int op;                  // ScriptOp of script.cpp
    int line;                // source line, for reports
    unsigned actions;        // bit per action of the action table
    ScriptTarget target;
    int zone;                // aim height of a person: ScriptZone of script.cpp
    float value;             // a radius, a height or degrees
    int frames;              // a count of frames; -1 none
    int spare_robots;        // a fight or an engage leaves robots alone
    char text[SCRIPT_TEXT_SIZE];
};

extern ScriptCommand script_commands[SCRIPT_COMMAND_MAX];
extern int script_command_count;
extern int script_cursor;      // the command running; script_command_count when done
extern char script_path[256];  // the script file, as reports name it

// Before the mission starts: reads and checks the script; a fault is reported as
// FILE:LINE on stderr and gives 0.
int script_load(const char* path);
// After mission start: binds each action to a key of its own in the settings and
// checks that the source the script named is the mission loaded; 0 after a report.
int script_start(void);
// Before every frame: runs the script up to its next wait and sets the keys and the
// cursor for the frame.
void script_step(int frame);
// The line of the command that was running when the run ended, 0 once finished.
int script_line(void);
