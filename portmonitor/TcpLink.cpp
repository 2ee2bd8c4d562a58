#include "portmonitor/TcpLink.h"

#include <cstring>
#include <utility>

namespace {

// A print server that vanished (a power cut, a pulled cable) is found within two minutes. An idle
// connection sends keep-alive probes, which a live card's system answers whatever its job does;
// data the card does not acknowledge is given up after kUnacknowledgedSeconds, which also ends the
// probes' wait (the system lets the time-out decide instead of the count). The time-out counts a
// zero window too: a card that takes no data at all for that long, out of paper under a large job,
// is let go as lost; a shorter time-out would cut short a pause of a minute and a half.
constexpr int kKeepAliveIdleSeconds = 20;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 8;
constexpr int kUnacknowledgedSeconds = kKeepAliveIdleSeconds + kKeepAliveProbes * kKeepAliveIntervalSeconds;

}  // namespace

void TcpLink::WatchPeer(plat::SocketHandle socket) {
    for (const auto [option, value] : {std::pair{plat::kTcpKeepIdle, kKeepAliveIdleSeconds},
                                       std::pair{plat::kTcpKeepInterval, kKeepAliveIntervalSeconds},
                                       std::pair{plat::kTcpKeepCount, kKeepAliveProbes},
                                       std::pair{plat::kTcpMaxRt, kUnacknowledgedSeconds}}) {
        setsockopt(socket, plat::kIpProtoTcp, option, reinterpret_cast<const char*>(&value), sizeof value);
    }
}

bool TcpLink::Resolve(const char* address, std::uint16_t port, plat::SocketAddress& peer, int& length) {
    plat::SocketAddressIn in{};
    in.family = plat::kAfInet;
    in.port = htons(port);
    in.address.address = inet_addr(address);
    if (in.address.address == plat::kInaddrNone) {
        const plat::HostEntry* host = gethostbyname(address);
        if (host == nullptr || host->addresses == nullptr || host->addresses[0] == nullptr ||
            host->length != 4) {
            return false;
        }
        std::memcpy(&in.address.address, host->addresses[0], 4);
    }
    static_assert(sizeof in == sizeof peer);
    std::memcpy(&peer, &in, sizeof in);
    length = sizeof in;
    return true;
}
