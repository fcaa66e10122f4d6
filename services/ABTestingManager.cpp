/*
 * Assigns the player to one test group and answers which group that is. The first GetPlayerSample
 * call draws a group if none is stored, reads it back from the data manager and caches it; the
 * comparison methods build on that call. Group names carry the test version as a prefix, so a
 * group stored under another version does not match the current names.
 */
#include "services/ABTestingManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "services/QVDataManager.h"
#include "services/QVManager.h"

namespace gearvane {
namespace {
std::string Trim(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Null until the manager and its data manager exist, so callers check it before use.
QVDataManager* Store() {
    QVManager* m = BaseManager::qvManager();
    return m ? m->dataManager.get() : nullptr;
}
}  // namespace

void ABTestingManager::Awake() {
    if (QVManager* m = qvManager()) m->abTestingManager = this;
}

void ABTestingManager::Start() {
    const QVConfig* c = config();
    if (c && c->ABDebugLog) engine::Log::Debug("[AB Testing] : " + GetPlayerSample());
}

const QVConfig* ABTestingManager::config() const {
    QVManager* m = qvManager();
    return m ? m->qvConfig.get() : nullptr;
}

std::string ABTestingManager::ConvertSample(const std::string& sample, bool allVersion) const {
    // Without the prefix the name is the same in all versions. Otherwise version 2 turns " sample
    // A " into "2-sample A".
    if (allVersion) return Trim(sample);
    const QVConfig* c = config();
    return std::to_string(c ? c->ABVersion : 1u) + "-" + Trim(sample);
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
    std::vector<std::string> out;
    const QVConfig* c = config();
    if (!c || c->ABSamples.empty()) return out;
    // Control is added in code, so the configured list holds only the other groups; an empty list
    // means no test and no control either.
    out.push_back(ConvertSample("control"));
    for (const auto& s : c->ABSamples) out.push_back(ConvertSample(s));
    return out;
}

float ABTestingManager::GetABPercent() const { return 1.0f / static_cast<float>(GetABSamples().size()); }

void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
    QVDataManager* d = Store();
    if (!d) return;
    if (sample)
        d->SetPlayerSample(*sample);
    else
        d->DeletePlayerSample();
}

std::string ABTestingManager::GetSample() const {
    QVDataManager* d = Store();
    return d ? d->GetPlayerSample() : "";
}

bool ABTestingManager::IsSample() const {
    QVDataManager* d = Store();
    return d && d->HasPlayerSample();
}

void ABTestingManager::GenerateSample() {
    // A stored group is kept, so a player does not change groups between sessions.
    if (IsSample()) return;
    std::vector<std::string> samples = GetABSamples();
    float r = engine::Random::Range(0.0f, 1.0f);
    std::string chosen;
    const float share = samples.empty() ? 0.0f : 1.0f / static_cast<float>(samples.size());
    // Cuts 0 to 1 into equal shares: with three groups a draw of 0.5 fails 0.333, passes 0.667 and
    // picks the second.
    for (size_t i = 0; i < samples.size(); ++i)
        if (r < static_cast<float>(i + 1) * share) {
            chosen = samples[i];
            break;
        }
    SetSample(chosen);
}

std::string ABTestingManager::GetPlayerSample() {
    if (_sample) return *_sample;
    GenerateSample();
    _sample = GetSample();
    const QVConfig* c = config();
    // The forced group replaces only the cached value in test builds; the stored one stays as
    // drawn.
    if (QVManager::IsTestBuild() && c && !c->ABForcedSample.empty()) _sample = ConvertSample(c->ABForcedSample);
    return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& name) {
    // Answers are kept per name as the caller wrote it, which saves building the prefixed string
    // on repeated checks.
    auto it = _results.find(name);
    if (it != _results.end()) return it->second;
    bool result = GetPlayerSample() == ConvertSample(name);
    _results[name] = result;
    return result;
}

bool ABTestingManager::IsPlayerSampleContains(const std::string& name) {
    const QVConfig* c = config();
    std::string prefix = std::to_string(c ? c->ABVersion : 1u) + "-";
    std::string sample = GetPlayerSample();
    // The rfind call at position 0 is a starts-with test, so only groups of the current version
    // can match by part of their name.
    return sample.rfind(prefix, 0) == 0 && sample.find(name) != std::string::npos;
}

}  // namespace gearvane
