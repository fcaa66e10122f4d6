// Prefs: the key-value preferences of the application.  One typed value per key
// (32- or 64-bit integer, float or string); reading a key stored with another type gives
// the caller's default.  Values live in one SQLite file in the data folder and
// every write is committed before the call returns, so a killed process loses
// nothing it was told was stored.  Reads come from an in-memory copy and never
// touch the disk.
//
// Until Open() is called, and after Close(), the store works in memory only: unit
// tests of other modules use it without any file.  Open() replaces what was in
// memory with the file's contents.
//
// A file that cannot be read as a preferences store is never reset in place: it is
// renamed to "<name>.corrupt-<UTC timestamp>", one error line names both paths,
// and a fresh store starts at the original path.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // File name of the store inside the data folder.
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens (creating when missing) the store at file and loads it.  Returns true when
    // the store is backed by the file, false when it fell back to memory only (the
    // folder cannot be written, the file is locked by another process, ...), which
    // is reported by one error line.
    static bool Open(const std::filesystem::path& file);
    // Opens DataFolder::Get() / kFileName.
    static bool OpenInDataFolder();
    // Closes the file and empties the store; it works in memory afterwards.
    static void Close();
    static bool IsOpen();
    // The file of the open store; empty in memory mode.
    static const std::filesystem::path& Path();

    static void SetInt(std::string_view key, int32_t value);
    static void SetInt64(std::string_view key, int64_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    // Reads 32-bit entries too; GetInt of a 64-bit entry beyond 32 bits is the default.
    static int64_t GetInt64(std::string_view key, int64_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static bool HasKey(std::string_view key);
    // The type an entry is stored with (None when absent); reads no value.
    enum class Type { None, Int, Float, String, Int64 };
    static Type TypeOf(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Removes every entry of the application.
    static void DeleteAll();
    // Every write is already committed; this also folds the write-ahead log into
    // the main file and syncs it, so the entries survive a power cut too.  Called on
    // pause and quit.
    static void Save();
};

}  // namespace engine
