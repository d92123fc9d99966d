// The .x mesh reader: assimp's public test models, read in place, and small files
// made here for frames, polygons, subsets and the ways a file can be malformed.
#include <string>

#include <gtest/gtest.h>

#include "platform/common/xfile.h"
#include "tests/support/picture_suite.h"

// Built before main runs, so testdata_folder has to work that early.
static const std::string suite = testdata_folder() + "/x/";

TEST(XFile, SuiteModelsLoadWithTheirTotals)
{
    TESTDATA_NEEDED();
    struct Case {
        const char* file;
        int vertices, triangles, subsets;
    } cases[] = {
        {"test.x", 24, 12, 1},
        {"test_cube_text.x", 24, 12, 1},
        {"kwxport_test_cubewithvcolors.x", 24, 12, 3},
        {"anim_test.x", 1720, 840, 1},
        {"Testwuson.X", 3205, 3732, 1},
        {"malformed_skinweights_oob.x", 24, 12, 1},
    };
    for (const Case& c : cases) {
        XMesh mesh;
        ASSERT_EQ(xfile_load((suite + c.file).c_str(), &mesh), 1) << c.file;
        EXPECT_EQ(mesh.vertex_count, c.vertices) << c.file;
        EXPECT_EQ(mesh.triangle_count, c.triangles) << c.file;
        EXPECT_EQ(mesh.subset_count, c.subsets) << c.file;
        // subset_starts holds one entry more than there are subsets: the last is the end of the
        // last subset, so a subset's size is the next start minus its own.
        EXPECT_EQ(mesh.subset_starts[mesh.subset_count], mesh.triangle_count) << c.file;
        // An ASSERT stops at the first bad index, where an EXPECT could report thousands for one
        // file.
        for (int i = 0; i < 3 * mesh.triangle_count; i++)
            ASSERT_LT(mesh.indices[i], mesh.vertex_count) << c.file;
        xfile_free(&mesh);
    }
}

TEST(XFile, BinaryAndCompressedFilesAreRefused)
{
    TESTDATA_NEEDED();
    for (const char* file : {"test_cube_binary.x", "fromtruespace_bin32.x", "test_cube_compressed.x",
                             "compressed_bad_token.x"}) {
        XMesh mesh;
        EXPECT_EQ(xfile_load((suite + file).c_str(), &mesh), 0) << file;
        // A refused file must leave no vertices behind, so a caller can tell an empty mesh by its
        // pointer.
        EXPECT_EQ(mesh.vertices, nullptr) << file;
    }
}

// Hands over the text with its length, so a test can build a file as a string without writing it
// to disk.
static int parse(const std::string& text, XMesh* mesh)
{
    return xfile_parse(text.data(), text.size(), mesh);
}

// The txt marks the text form; the malformed files below include the same header with bin in its
// place.
static const char* header = "xof 0303txt 0032\n";

TEST(XFile, FramesApplyTheirTransformsInnerFirst)
{
    // The inner frame doubles the size, the outer one moves by (10, 0, 0); the
    // outer frame's matrix comes after its child and still applies to it.
    std::string text = std::string(header) +
                       "template Frame { <3d82ab46-62da-11cf-ab39-0020af71e433> [...] }\n"
                       "Frame Outer {\n"
                       "  Frame Inner {\n"
                       "    FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }\n"
                       "    Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; }\n"
                       "  }\n"
                       "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }\n"
                       "}\n"
                       "Mesh Loose { 3; 5;5;5;, 6;5;5;, 5;6;5;; 1; 3;0,1,2;; }\n";
    XMesh mesh;
    // The template line names Frame but opens none; it has to be passed over as a definition, with
    // its brackets and dots.
    ASSERT_EQ(parse(text, &mesh), 1);
    ASSERT_EQ(mesh.vertex_count, 6);
    // 1 is doubled to 2 and then moved to 12. The outer frame first would give (1 + 10) * 2 = 22.
    EXPECT_FLOAT_EQ(mesh.vertices[0].x, 12.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].x, 10.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].y, 2.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].z, 2.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[3].x, 5.0f);  // outside every frame: as written
    EXPECT_EQ(mesh.triangle_count, 2);
    EXPECT_EQ(mesh.subset_count, 2);  // one per mesh without a material list
    // The second mesh's own index 0, raised by the 3 vertices of the first mesh.
    EXPECT_EQ(mesh.indices[3], 3);
    xfile_free(&mesh);
}

TEST(XFile, PolygonsAreFannedAndVertexOrderIsKept)
{
    std::string text = std::string(header) +
                       "Mesh {\n"
                       "  5; 0;0;0;, 1;0;0;, 2;0;0;, 3;0;0;, 4;0;0;;\n"
                       "  2; 4;4,3,2,1;, 3;0,1,2;;\n"
                       "  MeshNormals { 1; 0;1;0;; 2; 4;0,0,0,0;, 3;0,0,0;; }\n"
                       "  MeshTextureCoords { 5; 0;0;, 0.25;1;, 0.5;0;, 0.75;1;, 1;0;; }\n"
                       "}\n";
    XMesh mesh;
    ASSERT_EQ(parse(text, &mesh), 1);
    // Both x and u carry the vertex's number, so a reordered, merged or split vertex shows. The
    // normals have indices of their own, which must not change the vertex list.
    for (int i = 0; i < 5; i++) {
        EXPECT_FLOAT_EQ(mesh.vertices[i].x, (float)i);
        EXPECT_FLOAT_EQ(mesh.vertices[i].u, 0.25f * i);
    }
    ASSERT_EQ(mesh.triangle_count, 3);
    // The polygon 4,3,2,1 is fanned from its first corner into 4,3,2 and 4,2,1; the triangle 0,1,2
    // follows unchanged.
    const int expected[9] = {4, 3, 2, 4, 2, 1, 0, 1, 2};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(mesh.indices[i], expected[i]) << i;
    xfile_free(&mesh);
}

TEST(XFile, TrianglesAreGroupedBySubsetInFileOrder)
{
    // Four triangles with materials 1, 0, 1 and (the list being short) 1 again;
    // a third material that no face uses still counts as a subset.
    std::string text = std::string(header) +
                       "Material Shared { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
                       "Mesh {\n"
                       "  3; 0;0;0;, 1;0;0;, 0;1;0;;\n"
                       "  4; 3;0,1,2;, 3;1,2,0;, 3;2,0,1;, 3;0,2,1;;\n"
                       "  MeshMaterialList { 3; 3; 1, 0, 1;;\n"
                       "    { Shared }\n"
                       "    Material Red { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a\\\\b{.bmp\"; } }\n"
                       "    Material Blue { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
                       "  }\n"
                       "}\n";
    // The texture name holds a brace and backslashes inside its quotes; a reader that counted that
    // brace would lose the end of the block. The first material is a reference to one defined
    // outside the mesh.
    XMesh mesh;
    ASSERT_EQ(parse(text, &mesh), 1);
    ASSERT_EQ(mesh.subset_count, 3);
    // The subsets hold 1, 3 and 0 triangles, so the starts are 0, 1 and 4, and the end is 4. An
    // empty subset has its start equal to the next one.
    EXPECT_EQ(mesh.subset_starts[0], 0);
    EXPECT_EQ(mesh.subset_starts[1], 1);
    EXPECT_EQ(mesh.subset_starts[2], 4);
    EXPECT_EQ(mesh.subset_starts[3], 4);
    EXPECT_EQ(mesh.indices[0], 1);  // the one material-0 triangle
    EXPECT_EQ(mesh.indices[3], 0);  // then the material-1 ones in their order
    EXPECT_EQ(mesh.indices[6], 2);
    EXPECT_EQ(mesh.indices[9], 0);
    // The first index is 0 for both the first and the fourth triangle; the second index, 2 and not
    // 1, shows that this is the fourth.
    EXPECT_EQ(mesh.indices[10], 2);
    xfile_free(&mesh);
}

// A triangle's mesh with extra unused vertices, inside frames nested depth deep.
static std::string nested_mesh(int depth, int vertex_count)
{
    // The face uses vertices 0 to 2, so vertex_count must be at least 3 for the mesh to be valid.
    // Each vertex ends in a comma, the last one too, so the reader has to accept a comma before
    // the closing semicolon.
    std::string text = header;
    for (int i = 0; i < depth; i++)
        text += "Frame F { ";
    text += "Mesh { " + std::to_string(vertex_count) + ";";
    for (int i = 0; i < vertex_count; i++)
        text += " 0;0;0;,";
    text += "; 1; 3;0,1,2;; }";
    for (int i = 0; i < depth; i++)
        text += " }";
    return text;
}

TEST(XFile, FrameDepthAndVertexCountLoadUpToTheirLimitsAndNoFurther)
{
    // Each limit is tried at its last accepted value and one past it, with the other value kept
    // small so that only one limit can decide.
    struct Case {
        int depth, vertex_count, loads;
    } cases[] = {
        {64, 3, 1}, {65, 3, 0}, {0, XFILE_VERTEX_MAX, 1}, {0, XFILE_VERTEX_MAX + 1, 0},
    };
    for (const Case& c : cases) {
        XMesh mesh;
        EXPECT_EQ(parse(nested_mesh(c.depth, c.vertex_count), &mesh), c.loads)
            << c.depth << " frames, " << c.vertex_count << " vertices";
        // Runs after a refused parse as well, so xfile_free has to accept the mesh that a failure
        // leaves behind.
        xfile_free(&mesh);
    }
}

TEST(XFile, TheSubsetsOfAllMeshesTogetherAreLimited)
{
    // Each mesh may claim up to the limit of materials; a file of many such meshes
    // must not add up past it.
    const std::string full = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { " +
                             std::to_string(XFILE_SUBSET_MAX) + "; 1; 0;; } }\n";
    const std::string plain = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";
    XMesh mesh;
    // The list only claims its materials by number and defines none; the claim alone is what
    // counts toward the limit.
    ASSERT_EQ(parse(header + full, &mesh), 1);
    EXPECT_EQ(mesh.subset_count, XFILE_SUBSET_MAX);
    xfile_free(&mesh);
    EXPECT_EQ(parse(header + full + plain, &mesh), 0);
    // The plain mesh adds one subset of its own, making one too many. Both orders are tried
    // because the sum must be checked at a mesh without a material list as well as at one with it.
    EXPECT_EQ(parse(header + plain + full, &mesh), 0);
    EXPECT_EQ(mesh.vertices, nullptr);
}

TEST(XFile, MalformedFilesAreRefused)
{
    // The body without its braces, so that a case can add blocks after it or leave a brace out.
    const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";
    // The cases aim at one fault each, so a wrongly accepted text points to the check that let it
    // through. The large counts stand before only a few numbers, and 1e39 is past the largest
    // float, about 3.4e38.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no header", "Mesh { " + triangle + " }"},
        {"a binary header", "xof 0303bin 0032" + std::string("Mesh { ") + triangle + " }"},
        {"no mesh at all", std::string(header) + "Frame Empty { }"},
        {"a face index past the vertices", std::string(header) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }"},
        {"a negative face index", std::string(header) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,-1,2;; }"},
        {"a vertex count the file cannot hold", std::string(header) + "Mesh { 2000000000; 0;0;0;; 0;; }"},
        {"a face count the file cannot hold", std::string(header) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 99999999; 3;0,1,2;; }"},
        {"a polygon cut short", std::string(header) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 4;0,1,2; }"},
        {"a material index past the list", std::string(header) + "Mesh { " + triangle +
                                                 " MeshMaterialList { 1; 1; 1;; } }"},
        {"more material entries than faces", std::string(header) + "Mesh { " + triangle +
                                                  " MeshMaterialList { 1; 2; 0, 0;; } }"},
        {"a number that is not one", std::string(header) + "Mesh { 3; 0;zero;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
        {"a coordinate too large for a float", std::string(header) + "Mesh { 3; 1e39;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
        {"a missing closing brace", std::string(header) + "Frame A { Mesh { " + triangle + " }"},
        {"a stray closing brace", std::string(header) + "Mesh { " + triangle + " } }"},
        {"an unterminated string", std::string(header) + "Mesh { " + triangle + " Material { \"open } }"},
        {"frames nested a hundred deep", std::string(header)},
    };
    // Entry 15 is the last one, completed here because its text needs a loop; a case inserted
    // before it shifts this number. The braces balance and the mesh is valid, so only the depth of
    // 100, past the 64 that load, can refuse it.
    for (int i = 0; i < 100; i++)
        cases[15].text += "Frame F { ";
    cases[15].text += "Mesh { " + triangle + " }";
    for (int i = 0; i < 100; i++)
        cases[15].text += " }";
    for (const Case& c : cases) {
        XMesh mesh;
        EXPECT_EQ(parse(c.text, &mesh), 0) << c.what;
        EXPECT_EQ(mesh.vertices, nullptr) << c.what;
    }
}
