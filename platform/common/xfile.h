// Meshes from .x files in the text format: every mesh of the file merged into one,
// with the transforms of the frames around it applied. Positions and one texture
// coordinate per vertex, in the file's vertex order (the in-between poses are built
// vertex by vertex); polygons fanned into triangles; triangles grouped by material.
// Templates, normals, materials' contents and unknown blocks are read past; binary
// and compressed files are refused. The files come from outside: every count and
// index is checked, and a malformed file is refused whole.
#pragma once

#include <stddef.h>

// Limits of one file, all its meshes together.
enum {
    XFILE_VERTEX_MAX = 65535,
    XFILE_TRIANGLE_MAX = 262144,
    XFILE_SUBSET_MAX = 65535,
    XFILE_SIZE_MAX = 64 << 20
};

struct XVertex {
    float x, y, z;
    float u, v;
};

// A loaded mesh; the arrays are malloc'd.
struct XMesh {
    int vertex_count;
    XVertex* vertices;
    int triangle_count;
    int* indices;           // 3 per triangle, into vertices; the triangles of subset s are
                            // subset_starts[s] to subset_starts[s + 1] - 1
    int subset_count;       // the materials of all meshes, at least 1 per mesh
    int* subset_starts;     // subset_count + 1 entries
};

// Reads a .x file; 1 on success, 0 (mesh emptied) when it is missing or refused.
int xfile_load(const char* path, XMesh* mesh);
// The same on bytes in memory.
int xfile_parse(const char* data, size_t size, XMesh* mesh);
// A separate copy of a loaded mesh; 0 (copy emptied) for an empty mesh or when
// memory runs out.
int xfile_copy(const XMesh& from, XMesh* to);
void xfile_free(XMesh* mesh);
