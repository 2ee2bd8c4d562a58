/*
 * Sends trace text, error messages and job states to up to three places: a host reporter callback,
 * the log file and a message box. The reporter is an atomic pointer read without the lock, so it
 * may be set from any thread, while every file write happens under the one mutex in LogState.
 * StartLog must run before anything reaches the file, and EndLog closes it. The enabled flag only
 * picks where ReportError goes; LogWrite and ReportState write whenever a descriptor is open.
 */
#include "portmonitor/MonitorLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/services/MessageBox.h"
#include "portmonitor/MonitorSettings.h"
#include "portmonitor/MonitorStrings.h"

namespace {

// Shared by every thread of the library; lock guards both fields and each write, so lines from
// different threads do not interleave.
struct LogState {
    std::mutex lock;
    bool enabled = false;  // "ErrorLog" is 1
    int fd = -1;           // -1: no file (never 0, which is a real descriptor)
};

LogState& Log() {
    static LogState state;
    return state;
}

std::atomic<HostReporter> hostReporter{nullptr};

// Loops because write may take only part of the text; a zero or failed write drops the rest
// without any report.
void WriteAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// "MM/DD/YY HH:MM:SS " in local time.
std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S ", &local);
    return stamp;
}

}  // namespace

void StartLog() {
    const MonitorSettings settings = ReadMonitorSettings();
    LogState& log = Log();
    std::lock_guard guard(log.lock);
    log.enabled = settings.errorLog == 1;
    // A second StartLog keeps the descriptor already open and only recomputes enabled.
    if (log.enabled && log.fd < 0) {
        // Neither O_TRUNC nor O_APPEND is given, so each start writes from offset 0.
        log.fd = open(settings.errorLogFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    }
}

void EndLog() {
    LogState& log = Log();
    std::lock_guard guard(log.lock);
    if (log.fd >= 0) {
        close(log.fd);
    }
    log.fd = -1;
    log.enabled = false;
}

void LogWrite(const char* text) {
    if (text == nullptr) {
        return;
    }
    if (HostReporter reporter = hostReporter.load()) {
        reporter(0, text);
    }
    LogState& log = Log();
    std::lock_guard guard(log.lock);
    if (log.fd >= 0) {
        WriteAll(log.fd, text, std::strlen(text));
    }
}

void LogPrintf(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // Text longer than 511 characters is cut, keeping the terminating zero.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    LogWrite(text);
}

void ReportError(int stringId) {
    const char* message = LoadMonitorString(stringId);
    if (message == nullptr) {
        return;
    }
    // The reporter gets the bare message; only the file and the box get the stamp, and no line end
    // is added.
    const std::string entry = Stamp() + message;
    if (HostReporter reporter = hostReporter.load()) {
        reporter(1, message);
    }
    LogState& log = Log();
    std::unique_lock guard(log.lock);
    if (log.enabled) {
        if (log.fd >= 0) {
            WriteAll(log.fd, entry.data(), entry.size());
        }
    } else if (hostReporter.load() == nullptr) {
        // Unlocked before the box, which waits for a person, so that other threads can still log
        // meanwhile.
        guard.unlock();
        plat::MessageBox(entry, "Error");
    }
}

void ReportState(int stringId) {
    const char* state = LoadMonitorString(stringId);
    if (state == nullptr) {
        return;
    }
    if (HostReporter reporter = hostReporter.load()) {
        reporter(2, state);
    }
    LogState& log = Log();
    std::lock_guard guard(log.lock);
    if (log.fd >= 0) {
        const std::string line = std::string(state) + "\n";
        WriteAll(log.fd, line.data(), line.size());
    }
}

void SetHostReporter(HostReporter reporter) {
    hostReporter.store(reporter);
}
