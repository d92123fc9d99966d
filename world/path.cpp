#include "world/path.h"

#include <string.h>

#include "platform/platform.h"

enum { PATH_NAME_SIZE = 256 };  // a file or folder name and its terminator

int path_join(char* out, int size, const char* folder, const char* name)
{
    int length = snprintf(out, (size_t)size, "%s%s", folder, name);
    if (length < 0 || length >= size)
        return 0;
    for (char* c = out; *c; c++)
        if (*c == '\\')
            *c = '/';
    return 1;
}

// Only a regular file: opening a pipe a mission file names would wait for a writer
// for ever.
static int path_opens(const char* path)
{
    if (!platform_regular_file(path))
        return 0;
    FILE* file = fopen(path, "rb");
    if (!file)
        return 0;
    fclose(file);
    return 1;
}

// Windows folds only the case of letters; so do we, byte by byte.
static int fold(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

static int names_equal_ignoring_case(const char* a, const char* b)
{
    while (*a && fold((unsigned char)*a) == fold((unsigned char)*b)) {
        a++;
        b++;
    }
    return *a == *b;
}

namespace {
struct NameSearch {
    const char* wanted;
    char found[PATH_NAME_SIZE];  // empty while nothing matched
};
}

static int visit_name(const char* name, void* context)
{
    NameSearch& search = *(NameSearch*)context;
    if (strlen(name) >= sizeof search.found || !names_equal_ignoring_case(name, search.wanted))
        return 1;
    int exact = strcmp(name, search.wanted) == 0;
    if (exact || !search.found[0] || strcmp(name, search.found) < 0)
        strcpy(search.found, name);
    return !exact;
}

// Appends the entry of folder (the current folder when empty) that matches name;
// 0 when none does or the result does not fit.
static int append_match(char* found, int size, const char* name)
{
    NameSearch search;
    search.wanted = name;
    search.found[0] = 0;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        strcpy(search.found, name);
    else if (!platform_list_names(found[0] ? found : ".", visit_name, &search) || !search.found[0])
        return 0;
    int length = (int)strlen(found);
    const char* separator = length > 0 && found[length - 1] != '/' ? "/" : "";
    int written = snprintf(found + length, (size_t)(size - length), "%s%s", separator, search.found);
    return written >= 0 && written < size - length;
}

int path_resolve(char* out, int size, const char* path)
{
    if (!path_join(out, size, "", path)) {
        if (size > 0)
            out[0] = 0;
        return 0;
    }
    if (path_opens(out))
        return 1;

    char found[PATH_SIZE] = "";
    const char* rest = out;
    if (*rest == '/')
        strcpy(found, "/");
    while (*rest) {
        while (*rest == '/')
            rest++;
        int length = (int)strcspn(rest, "/");
        if (length == 0)
            break;
        char name[PATH_NAME_SIZE];
        if (length >= (int)sizeof name)
            return 0;
        memcpy(name, rest, (size_t)length);
        name[length] = 0;
        if (!append_match(found, (int)sizeof found, name))
            return 0;
        rest += length;
    }
    if ((int)strlen(found) >= size || !path_opens(found))
        return 0;
    strcpy(out, found);
    return 1;
}

FILE* path_open_read(const char* path)
{
    char resolved[PATH_SIZE];
    return path_resolve(resolved, sizeof resolved, path) ? fopen(resolved, "rb") : nullptr;
}
