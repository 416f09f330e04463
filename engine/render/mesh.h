#pragma once
// Triangle meshes with one normal per face (flat shading). Built-in kinds are made on demand;
// any other name is a file under <assets>/Meshes: "<name>.obj" (v and f lines; faces with more
// than three corners are fanned) or "<name>.json" ({"vertices": [[x, y, z], ...],
// "triangles": [i, j, k, ...]}). Triangles wind counter-clockwise seen from outside.
//
// Sizes follow the usual unit primitives: box 1×1×1, cylinder of diameter 1 and height 2 along y,
// sphere of diameter 1, capsule of diameter 1 and height 2 along y, quad 1×1 facing -z.

#include "engine/core/math.h"

#include <memory>
#include <string>
#include <vector>

namespace mv {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;  // three per triangle
    Vec3 boundsMin{0.f}, boundsMax{0.f};
    int segments = 0;  // around the axis, for the turned built-ins (cylinder, sphere, capsule)

    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    void ComputeBounds();
};

Mesh MakeBoxMesh();
Mesh MakeCylinderMesh(int segments = 24);
Mesh MakeSphereMesh(int segments = 24, int rings = 16);
Mesh MakeCapsuleMesh(int segments = 24, int rings = 8);
Mesh MakeQuadMesh();
// Parses an OBJ or JSON text; false with a message when it is not one.
bool ParseObjMesh(const std::string& text, Mesh& out, std::string& error);
bool ParseJsonMesh(const std::string& text, Mesh& out, std::string& error);

// The mesh of that name: a built-in kind or a file under <assets>/Meshes (cached; looked up
// again never once missing). Null, with one log line, when there is none.
std::shared_ptr<const Mesh> FindMesh(const std::string& name);

// A turned built-in with fewer segments for something `pixelsAcross` wide on screen: no facet
// is wider there than the full mesh's are at 15 pixels, so the looks hold, while a rivet a few
// pixels wide costs the rasteriser 50 triangles instead of 700. Other meshes come back as they
// are. The result lives as long as the process.
const Mesh& MeshForSize(const Mesh& mesh, float pixelsAcross);

}  // namespace mv
