/*
 * Bumps the win and play counters in the caller's record and sends match results to analytics. The
 * reports read the counters as they stand in the record, so a match has to be counted first, or
 * its event carries the totals from before it.
 */
#include "game/flow/match_report.h"

#include "game/flow/payout.h"
#include "services/analytics/analytics.h"

namespace mv {

void CountWin(SaveGame& live) {
    // Both counters move: 3 wins in 7 games become 4 in 8.
    live.gamesWin = SaturatingAdd(live.gamesWin, 1);
    live.gamesPlayed = SaturatingAdd(live.gamesPlayed, 1);
}

void CountLoss(SaveGame& live) {
    live.gamesPlayed = SaturatingAdd(live.gamesPlayed, 1);
}

void ReportWin(const SaveGame& live, const std::string& playerCartName) {
    Analytics& a = Analytics::Get();
    a.GameFinished(true, 0.f);
    a.TrackEvent("win_event", {{"gamesplayed", live.gamesPlayed},
                               {"gameswin", live.gamesWin},
                               {"playerwin", playerCartName}});
}

void ReportLose(const SaveGame& live, const std::string& playerCartName) {
    Analytics& a = Analytics::Get();
    a.GameFinished(false, 0.f);
    a.TrackEvent("lose_event", {{"gamesplayed", live.gamesPlayed},
                                {"gameswin", live.gamesWin},
                                {"playerlose", playerCartName}});
}

void ReportRewardedVideo(const std::string& type) {
    Analytics::Get().TrackEvent("rvWatched", {{"type", type}});
}

}  // namespace mv
