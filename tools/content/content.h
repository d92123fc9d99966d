// The parts of the content generator, each writing one kind of file under the output
// folder (the game's "./data/"; the add-on files go beside it, into the playable
// folder's "addon"); main calls them in this order.
#pragma once

void people_models_write(void);    // upper bodies, standing, running and walking legs, arm sets
void object_models_write(void);    // weapons (content/weapons.txt), articles, bullet, sky dome
void people_textures_write(void);  // the 30 person textures (content/people.txt)
void object_textures_write(void);  // weapon (content/weapons.txt), article and bullet textures
void world_textures_write(void);   // map textures and the five skies
void pictures_write(void);         // effect sprites, scope, title and briefing pictures
void atlas_write(void);            // the character atlas char.dds
void sounds_write(void);           // the fourteen sounds (content/sounds.txt)
void demo_missions_write(void);    // the yard map and mission of the opening and menu demos
void addon_files_write(void);      // the example add-ons' pictures, own texture and extra object

// Synthesises every sound of a recipe source (content/NAME, the format of
// content/sounds.txt) into folder + its file name, relative to the output folder.
void sound_recipes_write(const char* source_name, const char* folder);
