#include "platform/lan/LanDrops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/lan/LanSettings.h"

namespace plat {

namespace {

constexpr std::size_t kCountRoom = 24;

std::string CountPath() {
    const std::string folder = LanFolder();
    return folder.empty() ? std::string() : folder + "/.dropped";
}

// The count in the file, locked by the caller; 0 for an empty or unreadable file.
std::uint64_t ReadCount(int fd) {
    char text[kCountRoom] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    return got > 0 ? std::strtoull(text, nullptr, 10) : 0;
}

}  // namespace

// Stations of several processes count into one file: each count is made under the file's lock.
void CountLanDrop() {
    const std::string path = CountPath();
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    if (flock(fd, LOCK_EX) == 0) {
        const std::string text = std::to_string(ReadCount(fd) + 1) + '\n';
        if (ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
        }
    }
    close(fd);
}

std::uint64_t LanDropCount() {
    const std::string path = CountPath();
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const std::uint64_t count = flock(fd, LOCK_SH) == 0 ? ReadCount(fd) : 0;
    close(fd);
    return count;
}

}  // namespace plat
