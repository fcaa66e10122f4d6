/*
 * Sends log lines to standard error, to a rotating file and to registered sinks, all from one
 * shared LogState. Debug, Info, Warning and Error go through Write, which formats the line,
 * applies the console and file levels separately, rotates a full file, then passes the line to the
 * sinks whatever its level. OpenFile must have succeeded before anything reaches a file.
 * LogCapture is a sink tied to an object's lifetime.
 */
#include "platform/engine/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
namespace {

// The log file rotates: past kMaxFileBytes it becomes "<name>.1" (the older ones
// move up to "<name>.<kKeptFiles>", the oldest is dropped) and a new file starts.
constexpr long kMaxFileBytes = 1 << 20;
constexpr int kKeptFiles = 3;

struct LogState {
    std::FILE* file = nullptr;
    std::string path;
    long size = 0;
    LogLevel consoleLevel = LogLevel::Info;
    LogLevel fileLevel = LogLevel::Info;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
};

// Built on first use, so logging works even from the constructor of another static object.
LogState& State() {
    static LogState s;
    return s;
}

void Rotate(const std::string& path) {
    // The oldest goes first and the rest move from the highest number down, .2 to .3 and then .1
    // to .2, so no rename lands on a file still to be moved. A missing file only makes its own
    // step fail.
    std::remove((path + "." + std::to_string(kKeptFiles)).c_str());
    for (int i = kKeptFiles - 1; i >= 1; --i)
        std::rename((path + "." + std::to_string(i)).c_str(), (path + "." + std::to_string(i + 1)).c_str());
    std::rename(path.c_str(), (path + ".1").c_str());
}

// Opens path for appending, rotating first when it is already full.
void OpenLogFile(LogState& s, const std::string& path) {
    s.path = path;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) return;
    std::fseek(s.file, 0, SEEK_END);
    s.size = std::ftell(s.file);
    if (s.size >= kMaxFileBytes) {
        std::fclose(s.file);
        Rotate(path);
        s.file = std::fopen(path.c_str(), "a");
        s.size = 0;
    }
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    LogState& s = State();
    LogLine line{level, std::string(message), context ? context->name() : std::string()};
    std::string text = std::string(LevelName(level)) + ": " + line.message;
    if (!line.context.empty()) text += " (" + line.context + ")";
    if (level >= s.consoleLevel) std::fprintf(stderr, "%s\n", text.c_str());
    if (s.file && level >= s.fileLevel) {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        int n = std::fprintf(s.file, "%s %s\n", stamp, text.c_str());
        std::fflush(s.file);
        if (n > 0) s.size += n;
        // The line that crosses the limit still goes whole into the old file; OpenLogFile then
        // measures the file again and rotates it.
        if (s.size >= kMaxFileBytes) {
            std::fclose(s.file);
            s.file = nullptr;
            OpenLogFile(s, s.path);
        }
    }
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::Debug(std::string_view m, const Object* c) { Write(LogLevel::Debug, m, c); }
void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }

void Log::OpenFile(const std::string& path) {
    CloseFile();
    OpenLogFile(State(), path);
    // With no file open, this error reaches standard error and the sinks only.
    if (!State().file) Error("[engine] cannot open log file " + path);
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetFileLevel(LogLevel level) { State().fileLevel = level; }

int Log::AddSink(Sink sink) {
    int id = State().nextSink++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& v = State().sinks;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) { v.erase(it); return; }
}

LogCapture::LogCapture() {
    // The sink holds this, so the object must stay at its address and the destructor must remove
    // the sink.
    sink_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // Each matching line adds 1, however often the text occurs in it.
    for (auto& l : lines_) n += l.message.find(text) != std::string::npos;
    return n;
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level && l.message.find(text) != std::string::npos;
    return n;
}

}  // namespace engine
