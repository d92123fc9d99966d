#include "world/point.h"

#include <stdio.h>
#include <string.h>

#include "shell/shell.h"
#include "world/path.h"

PointRecord points[POINT_MAX];
int point_count;
int event_cursor[EVENT_CHAIN_COUNT];
char message_lines[MESSAGE_LINE_COUNT][MESSAGE_LINE_LENGTH + 1];
int message_index = -1;
int message_timer;

enum { POINT_FILE_RECORD = 20, POINT_FILE_MAX = 2 + POINT_MAX * POINT_FILE_RECORD };

static float read_float(const unsigned char* bytes)
{
    uint32_t bits = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                    (uint32_t)bytes[3] << 24;
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static PointRecord point_from_file(const unsigned char* bytes)
{
    PointRecord point;
    point.x = read_float(bytes) * 0.1f;
    point.y = read_float(bytes + 4) * 0.1f;
    point.z = read_float(bytes + 8) * 0.1f;
    point.angle = read_float(bytes + 12);
    point.kind = (int8_t)bytes[16];
    point.p1 = (int8_t)bytes[17];
    point.p2 = (int8_t)bytes[18];
    point.p3 = (int8_t)bytes[19];
    return point;
}

// The index of the first loaded point labelled as the reference says; a reference
// that matches no label keeps its value.
static int16_t resolve_reference(int16_t reference)
{
    for (int i = 0; i < point_count; i++)
        if (points[i].p3 == reference)
            return (int16_t)i;
    return reference;
}

static void resolve_point(PointRecord& point)
{
    switch (point.kind) {
    case PT_PERSON:
    case PT_PERSON_EMPTY:
    case PT_BRANCH:
    case PT_WAIT_DEATH:
    case PT_WAIT_ARRIVAL:
    case PT_RELEASE:
    case PT_WAIT_ARTICLE:
    case PT_WAIT_CASE:
    case PT_SIDE_CHANGE:
        point.p1 = resolve_reference(point.p1);
        point.p2 = resolve_reference(point.p2);
        break;
    case PT_PATH:
    case PT_SUCCESS:
    case PT_FAILURE:
    case PT_WAIT_TIME:
    case PT_MESSAGE:
        point.p2 = resolve_reference(point.p2);
        break;
    }
}

// The last point carrying a chain's head label starts that chain.
static void find_chain_heads(void)
{
    static const int head_labels[EVENT_CHAIN_COUNT] = {
        POINT_LABEL_CHAIN_0, POINT_LABEL_CHAIN_1, POINT_LABEL_CHAIN_2};
    for (int chain = 0; chain < EVENT_CHAIN_COUNT; chain++)
        event_cursor[chain] = -1;
    for (int i = 0; i < point_count; i++)
        for (int chain = 0; chain < EVENT_CHAIN_COUNT; chain++)
            if (points[i].p3 == head_labels[chain])
                event_cursor[chain] = i;
}

static int point_open_failed(void)
{
    message_box("error", "point data open failed");
    running = 0;
    return 0;
}

int load_points(const char* folder, const char* name)
{
    // Add-on missions give their folder the Windows way, ending in a backslash.
    char path[POINT_PATH_MAX + 1];
    if (!path_join(path, sizeof path, folder, name))
        return point_open_failed();
    int length = (int)strlen(path);
    FILE* file = path_open_read(path);
    if (!file)
        return point_open_failed();
    unsigned char data[POINT_FILE_MAX];
    size_t size = fread(data, 1, sizeof data, file);
    fclose(file);

    int count = size >= 2 ? (int16_t)(data[0] | data[1] << 8) : 0;
    int complete = (int)((size >= 2 ? size - 2 : 0) / POINT_FILE_RECORD);
    if (count < 0)
        count = 0;
    if (count > complete)
        count = complete;
    point_count = count;
    memset(points, 0, sizeof points);
    for (int i = 0; i < point_count; i++)
        points[i] = point_from_file(data + 2 + i * POINT_FILE_RECORD);
    for (int i = 0; i < point_count; i++)
        resolve_point(points[i]);
    find_chain_heads();

    // The message file has the point file's name with the last three letters
    // replaced, "ext.pd1" giving "ext.msg".
    if (length >= 3)
        memcpy(path + length - 3, "msg", 3);
    else
        path[0] = 0;
    load_messages(path);
    return 1;
}

// Reads the next slot: at most MESSAGE_LINE_LENGTH characters, up to a line feed,
// which is not kept (nor a carriage return before it); a longer line goes on in the
// next slot. Returns 0 at the end of the file.
static int read_message_slot(FILE* file, char* slot)
{
    int length = 0;
    while (length < MESSAGE_LINE_LENGTH) {
        int c = getc(file);
        if (c == EOF)
            break;
        if (c == '\r') {
            int next = getc(file);
            if (next == '\n')
                c = next;
            else if (next != EOF)
                ungetc(next, file);
        }
        if (c == '\n') {
            slot[length] = 0;
            return 1;
        }
        slot[length++] = (char)c;
    }
    slot[length] = 0;
    return length > 0;
}

void load_messages(const char* path)
{
    message_index = -1;
    memset(message_lines, 0, sizeof message_lines);
    FILE* file = path_open_read(path);
    if (!file)
        return;
    for (int line = 0; line < MESSAGE_LINE_COUNT; line++)
        if (!read_message_slot(file, message_lines[line]))
            break;
    fclose(file);
}

int point_valid(int index)
{
    return index >= 0 && index < point_count;
}
