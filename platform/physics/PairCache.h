// Bullet's pair cache, with each proxy's pairs known.  Bullet removes a proxy's pairs by
// walking every pair of the world (twice: once to free their contact data, once to drop
// them); with dozens of shapes leaving a frame among a thousand pairs, those walks cost
// more than the rest of the pair handling.  Here the two removals visit the proxy's own
// pairs only.  Internal to this folder.
#pragma once

#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::physics_detail {

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
        const int before = getNumOverlappingPairs();
        btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
        if (pair && getNumOverlappingPairs() != before) {
            others_[a].push_back(b);
            others_[b].push_back(a);
        }
        return pair;
    }

    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override {
        Forget(a, b);
        Forget(b, a);
        return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    }

    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        auto it = others_.find(proxy);
        if (it == others_.end()) return;
        for (btBroadphaseProxy* other : it->second)
            if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
    }

    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        auto it = others_.find(proxy);
        if (it == others_.end()) return;
        const std::vector<btBroadphaseProxy*> others = std::move(it->second);
        others_.erase(it);
        for (btBroadphaseProxy* other : others) removeOverlappingPair(proxy, other, dispatcher);
    }

    // The pairs known for this proxy (for tests: they must match the cache's own).
    size_t pairsOf(const btBroadphaseProxy* proxy) const {
        auto it = others_.find(proxy);
        return it == others_.end() ? 0 : it->second.size();
    }

private:
    void Forget(btBroadphaseProxy* of, btBroadphaseProxy* other) {
        auto it = others_.find(of);
        if (it == others_.end()) return;
        std::vector<btBroadphaseProxy*>& list = it->second;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == other) {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        if (list.empty()) others_.erase(it);
    }

    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> others_;
};

}  // namespace engine::physics_detail
