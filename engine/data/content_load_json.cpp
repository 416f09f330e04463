// Reading JSON content: a file or a text to one JSON value, with the error a bad file gets.
#include "engine/data/content_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#ifdef MOSSVALE_SIMDJSON
#include <simdjson.h>
#endif

namespace mv {

namespace {

using nlohmann::json;

#ifdef MOSSVALE_SIMDJSON
// simdjson reads a cart's ~130 KB many times faster than nlohmann's lexer; the value is then
// built as nlohmann's parser builds it: a non-negative whole number unsigned, a negative one
// signed, the last of repeated keys kept.
json FromSimd(simdjson::dom::element e, bool& exact) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::OBJECT: {
            json j = json::object();
            for (const simdjson::dom::key_value_pair field : simdjson::dom::object(e))
                j[std::string(field.key)] = FromSimd(field.value, exact);
            return j;
        }
        case element_type::ARRAY: {
            json j = json::array();
            auto& list = j.get_ref<json::array_t&>();
            for (const simdjson::dom::element item : simdjson::dom::array(e))
                list.push_back(FromSimd(item, exact));
            return j;
        }
        case element_type::INT64: {
            const int64_t v = int64_t(e);
            return v >= 0 ? json(static_cast<uint64_t>(v)) : json(v);
        }
        case element_type::UINT64:
            return json(uint64_t(e));
        case element_type::DOUBLE: {
            const double v = double(e);
            // "-0" is a whole number to nlohmann and a double here: let nlohmann decide.
            if (v == 0.0 && std::signbit(v)) exact = false;
            return json(v);
        }
        case element_type::STRING:
            return json(std::string(std::string_view(e)));
        case element_type::BOOL:
            return json(bool(e));
        case element_type::NULL_VALUE:
            break;
    }
    return json(nullptr);
}

std::optional<json> ParseFast(std::string_view text) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
    bool exact = true;
    json j = FromSimd(root, exact);
    if (!exact) return std::nullopt;
    return j;
}
#endif

// The key path a failed parse had reached ("objects[2].components[0].fields.hp"), found by
// parsing again with a callback: the error itself knows only a byte offset, or nothing at all
// for a number too large for a double.
std::string PlaceOfFailure(std::string_view text) {
    struct Level {
        bool array;
        size_t index = 0;
        std::string key;
    };
    std::vector<Level> open;
    const auto counted = [&open] {
        if (!open.empty() && open.back().array) ++open.back().index;
    };
    const json::parser_callback_t track = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                open.push_back({false, 0, {}});
                break;
            case json::parse_event_t::array_start:
                open.push_back({true, 0, {}});
                break;
            case json::parse_event_t::key:
                open.back().key = parsed.get<std::string>();
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                open.pop_back();
                counted();
                break;
            case json::parse_event_t::value:
                counted();
                break;
        }
        // Containers must be kept for their end to be reported; plain values need not be.
        return event != json::parse_event_t::value;
    };
    try {
        [[maybe_unused]] const json ignored = json::parse(text, track);
    } catch (const json::exception&) {
    }
    std::string place;
    for (const Level& l : open) {
        if (l.array) {
            place += '[';
            place += std::to_string(l.index);
            place += ']';
        } else {
            if (!place.empty()) place += '.';
            place += l.key;
        }
    }
    return place;
}

}  // namespace

json ParseJsonText(std::string_view text, const std::string& source) {
#ifdef MOSSVALE_SIMDJSON
    if (std::optional<json> fast = ParseFast(text)) return std::move(*fast);
#endif
    // Anything the fast parser turns down is parsed here again, for this parser's own answer:
    // its error messages, and the few documents it takes that the other does not.
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        const std::string place = PlaceOfFailure(text);
        throw ContentError(source + ": not JSON" + (place.empty() ? "" : " at " + place) + ": " +
                           e.what());
    }
}

json ReadJsonFile(const std::filesystem::path& file, const std::string& source) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(source + ": cannot be read");
    // Read straight into one string: the web's library has no stringstream view. A character at
    // a time costs more than the parse, so the file's size is read in one go first.
    std::string text;
    std::error_code sizeError;
    if (const uintmax_t size = std::filesystem::file_size(file, sizeError); !sizeError) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<size_t>(in.gcount()));
        in.clear();
    }
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ParseJsonText(text, source);
}

std::shared_ptr<const json> ReadJsonFileKept(const std::filesystem::path& file,
                                             const std::string& source) {
    struct Kept {
        std::filesystem::file_time_type written;
        uintmax_t size = 0;
        std::shared_ptr<const json> text;
    };
    static std::map<std::string, Kept> kept;
    std::error_code timeError, sizeError;
    const auto written = std::filesystem::last_write_time(file, timeError);
    const uintmax_t size = std::filesystem::file_size(file, sizeError);
    auto it = kept.find(file.string());
    if (timeError || sizeError || it == kept.end() || it->second.written != written ||
        it->second.size != size) {
        auto text = std::make_shared<const json>(ReadJsonFile(file, source));
        it = kept.insert_or_assign(file.string(), Kept{written, size, std::move(text)}).first;
    }
    return it->second.text;
}

}  // namespace mv
