/*
 * Shows how far the player is in a run of _levelCount levels, as a row of points and sliders whose
 * last point stands for the boss. GetLevel gives the position in the run, ShowLevel fills the
 * steps before it, and a win animates the slider at it. Other state changes clear the row and
 * redraw it from the stored level, so the position is not kept here.
 */
#include "game/ui/UI_BossProgress.h"

#include "game/flow/DataManager.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "platform/tween/Values.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace douse {

namespace {
ui::Slider* SliderOf(const engine::Handle<engine::GameObject>& h) {
    engine::GameObject* g = h.get();
    return g ? g->GetComponentInChildren<ui::Slider>(true) : nullptr;
}

ui::Image* IconOf(engine::GameObject* point) {
    if (!point) return nullptr;
    // The search begins at the children, so an image on the point itself, such as a background, is
    // not taken for the icon.
    for (engine::Transform* c : point->transform().children())
        if (ui::Image* i = c->gameObject().GetComponentInChildren<ui::Image>(true)) return i;
    return nullptr;
}
}  // namespace

void UI_BossProgress::Start() {
    QVSingleton<UI_BossProgress>::Start();
    const auto& children = transform().children();
    // Hiding this child instead of the whole object lets ShowProgress(bool) switch the strip's
    // visuals while the object itself stays active.
    _container = children.empty() ? nullptr : &children.front()->gameObject();
    Init();
}

void UI_BossProgress::Init() {
    engine::GameObject* points = _pointsContainer.get();
    engine::GameObject* sliders = _slidersContainer.get();
    for (int i = 0; i < _levelCount; ++i) {
        // A missing prefab leaves its list empty, which is why later code checks the index against
        // each list's size.
        if (_pointPrefab) _points.emplace_back(_pointPrefab->Instantiate(points ? &points->transform() : nullptr));
        if (_sliderPrefab) _sliders.emplace_back(_sliderPrefab->Instantiate(sliders ? &sliders->transform() : nullptr));
    }
    if (!_points.empty()) {
        engine::GameObject* boss = _points.back().get();
        SetPointIcon(boss, _iconBoss);
        if (boss && !boss->transform().children().empty()) {
            engine::Transform* first = boss->transform().children().front();
            // The boss point's first child is drawn at twice its size and moved 50 units along x,
            // whether it has a RectTransform or a plain transform.
            first->SetLocalScale(first->localScale() * 2.0f);
            if (auto* r = first->gameObject().GetComponent<ui::RectTransform>())
                r->SetAnchoredPosition(r->anchoredPosition() + engine::Vector2{50, 0});
            else
                first->SetLocalPosition(first->localPosition() + engine::Vector3{50, 0, 0});
        }
    }
    // The first drawing is done by hand, because the listener added next reacts only to later
    // changes.
    ShowLevel();
    if (Game* g = game()) g->onStateChange.AddListener([this](Game::States s) { ShowProgress(s); }, this);
}

int UI_BossProgress::GetLevel() const {
    DataManager* d = dataManager();
    if (!d || _levelCount <= 0) return 0;
    // In 64 bits: stored values at the ends of their range must not overflow here.
    const int64_t won = static_cast<int64_t>(d->GetLevel()) - d->BossLevel() - 1;
    // With five levels per run, a boss level of 10 and the current level 13, won is 2 and two
    // steps are full; at level 16 won is 5 and the run starts over at 0. When the two levels are
    // equal, won is -1 and the remainder stays negative, so callers must expect a value below 0.
    return static_cast<int>(won % _levelCount);
}

void UI_BossProgress::ShowLevel() {
    const int n = GetLevel();
    // A negative n skips the loop. The limit of _levelCount - 1 keeps the boss point out of the
    // filling, so it retains its own icon.
    for (int i = 0; i < n && i < _levelCount - 1; ++i) {
        if (i < static_cast<int>(_sliders.size()))
            if (ui::Slider* s = SliderOf(_sliders[static_cast<size_t>(i)])) s->SetValue(1);
        if (i < static_cast<int>(_points.size())) SetPointIcon(_points[static_cast<size_t>(i)].get(), _iconPointFill);
    }
    if (ResourcesManager* r = resourcesManager(); r && r->ReachMapCount()) gameObject().SetActive(false);
}

void UI_BossProgress::ClearProgress() {
    for (int i = 0; i < _levelCount; ++i) {
        if (i < static_cast<int>(_sliders.size()))
            if (ui::Slider* s = SliderOf(_sliders[static_cast<size_t>(i)])) s->SetValue(0);
        // Every slider is emptied, but the last point is passed over because it carries the boss
        // icon.
        if (i < _levelCount - 1 && i < static_cast<int>(_points.size()))
            SetPointIcon(_points[static_cast<size_t>(i)].get(), _iconPointDefault);
    }
}

void UI_BossProgress::ShowProgress(bool show) {
    if (engine::GameObject* c = _container.get()) c->SetActive(show);
}

void UI_BossProgress::ShowProgress(Game::States state) {
    if (state == Game::States::Win) {
        // A win returns before the clearing, so the steps already full stay as they are while the
        // next one fills.
        ShowWinLevel();
        return;
    }
    ClearProgress();
    ShowLevel();
}

void UI_BossProgress::ShowWinLevel() {
    const int i = GetLevel();
    if (i < 0 || i >= static_cast<int>(_sliders.size())) return;
    ui::Slider* s = SliderOf(_sliders[static_cast<size_t>(i)]);
    if (!s) return;
    engine::GameObject* point = i < static_cast<int>(_points.size()) ? _points[static_cast<size_t>(i)].get() : nullptr;
    // The slider runs from its present value to 1 in one second. The callbacks hold a plain
    // pointer to it, so the tween is linked to the slider and ends with it.
    tween::To<float>([s] { return s->value(); }, [s](float v) { s->SetValue(v); }, 1.0f, 1.0f)
        .SetLink(s)
        .OnComplete([this, point] {
            ui::Image* icon = IconOf(point);
            // The point is filled once its slider is full; the sprite comparison leaves the boss
            // icon in place when the run's last level is won.
            if (icon && icon->sprite != _iconBoss) SetPointIcon(point, _iconPointFill);
        });
}

void UI_BossProgress::SetPointIcon(engine::GameObject* point, render::SpriteRef icon) {
    if (ui::Image* i = IconOf(point)) i->sprite = std::move(icon);
}

void RegisterBossProgressComponent() {
    // _levelCount is registered with the bounds 1 and kMaxLevelCount, as it is both a divisor in
    // GetLevel and the number of objects created.
    engine::ComponentRegistry::Get()
        .Register<UI_BossProgress>("UI_BossProgress")
        .Field("_levelCount", &UI_BossProgress::_levelCount, 1, UI_BossProgress::kMaxLevelCount)
        .Field("_slidersContainer", &UI_BossProgress::_slidersContainer)
        .Field("_pointsContainer", &UI_BossProgress::_pointsContainer)
        .Field("_sliderPrefab", &UI_BossProgress::_sliderPrefab)
        .Field("_pointPrefab", &UI_BossProgress::_pointPrefab)
        .Field("_iconPointFill", &UI_BossProgress::_iconPointFill)
        .Field("_iconPointDefault", &UI_BossProgress::_iconPointDefault)
        .Field("_iconBoss", &UI_BossProgress::_iconBoss);
    // The strip is looked up on each call, so the hook can be installed before one exists and does
    // nothing until then.
    Map::onShowBossProgress = [](bool show) {
        if (UI_BossProgress* p = UI_BossProgress::Instance()) p->ShowProgress(show);
    };
}

}  // namespace douse
