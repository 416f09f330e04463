#pragma once
// The language of the texts on screen. Scenes and code hold every text in the source language;
// labels are looked up in the current catalogue when they are drawn, so switching the language
// changes every label at once and nothing stored changes. A catalogue is a gettext .po file
// (msgid: the source text, msgstr: its translation); a source text with a "{0}" stands for
// every text that has a number or other Latin run in its place ("等级 {0}" covers "等级 3").

#include <string>
#include <unordered_map>
#include <vector>

namespace mv {

struct CatalogueEntry {
    std::string source, translation;
};

// The entries of a .po file; throws std::runtime_error naming the file and line when it cannot
// be read.
std::vector<CatalogueEntry> ReadPoFile(const std::string& path);

class TextCatalogue {
public:
    // "zh", "en", ...: the language shown; the source language when no catalogue is set.
    static const std::string& language();
    static void Set(const std::string& language, const std::vector<CatalogueEntry>& entries);
    // Back to the source texts, in `language`.
    static void Clear(const std::string& language);
    // The translation of `source`, or `source` itself when there is none.
    static const std::string& Translate(const std::string& source);
    // Bumped at every change, for caches of laid-out text.
    static int version();
};

}  // namespace mv
