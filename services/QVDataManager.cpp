/*
 * Gives typed access to persisted values, with each getter supplying the default for a key not yet
 * stored. It holds no cached copy, so a getter reads through ADataManager on each call. The ad
 * counters and won levels also pass through CheckMmpEvent, which compares them with the milestone
 * lists and persists a flag for each event name. Awake registers the component with the services
 * manager and stamps the first launch.
 */
#include "services/QVDataManager.h"

#include "platform/engine/Saturating.h"

#include <chrono>

#include "platform/sdk/Analytics.h"
#include "services/ADataManager.h"
#include "services/MmpManager.h"
#include "services/QVManager.h"

namespace gearvane {

using D = ADataManager;

void QVDataManager::Awake() {
    if (QVManager* m = qvManager()) m->dataManager = this;
    // Written only when absent, so later launches keep the first launch's time.
    if (!D::HasKey(TIMESTAMP)) D::SetInt64(TIMESTAMP, GetTimestamp());
}

int QVDataManager::GetPlayerLaunchCount() const { return D::GetInt(PLAYER_LAUNCH_COUNT, 0); }
void QVDataManager::SetPlayerLaunchCount(int value) { D::SetInt(PLAYER_LAUNCH_COUNT, value); }
// Saturating addition holds the count at the largest int instead of overflowing.
void QVDataManager::IncrementPlayerLaunchCount() { SetPlayerLaunchCount(engine::SaturatingAdd(GetPlayerLaunchCount(), 1)); }
int QVDataManager::GetPlayerGameCount() const { return D::GetInt(PLAYER_GAME_COUNT, 0); }
void QVDataManager::SetPlayerGameCount(int value) { D::SetInt(PLAYER_GAME_COUNT, value); }
void QVDataManager::IncrementPlayerGameCount() { SetPlayerGameCount(engine::SaturatingAdd(GetPlayerGameCount(), 1)); }

std::string QVDataManager::GetAdvertisingId() const { return D::GetString(ADVERTISING_ID, ""); }
void QVDataManager::SetAdvertisingId(const std::string& id) { D::SetString(ADVERTISING_ID, id); }

bool QVDataManager::GetVibration() const { return D::GetBool(VIBRATION, DEFAULT_VIBRATION); }
void QVDataManager::SetVibration(bool value) { D::SetBool(VIBRATION, value); }

// A stored volume of 0 reads as off even when the flag is true; the flag itself is not changed.
bool QVDataManager::GetSoundEffect() const {
    return D::GetBool(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) && GetSoundEffectVolume() != 0.0f;
}
void QVDataManager::SetSoundEffect(bool value) { D::SetBool(SOUNDEFFECT, value); }
void QVDataManager::ToggleSoundEffect() { SetSoundEffect(!GetSoundEffect()); }
float QVDataManager::GetSoundEffectVolume() const { return D::GetFloat(SOUNDEFFECT_VOLUME, 1.0f); }
void QVDataManager::SetSoundEffectVolume(float value) { D::SetFloat(SOUNDEFFECT_VOLUME, value); }

bool QVDataManager::GetSoundMusic() const { return D::GetBool(SOUNDMUSIC, DEFAULT_SOUNDMUSIC); }
void QVDataManager::SetSoundMusic(bool value) { D::SetBool(SOUNDMUSIC, value); }
void QVDataManager::ToggleSoundMusic() { SetSoundMusic(!GetSoundMusic()); }
float QVDataManager::GetSoundMusicVolume() const { return D::GetFloat(SOUNDMUSIC_VOLUME, 1.0f); }
void QVDataManager::SetSoundMusicVolume(float value) { D::SetFloat(SOUNDMUSIC_VOLUME, value); }

std::string QVDataManager::GetPlayerSample() const { return D::GetString(AB_PLAYER_SAMPLE, ""); }
void QVDataManager::SetPlayerSample(const std::string& sample) { D::SetString(AB_PLAYER_SAMPLE, sample); }
// Tells a stored empty sample from none at all, which GetPlayerSample cannot, as it returns "" for
// both.
bool QVDataManager::HasPlayerSample() const { return D::HasKey(AB_PLAYER_SAMPLE); }
void QVDataManager::DeletePlayerSample() { D::DeleteKey(AB_PLAYER_SAMPLE); }

// The "{}" default makes a missing entry read as an empty map.
std::map<std::string, double> QVDataManager::GetFerrowRevenue() const {
    return D::GetObject<std::map<std::string, double>>(FERROW_REVENUE, "{}");
}
void QVDataManager::SetFerrowRevenue(const std::map<std::string, double>& revenue) { D::SetObject(FERROW_REVENUE, revenue); }

std::string QVDataManager::GetLanguage() const { return D::GetString(LANGUAGE, "EN"); }
void QVDataManager::SetLanguage(const std::string& code) { D::SetString(LANGUAGE, code); }
// GetLanguage answers "EN" both when that was stored and when nothing was; this separates the two
// cases.
bool QVDataManager::HasLanguage() const { return D::HasKey(LANGUAGE); }

int QVDataManager::GetInterstitialsNb() const { return D::GetInt(INTERSTITIALS_NB, 0); }
// The new count is stored before the milestone check. Going from 9 to 10 stores 10, then sends
// "10_interstitials_watched".
void QVDataManager::IncrementInterstitialsNb() {
    int n = engine::SaturatingAdd(GetInterstitialsNb(), 1);
    D::SetInt(INTERSTITIALS_NB, n);
    CheckMmpEvent(n, _interstitialsWatchedMilestones, "_interstitials_watched");
}

int QVDataManager::GetRewardedsNb() const { return D::GetInt(REWARDEDS_NB, 0); }
void QVDataManager::IncrementRewardedsNb() {
    int n = engine::SaturatingAdd(GetRewardedsNb(), 1);
    D::SetInt(REWARDEDS_NB, n);
    CheckMmpEvent(n, _rewardedsWatchedMilestones, "_rewardeds_watched");
}

// The level number itself is compared with the milestones, not a count of games played. A lost
// game skips that check but still logs the analytics event.
void QVDataManager::IncrementLevelPlayed(int level, bool win) {
    if (win) CheckMmpEvent(level, _levelsReachedMilestones, "_level_reached");
    sdk::Analytics::LogEvent("qv_level_finished");
}

// One stored flag per event name, under the MMP_EVENT prefix, so the record survives a restart.
bool QVDataManager::IsMmpEventSent(const std::string& name) const { return D::GetBool(MMP_EVENT + name, false); }
void QVDataManager::SetMmpEventSent(const std::string& name, bool value) { D::SetBool(MMP_EVENT + name, value); }

bool QVDataManager::GetDebugWindowOpened() const { return D::GetBool(DEBUG_OPENED, false); }
void QVDataManager::SetDebugWindowOpened(bool value) { D::SetBool(DEBUG_OPENED, value); }

int64_t QVDataManager::GetTimestamp() const {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Integer division drops the fraction: 1999 ms gives 1.
    return static_cast<int64_t>(ms / 1000);
}

// Both times come from the system clock, so moving it back can make the difference negative.
int64_t QVDataManager::GetDiffTimestamp() const { return GetTimestamp() - D::GetInt64(TIMESTAMP, 0); }

// Fires on an exact match only: a value going from 9 straight to 11 sends nothing for milestone
// 10. Winning level 10 sends "10_level_reached" to attribution and "qv_10_level_reached" to
// analytics; winning it again sends neither, because the flag is set.
void QVDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) {
    for (int milestone : milestones) {
        std::string eventName = std::to_string(value) + endString;
        if (value == milestone && !IsMmpEventSent(eventName)) {
            QVManager* m = qvManager();
            if (MmpManager* mmp = m ? m->mmpManager.get() : nullptr) mmp->SendEvent(eventName);
            SetMmpEventSent(eventName, true);
            sdk::Analytics::LogEvent("qv_" + eventName);
            return;
        }
    }
}

}  // namespace gearvane
