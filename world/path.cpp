#include "world/path.h"

#include <stdio.h>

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
