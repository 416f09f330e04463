#include "game/flow/save_game.h"

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/economy/upgrade_prices.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mv {

namespace {

int ReadInt(const nlohmann::json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return fallback;
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        return u > static_cast<uint64_t>(hi) ? static_cast<int>(hi) : static_cast<int>(u);
    }
    const int64_t v = it->get<int64_t>();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

// Balance and counters never go below zero (rank tiers and payouts index by them).
int ReadCount(const nlohmann::json& j, const char* key, int fallback) {
    const int v = ReadInt(j, key, fallback);
    return v < 0 ? 0 : v;
}

bool ReadBool(const nlohmann::json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string ReadString(const nlohmann::json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The first `chars` characters of UTF-8 text (a continuation byte never starts one).
std::string FirstChars(const std::string& text, size_t chars) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (seen++ == chars) break;
    }
    return text.substr(0, at);
}

// What the log shows of a record: its start and its length.
std::string ForLog(const std::string& text) {
    constexpr size_t kShown = 512;
    if (text.size() <= kShown) return text;
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

nlohmann::ordered_json PairPlayerEnemy::ToJson() const {
    nlohmann::ordered_json j;
    j["player"] = nullptr;
    j["playerIndex"] = playerIndex;
    j["enemy"] = nullptr;
    j["enemyName"] = enemyName;
    j["enemyIndex"] = enemyIndex;
    j["flag"] = flag;
    return j;
}

PairPlayerEnemy PairPlayerEnemy::FromJson(const nlohmann::json& j) {
    PairPlayerEnemy p;
    if (!j.is_object()) return p;
    p.playerIndex = ReadInt(j, "playerIndex", p.playerIndex);
    p.enemyName = FirstChars(ReadString(j, "enemyName", p.enemyName), kMaxEnemyNameChars);
    p.enemyIndex = ReadInt(j, "enemyIndex", p.enemyIndex);
    p.flag = ReadInt(j, "flag", p.flag);
    return p;
}

nlohmann::ordered_json SaveGame::ToJson() const {
    nlohmann::ordered_json j;
    j["Coins"] = Coins;
    j["muted"] = muted;
    j["gamesWin"] = gamesWin;
    j["gamesPlayed"] = gamesPlayed;
    j["lvlInk"] = lvlInk;
    j["lvlSpeed"] = lvlSpeed;
    j["lvlHealth"] = lvlHealth;
    j["lvlOffline"] = lvlOffline;
    j["enemyData"] = enemyData ? enemyData->ToJson() : nlohmann::ordered_json(nullptr);
    return j;
}

std::string SaveGame::ToJsonText() const {
    // A name that is not valid UTF-8 must not make the save throw and lose the record.
    return ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SaveGame> SaveGame::FromJsonText(const std::string& text) {
    if (text.empty() || text.size() > kMaxRecordBytes) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;  // also what a parse error gives (discarded)
    SaveGame s;
    s.Coins = ReadCount(j, "Coins", s.Coins);
    s.muted = ReadBool(j, "muted", s.muted);
    s.gamesWin = ReadCount(j, "gamesWin", s.gamesWin);
    s.gamesPlayed = ReadCount(j, "gamesPlayed", s.gamesPlayed);
    s.lvlInk = ReadInt(j, "lvlInk", s.lvlInk);
    s.lvlSpeed = ReadInt(j, "lvlSpeed", s.lvlSpeed);
    s.lvlHealth = ReadInt(j, "lvlHealth", s.lvlHealth);
    s.lvlOffline = ReadInt(j, "lvlOffline", s.lvlOffline);
    if (auto it = j.find("enemyData"); it != j.end() && it->is_object())
        s.enemyData = PairPlayerEnemy::FromJson(*it);
    return s;
}

UpgradeLevels SaveGame::Levels() const {
    const auto clamp = [](int level) { return std::clamp(level, 1, kPriceTableLength); };
    return {clamp(lvlInk), clamp(lvlSpeed), clamp(lvlHealth), clamp(lvlOffline)};
}

std::optional<SaveGame> LoadSaveRecord() {
    const std::string text = PlayerPrefs::GetString(kSaveKey, "");
    std::optional<SaveGame> record = SaveGame::FromJsonText(text);
    log::Info("=============loaded; gamesPlayed: {0}", ForLog(text));
    if (text.size() > kMaxRecordBytes)
        log::Error("the stored record is {0} bytes, too long to be one the game wrote: damaged",
                   text.size());
    if (record) {
        if (record->HasPairing()) {
            const PairPlayerEnemy& e = *record->enemyData;
            log::Info("loading saved oppenent: {0}, {1}, {2}", e.enemyIndex, e.enemyName, e.flag);
        }
        log::Info("loaded; gamesPlayed: {0}, gamesWin: {1}", record->gamesPlayed, record->gamesWin);
    } else {
        const SaveGame fresh;
        log::Info("first launch, gamesPlayed: {0}, gamesWin: {1}", fresh.gamesPlayed,
                  fresh.gamesWin);
    }
    return record;
}

std::string StoreSaveRecord(const SaveGame& record) {
    if (record.enemyData) {
        const PairPlayerEnemy& e = *record.enemyData;
        log::Info("saving oppenent: {0}, {1}, {2}", e.enemyIndex, e.enemyName, e.flag);
    }
    log::Info("save gamesPlayed: {0}, gamesWin: {1}", record.gamesPlayed, record.gamesWin);
    const std::string text = record.ToJsonText();
    PlayerPrefs::SetString(kSaveKey, text);
    try {
        PlayerPrefs::Save();
    } catch (const PreferencesError& e) {
        // The value stays set in the store, so the next flush tries again.
        log::Error("saving the record failed: {0}", e.what());
    }
    log::Info("============ Save; gamesPlayed: {0}", ForLog(text));
    return text;
}

SaveGame MakeSaveRecord(int coins, const SaveGame& live, const UpgradeLevels& upgrades,
                        const PairPlayerEnemy* enemyData) {
    SaveGame s;
    s.Coins = coins;
    s.muted = live.muted;
    s.gamesPlayed = live.gamesPlayed;
    s.gamesWin = live.gamesWin;
    s.lvlInk = upgrades.lvlInk;
    s.lvlSpeed = upgrades.lvlSpeed;
    s.lvlHealth = upgrades.lvlHealth;
    s.lvlOffline = upgrades.lvlOffline;
    if (enemyData) s.enemyData = *enemyData;
    return s;
}

}  // namespace mv
