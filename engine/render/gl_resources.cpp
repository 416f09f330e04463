/*
 * Gathers triangles on the CPU, compiles shaders, keeps textures by name and streams vertices to
 * GL. SpriteBatch appends vertices and notes in runs which stretch uses which texture;
 * StreamBuffer::Draw copies the whole batch into a buffer and issues one draw call a run.
 * TextureCache turns sprite names into GL ids, falling back to the white texture, so its Init must
 * come before Get. Destructors delete the GL objects and therefore need the context still current.
 */
#include "engine/render/gl_resources.h"

#include "engine/data/resources.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"
#include "engine/render/mipmaps.h"

#include <cstddef>

namespace mv {

// Must run before the vertices are appended, since a new run starts at the present vertex count.
// Two quads of texture 5 and then a triangle of texture 7 give runs {5, 0, 12} and {7, 12, 3}.
// Only the last run is compared, so going back to texture 5 opens a third one and the drawing
// order is kept.
void SpriteBatch::Begin(unsigned texture, int count) {
    if (runs.empty() || runs.back().texture != texture)
        runs.push_back({texture, static_cast<int>(vertices.size()), 0});
    runs.back().count += count;
}

void SpriteBatch::Quad(unsigned texture, const Vec3 (&c)[4], Vec2 uvMin, Vec2 uvMax,
                       const Vec4& color) {
    Begin(texture, 6);
    // v grows downwards, so the bottom corners take uvMax.y and the top ones uvMin.y.
    const SpriteVertex bl{c[0], {uvMin.x, uvMax.y}, color}, br{c[1], {uvMax.x, uvMax.y}, color},
        tr{c[2], {uvMax.x, uvMin.y}, color}, tl{c[3], {uvMin.x, uvMin.y}, color};
    // The buffers are drawn without indices, so the two corners on the bl-tr diagonal are
    // repeated.
    vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
}

void SpriteBatch::Triangle(unsigned texture, const SpriteVertex& a, const SpriteVertex& b,
                           const SpriteVertex& c) {
    Begin(texture, 3);
    vertices.insert(vertices.end(), {a, b, c});
}

// Shaders.

namespace {

// `source` has no #version line: the prelude of the GL in use goes first.
unsigned Compile(GLenum kind, const char* source, std::string& error) {
    // The caller owns the shader returned; 0 means failure, as GL never gives a shader that name.
    const GLuint s = glCreateShader(kind);
    const char* parts[2] = {gl::kGlslPrelude, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vertex, const char* fragment, std::string& error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here and go when the program does, so no
    // handles need keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        // The program that failed to link stays in program_ until the destructor deletes it.
        return false;
    }
    return true;
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(program_, name);
}

// Textures.

unsigned TextureCache::Upload(const PixelImage& image) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    UploadMipChain(MakeMipChain(image.rgba.data(), image.width, image.height, 4), GL_RGBA8,
                   GL_RGBA);
    // The minifying filter blends between mip levels, so it needs the chain uploaded above;
    // clamping keeps filtering at one edge from mixing in the opposite one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

TextureCache::~TextureCache() {
    for (auto& [name, t] : textures_) {
        GLuint id = t;
        glDeleteTextures(1, &id);
    }
}

void TextureCache::Init() {
    PixelImage img;
    MakeBuiltinSprite("white", 4, img);
    white_ = textures_["white"] = Upload(img);
}

// Looks in the cache, then among the built-ins, then for a PNG, so a built-in hides a file of the
// same name. Names that fail go into missing_, which spares later calls the file access and the
// warning.
unsigned TextureCache::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (name.empty()) return white_;
    if (missing_.count(name)) return white_;
    // The other built-ins when first drawn: making them all took a tenth of the time to the
    // first frame, which shows none of them.
    if (PixelImage img; MakeBuiltinSprite(name, 128, img)) return textures_[name] = Upload(img);
    if (auto path = Resources::FileFor("Sprites/" + name, ".png")) {
        PixelImage img;
        std::string error;
        if (LoadPng(path->string(), img, error)) return textures_[name] = Upload(img);
        log::Warn("sprite '{}': {}", name, error);
    } else {
        log::Warn("sprite '{}': not a resource path", name);
    }
    missing_.insert(name);
    return white_;
}

// Streaming.

StreamBuffer::~StreamBuffer() {
    for (const Slot& slot : slots_) {
        glDeleteBuffers(1, &slot.vbo);
        glDeleteVertexArrays(1, &slot.vao);
    }
}

void StreamBuffer::Init() {
    InitSlots(sizeof(SpriteVertex), {{3, offsetof(SpriteVertex, position)},
                                     {2, offsetof(SpriteVertex, uv)},
                                     {4, offsetof(SpriteVertex, color)}});
}

void StreamBuffer::InitLit() {
    InitSlots(sizeof(LitVertex),
              {{3, offsetof(LitVertex, position)}, {4, offsetof(LitVertex, color)}});
}

void StreamBuffer::InitSlots(size_t stride, std::initializer_list<Attribute> attributes) {
    for (Slot& slot : slots_) {
        glGenVertexArrays(1, &slot.vao);
        glGenBuffers(1, &slot.vbo);
        glBindVertexArray(slot.vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
        GLuint index = 0;
        // Shader locations follow the list's order: position 0, uv 1, colour 2 for sprites;
        // position 0, colour 1 for lit vertices. Each pointer call records the buffer bound at
        // that moment in the vertex array, so the layout is set once and survives a resize of the
        // buffer.
        for (const Attribute& a : attributes) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index++, a.floats, GL_FLOAT, GL_FALSE, GLsizei(stride),
                                  reinterpret_cast<void*>(a.offset));
        }
    }
    glBindVertexArray(0);
}

void StreamBuffer::Send(const void* data, size_t bytes) {
    // Each draw takes the other of two buffers, which keep their storage: the last draw may
    // still read the one, and storage made anew for every draw (orphaning) left a software GL's
    // heap some 30 MB larger, its freed blocks never given back.
    next_ = (next_ + 1) % slots_.size();
    Slot& slot = slots_[next_];
    glBindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    if (bytes > slot.capacity) {
        // At least doubling keeps reallocations rare: with room for 1000 bytes, a need of 1200
        // gives 2000 and one of 5000 gives 5000.
        slot.capacity = std::max(bytes, slot.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(slot.capacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void StreamBuffer::Draw(const std::vector<LitVertex>& vertices) {
    if (vertices.empty()) return;
    // Send leaves the filled slot's vertex array bound, which the draw call relies on.
    Send(vertices.data(), vertices.size() * sizeof(LitVertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

void StreamBuffer::Draw(const SpriteBatch& batch, int samplerUnit) {
    if (batch.vertices.empty()) return;
    Send(batch.vertices.data(), batch.vertices.size() * sizeof(SpriteVertex));
    glActiveTexture(GL_TEXTURE0 + samplerUnit);
    for (const auto& run : batch.runs) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindVertexArray(0);
}

}  // namespace mv
