/*
 * Passes each log line to every registered sink, which prints it, appends it to a file or keeps it
 * in memory. Log holds its mutex while the sinks write, so lines sent through one Log from several
 * threads do not mix, and a slow sink delays the other threads. The console and file sinks take no
 * lock of their own and rely on that. The memory sink has its own, because its entries are read
 * directly, without going through Log.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

void ConsoleLogSink::write(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Warning ? "Warning: " : level == LogLevel::Error ? "Error: " : "";
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(stdout, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
}

// Appends to what the file already holds. If it cannot be opened, file_ is null and each write
// does nothing.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::write(LogLevel level, std::string_view line) {
    if (!file_) return;
    const char* prefix = level == LogLevel::Warning ? "Warning: " : level == LogLevel::Error ? "Error: " : "";
    std::fprintf(file_, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(file_);
}

void MemoryLogSink::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(line)});
}

std::vector<MemoryLogSink::Entry> MemoryLogSink::entries() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so callers can go through it while other threads keep
    // logging.
    return entries_;
}

std::vector<std::string> MemoryLogSink::lines(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == level) out.push_back(e.line);
    return out;
}

// The match is case-sensitive, and an empty text matches as soon as there is one entry.
bool MemoryLogSink::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.line.find(text) != std::string::npos; });
}

bool MemoryLogSink::contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.level == level && e.line.find(text) != std::string::npos;
    });
}

// Counts entries, not occurrences: a line holding the text twice adds 1.
std::size_t MemoryLogSink::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.line.find(text) != std::string::npos;
    }));
}

void MemoryLogSink::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    for (auto& sink : sinks_) sink->write(level, line);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(mutex_);
    // Compares by pointer and drops every registration of the sink, so one added twice is gone
    // after one call.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Log::clearSinks() {
    std::lock_guard lock(mutex_);
    sinks_.clear();
}

}  // namespace engine
