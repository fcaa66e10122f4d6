// UI_BossProgress: the strip that shows how far the player has come through the
// current cycle of ordinary levels towards the next boss.  A row of points joined by
// sliders; each won level fills its slider, then marks its point; the last point is
// the boss.  Hidden on boss levels, gone once the authored maps are used up.
#pragma once

#include <vector>

#include "game/flow/Game.h"
#include "game/flow/QVSingleton.h"
#include "platform/engine/Template.h"
#include "platform/render/Texture.h"

namespace douse {

class UI_BossProgress : public QVSingleton<UI_BossProgress> {
public:
    int _levelCount = 5;
    // Content may not ask for more points than a strip can show.
    static constexpr int kMaxLevelCount = 100;
    engine::Handle<engine::GameObject> _slidersContainer;
    engine::Handle<engine::GameObject> _pointsContainer;
    engine::TemplateRef _sliderPrefab;
    engine::TemplateRef _pointPrefab;
    render::SpriteRef _iconPointFill;
    render::SpriteRef _iconPointDefault;
    render::SpriteRef _iconBoss;
    engine::Handle<engine::GameObject> _container;
    std::vector<engine::Handle<engine::GameObject>> _points;
    std::vector<engine::Handle<engine::GameObject>> _sliders;

    void ShowProgress(bool show);
    void ShowProgress(Game::States state);
    void Init();
    void ShowLevel();
    void ShowWinLevel();
    void ClearProgress();
    // Puts icon on the first image among the point's children.
    void SetPointIcon(engine::GameObject* point, render::SpriteRef icon);
    // The position in the current cycle of ordinary levels.
    int GetLevel() const;

protected:
    void Start() override;
};

void RegisterBossProgressComponent();

}  // namespace douse
