/*
 * Helpers for tests that drive a private cupsd and the backend it runs. Shell commands go through
 * RunCommand, which merges stderr into the output and marks a nonzero exit by prefixing "failed:
 * "; AddQueue, Cancel and Release judge success by that prefix, and Print reads the job number out
 * of the output. RunBackend starts a backend directly, with an environment of the caller's
 * choosing, and collects what it writes through scratch files. Job state comes from the CUPS API,
 * while JobLog filters the daemon's error log under Folder() for one job's lines, which
 * WaitForBackend, BackendCrashed and LoggedChecksum then search.
 */
#include "portmonitor/tests/PrivateCupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/spooler/DeviceUri.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Lets RunBackend copy the test's own environment into the child's.
extern char** environ;

namespace portmon::test {

std::string RunCommand(const std::string& command) {
    std::string output;
    // Merging stderr lets callers see a tool's error text in the same string they check.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[256];
    // fgets reads at most 255 characters at a time; longer lines arrive in pieces and are appended
    // whole, so nothing is lost.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    // pclose yields the command's exit status; any nonzero status gets the "failed: " prefix that
    // callers test with rfind("failed", 0).
    return pclose(pipe) == 0 ? output : "failed: " + output;
}

namespace {

// A fresh empty file of the test's own; its path.
std::string ScratchFile() {
    char path[] = "/tmp/vorlane-backend-run.XXXXXX";
    // mkstemp creates the file under a unique name; it must exist because RunBackend opens it
    // without O_CREAT.
    const int fd = mkstemp(path);
    if (fd >= 0) {
        close(fd);
    }
    return path;
}

std::string Contents(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

bool IsControl(unsigned char c) {
    // Only ASCII controls and DEL count; bytes from 0x80 up pass, so UTF-8 text is not flagged.
    return c < 0x20 || c == 0x7F;
}

}  // namespace

// Each name in `variables` replaces the inherited entry of that name rather than adding a second
// one: passing PATH drops the test's own PATH line.
BackendRun RunBackend(const std::string& backend, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& variables) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // The name is the text before the first '='; an entry without '=' is compared whole.
        if (variables.count(entry.substr(0, entry.find('='))) == 0) {
            environment.push_back(entry);
        }
    }
    for (const auto& [name, value] : variables) {
        environment.push_back(name + "=" + value);
    }
    // argv[0] is the backend path; the strings are owned by the caller's vectors and outlive
    // posix_spawn.
    std::vector<char*> argv{const_cast<char*>(backend.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The pointers point into `environment`, which must outlive the posix_spawn call.
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const std::string out = ScratchFile();
    const std::string err = ScratchFile();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // stdin is /dev/null, so a backend that reads stdin sees end of file at once instead of the
    // test's input.
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_TRUNC, 0);
    BackendRun run;
    pid_t pid = 0;
    int status = 0;
    // run.code is set only when the spawn and the wait succeed and the child exited normally; a
    // child killed by a signal leaves it as BackendRun initializes it.
    if (posix_spawn(&pid, backend.c_str(), &files, nullptr, argv.data(), envp.data()) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = Contents(out);
    run.err = Contents(err);
    // Both scratch files are read first, then removed.
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

// Returns "" when every line passes, else the first reason with its line; empty output passes,
// having no lines. The checks run in order: final line end, known prefix, control characters, then
// an order to cupsd right after the prefix, e.g. "INFO: STATE: +x" with the prefix "INFO: ".
std::string UnsafeLines(const std::string& output, const std::vector<std::string>& prefixes) {
    if (!output.empty() && output.back() != '\n') {
        return "the last line has no end: " + output;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The first matching prefix in the caller's order is taken; when one prefix begins
        // another, the earlier one decides where the order check starts.
        const auto prefix = std::find_if(prefixes.begin(), prefixes.end(),
                                         [&](const std::string& known) { return line.rfind(known, 0) == 0; });
        if (prefix == prefixes.end()) {
            return "a line of no known kind: " + line;
        }
        for (char c : line) {
            if (IsControl(static_cast<unsigned char>(c))) {
                return "a control character in: " + line;
            }
        }
        for (const char* order : {"STATE:", "ATTR:", "PPD:"}) {
            // prefix->size() never exceeds the line's length, since the line starts with that
            // prefix, so this compare does not throw.
            if (line.compare(prefix->size(), std::strlen(order), order) == 0) {
                return "an order to cupsd: " + line;
            }
        }
    }
    return "";
}

bool PrivateCupsd::AddQueue(const std::string& queue, const std::string& port) {
    // A raw queue whose device URI PortDeviceUri builds from the port name; with abort-job, a
    // failing backend ends the job instead of stopping the queue.
    return RunCommand("lpadmin -p '" + queue + "' -E -v '" + plat::PortDeviceUri(port) +
                      "' -m raw -o printer-error-policy=abort-job")
               .rfind("failed", 0) != 0;
}

std::string PrivateCupsd::WriteFile(const std::vector<uint8_t>& bytes) {
    // The counter is raised before use, so the first file is job1; each call writes a new file.
    const std::string path = Folder() + "/jobs/job" + std::to_string(++files_);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

int PrivateCupsd::Print(const std::string& queue, const std::vector<uint8_t>& bytes,
                        const std::string& arguments) {
    // `arguments` goes in unquoted, so a caller can pass several options at once.
    const std::string output = RunCommand("lp -d '" + queue + "' " + arguments + " " + WriteFile(bytes));
    // "request id is QUEUE-N (1 file(s))"
    const std::string marker = "request id is " + queue + "-";
    const std::size_t at = output.find(marker);
    // atoi stops at the first non-digit: "request id is Q-12 (1 file(s))" gives 12; no marker
    // gives 0.
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + marker.size());
}

bool PrivateCupsd::Cancel(int job) {
    return RunCommand("cancel " + std::to_string(job)).rfind("failed", 0) != 0;
}

bool PrivateCupsd::Release(int job) {
    return RunCommand("lp -i " + std::to_string(job) + " -H resume").rfind("failed", 0) != 0;
}

std::string PrivateCupsd::SpoolFile(int job) const {
    char name[32];
    // The job number zero-padded to five digits: job 7 gives /spool/d00007-001.
    std::snprintf(name, sizeof name, "/spool/d%05d-001", job);
    return Folder() + name;
}

int PrivateCupsd::JobState(int job) {
    return CupsJobState(job);
}

int PrivateCupsd::WaitForEnd(int job, std::chrono::milliseconds timeout) {
    return WaitForCupsJobEnd(job, timeout);
}

int CupsJobState(int job) {
    cups_job_t* jobs = nullptr;
    // No destination name, all users and CUPS_WHICHJOBS_ALL, so finished jobs are listed too; a
    // job not found leaves the state at 0.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id == job) {
            state = jobs[i].state;
        }
    }
    cupsFreeJobs(count, jobs);
    return state;
}

int WaitForCupsJobEnd(int job, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int state = CupsJobState(job);
    // Canceled, aborted and completed are at or above IPP_JSTATE_CANCELED and end the wait; a job
    // not found (0) waits for the whole time-out. The last state read is returned.
    while (state < IPP_JSTATE_CANCELED && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state = CupsJobState(job);
    }
    return state;
}

std::vector<std::string> PrivateCupsd::JobLog(int job) const {
    std::ifstream log(Folder() + "/log/error_log");
    // The marker includes "] ", so job 5 does not match "[Job 51]".
    const std::string marker = "[Job " + std::to_string(job) + "] ";
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos) {
            // Keeps the line's first character, the log level letter, plus the text after the
            // marker: "D [time] [Job 5] Checksum=1f" becomes "D Checksum=1f".
            lines.push_back(line.substr(0, 1) + " " + line.substr(at + marker.size()));
        }
    }
    return lines;
}

bool PrivateCupsd::WaitForBackend(int job, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Rereads the whole log every 50 ms and checks it at least once, even with a zero time-out.
    while (true) {
        for (const std::string& line : JobLog(job)) {
            if (line.find("Backend returned status") != std::string::npos ||
                line.find("crashed on signal") != std::string::npos) {
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool PrivateCupsd::BackendCrashed(int job) const {
    for (const std::string& line : JobLog(job)) {
        // A signal, or a runtime or sanitizer report in the job's log lines, counts as a crash.
        for (const char* sign : {"crashed on signal", "runtime error:", "Sanitizer"}) {
            if (line.find(sign) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

std::string PrivateCupsd::StateReasons(const std::string& queue) const {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    const char* reasons =
        dest != nullptr ? cupsGetOption("printer-state-reasons", dest->num_options, dest->options) : nullptr;
    // "" when the queue is unknown or has no state reasons.
    std::string text = reasons != nullptr ? reasons : "";
    cupsFreeDests(1, dest);
    return text;
}

namespace {

// One text attribute of what an IPP request about `uri` (its operation attribute `target`) answers,
// "" when there is none.
std::string TextAttribute(ipp_op_t operation, const char* target, const std::string& uri, const char* name) {
    ipp_t* request = ippNewRequest(operation);
    // cupsDoRequest consumes the request, so only the response is deleted here.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, target, nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // Only a text-tagged attribute is read; one with another tag gives "".
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_TEXT);
    const char* value = attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
    std::string text = value != nullptr ? value : "";
    ippDelete(response);
    return text;
}

}  // namespace

std::string PrivateCupsd::JobMessage(int job) const {
    return TextAttribute(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", "ipp://localhost/jobs/" + std::to_string(job),
                         "job-printer-state-message");
}

std::string PrivateCupsd::QueueMessage(const std::string& queue) const {
    return TextAttribute(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", "ipp://localhost/printers/" + queue,
                         "printer-state-message");
}

int64_t PrivateCupsd::LoggedChecksum(int job) const {
    int64_t checksum = -1;
    for (const std::string& line : JobLog(job)) {
        // "D Checksum=" is 11 characters; the rest is read as hexadecimal, so "D Checksum=1f"
        // gives 31. The last such line wins, and -1 means none was logged.
        if (line.rfind("D Checksum=", 0) == 0) {
            checksum = std::strtoll(line.c_str() + 11, nullptr, 16);
        }
    }
    return checksum;
}

}  // namespace portmon::test
