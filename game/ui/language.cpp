/*
 * Picks the language from the stored choice or the locale, and loads its catalogue. Chinese needs
 * no file, so it is also the fallback when a catalogue fails to load.
 */
#include "game/ui/language.h"

#include "engine/data/resources.h"
#include "engine/data/text_catalogue.h"
#include "engine/platform/log.h"
#include "game/flow/game_data.h"

#include <algorithm>
#include <cstdlib>

namespace mv {

const std::vector<std::string>& Languages() {
    static const std::vector<std::string> all{"zh", "en"};
    return all;
}

std::string LanguageName(const std::string& language) {
    // Any code but "zh" is named English, so a further language needs its own case here.
    return language == "zh" ? "中文" : "English";
}

std::string LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string locale;
    // The first variable that is set and not empty decides alone: LC_ALL "C" with LANG "zh_CN"
    // gives "en".
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) {
            locale = v;
            break;
        }
    return locale.rfind("zh", 0) == 0 ? "zh" : "en";
}

std::string ChosenLanguage() {
    const std::string stored = GameData::GetString(GameData::OPT_LANGUAGE, "");
    const auto& all = Languages();
    // A stored value that is empty or not on offer falls through to the locale.
    if (std::find(all.begin(), all.end(), stored) != all.end()) return stored;
    return LanguageForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                             std::getenv("LANG"));
}

bool ApplyLanguage(const std::string& language) {
    if (language == "zh") {
        TextCatalogue::Clear("zh");
        return true;
    }
    const std::string file = (Resources::Root() / "Locale" / (language + ".po")).string();
    try {
        TextCatalogue::Set(language, ReadPoFile(file));
        return true;
    } catch (const std::exception& e) {
        log::Warn("language {0}: {1}; showing Chinese", language, e.what());
        // Drops the catalogue of the language shown before, which would otherwise stay in use.
        TextCatalogue::Clear("zh");
        return false;
    }
}

}  // namespace mv
