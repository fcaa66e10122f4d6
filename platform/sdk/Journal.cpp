/*
 * Keeps journal entries in memory and, once a folder is set, appends them to disk as JSON lines.
 * One folder serves all journals, while entries and the warning flag belong to a single journal.
 */
#include "platform/sdk/Journal.h"

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace sdk {
namespace {
std::filesystem::path& FolderRef() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

Journal::Journal(std::string fileName) : fileName_(std::move(fileName)) {}

void Journal::SetFolder(const std::filesystem::path& folder) { FolderRef() = folder; }
const std::filesystem::path& Journal::Folder() { return FolderRef(); }

void Journal::Append(nlohmann::json entry) {
    if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) {
        entry["frame"] = rt->frameCount();
        entry["time"] = rt->time();
    }
    // Stored before any file work, so an unset folder or a failed open does not lose the entry for
    // Calls.
    entries_.push_back(entry);
    const auto& folder = FolderRef();
    if (folder.empty()) return;
    // Reopened for each entry, so a changed folder applies from the next call.
    std::ofstream out(folder / fileName_, std::ios::app);
    if (!out) {
        // One line per journal, not one per event.
        if (!warned_) engine::Log::Warning("[sdk] cannot append to " + (folder / fileName_).string());
        warned_ = true;
        return;
    }
    out << entry.dump() << '\n';
}

std::vector<nlohmann::json> Journal::Calls(const std::string& call) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : entries_)
        if (e.value("call", "") == call) out.push_back(e);
    return out;
}

}  // namespace sdk
