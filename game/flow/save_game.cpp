/*
 * Turns the player's record into JSON text and back, and moves that text in and out of the
 * preferences. One table, built by ListMembers, ties each stored key to its SaveGame member, its
 * reader and the source a save copies it from; ToJson, FromJsonText and MakeSaveRecord loop over
 * it. On the way out MakeSaveRecord builds the record and StoreSaveRecord writes it; on the way
 * back LoadSaveRecord reads it, forgiving single bad members and giving up only when the whole
 * text is unusable.
 */
#include "game/flow/save_game.h"

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "game/economy/upgrade_prices.h"
#include "game/economy/upgrade_slots.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

namespace mv {

namespace {

int ReadInt(const nlohmann::json& j, const char* key, int fallback) {
    auto it = j.find(key);
    // A number with a fraction part, even 3.0, is not an integer to the JSON library and gives the
    // fallback.
    if (it == j.end() || !it->is_number_integer()) return fallback;
    constexpr int64_t lo = std::numeric_limits<int>::min();
    constexpr int64_t hi = std::numeric_limits<int>::max();
    // Values above the signed 64-bit range would turn negative if read as int64_t, so unsigned
    // numbers are compared as unsigned: 3000000000 gives 2147483647.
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
        // Stops at the first byte of the character after the last one wanted, so none is split:
        // with chars 2, "aéb" (4 bytes) stops at byte 3 and yields "aé".
        if (seen++ == chars) break;
    }
    return text.substr(0, at);
}

// What the log shows of a record: its start and its length.
std::string ForLog(const std::string& text) {
    constexpr size_t kShown = 512;
    if (text.size() <= kShown) return text;
    // Steps back while the cut would land inside a multi-byte character, so the log line does not
    // end in half of one.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// What a save copies a member from (MakeSaveRecord).
enum class Source { Balance, LiveRecord, Upgrades, Pairing };

using IntReader = int (*)(const nlohmann::json&, const char*, int);

// One member of the stored record.
struct Member {
    const char* key;
    // The type of pointer held here decides how the row is read and written, through std::visit.
    std::variant<int SaveGame::*, bool SaveGame::*, std::optional<PairPlayerEnemy> SaveGame::*>
        member;
    IntReader readInt;  // ints: the reading, with its clamping; a level keeps what was stored
    Source from;
    // Null in rows with another source; only the Upgrades case of MakeSaveRecord follows it.
    int UpgradeLevels::*upgrade;  // Source::Upgrades: the manager's level
};

// The bool and pairing rows carry no readInt because FromJsonText reads them another way. An int
// row must have one, or loading would call a null pointer.
std::vector<Member> ListMembers() {
    std::vector<Member> m = {
        {"Coins", &SaveGame::Coins, ReadCount, Source::Balance, nullptr},
        {"muted", &SaveGame::muted, nullptr, Source::LiveRecord, nullptr},
        {"gamesWin", &SaveGame::gamesWin, ReadCount, Source::LiveRecord, nullptr},
        {"gamesPlayed", &SaveGame::gamesPlayed, ReadCount, Source::LiveRecord, nullptr},
    };
    // ReadInt rather than ReadCount: a stored level of -5 stays -5 in the record and becomes 1
    // only in what Levels() returns.
    for (const UpgradeSlot& s : kUpgradeSlots)
        m.push_back({s.levelField, s.stored, ReadInt, Source::Upgrades, s.levels});
    m.push_back({"enemyData", &SaveGame::enemyData, nullptr, Source::Pairing, nullptr});
    return m;
}

// In the order of the stored members.
const std::vector<Member>& Members() {
    static const std::vector<Member> members = ListMembers();
    return members;
}

// Joins several lambdas into one callable, from which std::visit picks the overload that fits the
// member pointer's type.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (the browser build's clang).
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// The indexes, name and flag are what a later run has to restore the pairing from.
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
    // The ordered type keeps insertion order; the plain json type would sort the keys by name.
    nlohmann::ordered_json j;
    for (const Member& m : Members())
        std::visit(Overload{[&](std::optional<PairPlayerEnemy> SaveGame::*p) {
                                // Int and bool members fall to the generic lambda below; for the
                                // pairing this exact, non-template one wins.
                                const auto& pairing = this->*p;
                                j[m.key] =
                                    pairing ? pairing->ToJson() : nlohmann::ordered_json(nullptr);
                            },
                            [&](auto p) { j[m.key] = this->*p; }},
                   m.member);
    return j;
}

std::string SaveGame::ToJsonText() const {
    // A name that is not valid UTF-8 must not make the save throw and lose the record.
    return ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SaveGame> SaveGame::FromJsonText(const std::string& text) {
    // The length is tested before parsing, so an oversized text is never parsed at all.
    if (text.empty() || text.size() > kMaxRecordBytes) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;  // also what a parse error gives (discarded)
    SaveGame s;
    // Each int and bool read gets the default already in s as its fallback, so one bad member
    // costs only that member and the rest still load.
    for (const Member& m : Members())
        std::visit(Overload{[&](int SaveGame::*p) { s.*p = m.readInt(j, m.key, s.*p); },
                            [&](bool SaveGame::*p) { s.*p = ReadBool(j, m.key, s.*p); },
                            [&](std::optional<PairPlayerEnemy> SaveGame::*p) {
                                // A stored null, which ToJson writes when there is no pairing,
                                // fails the object test and leaves the optional empty.
                                if (auto it = j.find(m.key); it != j.end() && it->is_object())
                                    s.*p = PairPlayerEnemy::FromJson(*it);
                            }},
                   m.member);
    return s;
}

UpgradeLevels SaveGame::Levels() const {
    UpgradeLevels levels;
    for (const UpgradeSlot& s : kUpgradeSlots)
        levels.*s.levels = std::clamp(this->*s.stored, 1, kPriceTableLength);
    return levels;
}

std::optional<SaveGame> LoadSaveRecord() {
    const std::string text = PlayerPrefs::GetString(kSaveKey, "");
    std::optional<SaveGame> record = SaveGame::FromJsonText(text);
    log::Info("=============loaded; gamesPlayed: {0}", ForLog(text));
    // FromJsonText refuses such a text silently, so this line is what tells a damaged record from
    // a first launch in the log.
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
    // Tests presence only, unlike HasPairing on loading, so a pairing with enemyIndex -1 is logged
    // here too.
    if (record.enemyData) {
        const PairPlayerEnemy& e = *record.enemyData;
        log::Info("saving oppenent: {0}, {1}, {2}", e.enemyIndex, e.enemyName, e.flag);
    }
    log::Info("save gamesPlayed: {0}, gamesWin: {1}", record.gamesPlayed, record.gamesWin);
    // Made once, so the text stored, logged and returned is the same.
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
    // Starts from a new record, not a copy of live: a pairing or upgrade levels held in live are
    // not carried over, and without enemyData the save has no pairing.
    SaveGame s;
    for (const Member& m : Members()) {
        switch (m.from) {
            case Source::Balance:
                // std::get throws if the row's member is not an int, so a row's source in
                // ListMembers must match its member's type.
                s.*std::get<int SaveGame::*>(m.member) = coins;
                break;
            case Source::LiveRecord:
                std::visit([&](auto p) { s.*p = live.*p; }, m.member);
                break;
            case Source::Upgrades:
                s.*std::get<int SaveGame::*>(m.member) = upgrades.*m.upgrade;
                break;
            case Source::Pairing:
                if (enemyData)
                    s.*std::get<std::optional<PairPlayerEnemy> SaveGame::*>(m.member) = *enemyData;
                break;
        }
    }
    return s;
}

}  // namespace mv
