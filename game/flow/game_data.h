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
    static constexpr const char* OPT_LANGUAGE =
        "opt_language";  // "zh" or "en"; unset: the locale's
    // The desktop's own settings, beside the phone's.
    static constexpr const char* OPT_PAUSE_ON_FOCUS_LOSS = "opt_pause_focus";  // bool, default on
    static constexpr const char* OPT_VOLUME_MASTER = "opt_volume_master";      // float 0..1
    static constexpr const char* OPT_VOLUME_MUSIC = "opt_volume_music";
    static constexpr const char* OPT_VOLUME_EFFECTS = "opt_volume_effects";
    static constexpr const char* OPT_FULLSCREEN = "opt_fullscreen";  // bool
    // The window's last place and size in screen points; absent until it was first closed.
    static constexpr const char* OPT_WINDOW_X = "opt_window_x";
    static constexpr const char* OPT_WINDOW_Y = "opt_window_y";
    static constexpr const char* OPT_WINDOW_W = "opt_window_w";
    static constexpr const char* OPT_WINDOW_H = "opt_window_h";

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
