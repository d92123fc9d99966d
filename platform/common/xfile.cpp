// Text .x meshes: a small tokenizer (commas and semicolons separate like spaces) and
// a reader for the few blocks the game's models use; anything else is skipped by
// its braces.
#include "platform/common/xfile.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform/common/file_bytes.h"
#include "platform/gfx.h"

enum { XFILE_FRAME_DEPTH_MAX = 64 };

enum XTokenKind { XT_END, XT_WORD, XT_OPEN, XT_CLOSE, XT_GUID, XT_STRING, XT_BAD };

struct XToken {
    XTokenKind kind;
    const char* text;
    size_t length;
};

struct XReader {
    const char* at;
    const char* end;
    int frame_depth;
    // The merged mesh so far. triangle_subsets holds, while a mesh is read, the
    // polygon each of its triangles came from, and then its subset.
    XVertex* vertices;
    int vertex_count, vertex_capacity;
    int* indices;
    int* triangle_subsets;
    int triangle_count, triangle_capacity;
    int subset_count;
};

static int is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';';
}

static XToken next_token(XReader* r)
{
    for (;;) {
        while (r->at < r->end && is_separator(*r->at))
            r->at++;
        // Comments: "//" or "#" to the end of the line.
        if (r->at < r->end && (*r->at == '#' || (*r->at == '/' && r->at + 1 < r->end && r->at[1] == '/'))) {
            while (r->at < r->end && *r->at != '\n')
                r->at++;
            continue;
        }
        break;
    }
    XToken token = {XT_END, r->at, 0};
    if (r->at == r->end)
        return token;
    char c = *r->at;
    if (c == '{' || c == '}') {
        token.kind = c == '{' ? XT_OPEN : XT_CLOSE;
        token.length = 1;
        r->at++;
        return token;
    }
    if (c == '<' || c == '"') {
        char close = c == '<' ? '>' : '"';
        const char* p = r->at + 1;
        while (p < r->end && *p != close)
            p += (*p == '\\' && close == '"' && p + 1 < r->end) ? 2 : 1;
        if (p >= r->end) {
            token.kind = XT_BAD;
            return token;
        }
        token.kind = c == '<' ? XT_GUID : XT_STRING;
        token.length = (size_t)(p + 1 - r->at);
        r->at = p + 1;
        return token;
    }
    const char* p = r->at;
    while (p < r->end && !is_separator(*p) && !strchr("{}<>\"#", *p))
        p++;
    if (p == r->at) {
        token.kind = XT_BAD;
        r->at++;
        return token;
    }
    token.kind = XT_WORD;
    token.length = (size_t)(p - r->at);
    r->at = p;
    return token;
}

static int token_is(const XToken& token, const char* word)
{
    return token.kind == XT_WORD && token.length == strlen(word) && memcmp(token.text, word, token.length) == 0;
}

// A number token copied out so that the C library can read it whole.
static int token_number(XReader* r, char* buffer, size_t buffer_size)
{
    XToken token = next_token(r);
    if (token.kind != XT_WORD || token.length >= buffer_size)
        return 0;
    memcpy(buffer, token.text, token.length);
    buffer[token.length] = 0;
    return 1;
}

static int read_int(XReader* r, long low, long high, int* value)
{
    char buffer[32], *stop;
    if (!token_number(r, buffer, sizeof buffer))
        return 0;
    long number = strtol(buffer, &stop, 10);
    if (*stop || number < low || number > high)
        return 0;
    *value = (int)number;
    return 1;
}

static int read_float(XReader* r, float* value)
{
    char buffer[64], *stop;
    if (!token_number(r, buffer, sizeof buffer))
        return 0;
    *value = strtof(buffer, &stop);
    return *stop == 0 && isfinite(*value);  // NaN and numbers too large for a float are refused
}

// A count of items of at least per_item numbers each that the rest of the file can
// really hold: every number takes a character and a separator.
static int read_count(XReader* r, long high, int per_item, int* count)
{
    long room = (long)((r->end - r->at) / 2 + 1) / per_item;
    return read_int(r, 0, high < room ? high : room, count);
}

// After the opening brace: reads past the block and everything nested in it.
static int skip_block(XReader* r)
{
    for (int depth = 1; depth > 0;) {
        XToken token = next_token(r);
        if (token.kind == XT_END || token.kind == XT_BAD)
            return 0;
        depth += token.kind == XT_OPEN ? 1 : token.kind == XT_CLOSE ? -1 : 0;
    }
    return 1;
}

// After a block's type word: the optional name and class id, then the brace.
static int open_block(XReader* r)
{
    XToken token = next_token(r);
    if (token.kind == XT_WORD)
        token = next_token(r);
    if (token.kind == XT_GUID)
        token = next_token(r);
    return token.kind == XT_OPEN;
}

static int grow_vertices(XReader* r, int needed)
{
    if (needed <= r->vertex_capacity)
        return 1;
    int wanted = r->vertex_capacity ? r->vertex_capacity : 256;
    while (wanted < needed)
        wanted *= 2;
    XVertex* larger = (XVertex*)realloc(r->vertices, (size_t)wanted * sizeof(XVertex));
    if (!larger)
        return 0;
    r->vertices = larger;
    r->vertex_capacity = wanted;
    return 1;
}

static int add_triangle(XReader* r, int a, int b, int c, int polygon)
{
    if (r->triangle_count == XFILE_TRIANGLE_MAX)
        return 0;
    if (r->triangle_count == r->triangle_capacity) {
        int wanted = r->triangle_capacity ? 2 * r->triangle_capacity : 256;
        int* indices = (int*)realloc(r->indices, sizeof(int) * 3 * (size_t)wanted);
        if (indices)
            r->indices = indices;
        int* subsets = (int*)realloc(r->triangle_subsets, sizeof(int) * (size_t)wanted);
        if (subsets)
            r->triangle_subsets = subsets;
        if (!indices || !subsets)
            return 0;
        r->triangle_capacity = wanted;
    }
    int* triangle = r->indices + 3 * r->triangle_count;
    triangle[0] = a;
    triangle[1] = b;
    triangle[2] = c;
    r->triangle_subsets[r->triangle_count++] = polygon;
    return 1;
}

static int read_texture_coords(XReader* r, int first_vertex, int vertex_count)
{
    int count;
    if (!read_count(r, XFILE_VERTEX_MAX, 2, &count))
        return 0;
    for (int i = 0; i < count; i++) {
        float u, v;
        if (!read_float(r, &u) || !read_float(r, &v))
            return 0;
        if (i < vertex_count) {
            r->vertices[first_vertex + i].u = u;
            r->vertices[first_vertex + i].v = v;
        }
    }
    return skip_block(r);
}

// The material of each polygon; a list shorter than the polygons repeats its last
// entry. Gives the number of materials.
static int read_material_list(XReader* r, int* polygon_materials, int polygon_count, int* material_count)
{
    int face_count;
    if (!read_int(r, 0, XFILE_SUBSET_MAX, material_count) || !read_int(r, 0, polygon_count, &face_count))
        return 0;
    int material = 0;
    for (int i = 0; i < face_count; i++) {
        if (!read_int(r, 0, *material_count - 1, &material))
            return 0;
        polygon_materials[i] = material;
    }
    for (int i = face_count; i < polygon_count; i++)
        polygon_materials[i] = material;
    // The materials themselves, or references to them, are not needed.
    return skip_block(r);
}

// After a Mesh's brace: its vertices, polygons and the blocks inside it.
static int read_mesh(XReader* r)
{
    int first_vertex = r->vertex_count, first_triangle = r->triangle_count, vertex_count, polygon_count;
    if (!read_count(r, XFILE_VERTEX_MAX - r->vertex_count, 3, &vertex_count) ||
        !grow_vertices(r, first_vertex + vertex_count))
        return 0;
    for (int i = 0; i < vertex_count; i++) {
        XVertex& vertex = r->vertices[first_vertex + i];
        if (!read_float(r, &vertex.x) || !read_float(r, &vertex.y) || !read_float(r, &vertex.z))
            return 0;
        vertex.u = vertex.v = 0.0f;
    }
    r->vertex_count += vertex_count;

    if (!read_count(r, XFILE_TRIANGLE_MAX, 1, &polygon_count))
        return 0;
    for (int polygon = 0; polygon < polygon_count; polygon++) {
        int corners, first = 0, previous = 0, index;
        if (!read_count(r, XFILE_VERTEX_MAX, 1, &corners))
            return 0;
        for (int corner = 0; corner < corners; corner++) {
            if (!read_int(r, 0, vertex_count - 1, &index))
                return 0;
            index += first_vertex;
            if (corner == 0)
                first = index;
            else if (corner >= 2 && !add_triangle(r, first, previous, index, polygon))
                return 0;
            previous = index;
        }
    }

    int* polygon_materials = (int*)calloc((size_t)polygon_count + 1, sizeof(int));
    if (!polygon_materials)
        return 0;
    int material_count = 1, ok = 1;
    for (;;) {
        XToken token = next_token(r);
        if (token.kind == XT_CLOSE)
            break;
        if (token.kind == XT_OPEN) {
            ok = skip_block(r);
        } else if (token.kind == XT_WORD) {
            ok = open_block(r);
            if (ok && token_is(token, "MeshTextureCoords"))
                ok = read_texture_coords(r, first_vertex, vertex_count);
            else if (ok && token_is(token, "MeshMaterialList"))
                ok = read_material_list(r, polygon_materials, polygon_count, &material_count);
            else if (ok)
                ok = skip_block(r);
        } else {
            ok = 0;
        }
        if (!ok)
            break;
    }
    // Many meshes of many materials each must not add up past the limit.
    int subsets = material_count > 0 ? material_count : 1;
    if (ok && subsets > XFILE_SUBSET_MAX - r->subset_count)
        ok = 0;
    if (ok) {
        for (int t = first_triangle; t < r->triangle_count; t++)
            r->triangle_subsets[t] = r->subset_count + polygon_materials[r->triangle_subsets[t]];
        r->subset_count += subsets;
    }
    free(polygon_materials);
    return ok;
}

static int read_blocks(XReader* r, GfxMatrix* frame_matrix);

// After a Frame's brace: its blocks, then its transform applied to every vertex
// read inside it (those of inner frames already carry their own).
static int read_frame(XReader* r)
{
    if (++r->frame_depth > XFILE_FRAME_DEPTH_MAX)
        return 0;
    int first_vertex = r->vertex_count;
    GfxMatrix matrix = gfx_matrix_identity();
    if (!read_blocks(r, &matrix))
        return 0;
    for (int i = first_vertex; i < r->vertex_count; i++) {
        XVertex& vertex = r->vertices[i];
        float moved[3];
        gfx_matrix_transform_point(matrix, vertex.x, vertex.y, vertex.z, moved);
        vertex.x = moved[0];
        vertex.y = moved[1];
        vertex.z = moved[2];
    }
    r->frame_depth--;
    return 1;
}

static int read_frame_matrix(XReader* r, GfxMatrix* matrix)
{
    for (int i = 0; i < 16; i++)
        if (!read_float(r, &matrix->m[i / 4][i % 4]))
            return 0;
    return skip_block(r);
}

// The blocks of the file (frame_matrix null) or of a frame, up to the end of the
// file or the frame's closing brace.
static int read_blocks(XReader* r, GfxMatrix* frame_matrix)
{
    for (;;) {
        XToken token = next_token(r);
        if (token.kind == XT_END)
            return frame_matrix == nullptr;
        if (token.kind == XT_CLOSE)
            return frame_matrix != nullptr;
        int ok;
        if (token.kind == XT_OPEN) {
            ok = skip_block(r);  // a reference to a block elsewhere
        } else if (token.kind != XT_WORD) {
            ok = 0;
        } else if (token_is(token, "template")) {
            ok = next_token(r).kind == XT_WORD && next_token(r).kind == XT_OPEN && skip_block(r);
        } else if (!open_block(r)) {
            ok = 0;
        } else if (token_is(token, "Frame")) {
            ok = read_frame(r);
        } else if (token_is(token, "Mesh")) {
            ok = read_mesh(r);
        } else if (token_is(token, "FrameTransformMatrix") && frame_matrix) {
            ok = read_frame_matrix(r, frame_matrix);
        } else {
            ok = skip_block(r);
        }
        if (!ok)
            return 0;
    }
}

void xfile_free(XMesh* mesh)
{
    free(mesh->vertices);
    free(mesh->indices);
    free(mesh->subset_starts);
    *mesh = XMesh{};
}

int xfile_copy(const XMesh& from, XMesh* to)
{
    *to = XMesh{};
    if (!from.vertices || !from.indices || !from.subset_starts)
        return 0;
    size_t vertex_bytes = sizeof(XVertex) * (size_t)from.vertex_count;
    size_t index_bytes = sizeof(int) * 3 * (size_t)from.triangle_count;
    size_t start_bytes = sizeof(int) * ((size_t)from.subset_count + 1);
    to->vertices = (XVertex*)malloc(vertex_bytes ? vertex_bytes : 1);
    to->indices = (int*)malloc(index_bytes ? index_bytes : 1);
    to->subset_starts = (int*)malloc(start_bytes);
    if (!to->vertices || !to->indices || !to->subset_starts) {
        xfile_free(to);
        return 0;
    }
    memcpy(to->vertices, from.vertices, vertex_bytes);
    memcpy(to->indices, from.indices, index_bytes);
    memcpy(to->subset_starts, from.subset_starts, start_bytes);
    to->vertex_count = from.vertex_count;
    to->triangle_count = from.triangle_count;
    to->subset_count = from.subset_count;
    return 1;
}

// Hands the merged mesh over with its triangles grouped by subset, keeping their
// order within a subset.
static int finish_mesh(XReader* r, XMesh* mesh)
{
    int* starts = (int*)calloc((size_t)r->subset_count + 1, sizeof(int));
    int* cursors = (int*)malloc(sizeof(int) * (size_t)r->subset_count);
    int* indices = (int*)malloc(sizeof(int) * 3 * (size_t)r->triangle_count);
    int ok = starts && cursors && indices;
    if (ok) {
        for (int t = 0; t < r->triangle_count; t++)
            starts[r->triangle_subsets[t] + 1]++;
        for (int s = 0; s < r->subset_count; s++) {
            starts[s + 1] += starts[s];
            cursors[s] = starts[s];
        }
        for (int t = 0; t < r->triangle_count; t++)
            memcpy(indices + 3 * cursors[r->triangle_subsets[t]]++, r->indices + 3 * t, 3 * sizeof(int));
        mesh->vertex_count = r->vertex_count;
        mesh->vertices = r->vertices;
        mesh->triangle_count = r->triangle_count;
        mesh->indices = indices;
        mesh->subset_count = r->subset_count;
        mesh->subset_starts = starts;
        r->vertices = nullptr;
    } else {
        free(starts);
        free(indices);
    }
    free(cursors);
    return ok;
}

int xfile_parse(const char* data, size_t size, XMesh* mesh)
{
    *mesh = XMesh{};
    // "xof 0303txt 0032": magic, version, format, float size.
    if (size < 16 || memcmp(data, "xof ", 4) != 0 || memcmp(data + 8, "txt ", 4) != 0)
        return 0;
    XReader r = {};
    r.at = data + 16;
    r.end = data + size;
    int ok = read_blocks(&r, nullptr) && r.triangle_count > 0 && finish_mesh(&r, mesh);
    free(r.vertices);
    free(r.indices);
    free(r.triangle_subsets);
    return ok;
}

int xfile_load(const char* path, XMesh* mesh)
{
    *mesh = XMesh{};
    size_t size;
    uint8_t* data = file_bytes_read(path, XFILE_SIZE_MAX, &size);
    int ok = data && xfile_parse((const char*)data, size, mesh);
    free(data);
    return ok;
}
