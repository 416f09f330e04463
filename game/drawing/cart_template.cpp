/*
 * Saves a cart's object tree as indented JSON, turning exceptions into an error message for the
 * caller.
 */
#include "game/drawing/cart_template.h"

#include "engine/data/content_file.h"
#include "game/drawing/cart.h"

#include "engine/platform/paths.h"

#include <nlohmann/json.hpp>

namespace mv {

bool WriteCartTemplate(const Cart& cart, const std::filesystem::path& file, std::string& error) {
    try {
        const nlohmann::json tree = SaveTree(cart.gameObject());
        // The error code keeps a failed directory creation from throwing; the write that follows
        // then reports the failure.
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        // A failed write never leaves half a template.
        return WriteFileReplacing(file.string(), tree.dump(2) + '\n', error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace mv
