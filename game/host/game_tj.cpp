/*
 * Keeps the advert event table and the current level's name in static members shared by the whole
 * program. Lookups and level changes fill the table on demand, while the advert and level-result
 * reports have empty bodies.
 */
#include "game/host/game_tj.h"

namespace mv {

std::map<std::string, std::string> GameTJ::videoAdEvents;
std::string GameTJ::currLevelName;

namespace {
// An empty table counts as not yet filled, so clearing it brings the defaults back at the next
// use. With any entry present it is left alone, and custom entries survive.
void EnsureTable() {
    if (GameTJ::videoAdEvents.empty()) GameTJ::initVideoAdEvents();
}
}  // namespace

void GameTJ::initVideoAdEvents() {
    videoAdEvents = {
        {"dj_mfzs", "mzvt_AD_dj"},
        {"box_mfzs", "mzvt_AD_box"},
        {"buff_mfzs", "mzvt_AD_buff"},
        {"gold_mfzs", "mzvt_AD_gold"},
        {"level_win_mfzs", "mzvt_AD_level_win"},
        {"level_fail_mfzs", "mzvt_AD_level_fail"},
        {"double_mfzs", "mzvt_AD_double"},
        {"gift_mfzs", "mzvt_AD_gift"},
        {"home_mfzs", "mzvt_AD_home"},
    };
}

std::string GameTJ::videoAdEventId(const std::string& adName) {
    EnsureTable();
    auto it = videoAdEvents.find(adName);
    return it == videoAdEvents.end() ? std::string() : it->second;
}

void GameTJ::setLevelName(int id) {
    EnsureTable();
    currLevelName = "level_" + std::to_string(id);
}

void GameTJ::Level_Enter(int id) {
    setLevelName(id);
}

void GameTJ::VideoAD_Show(const std::string&) {}
void GameTJ::VideoAD_Play(const std::string&) {}
void GameTJ::VideoAD_Success(const std::string&) {}
void GameTJ::VideoAD_Fail(const std::string&) {}
void GameTJ::Level_Fail() {}
void GameTJ::Level_Succ() {}

}  // namespace mv
