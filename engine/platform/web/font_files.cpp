#include "engine/platform/font_files.h"

#include <filesystem>

namespace mv {

std::string FindSystemFont(const std::string&) {
    // Preloaded by the page (app/web/web_app.cmake).
    const char* file = "/fonts/mossvale.ttf";
    return std::filesystem::exists(file) ? file : std::string();
}

}  // namespace mv
