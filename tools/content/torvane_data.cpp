// torvane-data: makes the game's whole data folder from code and the text sources
// in content/.
//
//   torvane-data OUTDIR [CONTENTDIR]
//
// OUTDIR is the folder the game opens as "./data/" (the example add-ons' files go
// into "addon" beside it); CONTENTDIR defaults to the source tree's content/. The same sources always give the same bytes. A wrong
// source ends the run with a message naming the file and line, and exit code 1.
#include <stdio.h>

#include "tools/content/content.h"
#include "tools/content/content_file.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: torvane-data OUTDIR [CONTENTDIR]\n");
        return 2;
    }
    content_set_folders(argv[1], argc == 3 ? argv[2] : TORVANE_CONTENT_DIR);
    people_models_write();
    object_models_write();
    people_textures_write();
    object_textures_write();
    world_textures_write();
    pictures_write();
    atlas_write();
    sounds_write();
    demo_missions_write();
    addon_files_write();
    return 0;
}
