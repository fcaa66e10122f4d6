#pragma once
// The table of the game's sound effects, one recipe per effect name.

#include <vector>

#include "tools/sfx/Recipe.h"

namespace sfx {

const std::vector<Recipe>& EffectRecipes();
const Recipe* FindEffect(const std::string& name);

} // namespace sfx
