/*
 * Keeps preferences in a map that exists only in memory, and holds the one store behind the static
 * PlayerPrefs calls. Install places a store in a function-local static, and Store hands out that
 * same object, creating a memory store first when the slot is empty. Code can therefore read and
 * set preferences before anything is installed.
 */
#include "engine/platform/preferences.h"

#include <map>
#include <variant>

namespace mv {
namespace {

class MemoryPreferences final : public PreferencesStore {
public:
    int GetInt(const std::string& key, int defaultValue) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        // The stored type must match exactly, nothing is converted: after SetFloat("x", 2.f),
        // GetInt("x", 7) gives 7, although HasKey("x") is true.
        if (auto* v = std::get_if<int>(&it->second)) return *v;
        return defaultValue;
    }
    float GetFloat(const std::string& key, float defaultValue) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        if (auto* v = std::get_if<float>(&it->second)) return *v;
        return defaultValue;
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return defaultValue;
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }
    // Nothing to write. The inherited Flush returns true, since SaveProblem stays empty.
    void Save() override {}

private:
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

std::unique_ptr<PreferencesStore>& Installed() {
    static std::unique_ptr<PreferencesStore> store;
    return store;
}

}  // namespace

std::unique_ptr<PreferencesStore> MakeMemoryPreferences() {
    return std::make_unique<MemoryPreferences>();
}

void PlayerPrefs::Install(std::unique_ptr<PreferencesStore> store) {
    // Destroys the previous store, so references obtained from Store() before this call dangle.
    // Installing null makes the next Store() start an empty memory store.
    Installed() = std::move(store);
}

PreferencesStore& PlayerPrefs::Store() {
    auto& store = Installed();
    if (!store) store = MakeMemoryPreferences();
    return *store;
}

}  // namespace mv
