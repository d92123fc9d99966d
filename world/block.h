// The block world: the map's blocks with their derived collision tables and one
// vertex buffer per texture.
#pragma once

// Releases every block texture and vertex buffer (mission start and exit).
void block_release(void);
