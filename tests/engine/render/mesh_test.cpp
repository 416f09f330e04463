// Built-in meshes and mesh files: closed shapes with outward faces of the documented size, and
// files that say what is wrong with them.
#include "engine/render/mesh.h"

#include "engine/data/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mv {
namespace {

// Every face's normal points away from the centre, and its winding agrees with it. Together
// the faces enclose the shape: their area-weighted normals cancel out.
void ExpectClosedAndOutward(const Mesh& mesh, const std::string& what) {
    // Vertices are not shared between faces: each run of three is one triangle.
    ASSERT_EQ(mesh.vertices.size() % 3, 0u) << what;
    Vec3 sum(0.f);
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
        const Vec3 a = mesh.vertices[i].position, b = mesh.vertices[i + 1].position,
                   d = mesh.vertices[i + 2].position;
        const Vec3 n = mesh.vertices[i].normal;
        // The sum of the corners is three times the face's centre, and only the sign matters, so
        // it is not divided. The test works for shapes centred on the origin, as these are.
        EXPECT_GT(glm::dot(n, a + b + d), 0.f) << what << " face " << i / 3;
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), n), 0.f) << what;
        // The cross product is twice the triangle's area along its normal. Over a closed surface
        // these add up to zero; a unit box without one side would leave a length of 2.
        sum += glm::cross(b - a, d - a);
    }
    EXPECT_LT(glm::length(sum), 1e-3f) << what << " is not closed";
}

TEST(MeshTest, BuiltInShapesFaceOutwardAtTheirUnitSize) {
    struct Case {
        const char* name;
        // Half the extent on each axis: the cylinder and the capsule are 1 across and 2 tall.
        Vec3 half;
    };
    const Case cases[] = {{"box", {0.5f, 0.5f, 0.5f}},
                          {"cylinder", {0.5f, 1.f, 0.5f}},
                          {"sphere", {0.5f, 0.5f, 0.5f}},
                          {"capsule", {0.5f, 1.f, 0.5f}}};
    for (const Case& c : cases) {
        auto mesh = FindMesh(c.name);
        ASSERT_TRUE(mesh) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->boundsMax[k], c.half[k], 1e-4f) << c.name;
            EXPECT_NEAR(mesh->boundsMin[k], -c.half[k], 1e-4f) << c.name;
        }
        ExpectClosedAndOutward(*mesh, c.name);
    }
}

// A turned shape a few pixels wide on screen is drawn with fewer segments, no facet wider than
// 2 pixels there, at the same size and still closed; a box has nothing to spare.
TEST(MeshTest, SmallTurnedShapesGetFewerSegmentsOfTheSameSize) {
    struct Case {
        float pixels;
        int segments;
    };
    // A facet spans about pixels * sin(pi / segments). At 7 pixels, 8 segments would give 2.7 and
    // 12 give 1.8, so 12 is chosen; at 14 it takes 24 to get from 2.7 down to 1.8. At 400 pixels
    // the facets are far wider than 2, but 24 is the full mesh and nothing finer is expected.
    const Case cases[] = {{3.f, 8}, {7.f, 12}, {9.f, 16}, {14.f, 24}, {400.f, 24}};
    for (const char* name : {"cylinder", "sphere", "capsule"}) {
        auto full = FindMesh(name);
        ASSERT_TRUE(full);
        EXPECT_EQ(full->segments, 24) << name;
        for (const Case& c : cases) {
            const std::string what = std::string(name) + " at " + std::to_string(c.pixels);
            const Mesh& m = MeshForSize(*full, c.pixels);
            EXPECT_EQ(m.segments, c.segments) << what;
            // Compared by address: at full detail the very mesh passed in comes back, not an equal
            // copy.
            EXPECT_EQ(&m == full.get(), c.segments == 24) << what;
            EXPECT_LE(m.vertices.size(), full->vertices.size()) << what;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(m.boundsMax[k], full->boundsMax[k], 1e-4f) << what;
                EXPECT_NEAR(m.boundsMin[k], full->boundsMin[k], 1e-4f) << what;
            }
            ExpectClosedAndOutward(m, what);
        }
    }
    auto box = FindMesh("box");
    EXPECT_EQ(&MeshForSize(*box, 2.f), box.get());
}

TEST(MeshTest, QuadFacesTheCameraInFrontOfIt) {
    auto quad = FindMesh("quad");
    ASSERT_TRUE(quad);
    ASSERT_EQ(quad->vertices.size(), 6u);
    // The camera looks along +z, so a face turned towards it has its normal along -z.
    for (const auto& v : quad->vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

// A refused text must return false and leave a message containing the given words; an accepted one
// is judged by its triangle count.
TEST(MeshTest, FilesParseOrSayWhatIsWrong) {
    struct Case {
        const char* text;
        bool obj;
        int triangles;  // -1: refused
        const char* error;
    };
    // The four-cornered face splits into two triangles. In "1/1/1" the first number is the
    // position, and -1 counts back from the last vertex, here the third. OBJ indices start at 1
    // and JSON ones at 0, so with three vertices 3 is valid in the first format and out of range
    // in the second.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", true, 2, ""},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1/1 2/2/2 -1\n", true, 1, ""},
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", true, -1, "out of range"},
        {"v 0 0\n", true, -1, "three numbers"},
        {"# nothing\n", true, -1, "no faces"},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})", false, 1, ""},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,3]})", false, -1,
         "out of range"},
        {R"({"vertices": [[0,0,0]], "triangles": [0,0]})", false, -1, "multiple of three"},
        {"not json", false, -1, "expected"},
    };
    for (const Case& c : cases) {
        Mesh m;
        std::string error;
        const bool ok = c.obj ? ParseObjMesh(c.text, m, error) : ParseJsonMesh(c.text, m, error);
        if (c.triangles < 0) {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        } else {
            ASSERT_TRUE(ok) << c.text << ": " << error;
            EXPECT_EQ(static_cast<int>(m.vertices.size()) / 3, c.triangles) << c.text;
        }
    }
}

TEST(MeshTest, MeshFilesAreFoundUnderTheAssetRoot) {
    // The asset root is shared by the whole process, so the old one is kept and put back at the
    // end for the tests that follow.
    const auto oldRoot = Resources::Root();
    const auto root = std::filesystem::temp_directory_path() / "mossvale_render_meshes";
    std::filesystem::create_directories(root / "Meshes");
    std::ofstream(root / "Meshes" / "wedge.obj") << "v 0 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(root / "Meshes" / "flat.json")
        << R"({"vertices": [[0,0,0],[0,0,3],[1,0,0]], "triangles": [0,1,2]})";
    std::ofstream(root / "Meshes" / "broken.json") << "{";
    Resources::SetRoot(root);
    auto wedge = FindMesh("wedge");
    ASSERT_TRUE(wedge);
    // Bounds come from the file's own coordinates, with no scaling to unit size: the largest x is
    // 2 and the largest y is 1.
    EXPECT_EQ(wedge->boundsMax, Vec3(2, 1, 0));
    auto flat = FindMesh("flat");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->boundsMax, Vec3(1, 0, 3));
    // A file that exists but does not parse gives a null mesh, just as an unknown name does.
    EXPECT_FALSE(FindMesh("broken"));
    Resources::SetRoot(oldRoot);
}

TEST(MeshTest, UnknownAndUnsafeNamesGiveNoMesh) {
    EXPECT_FALSE(FindMesh("no_such_mesh"));
    // Names turn into paths below the asset root, so one that climbs out with ".." must give no
    // mesh.
    EXPECT_FALSE(FindMesh("../../etc/passwd"));
    EXPECT_TRUE(FindMesh("Cube"));  // the usual name of the box
}

}  // namespace
}  // namespace mv
