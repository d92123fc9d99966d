// torvane-config: writes and shows the game's settings file config.dat.
//
//   torvane-config init [FILE]             write the default settings
//   torvane-config show [FILE]             print every setting by name
//   torvane-config set FILE name=value ... change settings
//
// FILE defaults to config.dat. A refused change leaves the file as it was: the new
// contents go to a temporary file that replaces the old one only when complete.
#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/config.h"

enum SettingKind { SK_KEY, SK_NUMBER };

// Both apply_setting and show reach a field only through its offset here. Each value is stored as
// one byte, so a listed field must be one byte wide and its range must stay within 0 to 255. The
// macros make the name from the field's spelling, so renaming a field changes what users type.
static const struct Setting {
    const char* name;
    size_t offset;
    SettingKind kind;
    int low, high;
} settings[] = {
#define KEY(field) {#field, offsetof(Config, field), SK_KEY, 0, KEY_LIST_COUNT - 1}
#define NUMBER(field, low, high) {#field, offsetof(Config, field), SK_NUMBER, low, high}
    KEY(key_look_up), KEY(key_look_down), KEY(key_turn_left), KEY(key_turn_right),
    KEY(key_forward), KEY(key_back), KEY(key_strafe_left), KEY(key_strafe_right),
    KEY(key_walk), KEY(key_jump), KEY(key_reload), KEY(key_drop), KEY(key_zoom),
    KEY(key_fire_mode), KEY(key_switch), KEY(key_weapon_1), KEY(key_weapon_2), KEY(key_fire),
    NUMBER(mouse_speed, 0, 255),
    NUMBER(full_screen, 0, 1),
    NUMBER(sound_on, 0, 1),
    NUMBER(effects, 0, 1),
    NUMBER(brightness, 0, 51),
    NUMBER(invert_mouse, 0, 1),
    NUMBER(frame_skip, 0, 1),
    NUMBER(sight_style, 0, 2),
#undef KEY
#undef NUMBER
};

// Kept as text so that init passes them through the same checks as set. A setting missing from
// this list would be left at 0 by init, without a message.
static const struct {
    const char* name;
    const char* value;
} default_settings[] = {
    {"key_look_up", "UP"}, {"key_look_down", "DOWN"}, {"key_turn_left", "LEFT"},
    {"key_turn_right", "RIGHT"}, {"key_forward", "W"}, {"key_back", "S"},
    {"key_strafe_left", "A"}, {"key_strafe_right", "D"}, {"key_walk", "SHIFT"},
    {"key_jump", "SPACE"}, {"key_reload", "R"}, {"key_drop", "G"},
    {"key_zoom", "MOUSE_RIGHT"}, {"key_fire_mode", "X"}, {"key_switch", "Q"},
    {"key_weapon_1", "1"}, {"key_weapon_2", "2"}, {"key_fire", "MOUSE_LEFT"},
    {"mouse_speed", "30"}, {"full_screen", "0"}, {"sound_on", "1"}, {"effects", "1"},
    {"brightness", "0"}, {"invert_mouse", "0"}, {"frame_skip", "0"}, {"sight_style", "0"},
};

static void usage(void)
{
    fprintf(stderr,
            "usage: torvane-config init [FILE]\n"
            "       torvane-config show [FILE]\n"
            "       torvane-config set FILE name=value ...\n"
            "FILE defaults to config.dat; 'show' lists the setting names.\n");
}

// Stores one setting from its text; prints why and returns 0 when it is refused.
static int apply_setting(uint8_t bytes[CONFIG_SIZE], const char* name, const char* value)
{
    for (const Setting& s : settings) {
        if (strcmp(s.name, name) != 0)
            continue;
        if (s.kind == SK_KEY) {
            // A negative index must be caught before the cast to a byte, which would turn -1 into
            // 255.
            int key = config_key_index(value);
            if (key < 0) {
                fprintf(stderr, "torvane-config: %s: '%s' is not a key the game knows\n", name, value);
                return 0;
            }
            bytes[s.offset] = (uint8_t)key;
            return 1;
        }
        char* end;
        // strtol reports overflow through errno but does not clear it, so an older error would
        // refuse a good number.
        errno = 0;
        long number = strtol(value, &end, 10);
        // Empty text needs its own test: strtol gives 0 with end at the terminator, so
        // 'brightness=' would pass as 0. The *end test refuses trailing text such as '30x'. For
        // brightness, 51 is accepted and 52 refused.
        if (*value == 0 || *end != 0 || errno != 0 || number < s.low || number > s.high) {
            fprintf(stderr, "torvane-config: %s: '%s' is not a number from %d to %d\n", name,
                    value, s.low, s.high);
            return 0;
        }
        bytes[s.offset] = (uint8_t)number;
        return 1;
    }
    fprintf(stderr, "torvane-config: there is no setting called '%s'\n", name);
    return 0;
}

static int read_settings(const char* path, uint8_t bytes[CONFIG_SIZE])
{
    // As in the game: a short file leaves the missing bytes 0, a folder is refused.
    if (!config_file_read(path, bytes)) {
        fprintf(stderr, "torvane-config: cannot read %s: %s\n", path, strerror(errno));
        return 0;
    }
    return 1;
}

// The order matters: fill the temporary file, flush it to disk, close it, and only then rename it
// over path. Renaming before the flush could leave path naming an incomplete file after a crash.
static int write_settings(const char* path, const uint8_t bytes[CONFIG_SIZE])
{
    char temporary[4096];
    // The temporary file lies in path's own folder because rename cannot cross file systems.
    // snprintf's result leaves out the terminator, so 4095 still fits and 4096 is refused.
    if ((size_t)snprintf(temporary, sizeof temporary, "%s.XXXXXX", path) >= sizeof temporary) {
        fprintf(stderr, "torvane-config: the path %s is too long\n", path);
        return 0;
    }
    int fd = mkstemp(temporary);
    if (fd < 0) {
        fprintf(stderr, "torvane-config: cannot write beside %s: %s\n", path, strerror(errno));
        return 0;
    }
    // mkstemp gives access to the owner alone; fchmod lets others read the finished file.
    int ok = write(fd, bytes, CONFIG_SIZE) == CONFIG_SIZE && fchmod(fd, 0644) == 0 &&
             fsync(fd) == 0;
    // close stands first so that it runs even after an earlier step failed.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary, path) != 0) {
        fprintf(stderr, "torvane-config: cannot write %s: %s\n", path, strerror(errno));
        unlink(temporary);
        return 0;
    }
    return 1;
}

static int show(const char* path)
{
    uint8_t bytes[CONFIG_SIZE];
    if (!read_settings(path, bytes))
        return 1;
    for (const Setting& s : settings) {
        int value = bytes[s.offset];
        // Null for a number setting and also for a key byte without a name, which is then printed
        // as its raw value.
        const char* key = s.kind == SK_KEY ? config_key_name(value) : nullptr;
        if (key)
            printf("%s=%s\n", s.name, key);
        else if (s.kind == SK_KEY)
            printf("%s=%d (not a key the game knows)\n", s.name, value);
        else
            printf("%s=%d\n", s.name, value);
    }
    return 0;
}

int main(int argc, char** argv)
{
    // Exit status 2 means a wrong command line, 1 a failed or refused operation, 0 success.
    if (argc < 2) {
        usage();
        return 2;
    }
    const char* command = argv[1];
    uint8_t bytes[CONFIG_SIZE] = {};

    if (strcmp(command, "init") == 0 && argc <= 3) {
        for (const auto& d : default_settings)
            apply_setting(bytes, d.name, d.value);
        return write_settings(argc == 3 ? argv[2] : "config.dat", bytes) ? 0 : 1;
    }
    if (strcmp(command, "show") == 0 && argc <= 3)
        return show(argc == 3 ? argv[2] : "config.dat");
    // FILE is required here, since the first name=value would otherwise be taken for it.
    if (strcmp(command, "set") == 0 && argc >= 4) {
        const char* path = argv[2];
        if (!read_settings(path, bytes))
            return 1;
        // Changes gather in memory and are written after the last one passes, so one bad argument
        // discards them all. If a name is given twice, the later value stays.
        for (int i = 3; i < argc; i++) {
            char name[64];
            const char* equals = strchr(argv[i], '=');
            // The first '=' splits the argument, so a value may contain another. A name has at
            // most 63 characters, leaving room for the terminator.
            if (!equals || (size_t)(equals - argv[i]) >= sizeof name) {
                fprintf(stderr, "torvane-config: '%s' is not name=value\n", argv[i]);
                return 1;
            }
            memcpy(name, argv[i], (size_t)(equals - argv[i]));
            name[equals - argv[i]] = 0;
            if (!apply_setting(bytes, name, equals + 1))
                return 1;
        }
        return write_settings(path, bytes) ? 0 : 1;
    }
    usage();
    return 2;
}
