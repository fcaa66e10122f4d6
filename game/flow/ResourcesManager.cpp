#include "game/flow/ResourcesManager.h"

#include "game/flow/DataManager.h"
#include "game/flow/Map.h"
#include "game/flow/Step.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Saturating.h"
#include "platform/engine/Runtime.h"

namespace douse {

void ResourcesManager::Start() {
    QVBehaviour::Start();
    contentValid();
}

void ResourcesManager::Update() {
    // A won level empties the choice: its screen shows for a while, so the next map is
    // read now rather than in the frame that builds it.  A map read ahead and then not
    // chosen is let go.
    engine::TemplateRef next = NextMap();
    if (next == readAhead_) return;
    if (readAhead_) readAhead_->Release();
    readAhead_ = next;
    if (readAhead_ && !mapLast) readAhead_->Prepare();
}

engine::TemplateRef ResourcesManager::BossMap(int boss) const {
    const int bossCount = static_cast<int>(bossMaps.size());
    return bossMaps[static_cast<size_t>(((boss % bossCount) + bossCount) % bossCount)];
}

engine::TemplateRef ResourcesManager::NextMap() {
    if (mapLast) return mapLast;
    return contentValid() ? ChoiceAhead() : nullptr;
}

engine::TemplateRef ResourcesManager::ChoiceAhead() const {
    DataManager* d = dataManager();
    const int level = d ? d->GetLevel() : DataManager::DEFAULT_LEVEL;
    const int n = engine::SaturatingAdd(level, -1);
    if (_maps.empty() || n >= static_cast<int>(_maps.size())) return nullptr;
    if (BossTurn(n)) return bossMaps.empty() ? nullptr : BossMap(d ? d->BossLevel() : 0);
    return _GetMap(n);
}

engine::TemplateRef ResourcesManager::_GetMap(int num) const {
    const int count = static_cast<int>(_maps.size());
    return _maps[static_cast<size_t>(((num % count) + count) % count)];
}

bool ResourcesManager::GetReachMapCount() const {
    DataManager* d = dataManager();
    return d && d->GetLevel() >= static_cast<int>(_maps.size());
}

engine::TemplateRef ResourcesManager::GetMap() {
    if (mapLast) return mapLast;
    if (!contentValid()) return nullptr;
    DataManager* d = dataManager();
    const int level = d ? d->GetLevel() : DataManager::DEFAULT_LEVEL;
    const int boss = d ? d->BossLevel() : 0;
    engine::Log::Debug("Level : " + std::to_string(level) + " | Boss : " + std::to_string(boss));

    const int n = engine::SaturatingAdd(level, -1);
    const int count = static_cast<int>(_maps.size());
    if (n >= count) {
        mapLast = _GetMap(engine::Random::Range(ignoreFirstMapRandom, count));
    } else if (BossTurn(n)) {
        mapLast = BossMap(boss);
        _useBossMap = true;
    } else {
        mapLast = _GetMap(n);
        _useBossMap = false;
    }
    return mapLast;
}

std::string ResourcesManager::SceneFile() const {
    const engine::GameObject& root = transform().root().gameObject();
    if (auto source = std::static_pointer_cast<const engine::Template>(root.templateSource)) return source->file();
    return "scene " + gameObject().scene().name();
}

bool ResourcesManager::contentValid() {
    if (!contentValid_) contentValid_ = CheckContent();
    return *contentValid_;
}

namespace {

// Steps a map would collect: active-self objects under stepsParent, the parent included.
int CountSteps(const engine::GameObject& g) {
    if (!g.activeSelf()) return 0;
    int n = static_cast<int>(g.GetComponents<Step>().size());
    for (engine::Transform* child : g.transform().children()) n += CountSteps(child->gameObject());
    return n;
}

// Builds the template under an inactive holder (no hook runs) to look at its map.  `keep`:
// the map is the first level's, held once read so the first build reads it no more.
bool CheckMapTemplate(const engine::TemplateRef& t, const std::string& listName, size_t index, const std::string& scene,
                      bool keep) {
    const std::string where = scene + ": ResourcesManager." + listName + "[" + std::to_string(index) + "]";
    if (!t) {
        engine::Log::Error("[flow] " + where + ": expected a map template, found none");
        return false;
    }
    // A runtime of its own frees the copy on return: the game's runtime would keep every
    // checked map until the end of the first frame, all of them at once.
    engine::Runtime scratch;
    auto* holder = new engine::GameObject("MapCheck");
    holder->SetActive(false);
    engine::GameObject* copy = engine::Instantiate(t, &holder->transform());
    if (keep) t->Prepare();
    bool ok = true;
    Map* map = copy ? copy->GetComponent<Map>() : nullptr;
    if (!map) {
        engine::Log::Error("[flow] " + t->file() + ": a map template needs a Map component on its root");
        ok = false;
    } else {
        engine::GameObject* parent = map->stepsParent.get();
        int steps = 0;
        if (parent) {
            // Inactive ancestors between the map and stepsParent hide every step.
            bool visible = true;
            for (const engine::Transform* p = &parent->transform(); p && p != &holder->transform(); p = p->parent())
                if (!p->gameObject().activeSelf()) visible = false;
            if (visible) steps = CountSteps(*parent);
        }
        if (steps == 0) {
            engine::Log::Error("[flow] " + t->file() + ": a map needs at least one active Step under its stepsParent");
            ok = false;
        }
    }
    engine::DestroyImmediate(holder);
    return ok;
}

}  // namespace

bool ResourcesManager::CheckContent() {
    const std::string scene = SceneFile();
    bool ok = true;
    if (_maps.empty()) {
        engine::Log::Error("[flow] " + scene + ": ResourcesManager._maps is empty: the level list needs at least one map");
        ok = false;
    }
    if (bossMaps.empty()) {
        engine::Log::Error("[flow] " + scene + ": ResourcesManager.bossMaps is empty: boss levels need at least one boss map");
        ok = false;
    }
    if (!_maps.empty() && (ignoreFirstMapRandom < 0 || ignoreFirstMapRandom >= static_cast<int>(_maps.size()))) {
        engine::Log::Error("[flow] " + scene + ": ResourcesManager.ignoreFirstMapRandom is " +
                           std::to_string(ignoreFirstMapRandom) + ": it must be at least 0 and below the number of maps (" +
                           std::to_string(_maps.size()) + ")");
        ok = false;
    }
    const engine::TemplateRef first = mapLast ? mapLast : ChoiceAhead();
    for (size_t i = 0; i < _maps.size(); ++i) ok = CheckMapTemplate(_maps[i], "_maps", i, scene, _maps[i] == first) && ok;
    for (size_t i = 0; i < bossMaps.size(); ++i)
        ok = CheckMapTemplate(bossMaps[i], "bossMaps", i, scene, bossMaps[i] == first) && ok;
    if (first && first->loaded()) readAhead_ = first;
    return ok;
}

}  // namespace douse
