// DataFolder: where the program keeps what it writes for the user (preferences,
// the device identifier, the log file).  The command line may name it
// (--data-dir DIR); otherwise it follows the XDG base directories:
// $XDG_DATA_HOME/douse, else ~/.local/share/douse.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {

namespace DataFolder {
// The folder for a run: cliDir when given, else $XDG_DATA_HOME/douse (an absolute
// XDG_DATA_HOME only, as the XDG rules say), else $HOME/.local/share/douse (the
// password database's home when HOME is unset).  Creates it when missing; a folder
// that cannot be created gets one error line and is returned all the same.
std::filesystem::path Resolve(const std::optional<std::filesystem::path>& cliDir = std::nullopt);

// The folder every module uses; the app sets it once at start-up, tests set a
// temporary one.  Get() resolves the default on first use when nothing was set.
void Set(const std::filesystem::path& dir);
const std::filesystem::path& Get();
// Forgets the folder set, so the next Get() resolves again (tests).
void Reset();
}  // namespace DataFolder

}  // namespace engine
