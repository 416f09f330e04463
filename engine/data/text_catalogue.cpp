/*
 * Reads .po files into entries and looks up screen texts among them. Set sorts the entries into a
 * map of exact texts and a list of patterns with a hole, both in one state shared by the whole
 * process. Translate tries the map, then the patterns in the order they were given, then falls
 * back to the source. The reference it returns points into that state or at the argument itself,
 * so it must be used before either changes or goes away.
 */
#include "engine/data/text_catalogue.h"

#include <fstream>
#include <stdexcept>

namespace mv {
namespace {

// "Lv {0} up" is kept as prefix "Lv " and suffix " up".
struct Pattern {
    std::string prefix, suffix, translation;  // translation still holds its "{0}"
};

struct State {
    std::string language = "zh";
    std::unordered_map<std::string, std::string> exact;
    std::vector<Pattern> patterns;
    int version = 0;
    std::string scratch;  // the last pattern translation handed out
};

State& S() {
    static State s;
    return s;
}

// The text of a quoted .po string, with its escapes undone.
std::string Unquote(const std::string& line, size_t from, const std::string& path, int number) {
    // A lone quote is found by both searches, so close equals open and the line is rejected.
    const size_t open = line.find('"', from), close = line.rfind('"');
    if (open == std::string::npos || close <= open)
        throw std::runtime_error(path + ":" + std::to_string(number) + ": expected a quoted text");
    std::string out;
    for (size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            const char c = line[++i];
            // Escapes other than \n and \t give the character itself, which covers \" and \\.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

// A run that may stand in for "{0}": no letters of the source language (no byte above ASCII).
bool PlainRun(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::vector<CatalogueEntry> ReadPoFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<CatalogueEntry> out;
    CatalogueEntry current;
    // The field that a line of bare quoted text continues; null until the first msgid, so such a
    // line before it is an error.
    std::string* into = nullptr;
    std::string line;
    int number = 0;
    auto flush = [&] {
        // The header of a .po file has an empty msgid and is dropped here.
        if (!current.source.empty()) out.push_back(current);
        current = {};
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            current.source = Unquote(line, 5, path, number);
            into = &current.source;
        } else if (line.rfind("msgstr ", 0) == 0) {
            current.translation = Unquote(line, 6, path, number);
            into = &current.translation;
        } else if (line[0] == '"' && into) {
            *into += Unquote(line, 0, path, number);
        } else {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not a .po line");
        }
    }
    // An entry is stored when the next msgid arrives, so the last one needs this call.
    flush();
    return out;
}

const std::string& TextCatalogue::language() {
    return S().language;
}

void TextCatalogue::Set(const std::string& language, const std::vector<CatalogueEntry>& entries) {
    State& s = S();
    s.language = language;
    s.exact.clear();
    s.patterns.clear();
    for (const CatalogueEntry& e : entries) {
        // An untranslated entry is left out, so Translate shows the source text rather than
        // nothing.
        if (e.translation.empty()) continue;
        const size_t hole = e.source.find("{0}");
        // With "{0}" on one side only there is nothing to carry over, so the entry is matched as a
        // whole text.
        if (hole == std::string::npos || e.translation.find("{0}") == std::string::npos)
            s.exact[e.source] = e.translation;
        else
            s.patterns.push_back(
                {e.source.substr(0, hole), e.source.substr(hole + 3), e.translation});
    }
    ++s.version;
}

void TextCatalogue::Clear(const std::string& language) {
    Set(language, {});
}

const std::string& TextCatalogue::Translate(const std::string& source) {
    State& s = S();
    if (s.exact.empty() && s.patterns.empty()) return source;
    if (auto it = s.exact.find(source); it != s.exact.end()) return it->second;
    for (const Pattern& p : s.patterns) {
        // Asks for at least one byte in the hole and keeps prefix and suffix from overlapping: "等级
        // 3" is 8 bytes in UTF-8 and the prefix "等级 " is 7, which leaves "3".
        if (source.size() <= p.prefix.size() + p.suffix.size()) continue;
        if (source.compare(0, p.prefix.size(), p.prefix) != 0) continue;
        if (source.compare(source.size() - p.suffix.size(), p.suffix.size(), p.suffix) != 0)
            continue;
        const std::string run =
            source.substr(p.prefix.size(), source.size() - p.prefix.size() - p.suffix.size());
        if (!PlainRun(run)) continue;
        // Kept in the state because a reference to it is returned; the next pattern match
        // overwrites it.
        s.scratch = p.translation;
        s.scratch.replace(s.scratch.find("{0}"), 3, run);
        return s.scratch;
    }
    return source;
}

int TextCatalogue::version() {
    return S().version;
}

}  // namespace mv
