# The browser build (the `web` preset, under emcmake): every library comes from the wasm sysroot
# that scripts/web-sysroot builds, as targets with the desktop build's names, so the engine's
# CMake files read the same for both. The header-only libraries are the sysroot's copies of the
# Debian ones: /usr/include itself would shadow emscripten's C library.
set(MOSSVALE_WEB_SYSROOT "${PROJECT_SOURCE_DIR}/build/web-sysroot" CACHE PATH
  "The wasm libraries, from scripts/web-sysroot")
set(sr "${MOSSVALE_WEB_SYSROOT}")
if(NOT EXISTS "${sr}/.complete")
  message(FATAL_ERROR "no wasm sysroot at ${sr}: run scripts/web-sysroot first")
endif()

function(mossvale_web_library target)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEFINES;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set(libs)
  foreach(lib IN LISTS L_LIBS)
    list(APPEND libs "${sr}/lib/lib${lib}.a")
  endforeach()
  set(includes "${sr}/include")
  foreach(dir IN LISTS L_INCLUDES)
    list(APPEND includes "${sr}/include/${dir}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs};${L_OPTIONS}"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

mossvale_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
mossvale_web_library(PkgConfig::SDL2TTF LIBS SDL2_ttf freetype INCLUDES SDL2 freetype2)
mossvale_web_library(box2d::box2d LIBS box2d)
mossvale_web_library(SQLite::SQLite3 LIBS sqlite3)
# libsndfile reads the music's Ogg Vorbis through the Xiph libraries it was built with.
mossvale_web_library(PkgConfig::SNDFILE LIBS sndfile vorbisenc vorbis FLAC opus ogg)
# Emscripten's OpenAL headers have the 1.1 names only; the audio code also names OpenAL Soft's
# extensions (it asks for them at run time and finds them absent here), so it compiles against
# Debian's OpenAL Soft headers, whose 1.1 part is what emscripten implements.
file(COPY /usr/include/AL/al.h /usr/include/AL/alc.h /usr/include/AL/alext.h /usr/include/AL/efx.h
  DESTINATION ${CMAKE_BINARY_DIR}/openal-headers/AL)
mossvale_web_library(OpenAL::OpenAL OPTIONS -lopenal)
set_property(TARGET OpenAL::OpenAL PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  ${CMAKE_BINARY_DIR}/openal-headers)
mossvale_web_library(fmt::fmt DEFINES FMT_HEADER_ONLY)
mossvale_web_library(spdlog::spdlog DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
mossvale_web_library(nlohmann_json::nlohmann_json)
mossvale_web_library(glm::glm)
mossvale_web_library(CLI11::CLI11)
mossvale_web_library(PkgConfig::IMGUI LIBS imgui INCLUDES imgui DEFINES IMGUI_IMPL_OPENGL_ES3)
# WebGL 2 is OpenGL ES 3.0; HTTP is the browser's fetch.
mossvale_web_library(mossvale::gl OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
mossvale_web_library(mossvale::http OPTIONS -sFETCH=1)
# Fonts: the page preloads the one the game uses (engine/platform/web/font_files.cpp).
mossvale_web_library(mossvale::fonts)
find_package(Threads REQUIRED)

# The game throws and catches (bad content, a broken preferences file): wasm exceptions.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its libc++ has the coroutine types only under std::experimental (engine/platform/coroutine.h),
# which clang 14 warns is going away; the build uses them knowingly.
add_compile_options(-Wno-deprecated-experimental-coroutine)
