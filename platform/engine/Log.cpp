#include "platform/engine/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
};

LogState& State() {
    static LogState s;
    return s;
}

const char* LevelName(LogLevel l) {
    switch (l) {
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
    if (s.file) {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        std::fprintf(s.file, "%s %s\n", stamp, text.c_str());
        std::fflush(s.file);
    }
    // Copy: a sink may add or remove sinks.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }

void Log::OpenFile(const std::string& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "a");
    if (!State().file) Error("[engine] cannot open log file " + path);
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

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
    sink_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_) n += l.message.find(text) != std::string::npos;
    return n;
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level && l.message.find(text) != std::string::npos;
    return n;
}

}  // namespace engine
