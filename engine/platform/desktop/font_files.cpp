/*
 * Asks fontconfig for the sans-serif font file that best matches a language, and hands back its
 * path only when that font covers the language and the file is there.
 */
#include "engine/platform/font_files.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace mv {

std::string FindSystemFont(const std::string& language) {
    // fontconfig speaks in its own language tags.
    const std::string tag = language == "zh" ? "zh-cn" : language;
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcLangSet* wanted = FcLangSetCreate();
    FcLangSetAdd(wanted, reinterpret_cast<const FcChar8*>(tag.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, wanted);
    // The two substitutions fill in the configured rules and the default values; FcFontMatch
    // expects a pattern that has been through both.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcLangSet* has = nullptr;
        // fontconfig always answers with some font; only one that covers the language will do.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetLangSet(match, FC_LANG, 0, &has) == FcResultMatch &&
            FcLangSetHasLang(has, reinterpret_cast<const FcChar8*>(tag.c_str())) == FcLangEqual &&
            std::filesystem::exists(reinterpret_cast<const char*>(path)))
            file = reinterpret_cast<const char*>(path);
        // path and has point into match, so file must hold its own copy before match goes.
        FcPatternDestroy(match);
    }
    FcLangSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace mv
