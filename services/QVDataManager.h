// QVDataManager: the services library's persisted settings and counters (sound, music,
// haptics, language, launches, games, ads watched, A/B sample, revenue, first launch),
// all read and written at once through ADataManager.  Counters that reach a milestone
// send a one-time event to the attribution and analytics SDKs.
#pragma once

#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "services/BaseManager.h"

namespace gearvane {

class QVDataManager : public BaseManager {
public:
    static inline const std::string PLAYER_LAUNCH_COUNT = "QV_PLAYER_LAUNCH_COUNT";
    static inline const std::string PLAYER_GAME_COUNT = "QV_PLAYER_GAME_COUNT";
    static inline const std::string ADVERTISING_ID = "ADVERTISING_ID";
    static inline const std::string VIBRATION = "VIBRATION";
    static inline const std::string SOUNDEFFECT = "SOUNDEFFECT";
    static inline const std::string SOUNDEFFECT_VOLUME = "SOUNDEFFECT_VOLUME";
    static inline const std::string SOUNDMUSIC = "SOUNDMUSIC";
    static inline const std::string SOUNDMUSIC_VOLUME = "SOUNDMUSIC_VOLUME";
    static inline const std::string AB_PLAYER_SAMPLE = "QV_PLAYER_SAMPLE";
    static inline const std::string FERROW_REVENUE = "FERROW_REVENUE";
    static inline const std::string LANGUAGE = "LANGUAGE";
    static inline const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
    static inline const std::string REWARDEDS_NB = "REWARDEDS_NB";
    static inline const std::string TIMESTAMP = "TIMESTAMP";
    static inline const std::string DEBUG_OPENED = "DEBUG_OPENED";
    static inline const std::string MMP_EVENT = "MMP_EVENT_";
    static inline const bool DEFAULT_VIBRATION = true;
    static inline const bool DEFAULT_SOUNDEFFECT = true;
    static inline const bool DEFAULT_SOUNDMUSIC = true;

    const std::vector<int> _interstitialsWatchedMilestones{10, 15, 20};
    const std::vector<int> _rewardedsWatchedMilestones{2, 5, 7};
    const std::vector<int> _levelsReachedMilestones{3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 100, 150, 200, 250, 300, 400, 500};

    int GetPlayerLaunchCount() const;
    void SetPlayerLaunchCount(int value);
    void IncrementPlayerLaunchCount();
    int GetPlayerGameCount() const;
    void SetPlayerGameCount(int value);
    void IncrementPlayerGameCount();

    std::string GetAdvertisingId() const;
    void SetAdvertisingId(const std::string& id);

    bool GetVibration() const;
    void SetVibration(bool value);
    // The flag and a volume above zero.
    bool GetSoundEffect() const;
    void SetSoundEffect(bool value);
    void ToggleSoundEffect();
    float GetSoundEffectVolume() const;
    void SetSoundEffectVolume(float value);
    // The flag alone: the music volume is not consulted.
    bool GetSoundMusic() const;
    void SetSoundMusic(bool value);
    void ToggleSoundMusic();
    float GetSoundMusicVolume() const;
    void SetSoundMusicVolume(float value);

    std::string GetPlayerSample() const;
    void SetPlayerSample(const std::string& sample);
    bool HasPlayerSample() const;
    void DeletePlayerSample();

    std::map<std::string, double> GetFerrowRevenue() const;
    void SetFerrowRevenue(const std::map<std::string, double>& revenue);

    std::string GetLanguage() const;
    void SetLanguage(const std::string& code);
    bool HasLanguage() const;

    int GetInterstitialsNb() const;
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const;
    void IncrementRewardedsNb();
    // End-of-game milestones (won games only) and the event "qv_level_finished".
    void IncrementLevelPlayed(int level, bool win);

    bool IsMmpEventSent(const std::string& name) const;
    void SetMmpEventSent(const std::string& name, bool value);

    bool GetDebugWindowOpened() const;
    void SetDebugWindowOpened(bool value);

    // Unix time in whole seconds; 64 bits, so it does not wrap in 2038.
    int64_t GetTimestamp() const;
    // Seconds since the first launch (0 when it was never stored).
    int64_t GetDiffTimestamp() const;

    void CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString);

protected:
    void Awake() override;
};

}  // namespace gearvane
