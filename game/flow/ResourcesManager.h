// ResourcesManager: chooses the map template of the next level: the ordinary maps in
// order, a boss map every BOSS_CYCLE levels, a random ordinary map past the end of the
// list, and a cache that replays the same map until the level is won.  The maps are read
// on first build; while a won level's screen shows, the next map is read ahead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Template.h"

namespace douse {

class ResourcesManager : public QVBehaviour {
public:
    static inline const std::string PATH_MAP = "Maps/";
    static inline const std::string PATH_MAP_AB = "MapsReordered/";
    static inline int BOSS_CYCLE = 6;

    engine::TemplateRef forceMap;
    std::vector<engine::TemplateRef> bossMaps;
    int ignoreFirstMapRandom = 0;
    int numberMaps = 0;
    int numberMapsAB = 0;
    bool _useBossMap = false;
    // The cached choice; emptied by Game on a win.
    engine::TemplateRef mapLast;
    std::vector<engine::TemplateRef> _maps;
    std::vector<engine::TemplateRef> _mapsAB;

    // The map template of the level about to be built; logs "Level : n | Boss : b" when
    // it chooses anew.  Null when the content is broken.
    engine::TemplateRef GetMap();
    // The stored level has reached the length of the ordinary list.
    bool ReachMapCount() const { return GetReachMapCount(); }
    bool GetReachMapCount() const;

    // Checks the content rules once (maps, boss maps, the random range, a step on every
    // map); each broken rule is one error line naming the file.  Cached afterwards.
    bool contentValid();

    // The map GetMap will choose once the cached choice is emptied; null when that choice
    // is a random one (past the list) or the content is broken.
    engine::TemplateRef NextMap();

protected:
    void Start() override;
    void Update() override;

private:
    engine::TemplateRef _GetMap(int num) const;
    bool BossTurn(int n) const { return n >= 1 && n % BOSS_CYCLE == BOSS_CYCLE - 1 && !_useBossMap; }
    engine::TemplateRef BossMap(int boss) const;
    // NextMap without the content check (null past the list or with an empty list).
    engine::TemplateRef ChoiceAhead() const;
    bool CheckContent();
    std::string SceneFile() const;

    std::optional<bool> contentValid_;
    engine::TemplateRef readAhead_;
};

}  // namespace douse
