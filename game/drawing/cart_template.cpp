#include "game/drawing/cart_template.h"

#include "engine/data/content_file.h"
#include "game/drawing/cart.h"

#include <fstream>

namespace mv {

bool WriteCartTemplate(const Cart& cart, const std::filesystem::path& file, std::string& error) {
    try {
        const nlohmann::json tree = SaveTree(cart.gameObject());
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        // Written beside and renamed, so a failed write never leaves half a template.
        const std::filesystem::path tmp = file.string() + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            if (!out) {
                error = "cannot write " + tmp.string();
                return false;
            }
            out << tree.dump(2) << '\n';
            if (!out.flush()) {
                error = "cannot write " + tmp.string();
                return false;
            }
        }
        std::filesystem::rename(tmp, file, ec);
        if (ec) {
            error = "cannot replace " + file.string() + ": " + ec.message();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace mv
