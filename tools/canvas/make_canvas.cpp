// Writes the game's screen canvas, assets/UI/Canvas.json, and the floating tip's template,
// assets/UI/FloatTip.json, at the 1080 x 1920 reference. The files are committed; run this after
// changing the layout, and `make_canvas --check DIR` proves the committed files still come out
// of it.
//
//   make_canvas DIR          writes DIR/Canvas.json and DIR/FloatTip.json
//   make_canvas --check DIR  exit 1 unless both files in DIR are what would be written

#include "canvas_layers.h"
#include "tools/generator_args.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fraction as its shortest text that reads back the same, in positional notation across the
// range the layout uses and with a ".0" when whole: the committed files' spelling. (The JSON
// library's own spelling is not always the shortest.)
void AppendNumber(std::string& out, double v) {
    char digits[64];
    auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific);
    std::string text(digits, end);
    const size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    std::string mantissa = text.substr(0, e);
    const bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    if (exponent < -4 || exponent >= 16) {
        out += text;  // not in any layout; kept readable all the same
        return;
    }
    std::string fixed;
    if (exponent < 0) {
        fixed = "0.";
        fixed.append(static_cast<size_t>(-exponent - 1), '0');
        fixed += mantissa;
    } else {
        const size_t whole = static_cast<size_t>(exponent) + 1;
        fixed = mantissa;
        if (mantissa.size() <= whole) {
            fixed.append(whole - mantissa.size(), '0');
            fixed += ".0";
        } else {
            fixed.insert(whole, 1, '.');
        }
    }
    if (negative) out += '-';
    out += fixed;
}

// Quotes a text, escaping only what JSON must: the rest of the text stays as it is, so the
// captions read in Chinese in the file.
void AppendString(std::string& out, const std::string& s) {
    out += '"';
    for (const unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// One space a level, a key and its value on one line, every item of a list on its own.
void Append(std::string& out, const canvas::J& v, int depth) {
    std::string inner(static_cast<size_t>(depth) + 2, ' ');
    inner[0] = '\n';
    switch (v.type()) {
        case canvas::J::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, item] : v.items()) {
                if (!first) out += ',';
                out += inner;
                first = false;
                AppendString(out, key);
                out += ": ";
                Append(out, item, depth + 1);
            }
            out += inner.substr(0, inner.size() - 1) + '}';
            return;
        }
        case canvas::J::value_t::array: {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ',';
                out += inner;
                Append(out, v[i], depth + 1);
            }
            out += inner.substr(0, inner.size() - 1) + ']';
            return;
        }
        case canvas::J::value_t::string:
            AppendString(out, v.get<std::string>());
            return;
        case canvas::J::value_t::number_float:
            AppendNumber(out, v.get<double>());
            return;
        default:
            out += v.dump();  // integers, true, false, null
    }
}

std::string FileText(const canvas::J& tree) {
    std::string out;
    Append(out, tree, 0);
    return out + "\n";
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteOrCheck(const fs::path& file, const std::string& text, bool check) {
    if (check) {
        if (fs::exists(file) && Bytes(file) == text) return true;
        std::fprintf(stderr, "make_canvas: %s differs from what this tool makes\n", file.c_str());
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (out.flush()) return true;
    std::fprintf(stderr, "make_canvas: cannot write %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = mv::tools::ParseGeneratorArgs("make_canvas", argc, argv);
    if (!args) return 2;
    const bool check = args->check;
    const fs::path dir = args->dir;
    if (!check) fs::create_directories(dir);
    int failures = 0;
    if (!WriteOrCheck(dir / "Canvas.json", FileText(canvas::CanvasTree()), check)) ++failures;
    if (!WriteOrCheck(dir / "FloatTip.json", FileText(canvas::FloatTipTemplate()), check))
        ++failures;
    return failures ? 1 : 0;
}
