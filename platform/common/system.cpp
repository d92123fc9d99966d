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

// Answers questions about folders, files and run-time libraries through POSIX calls. Listing by
// extension runs on top of the plain name listing: the caller's visitor and context travel in a
// FolderFilter, and visit_if_listed decides which names reach that visitor. A visitor returns
// nonzero to go on and 0 to stop.
const char* platform_program_folder(void)
{
    static char folder[PATH_MAX];
    if (folder[0])
        return folder;
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (length <= 0) {
        strcpy(folder, "./");
        return folder;
    }
    folder[length] = 0;
    char* slash = strrchr(folder, '/');
    // Cuts after the last slash: "/opt/game/run" becomes "/opt/game/".
    slash[1] = 0;
    return folder;
}

int platform_list_names(const char* folder, int (*visit)(const char* name, void* context),
                        void* context)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return 0;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (!visit(entry->d_name, context))
            break;
    }
    closedir(dir);
    // Also 1 when the visitor stopped early; 0 means the folder could not be opened.
    return 1;
}

namespace {
struct FolderFilter {
    const char* folder;
    const char* extension;
    int (*visit)(const char* file_name, void* context);
    void* context;
};
}

int platform_regular_file(const char* path)
{
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Passes on the regular files with the extension.
static int visit_if_listed(const char* name, void* context)
{
    const FolderFilter& filter = *(const FolderFilter*)context;
    size_t length = strlen(name), extension_length = strlen(filter.extension);
    if (length < extension_length ||
        strcasecmp(name + length - extension_length, filter.extension) != 0)
        return 1;
    char path[PATH_MAX];
    // snprintf returns the length it needed, so a result of at least the buffer size means a
    // cut-off path. Such a name is skipped, and the 1 keeps the listing going.
    if ((size_t)snprintf(path, sizeof path, "%s/%s", filter.folder, name) >= sizeof path ||
        !platform_regular_file(path))
        return 1;
    return filter.visit(name, filter.context);
}

int platform_list_folder(const char* folder, const char* extension,
                         int (*visit)(const char* file_name, void* context), void* context)
{
    // The filter can live on the stack because the listing ends before this function returns.
    FolderFilter filter = {folder, extension, visit, context};
    return platform_list_names(folder, visit_if_listed, &filter);
}

void* platform_library_open(const char* path)
{
    // Only a full path: a bare name would be searched for in places the player
    // does not control.
    if (!path || path[0] != '/')
        return nullptr;
    // RTLD_NOW makes a library with unresolved functions fail here rather than at a later call;
    // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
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
