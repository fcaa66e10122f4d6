// ABTestingManager: draws the player's A/B sample once per installation, stores it, and
// answers which sample the player is in.  A sample is stored as "<ABVersion>-<name>".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/BaseManager.h"

namespace gearvane {

class QVConfig;

class ABTestingManager : public BaseManager {
public:
    // The player's sample in stored form ("" when none); draws it on first use.
    std::string GetPlayerSample();
    // Answered once per name and cached.
    bool IsPlayerSample(const std::string& name);
    bool IsPlayerSampleContains(const std::string& name);
    // "control" then every configured sample, in stored form; empty with no samples.
    std::vector<std::string> GetABSamples() const;
    float GetABPercent() const;

    // nullopt deletes the stored sample.
    void SetSample(const std::optional<std::string>& sample);
    std::string GetSample() const;
    bool IsSample() const;
    // Draws and stores a sample unless one is stored already (the empty one included).
    void GenerateSample();
    std::string ConvertSample(const std::string& sample, bool allVersion = false) const;

protected:
    void Awake() override;
    void Start() override;

private:
    const QVConfig* config() const;
    std::map<std::string, bool> _results;
    std::optional<std::string> _sample;
};

}  // namespace gearvane
