// The parts of the system layer that are the same for both back ends: the
// program's folder, folder listing and run-time libraries.
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

const char* platform_program_folder(void)
{
    static char folder[PATH_MAX];
    if (folder[0])
        return folder;
    ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (length <= 0) {
        strcpy(folder, "./");
        return folder;
    }
    folder[length] = 0;
    char* slash = strrchr(folder, '/');
    slash[1] = 0;
    return folder;
}

int platform_list_folder(const char* folder, const char* extension,
                         int (*visit)(const char* file_name, void* context), void* context)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return 0;
    size_t extension_length = strlen(extension);
    while (dirent* entry = readdir(dir)) {
        size_t length = strlen(entry->d_name);
        if (length < extension_length ||
            strcasecmp(entry->d_name + length - extension_length, extension) != 0)
            continue;
        char path[PATH_MAX];
        struct stat info;
        if ((size_t)snprintf(path, sizeof path, "%s/%s", folder, entry->d_name) >= sizeof path ||
            stat(path, &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (!visit(entry->d_name, context))
            break;
    }
    closedir(dir);
    return 1;
}

void* platform_library_open(const char* path)
{
    // Only a full path: a bare name would be searched for in places the player
    // does not control.
    if (!path || path[0] != '/')
        return nullptr;
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* platform_library_symbol(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

void platform_library_close(void* library)
{
    if (library)
        dlclose(library);
}
