/*
 * Ties the names used in scene data to the component types of the bonuses and to their fields. The
 * seven kinds share one helper, as they bind the same two fields of Bonus; the other components
 * are bound one by one. The strings must match the scene data, whatever the C++ members are
 * called.
 */
#include "game/bonuses/Bonuses.h"
#include "game/bonuses/OfferPlacement.h"
#include "platform/engine/Template.h"
#include "platform/ui/UI.h"

namespace douse {

namespace {
// T must derive from Bonus, whose members are bound here.
template <class T>
void RegisterKind(const std::string& name) {
    auto b = engine::ComponentRegistry::Get().Register<T>(name);
    b.Field("key", &Bonus::key);
    b.Field("sprite", &Bonus::sprite);
}
}  // namespace

void RegisterBonusComponents() {
    RegisterKind<TripleBonus>("TripleBonus");
    RegisterKind<FireRateBonus>("FireRateBonus");
    RegisterKind<GeysirBonus>("GeysirBonus");
    RegisterKind<BottleBonus>("BottleBonus");
    RegisterKind<TyphoonBonus>("TyphoonBonus");
    RegisterKind<Bear>("Bear");
    RegisterKind<Hotdog>("Hotdog");
    auto& r = engine::ComponentRegistry::Get();
    // The scene's "bonuses" fills the templates, not the member of that name, which SetupBonuses
    // clears and fills with instances.
    r.Register<BonusModule>("BonusModule").Field("bonuses", &BonusModule::bonusTemplates);
    r.Register<ExcludeBonus>("ExcludeBonus").Field("bonuses", &ExcludeBonus::bonuses);
    r.Register<BonusButton>("BonusButton")
        .Field("bActivate", &BonusButton::bActivate)
        .Field("tName", &BonusButton::tName)
        .Field("iIcon", &BonusButton::iIcon);
    // The menu fields are inherited, so their member pointers belong to BonusMenu; the cast turns
    // one into a pointer to a member of BMReward.
    r.Register<BMReward>("BMReward")
        .Field("bNoThanks", &BonusMenu::bNoThanks)
        .Field("_content", &BonusMenu::_content)
        .Field("_pfBonusButton", static_cast<engine::TemplateRef BMReward::*>(&BonusMenu::_pfBonusButton))
        .Field("persistence", &BMReward::persistence);
    // With `_bossDrop` at 0 the rows never move.
    r.Register<OfferPlacement>("OfferPlacement").Field("_rows", &OfferPlacement::_rows).Field("_bossDrop", &OfferPlacement::_bossDrop);
    r.Register<BonusLauncher>("BonusLauncher")
        .Field("_prefab", &BonusLauncher::_prefab)
        .Field("_button", &BonusLauncher::_button)
        .Field("_distance", &BonusLauncher::_distance)
        .Field("_height", &BonusLauncher::_height)
        .Field("_throwingForce", &BonusLauncher::_throwingForce);
}

}  // namespace douse
