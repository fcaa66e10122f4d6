// Journal: what an SDK stand-in received, one JSON object per call.  Kept in memory
// (tests read it) and appended as JSON lines to a file in the data folder, so that a
// developer can see every event the game sends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

class Journal {
public:
    // fileName: the file under the journal folder, e.g. "sdk_analytics.jsonl".
    explicit Journal(std::string fileName);

    // Records one call; "sdk", "frame" and "time" are added when a runtime is live.
    void Append(nlohmann::json entry);
    const std::vector<nlohmann::json>& entries() const { return entries_; }
    // Entries whose "call" is the given one, in order.
    std::vector<nlohmann::json> Calls(const std::string& call) const;
    void Clear() { entries_.clear(); }
    const std::string& fileName() const { return fileName_; }

    // Folder of every journal file (the data folder); empty keeps journals in memory only.
    static void SetFolder(const std::filesystem::path& folder);
    static const std::filesystem::path& Folder();

private:
    std::string fileName_;
    std::vector<nlohmann::json> entries_;
    bool warned_ = false;
};

}  // namespace sdk
