#include "engine/render/gl_resources.h"

#include "engine/data/resources.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"
#include "engine/render/mipmaps.h"

#include <cstddef>

namespace mv {

void SpriteBatch::Begin(unsigned texture, int count) {
    if (runs.empty() || runs.back().texture != texture)
        runs.push_back({texture, static_cast<int>(vertices.size()), 0});
    runs.back().count += count;
}

void SpriteBatch::Quad(unsigned texture, const Vec3 (&c)[4], Vec2 uvMin, Vec2 uvMax,
                       const Vec4& color) {
    Begin(texture, 6);
    const SpriteVertex bl{c[0], {uvMin.x, uvMax.y}, color}, br{c[1], {uvMax.x, uvMax.y}, color},
        tr{c[2], {uvMax.x, uvMin.y}, color}, tl{c[3], {uvMin.x, uvMin.y}, color};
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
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
    for (const char* name : {"white", "circle", "roundrect", "ring", "star", "heart", "triangle"}) {
        PixelImage img;
        MakeBuiltinSprite(name, std::string(name) == "white" ? 4 : 128, img);
        textures_[name] = Upload(img);
    }
    white_ = textures_["white"];
}

unsigned TextureCache::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (name.empty()) return white_;
    if (missing_.count(name)) return white_;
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

// Meshes.

MeshCache::~MeshCache() {
    for (auto& [m, g] : meshes_) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteVertexArrays(1, &g.vao);
    }
}

const GpuMesh& MeshCache::Get(const Mesh& mesh) {
    if (auto it = meshes_.find(&mesh); it != meshes_.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    g.count = static_cast<int>(mesh.vertices.size());
    // Meshes are cached for the process (FindMesh), so the pointer stays a good key.
    keep_.push_back(FindMesh(mesh.name));
    return meshes_[&mesh] = g;
}

// Streaming.

StreamBuffer::~StreamBuffer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void StreamBuffer::Init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
}

void StreamBuffer::Draw(const SpriteBatch& batch, int samplerUnit) {
    if (batch.vertices.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = batch.vertices.size() * sizeof(SpriteVertex);
    if (bytes > capacity_) {
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.vertices.data());
    glActiveTexture(GL_TEXTURE0 + samplerUnit);
    for (const auto& run : batch.runs) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindVertexArray(0);
}

}  // namespace mv
