/*
 * Wraps PlayerPrefs so that callers use short names and get the prefix added for them. Beside the
 * store there is a map of std::any values held in memory, which is filled the first time a key is
 * built or the map is used. The two are separate after that: the typed setters write only to the
 * store, and SetData only to the map.
 */
#include "game/flow/game_data.h"

#include "engine/platform/preferences.h"

namespace mv {

namespace {

// The optional tells a cache not yet made from one that is merely empty, and ResetCache returns it
// to the first state.
std::optional<std::map<std::string, std::any>>& Cache() {
    static std::optional<std::map<std::string, std::any>> cache;
    return cache;
}

}  // namespace

std::map<std::string, std::any>& GameData::datas() {
    auto& cache = Cache();
    if (!cache) {
        cache.emplace();
        // Emplaced first: the reads below come back here and find the cache already made.
        (*cache)[OPT_SHAKE] = GetBool(OPT_SHAKE, true);
        (*cache)[OPT_SOUND] = GetBool(OPT_SOUND, true);
    }
    return *cache;
}

void GameData::ResetCache() {
    Cache().reset();
}

std::string GameData::Key(const std::string& name) {
    datas();  // the first use of any operation fills the cache
    return DATA_NAME_PREF + name;
}

// The first call on a fresh store returns false and stores 1; later calls return true.
bool GameData::ReadAndSetEnterFlag() {
    const bool entered = GetBool("enterFlag", false);
    SetBool("enterFlag", true);
    return entered;
}

int GameData::GetInt(const std::string& name, int defaultValue) {
    return PlayerPrefs::GetInt(Key(name), defaultValue);
}

void GameData::SetInt(const std::string& name, int value) {
    PlayerPrefs::SetInt(Key(name), value);
}

bool GameData::GetBool(const std::string& name, bool defaultValue) {
    return PlayerPrefs::GetInt(Key(name), defaultValue ? 1 : 0) == 1;
}

// A cached "opt_sound" or "opt_shake" keeps its earlier value after this, until SetData replaces
// it or ResetCache forces a new read.
void GameData::SetBool(const std::string& name, bool value) {
    PlayerPrefs::SetInt(Key(name), value ? 1 : 0);
}

float GameData::GetFloat(const std::string& name, float defaultValue) {
    return PlayerPrefs::GetFloat(Key(name), defaultValue);
}

void GameData::SetFloat(const std::string& name, float value) {
    PlayerPrefs::SetFloat(Key(name), value);
}

std::string GameData::GetString(const std::string& name, const std::string& defaultValue) {
    return PlayerPrefs::GetString(Key(name), defaultValue);
}

void GameData::SetString(const std::string& name, const std::string& value) {
    PlayerPrefs::SetString(Key(name), value);
}

// Going through datas() fills the cache before the value is stored, so the initial read cannot
// overwrite it later.
void GameData::SetData(const std::string& name, std::any value) {
    if (name.empty() || !value.has_value()) return;
    datas()[name] = std::move(value);
}

}  // namespace mv
