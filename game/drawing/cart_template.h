#pragma once
// Writes a live cart back as a template file (the opponent author keeps carts made with the
// authoring operations this way).

#include <filesystem>
#include <string>

namespace mv {

class Cart;

// The cart's whole tree in the template format; false with a message when it cannot be written.
bool WriteCartTemplate(const Cart& cart, const std::filesystem::path& file, std::string& error);

}  // namespace mv
