#pragma once
// The GL API the renderer is written against: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser. The renderer's code and shaders are the same for both;
// the shaders are written without a #version line and get kGlslPrelude in front.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace mv::gl {

// The context to ask for: the version, whether it is OpenGL ES, and an 8-bit alpha channel
// (WebGL 2 blits from the multisampled frame only into a default framebuffer of its format).
#ifdef __EMSCRIPTEN__
inline constexpr int kContextMajor = 3, kContextMinor = 0;
inline constexpr bool kEmbeddedProfile = true;
inline constexpr const char* kContextName = "OpenGL ES 3.0";
inline constexpr const char* kGlslPrelude = "#version 300 es\nprecision highp float;\n";
inline constexpr const char* kGlslVersion = "#version 300 es";  // for Dear ImGui
// WebGL 2 has no texture swizzle: single-channel textures need another way to read as alpha.
inline constexpr bool kHasTextureSwizzle = false;
// The page shows each frame at the display's refresh: swapping always waits for it.
inline constexpr bool kPagePacesFrames = true;
#else
inline constexpr int kContextMajor = 3, kContextMinor = 3;
inline constexpr bool kEmbeddedProfile = false;
inline constexpr const char* kContextName = "OpenGL 3.3 core";
inline constexpr const char* kGlslPrelude = "#version 330 core\n";
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr bool kHasTextureSwizzle = true;
inline constexpr bool kPagePacesFrames = false;
#endif

}  // namespace mv::gl
