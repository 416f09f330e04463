#pragma once
// Typed preferences under the game's prefix ("MOSSVALE_" + name), and a small in-memory cache
// of settings. The setters do not flush; values reach disk at the store's next flush.

#include <any>
#include <map>
#include <optional>
#include <string>

namespace mv {

class GameData {
public:
    static constexpr const char* DATA_NAME_PREF = "MOSSVALE_";
    static constexpr const char* OPT_SOUND = "opt_sound";
    static constexpr const char* OPT_SHAKE = "opt_shake";
    static constexpr const char* OPT_LANGUAGE = "opt_language";

    static int GetInt(const std::string& name, int defaultValue);
    static void SetInt(const std::string& name, int value);
    // True exactly when the stored int is 1; anything else stored reads false.
    static bool GetBool(const std::string& name, bool defaultValue);
    static void SetBool(const std::string& name, bool value);
    static float GetFloat(const std::string& name, float defaultValue);
    static void SetFloat(const std::string& name, float value);
    static std::string GetString(const std::string& name, const std::string& defaultValue);
    static void SetString(const std::string& name, const std::string& value);

    // The cache: an empty name or an empty value is ignored.
    static void SetData(const std::string& name, std::any value);
    template <class T>
    static std::optional<T> GetData(const std::string& name) {
        auto& d = datas();
        auto it = d.find(name);
        if (it == d.end()) return std::nullopt;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return std::nullopt;
    }

    // Filled on first use with "opt_shake" then "opt_sound", each read as a bool defaulting to
    // true.
    static std::map<std::string, std::any>& datas();
    // Forgets the cache so the next use fills it again from the store (a fresh store in tests).
    static void ResetCache();

    // The screen flow's first-frame step: the stored "enterFlag" (false only before the very
    // first launch has run this), then true is stored for every later launch.
    static bool ReadAndSetEnterFlag();

    // DATA_NAME_PREF + name.
    static std::string Key(const std::string& name);
};

}  // namespace mv
