// Mission points: the point table of a mission's .pd1 file (people, weapons,
// articles, AI paths and event chains), the three event chain heads, and the
// message lines of the .msg file beside it.
//
// References. A parameter marked "ref" below names another point by its label;
// the loader turns it into that point's index. A reference that matched no label
// keeps its raw value (missions rely on it), so it may be any number. Every reader
// of a reference (mission start, the AI, the event chains) checks it with
// point_valid before indexing points[] with it, and treats a failed check as "no
// point". The same holds for event_cursor entries and AI path_point values.
#pragma once

#include <stdint.h>

enum {
    POINT_MAX = 200,          // points kept from a file; more are not read
    POINT_PATH_MAX = 99,      // longest point file path; longer ones are refused
    MESSAGE_LINE_COUNT = 16,
    MESSAGE_LINE_LENGTH = 72, // characters a slot holds; longer lines continue in the next
    EVENT_CHAIN_COUNT = 3
};

// Point kinds (PointRecord.kind) and what p1 and p2 hold; p3 is always the label.
// Kind 9 and kinds above 19 mean nothing and are ignored.
enum {
    PT_PERSON = 1,         // p1 ref human type point, p2 ref first path point; label 0 the player
    PT_WEAPON = 2,         // p1 weapon row, p2 rounds in total as an unsigned byte
    PT_PATH = 3,           // p1 action ACT_*, p2 ref next point (ACT_FOLLOW: the leader)
    PT_HUMAN_TYPE = 4,     // p1 HumanType row, p2 side; only referred to by person points
    PT_ARTICLE = 5,        // p1 article kind, p2 non-zero: set down on the surface below
    PT_PERSON_EMPTY = 6,   // as PT_PERSON, slot 1 emptied after spawning
    PT_RANDOM_WEAPON = 7,  // p1 weapon A, p2 weapon B, one of them placed
    PT_BRANCH = 8,         // p1 ref next point A, p2 ref next point B
    PT_SUCCESS = 10,       // reaching it wins the mission
    PT_FAILURE = 11,       // reaching it loses the mission
    PT_WAIT_DEATH = 12,    // p1 ref person point, p2 ref next point
    PT_WAIT_ARRIVAL = 13,  // p1 ref person point, p2 ref next point
    PT_RELEASE = 14,       // p1 ref path point set to ACT_WALK, p2 ref next point
    PT_WAIT_ARTICLE = 15,  // p1 ref article point, p2 ref next point
    PT_WAIT_CASE = 16,     // p1 ref person point, p2 ref next point
    PT_WAIT_TIME = 17,     // p1 seconds, p2 ref next point
    PT_MESSAGE = 18,       // p1 message line 0-15, p2 ref next point
    PT_SIDE_CHANGE = 19    // p1 ref person point, p2 ref next point
};

// Chain head labels: the points labelled so start event chains 0, 1 and 2.
enum { POINT_LABEL_CHAIN_0 = -100, POINT_LABEL_CHAIN_1 = -110, POINT_LABEL_CHAIN_2 = -120 };

struct PointRecord {
    float x, y, z;  // world units (the file's units x 0.1), y up
    float angle;    // heading, radians
    int16_t kind;   // PT_*
    int16_t p1, p2; // parameters, refs resolved to point indices at load
    int16_t p3;     // label; for person and article points, after spawning, the
                    // human or article slot (-1 when none was made)
};

extern PointRecord points[POINT_MAX];  // entries 0 to point_count - 1 are the mission's
extern int point_count;
extern int event_cursor[EVENT_CHAIN_COUNT];  // point each chain is at, -1 none; moved by the events
extern char message_lines[MESSAGE_LINE_COUNT][MESSAGE_LINE_LENGTH + 1];
extern int message_index;  // line on screen, -1 none
extern int message_timer;  // frames since that line was shown

// Mission start: loads folder + name (joined with nothing between, backslashes read
// as slashes as for the block file), resolves the references, finds the chain
// heads, then loads the message file of the same name with the extension msg. A file that cannot be opened, or a joined path over 99
// characters, shows "point data open failed", ends the program after this frame,
// leaves every table as it was and returns 0; otherwise returns 1. A negative count
// reads as 0 points, a count over 200 as 200, and a short file gives only its
// complete records.
int load_points(const char* folder, const char* name);
// Empties the message lines and reads up to 16 lines of the text file at path; a
// missing file leaves no messages and is not an error.
void load_messages(const char* path);
// Whether index names a loaded point: the check every reader of a reference makes.
int point_valid(int index);
