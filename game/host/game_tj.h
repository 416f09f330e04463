#pragma once
// Statistics helpers: the table of video-advert event ids and the current level's name.

#include <map>
#include <string>

namespace mv {

class GameTJ {
public:
    static std::map<std::string, std::string> videoAdEvents;
    static std::string currLevelName;

    // The event id for an advert name; empty when the name is not in the table.
    static std::string videoAdEventId(const std::string& adName);
    // Clears and refills the table (run on first use).
    static void initVideoAdEvents();
    // currLevelName = "level_" + id.
    static void setLevelName(int id);
    static void Level_Enter(int id);

    // Accepted and not reported anywhere.
    static void VideoAD_Show(const std::string& adName);
    static void VideoAD_Play(const std::string& adName);
    static void VideoAD_Success(const std::string& adName);
    static void VideoAD_Fail(const std::string& adName);
    static void Level_Fail();
    static void Level_Succ();
};

}  // namespace mv
