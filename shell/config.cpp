/*
 * Loads the settings file as a raw image of Config and translates its key bytes. read_config fills
 * the shared config through config_file_read, and the key functions then look up a byte's
 * virtual-key code or name in one fixed table.
 */
#include "shell/config.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/shell.h"

Config config;

// The key list: a settings byte selects a key by its position here.
static const struct {
    // The order of the entries is part of the file format: byte 54 means "W", code 87, and moving
    // entries would rebind the keys of existing settings files.
    uint8_t code;
    const char* name;
} key_list[KEY_LIST_COUNT] = {
    {38, "UP"}, {40, "DOWN"}, {37, "LEFT"}, {39, "RIGHT"},
    {96, "NUMPAD_0"}, {97, "NUMPAD_1"}, {98, "NUMPAD_2"}, {99, "NUMPAD_3"}, {100, "NUMPAD_4"},
    {101, "NUMPAD_5"}, {102, "NUMPAD_6"}, {103, "NUMPAD_7"}, {104, "NUMPAD_8"}, {105, "NUMPAD_9"},
    {8, "BACKSPACE"}, {13, "ENTER"}, {9, "TAB"}, {32, "SPACE"},
    {1, "MOUSE_LEFT"}, {2, "MOUSE_RIGHT"}, {16, "SHIFT"}, {17, "CTRL"},
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"},
    {53, "5"}, {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"},
    {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"}, {70, "F"}, {71, "G"},
    {72, "H"}, {73, "I"}, {74, "J"}, {75, "K"}, {76, "L"}, {77, "M"}, {78, "N"},
    {79, "O"}, {80, "P"}, {81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"}, {85, "U"},
    {86, "V"}, {87, "W"}, {88, "X"}, {89, "Y"}, {90, "Z"},
    {191, "SLASH"}, {186, "SEMICOLON"}, {187, "PLUS"}, {189, "MINUS"}, {192, "BACKQUOTE"},
    {219, "LEFT_BRACKET"}, {221, "RIGHT_BRACKET"}, {226, "LESS_THAN"}, {220, "BACKSLASH"},
    {188, "COMMA"}, {190, "PERIOD"}, {222, "QUOTE"},
    {106, "NUMPAD_MULTIPLY"}, {111, "NUMPAD_DIVIDE"}, {107, "NUMPAD_ADD"},
    {109, "NUMPAD_SUBTRACT"}, {110, "NUMPAD_DECIMAL"},
};

int config_file_read(const char* path, uint8_t bytes[CONFIG_SIZE])
{
    // Not blocking: a pipe of that name would otherwise wait for a writer.
    int file = open(path, O_RDONLY | O_NONBLOCK);
    if (file < 0)
        return 0;
    struct stat info;
    int error = 0;
    // Asks about the opened descriptor, not the path, so the check and the reads below concern the
    // same file.
    if (fstat(file, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    // Starts zeroed, which is what gives a short file its missing bytes as 0.
    uint8_t read_bytes[CONFIG_SIZE] = {};
    size_t got = 0;
    // One read may return less than was asked for or be interrupted by a signal, so it repeats
    // until 47 bytes, the end or a real error.
    while (!error && got < CONFIG_SIZE) {
        ssize_t part = read(file, read_bytes + got, CONFIG_SIZE - got);
        if (part > 0)
            got += (size_t)part;
        else if (part == 0)
            break;
        else if (errno != EINTR)
            error = errno;
    }
    close(file);
    if (error) {
        // Set again because close may have changed errno.
        errno = error;
        return 0;
    }
    // Copied only after full success, so an error halfway leaves the caller's bytes alone.
    memcpy(bytes, read_bytes, CONFIG_SIZE);
    return 1;
}

int read_config(const char* path)
{
    uint8_t bytes[CONFIG_SIZE];
    if (!config_file_read(path, bytes)) {
        message_box("error", "config data open failed");
        return 0;
    }
    // Works as a plain copy because every field is a single byte, in file order and without
    // padding.
    memcpy(&config, bytes, sizeof config);
    return 1;
}

int config_key_code(int key_index)
{
    // A settings byte can be as high as 255, but the list ends at 74.
    if (key_index < 0 || key_index >= KEY_LIST_COUNT)
        return 0;
    return key_list[key_index].code;
}

const char* config_key_name(int key_index)
{
    if (key_index < 0 || key_index >= KEY_LIST_COUNT)
        return nullptr;
    return key_list[key_index].name;
}

int config_key_index(const char* name)
{
    for (int i = 0; i < KEY_LIST_COUNT; i++)
        if (strcasecmp(name, key_list[i].name) == 0)
            return i;
    return -1;
}
