/*
 * Typed reads and writes over the engine's Prefs, where every per-entry call builds its stored
 * name through GetKey so that readers and writers agree. Booleans travel through the integer pair,
 * and the header's object templates through the string pair. DeleteAll and ForceSave take no key
 * and act on Prefs as a whole.
 */
#include "services/ADataManager.h"

#include "platform/engine/Prefs.h"

namespace gearvane {

using engine::Prefs;

// The version follows the key with no separator, so "a1" at version 1 and "a" at version 11 both
// end in "a11".
std::string ADataManager::GetKey(const std::string& key) { return _prefix + key + std::to_string(_version); }

bool ADataManager::HasKey(const std::string& key) { return Prefs::HasKey(GetKey(key)); }
void ADataManager::DeleteKey(const std::string& key) { Prefs::DeleteKey(GetKey(key)); }

// Without forceDeletion the call does nothing.
void ADataManager::DeleteAll(bool forceDeletion) {
    if (forceDeletion) Prefs::DeleteAll();
}

void ADataManager::ForceSave() { Prefs::Save(); }

int ADataManager::GetInt(const std::string& key, int defaultValue) { return Prefs::GetInt(GetKey(key), defaultValue); }
void ADataManager::SetInt(const std::string& key, int value) { Prefs::SetInt(GetKey(key), value); }
int64_t ADataManager::GetInt64(const std::string& key, int64_t defaultValue) {
    return Prefs::GetInt64(GetKey(key), defaultValue);
}
void ADataManager::SetInt64(const std::string& key, int64_t value) { Prefs::SetInt64(GetKey(key), value); }

bool ADataManager::GetBool(const std::string& key, bool defaultValue) {
    // The default is turned into 1 or 0 first, so a missing entry gives it back unchanged.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) {
    return Prefs::GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) { Prefs::SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(const std::string& key, const std::string& value) {
    return Prefs::GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) {
    Prefs::SetString(GetKey(key), value);
}

}  // namespace gearvane
