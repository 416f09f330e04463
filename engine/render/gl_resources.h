#pragma once
// The renderer's GL objects: the two shader programs, sprite textures by name, and the two
// batches streamed each frame: the lit triangles of every mesh, and the textured triangles that
// sprites, lines, particles and text share. Internal to engine/render; needs a current GL
// context.

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace mv {

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

// Textured, tinted triangles, grouped into runs that share a texture.
struct SpriteBatch {
    struct Run {
        unsigned texture;
        int first, count;
    };
    std::vector<SpriteVertex> vertices;
    std::vector<Run> runs;

    void Clear() {
        vertices.clear();
        runs.clear();
    }
    // Corners bottom-left, bottom-right, top-right, top-left; uvMin is the picture's top left.
    void Quad(unsigned texture, const Vec3 (&corners)[4], Vec2 uvMin, Vec2 uvMax,
              const Vec4& color);
    void Triangle(unsigned texture, const SpriteVertex& a, const SpriteVertex& b,
                  const SpriteVertex& c);

private:
    void Begin(unsigned texture, int count);
};

class ShaderProgram {
public:
    ~ShaderProgram();
    bool Build(const char* vertex, const char* fragment, std::string& error);
    void Use() const;
    int Uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

// A mesh's corner placed in the world, with its face's colour under the light.
struct LitVertex {
    Vec3 position;
    Vec4 color;
};

class TextureCache {
public:
    ~TextureCache();
    void Init();  // makes "white"; the other built-in sprites are made when first asked for
    // The texture of a sprite name; "white" for unknown names (logged once per name).
    unsigned Get(const std::string& name);
    unsigned white() const { return white_; }
    static unsigned Upload(const PixelImage& image);

private:
    std::unordered_map<std::string, unsigned> textures_;
    std::set<std::string> missing_;
    unsigned white_ = 0;
};

// A buffer of vertices streamed each draw.
class StreamBuffer {
public:
    ~StreamBuffer();
    void Init();     // for sprite vertices
    void InitLit();  // for lit vertices
    void Draw(const SpriteBatch& batch, int samplerUnit = 0);
    // All the meshes of a camera in one draw: a software GL spends more on each draw's set-up
    // than on the few triangles most of them have.
    void Draw(const std::vector<LitVertex>& vertices);

private:
    struct Slot {
        unsigned vao = 0, vbo = 0;
        size_t capacity = 0;
    };
    struct Attribute {
        int floats;
        size_t offset;
    };
    void InitSlots(size_t stride, std::initializer_list<Attribute> attributes);
    void Send(const void* data, size_t bytes);
    std::array<Slot, 2> slots_;
    size_t next_ = 0;
};

}  // namespace mv
