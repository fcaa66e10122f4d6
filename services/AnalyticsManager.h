// AnalyticsManager: the per-session analytics record.  This build keeps the game records
// and the start/win/lose counters that the services manager's hooks feed, in memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/BaseManager.h"

namespace gearvane {

struct GameData {
    int level = 0;
    std::string data = "{}";
    std::string status = "START";  // "START" while open, then "WIN" or "LOSE"
    int playtime = 0;               // milliseconds of game time from start to finish
};

struct SessionData {
    int nb_start = 0;  // games started and not finished
    int nb_win = 0;
    int nb_lose = 0;
    std::vector<GameData> games;
};

class AnalyticsManager : public BaseManager {
public:
    void OnGameStarted(int level);
    void OnGameFinished(bool win, const std::string& data);
    // Whole milliseconds of game time since t, truncated.
    int GetPlaytime(double t) const;

    const SessionData& session() const { return session_; }
    bool HasOpenGame() const { return _gameD.has_value(); }

protected:
    void Awake() override;

private:
    SessionData session_;
    std::optional<size_t> _gameD;  // index of the open record in session_.games
    double _gamePlaytime = 0;  // game time at which the open game started
};

}  // namespace gearvane
