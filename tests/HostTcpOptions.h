#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

namespace testsupport {

// How the system watches the peer of this process's IPv4 socket whose local port is `localPort`: its
// keep-alive settings and its time-out for unacknowledged data, as the system holds them.
struct HostTcpOptions {
    int keepAlive = 0;
    int keepIdleSeconds = 0;
    int keepIntervalSeconds = 0;
    int keepCount = 0;
    int userTimeoutMs = 0;
};

inline std::optional<HostTcpOptions> ReadHostTcpOptions(std::uint16_t localPort) {
    for (int fd = 0; fd < 4096; ++fd) {
        struct stat info {};
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode) ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != localPort) {
            continue;
        }
        HostTcpOptions options;
        auto read = [fd](int level, int option, int& value) {
            socklen_t size = sizeof value;
            return getsockopt(fd, level, option, &value, &size) == 0;
        };
        if (read(SOL_SOCKET, SO_KEEPALIVE, options.keepAlive) &&
            read(IPPROTO_TCP, TCP_KEEPIDLE, options.keepIdleSeconds) &&
            read(IPPROTO_TCP, TCP_KEEPINTVL, options.keepIntervalSeconds) &&
            read(IPPROTO_TCP, TCP_KEEPCNT, options.keepCount) &&
            read(IPPROTO_TCP, TCP_USER_TIMEOUT, options.userTimeoutMs)) {
            return options;
        }
    }
    return std::nullopt;
}

}  // namespace testsupport
