/*
 * Reads and writes the player's progress as single preference entries, with nothing cached between
 * calls. Each getter supplies the default used when its entry is absent, so a new player needs no
 * setup step. Relative changes read the stored value, adjust it with saturating arithmetic and
 * write it back.
 */
#include "game/flow/DataManager.h"

#include <algorithm>

#include "platform/engine/Saturating.h"

namespace douse {

int DataManager::GetLevel() const { return ADataManager::GetInt(LEVEL, DEFAULT_LEVEL); }

// At the largest int the level stays put instead of wrapping to a negative number.
int DataManager::NextLevel() {
    int level = engine::SaturatingAdd(GetLevel(), 1);
    ADataManager::SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    // From level 3 this stores 2; from level 1 the sum is 0 and the lower bound brings it back to
    // 1.
    int level = std::max(DEFAULT_LEVEL, engine::SaturatingAdd(GetLevel(), -1));
    ADataManager::SetInt(LEVEL, level);
    return level;
}

int DataManager::BossLevel() const { return ADataManager::GetInt(BOSSLEVEL, 0); }
void DataManager::SetBossLevel(int value) { ADataManager::SetInt(BOSSLEVEL, value); }

int DataManager::GetLevelUnlock() const { return ADataManager::GetInt(UNLOCKLEVEL, DEFAULT_UNLOCKLEVEL); }
void DataManager::SetLevelUnlock(int value) { ADataManager::SetInt(UNLOCKLEVEL, value); }
void DataManager::AddLvlUnlock(int value) { ADataManager::SetInt(UNLOCKLEVEL, engine::SaturatingAdd(GetLevelUnlock(), value)); }

int DataManager::Slot1() const { return ADataManager::GetInt(SLOT1, 0); }
void DataManager::SetSlot1(int value) { ADataManager::SetInt(SLOT1, value); }
int DataManager::Slot2() const { return ADataManager::GetInt(SLOT2, 0); }
void DataManager::SetSlot2(int value) { ADataManager::SetInt(SLOT2, value); }
int DataManager::Slot3() const { return ADataManager::GetInt(SLOT3, 0); }
void DataManager::SetSlot3(int value) { ADataManager::SetInt(SLOT3, value); }

std::string DataManager::GetPseudo() const { return ADataManager::GetString(PSEUDO, "Player"); }
void DataManager::SetPseudo(const std::string& pseudo) { ADataManager::SetString(PSEUDO, pseudo); }
// -1 tells that no character number has been stored, since 0 is a real character.
int DataManager::GetNumCharacter() const { return ADataManager::GetInt(NUMCHARACTER, -1); }
void DataManager::SetNumCharacter(int num) { ADataManager::SetInt(NUMCHARACTER, num); }
// The number is appended to the key, so character 3 has its flag under NUMCHARACTER3, apart from
// the plain NUMCHARACTER entry that SetNumCharacter writes.
void DataManager::UnlockNumCharacter(int num) { ADataManager::SetInt(NUMCHARACTER + std::to_string(num), 1); }

bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return ADataManager::GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

}  // namespace douse
