#include "services/AnalyticsManager.h"

#include "platform/engine/Time.h"
#include "services/QVManager.h"

namespace gearvane {

void AnalyticsManager::Awake() {
    if (QVManager* m = qvManager()) m->analyticsManager = this;
}

int AnalyticsManager::GetPlaytime(double t) const {
    // Kept in double: a float clock truncates 0.5 s to 499 ms.
    return static_cast<int>((engine::Time::timeAsDouble() - t) * 1000.0 + 1e-6);
}

void AnalyticsManager::OnGameStarted(int level) {
    if (_gameD) session_.games[*_gameD].playtime = GetPlaytime(_gamePlaytime);
    GameData g;
    g.level = level;
    session_.games.push_back(g);
    _gameD = session_.games.size() - 1;
    _gamePlaytime = engine::Time::timeAsDouble();
    ++session_.nb_start;
}

void AnalyticsManager::OnGameFinished(bool win, const std::string& data) {
    if (!_gameD) return;
    GameData& g = session_.games[*_gameD];
    g.data = data;
    g.playtime = GetPlaytime(_gamePlaytime);
    --session_.nb_start;
    if (win) {
        g.status = "WIN";
        ++session_.nb_win;
    } else {
        g.status = "LOSE";
        ++session_.nb_lose;
    }
    _gameD.reset();
}

}  // namespace gearvane
