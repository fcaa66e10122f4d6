// EnemyStats: per-runtime counts of enemies put out and revived, for level reports
// (runtime.Service<EnemyStats>()).  The caller resets them when a level starts.
#pragma once

namespace engine {
class Runtime;
}

namespace douse {

struct EnemyStats {
    explicit EnemyStats(engine::Runtime&) {}
    int enemiesKilled = 0;
    int revivals = 0;
    void Reset() { enemiesKilled = revivals = 0; }
};

}  // namespace douse
