#pragma once
// The engine's log: plain text lines at three levels, handed to every sink.
// The console, a log file and the tests each attach a sink of their own.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error };

const char* logLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// Writes each line to standard output ("Warning: " / "Error: " before the
// lines of those levels).
class ConsoleLogSink : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

// Appends each line to a file, flushed line by line.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void write(LogLevel level, std::string_view line) override;
    bool ok() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// Keeps every line in memory; what tests read back.
class MemoryLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string line;
    };
    void write(LogLevel level, std::string_view line) override;
    std::vector<Entry> entries() const;
    std::vector<std::string> lines(LogLevel level) const;
    // True when some line of the given level contains `text`.
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Safe to call from any thread; sinks are called under one lock, in order.
class Log {
public:
    void log(std::string_view line) { write(LogLevel::Log, line); }
    void warning(std::string_view line) { write(LogLevel::Warning, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }
    void write(LogLevel level, std::string_view line);

    void addSink(std::shared_ptr<LogSink> sink);
    void removeSink(const std::shared_ptr<LogSink>& sink);
    void clearSinks();

private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

}  // namespace engine
