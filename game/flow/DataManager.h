// DataManager: the game's progress (level to play, boss levels won, unlock progress, the
// three equipped weapon slots, player name, characters).  Holds no state of its own:
// every read goes to the preferences through ADataManager.
#pragma once

#include <string>

#include "game/flow/QVBehaviour.h"
#include "services/ADataManager.h"

namespace douse {

using gearvane::ADataManager;

class DataManager : public QVBehaviour {
public:
    static inline const std::string PSEUDO = "PSEUDO";
    static inline const std::string LEVEL = "LEVEL";
    static inline const std::string NUMCHARACTER = "NUMCHARACTER";
    static inline const std::string UNLOCKLEVEL = "UNLOCKLEVEL";
    static inline const std::string BOSSLEVEL = "BOSSLEVEL";
    static inline const std::string SLOT1 = "SLOT1";
    static inline const std::string SLOT2 = "SLOT2";
    static inline const std::string SLOT3 = "SLOT3";
    static inline const int DEFAULT_LEVEL = 1;
    static inline const int DEFAULT_UNLOCKLEVEL = 0;

    int GetLevel() const;
    // Stores the level + 1 and returns it.
    int NextLevel();
    // Stores and returns the larger of DEFAULT_LEVEL and the level - 1.
    int PrevLevel();

    int BossLevel() const;
    void SetBossLevel(int value);

    int GetLevelUnlock() const;
    void SetLevelUnlock(int value);
    void AddLvlUnlock(int value);

    // WaterProjectionType values of the equipped weapons (0 is an empty slot).
    int Slot1() const;
    void SetSlot1(int value);
    int Slot2() const;
    void SetSlot2(int value);
    int Slot3() const;
    void SetSlot3(int value);

    std::string GetPseudo() const;
    void SetPseudo(const std::string& pseudo);
    int GetNumCharacter() const;
    void SetNumCharacter(int num);
    void UnlockNumCharacter(int num);
    // Character 0 is always unlocked: its entry is written before the asked one is read.
    bool IsUnlockNumCharacter(int num);
};

}  // namespace douse
