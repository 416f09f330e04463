// Built-in meshes and mesh files: closed shapes with outward faces of the documented size, and
// files that say what is wrong with them.
#include "engine/render/mesh.h"

#include "engine/data/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mv {
namespace {

TEST(MeshTest, BuiltInShapesFaceOutwardAtTheirUnitSize) {
    struct Case {
        const char* name;
        Vec3 half;
    };
    const Case cases[] = {{"box", {0.5f, 0.5f, 0.5f}},
                          {"cylinder", {0.5f, 1.f, 0.5f}},
                          {"sphere", {0.5f, 0.5f, 0.5f}},
                          {"capsule", {0.5f, 1.f, 0.5f}}};
    for (const Case& c : cases) {
        auto mesh = FindMesh(c.name);
        ASSERT_TRUE(mesh) << c.name;
        ASSERT_EQ(mesh->vertices.size() % 3, 0u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->boundsMax[k], c.half[k], 1e-4f) << c.name;
            EXPECT_NEAR(mesh->boundsMin[k], -c.half[k], 1e-4f) << c.name;
        }
        // Every face's normal points away from the centre, and its winding agrees with it.
        // Together the faces enclose the shape: their area-weighted normals cancel out.
        Vec3 sum(0.f);
        for (size_t i = 0; i < mesh->vertices.size(); i += 3) {
            const Vec3 a = mesh->vertices[i].position, b = mesh->vertices[i + 1].position,
                       d = mesh->vertices[i + 2].position;
            const Vec3 n = mesh->vertices[i].normal;
            EXPECT_GT(glm::dot(n, a + b + d), 0.f) << c.name << " face " << i / 3;
            EXPECT_GT(glm::dot(glm::cross(b - a, d - a), n), 0.f) << c.name;
            sum += glm::cross(b - a, d - a);
        }
        EXPECT_LT(glm::length(sum), 1e-3f) << c.name << " is not closed";
    }
}

TEST(MeshTest, QuadFacesTheCameraInFrontOfIt) {
    auto quad = FindMesh("quad");
    ASSERT_TRUE(quad);
    ASSERT_EQ(quad->vertices.size(), 6u);
    for (const auto& v : quad->vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

TEST(MeshTest, FilesParseOrSayWhatIsWrong) {
    struct Case {
        const char* text;
        bool obj;
        int triangles;  // -1: refused
        const char* error;
    };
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
    EXPECT_EQ(wedge->boundsMax, Vec3(2, 1, 0));
    auto flat = FindMesh("flat");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->boundsMax, Vec3(1, 0, 3));
    EXPECT_FALSE(FindMesh("broken"));
    Resources::SetRoot(oldRoot);
}

TEST(MeshTest, UnknownAndUnsafeNamesGiveNoMesh) {
    EXPECT_FALSE(FindMesh("no_such_mesh"));
    EXPECT_FALSE(FindMesh("../../etc/passwd"));
    EXPECT_TRUE(FindMesh("Cube"));  // the usual name of the box
}

}  // namespace
}  // namespace mv
