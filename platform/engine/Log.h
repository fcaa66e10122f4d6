// Log: debug, info, warning and error lines to standard error and to a log file in the
// data folder.  Debug lines (the game's running commentary) are left out of both unless
// asked for.  Lines may name a context object.  Tests can capture lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string message;
    std::string context;  // name of the context object, or empty
};

namespace Log {
void Debug(std::string_view message, const Object* context = nullptr);
void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

// Opens (appends to) the log file; lines before this go to standard error only.
void OpenFile(const std::string& path);
void CloseFile();
// Lines below this level are not printed to standard error (they still reach sinks);
// Info by default.
void SetConsoleLevel(LogLevel level);
// Lines below this level are not written to the log file; Info by default.
void SetFileLevel(LogLevel level);

using Sink = std::function<void(const LogLine&)>;
int AddSink(Sink sink);
void RemoveSink(int id);
}  // namespace Log

// Collects every line logged while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    // Number of lines containing the text (at any level, or at the given one).
    int Count(std::string_view text) const;
    int Count(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

}  // namespace engine
