/*
 * Builds triangle meshes from formulas or from OBJ and JSON text, and hands them out by name. The
 * round shapes are profiles turned by Lathe; every builder and parser adds its faces through
 * AddTriangle and finishes with ComputeBounds. FindMesh caches what it builds or loads for the
 * life of the process, and MeshForSize keeps a second cache of coarser round shapes for small
 * sizes on screen. Each cache has its own mutex.
 */
#include "engine/render/mesh.h"

#include "engine/data/resources.h"
#include "engine/platform/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace mv {

// Each triangle gets three vertices of its own carrying the face normal, so faces shade flat. The
// order a, b, c sets the normal's direction by the right-hand rule. Bounds are left alone: call
// ComputeBounds after the last triangle.
void Mesh::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // the poles of a lathe make slivers of no area
    const Vec3 unit = n / len;
    vertices.push_back({a, unit});
    vertices.push_back({b, unit});
    vertices.push_back({c, unit});
}

void Mesh::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.f);
        return;
    }
    // Starts from a real vertex, as starting from zero would stretch the box of an off-centre mesh
    // to the origin.
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

namespace {

// For shapes convex about the origin: winds each triangle so that its normal points outward.
void AddOutward(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::cross(b - a, c - a);
    // The sum points from the origin towards the triangle's centre, and only the sign matters: a
    // negative dot means the normal faces inward, so two corners are swapped.
    if (glm::dot(n, a + b + c) < 0.f)
        m.AddTriangle(a, c, b);
    else
        m.AddTriangle(a, b, c);
}

struct ProfileRow {
    float y, radius;
};

// Turns a profile (bottom to top) about the y axis.
Mesh Lathe(const std::string& name, const std::vector<ProfileRow>& rows, int segments) {
    Mesh m;
    m.name = name;
    auto at = [&](const ProfileRow& r, int s) {
        // The modulo makes the last column reuse angle 0 exactly, so the seam closes without a
        // rounding gap.
        const float a = 6.2831853f * static_cast<float>(s % segments) / segments;
        return Vec3(r.radius * std::cos(a), r.y, r.radius * std::sin(a));
    };
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = at(rows[i], s), b = at(rows[i], s + 1);
            const Vec3 c = at(rows[i + 1], s + 1), d = at(rows[i + 1], s);
            AddOutward(m, a, b, c);
            AddOutward(m, a, c, d);
        }
    m.ComputeBounds();
    return m;
}

// Rows of a half sphere from bottom to top: the lower half from the pole up to the equator, or
// the upper half from the equator to the pole.
std::vector<ProfileRow> HemisphereRows(int rings, float radius, float yOffset, bool top) {
    std::vector<ProfileRow> rows;
    const float lo = top ? 0.f : -1.5707963f;
    for (int i = 0; i <= rings; ++i) {
        // With 2 rings, radius 0.5 and offset -0.5, the lower half gives y of about -1, -0.854 and
        // -0.5 with radii 0, 0.354 and 0.5.
        const float angle = lo + 1.5707963f * static_cast<float>(i) / rings;
        rows.push_back({yOffset + radius * std::sin(angle), radius * std::cos(angle)});
    }
    return rows;
}

}  // namespace

Mesh MakeBoxMesh() {
    Mesh m;
    m.name = "box";
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-h, h}) {
            Vec3 c[4];
            // The two axes that span the face: for axis 1 they are 2 and 0. The corners go round
            // in the same order on both sides, and AddOutward turns the triangles that would face
            // inward.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const float us[4] = {-h, h, h, -h}, vs[4] = {-h, -h, h, h};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = side;
                c[k][u] = us[k];
                c[k][v] = vs[k];
            }
            AddOutward(m, c[0], c[1], c[2]);
            AddOutward(m, c[0], c[2], c[3]);
        }
    m.ComputeBounds();
    return m;
}

Mesh MakeCylinderMesh(int segments) {
    // Three bands: bottom cap, side, top cap. At radius zero each cap quad loses one of its
    // triangles, so 8 segments give 8 + 16 + 8 = 32 triangles.
    Mesh m = Lathe("cylinder", {{-1.f, 0.f}, {-1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.f}}, segments);
    m.segments = segments;
    return m;
}

Mesh MakeSphereMesh(int segments, int rings) {
    auto rows = HemisphereRows(rings / 2, 0.5f, 0.f, false);
    auto top = HemisphereRows(rings / 2, 0.5f, 0.f, true);
    // The upper half begins with the equator row that ends the lower one; keeping both would add a
    // band of no height.
    rows.insert(rows.end(), top.begin() + 1, top.end());
    Mesh m = Lathe("sphere", rows, segments);
    m.segments = segments;
    return m;
}

Mesh MakeCapsuleMesh(int segments, int rings) {
    auto rows = HemisphereRows(rings, 0.5f, -0.5f, false);
    auto top = HemisphereRows(rings, 0.5f, 0.5f, true);
    // Both equator rows stay: they lie at y -0.5 and 0.5, and the band between them is the
    // straight side.
    rows.insert(rows.end(), top.begin(), top.end());
    Mesh m = Lathe("capsule", rows, segments);
    m.segments = segments;
    return m;
}

const Mesh& MeshForSize(const Mesh& mesh, float pixelsAcross) {
    if (mesh.segments == 0) return mesh;
    // The full 24 segments are 2 pixels long around the widest part at 15 pixels across.
    constexpr float kFacetPixels = 2.f;
    int segments = 0;
    // Takes the fewest segments whose facets are at most 2 pixels long. At 7 pixels across, 22 / 8
    // = 2.75 is too long and 22 / 12 = 1.83 fits, so 12; at 12 pixels even 16 segments give 2.36,
    // and the full mesh is kept.
    for (int s : {8, 12, 16})
        if (3.14159265f * pixelsAcross / static_cast<float>(s) <= kFacetPixels) {
            segments = s;
            break;
        }
    if (segments == 0 || segments >= mesh.segments) return mesh;
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, std::unique_ptr<const Mesh>> coarser;
    std::lock_guard lock(mutex);
    // Entries are never removed, so the reference returned stays valid after the lock is released.
    // Any name but sphere and capsule gets a cylinder, so a new round shape needs its own branch
    // here.
    auto& slot = coarser[{mesh.name, segments}];
    if (!slot) {
        // Rings in the full meshes' proportion to the segments.
        if (mesh.name == "sphere")
            slot = std::make_unique<Mesh>(MakeSphereMesh(segments, 2 * ((segments + 2) / 3)));
        else if (mesh.name == "capsule")
            slot = std::make_unique<Mesh>(MakeCapsuleMesh(segments, std::max(2, segments / 3)));
        else
            slot = std::make_unique<Mesh>(MakeCylinderMesh(segments));
    }
    return *slot;
}

Mesh MakeQuadMesh() {
    Mesh m;
    m.name = "quad";
    // Faces -z: towards a camera that stands in front of it.
    const Vec3 a(-0.5f, -0.5f, 0.f), b(0.5f, -0.5f, 0.f), c(0.5f, 0.5f, 0.f), d(-0.5f, 0.5f, 0.f);
    // Wound by hand: the plane passes through the origin, so AddOutward's dot product would be
    // zero and could not choose a side.
    m.AddTriangle(a, c, b);
    m.AddTriangle(a, d, c);
    m.ComputeBounds();
    return m;
}

// Reads only v and f lines and skips the rest, normals included, since AddTriangle works them out.
// Triangles added before an error stay in out, so a caller should drop it on false.
bool ParseObjMesh(const std::string& text, Mesh& out, std::string& error) {
    std::vector<Vec3> positions;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) {
                error = "line " + std::to_string(lineNo) + ": a vertex needs three numbers";
                return false;
            }
            positions.push_back(p);
        } else if (tag == "f") {
            std::vector<int> idx;
            std::string corner;
            while (ls >> corner) {
                int i = 0;
                try {
                    // Keeps only the position index of a corner such as 5/2/1.
                    i = std::stoi(corner.substr(0, corner.find('/')));
                } catch (const std::exception&) {
                    error = "line " + std::to_string(lineNo) + ": bad face corner '" + corner + "'";
                    return false;
                }
                // Negative indices count back from the latest vertex: with 8 read so far, -1
                // becomes 8. Zero is rejected below, as OBJ counts from 1.
                if (i < 0) i = static_cast<int>(positions.size()) + i + 1;
                if (i < 1 || i > static_cast<int>(positions.size())) {
                    error = "line " + std::to_string(lineNo) + ": vertex index out of range";
                    return false;
                }
                idx.push_back(i - 1);
            }
            if (idx.size() < 3) {
                error = "line " + std::to_string(lineNo) + ": a face needs three corners";
                return false;
            }
            // A fan from the first corner, which suits convex faces: four corners give 0 1 2 and 0
            // 2 3.
            for (size_t k = 1; k + 1 < idx.size(); ++k)
                out.AddTriangle(positions[idx[0]], positions[idx[k]], positions[idx[k + 1]]);
        }
    }
    if (out.vertices.empty()) {
        error = "no faces";
        return false;
    }
    out.ComputeBounds();
    return true;
}

bool ParseJsonMesh(const std::string& text, Mesh& out, std::string& error) {
    // The false turns parse exceptions off; bad text comes back as a discarded value instead.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("vertices") || !j.contains("triangles") ||
        !j["vertices"].is_array() || !j["triangles"].is_array()) {
        error = "expected {\"vertices\": [[x, y, z], ...], \"triangles\": [i, ...]}";
        return false;
    }
    std::vector<Vec3> positions;
    for (const auto& v : j["vertices"]) {
        // Types are checked before get, which throws on a value that is not a number.
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
            !v[2].is_number()) {
            error = "a vertex must be three numbers";
            return false;
        }
        positions.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    const auto& t = j["triangles"];
    if (t.size() % 3 != 0) {
        error = "the triangle list must hold a multiple of three indices";
        return false;
    }
    for (size_t k = 0; k < t.size(); k += 3) {
        int i[3];
        for (int c = 0; c < 3; ++c) {
            if (!t[k + c].is_number_integer()) {
                error = "triangle indices must be whole numbers";
                return false;
            }
            i[c] = t[k + c].get<int>();
            if (i[c] < 0 || i[c] >= static_cast<int>(positions.size())) {
                error = "triangle index " + std::to_string(i[c]) + " out of range";
                return false;
            }
        }
        out.AddTriangle(positions[i[0]], positions[i[1]], positions[i[2]]);
    }
    if (out.vertices.empty()) {
        error = "no triangles";
        return false;
    }
    out.ComputeBounds();
    return true;
}

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::shared_ptr<const Mesh> LoadMeshFile(const std::string& name) {
    for (const char* ext : {".obj", ".json"}) {
        auto path = Resources::FileFor("Meshes/" + name, ext);
        if (!path) break;  // not a safe resource path
        std::ifstream f(*path, std::ios::binary);
        // Only a file that cannot be opened leads on to .json; an .obj that opens but fails to
        // parse ends the search.
        if (!f) continue;
        std::stringstream ss;
        ss << f.rdbuf();
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        std::string error;
        const bool ok = std::string(ext) == ".obj" ? ParseObjMesh(ss.str(), *mesh, error)
                                                   : ParseJsonMesh(ss.str(), *mesh, error);
        if (ok) return mesh;
        log::Warn("mesh {}: {}", path->string(), error);
        return nullptr;
    }
    log::Warn("mesh '{}' not found (neither built in nor under Meshes/)", name);
    return nullptr;
}

}  // namespace

std::shared_ptr<const Mesh> FindMesh(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Mesh>> cache;
    // Held through the load too, so each name is built once while other threads wait. Nothing
    // called below may call FindMesh, as this mutex cannot be locked twice by one thread.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string key = Lower(name);
    std::shared_ptr<const Mesh> mesh;
    if (key == "box" || key == "cube")
        mesh = std::make_shared<Mesh>(MakeBoxMesh());
    else if (key == "cylinder")
        mesh = std::make_shared<Mesh>(MakeCylinderMesh());
    else if (key == "sphere")
        mesh = std::make_shared<Mesh>(MakeSphereMesh());
    else if (key == "capsule")
        mesh = std::make_shared<Mesh>(MakeCapsuleMesh());
    else if (key == "quad")
        mesh = std::make_shared<Mesh>(MakeQuadMesh());
    else
        mesh = LoadMeshFile(name);
    // Null is cached as well, so a mesh that is not found is searched for and logged once. The key
    // is the name as given: Box and box get separate entries.
    cache[name] = mesh;
    return mesh;
}

}  // namespace mv
