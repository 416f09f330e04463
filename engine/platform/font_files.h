#pragma once
// Where the font for a language is: on the desktop the system's fontconfig answers; in the
// browser it is the font the page preloads (cut down to the game's texts, for every language).

#include <string>

namespace mv {

// A font file that covers `language` ("zh", "en", ...); empty when there is none.
std::string FindSystemFont(const std::string& language);

}  // namespace mv
