#include "engine/render/gl_resources.h"

#include "engine/data/resources.h"
#include "engine/platform/gl.h"
#include "engine/platform/log.h"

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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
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

// The frame.

FrameTarget::~FrameTarget() {
    Release();
}

void FrameTarget::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    GLuint rbs[3] = {color_, depth_, resolveColor_};
    glDeleteRenderbuffers(3, rbs);
    fbo_ = resolveFbo_ = color_ = depth_ = resolveColor_ = 0;
}

bool FrameTarget::Make(int samples) {
    Release();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_,
                                     height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    samples_ = samples;
    return ok;
}

bool FrameTarget::Ensure(int width, int height, int wantedSamples) {
    if (fbo_ && width == width_ && height == height_ && wantedSamples == wanted_) return true;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    wanted_ = wantedSamples;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = std::min(wantedSamples, static_cast<int>(maxSamples));
    for (; samples > 0; samples /= 2)
        if (Make(samples)) return true;
    return Make(0);
}

void FrameTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::BlitToScreen() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FrameTarget::Read(PixelImage& out) const {
    if (!fbo_) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads bottom row first; images are top row first.
    out.width = width_;
    out.height = height_;
    out.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&raw[static_cast<size_t>(height_ - 1 - y) * row], row, &out.rgba[y * row]);
    return true;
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
