// Module: plain (undecorated) accessors of the platform preferences for components
// whose keys are their own, like the bonus bookkeeping's "BONUS" entries.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "platform/engine/Prefs.h"

namespace douse {

class Module : public QVBehaviour {
protected:
    int GetInt(const std::string& name, int def) const { return engine::Prefs::GetInt(name, def); }
    void SetInt(const std::string& name, int value) { engine::Prefs::SetInt(name, value); }
    float GetFloat(const std::string& name, float def) const { return engine::Prefs::GetFloat(name, def); }
    void SetFloat(const std::string& name, float value) { engine::Prefs::SetFloat(name, value); }
    std::string GetString(const std::string& name, const std::string& def) const {
        return engine::Prefs::GetString(name, def);
    }
    void SetString(const std::string& name, const std::string& value) { engine::Prefs::SetString(name, value); }
};

}  // namespace douse
