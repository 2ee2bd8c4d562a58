#include "portmonitor/TcpLink.h"

#include <cstring>
#include <utility>

namespace {

// A print server that vanished (a power cut, a pulled cable) is found within two minutes. An idle
// connection sends keep-alive probes, which a live card's system answers whatever its job does;
// data the card does not acknowledge is given up after kUnacknowledgedSeconds, which also ends the
// probes' wait (the system lets the time-out decide instead of the count).
constexpr int kKeepAliveIdleSeconds = 20;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 8;
constexpr int kUnacknowledgedSeconds = kKeepAliveIdleSeconds + kKeepAliveProbes * kKeepAliveIntervalSeconds;
// The system's time-out also counts a shut window, answered or not, so a card out of paper under a
// large job would be let go. While the card keeps its window shut the time-out is off, and the card
// is lost once this many of the system's probes of the window (at most two minutes apart) go
// unanswered in a row.
constexpr int kShutWindowProbesLost = 2;

}  // namespace

void TcpLink::WatchPeer(plat::SocketHandle socket) {
    for (const auto& [option, value] : {std::pair{plat::kTcpKeepIdle, kKeepAliveIdleSeconds},
                                        std::pair{plat::kTcpKeepInterval, kKeepAliveIntervalSeconds},
                                        std::pair{plat::kTcpKeepCount, kKeepAliveProbes},
                                        std::pair{plat::kTcpMaxRt, kUnacknowledgedSeconds}}) {
        SetTcpNumber(socket, option, value);
    }
    windowShut_ = false;
}

// Nothing in flight and no room to send: the card's window is shut. Data in flight that is not
// acknowledged is the time-out's to judge.
bool TcpLink::StalledPeerGone(plat::SocketHandle socket) {
    const bool windowShut = TcpNumber(socket, plat::kTcpSegmentsInFlight) == 0;
    if (windowShut != windowShut_) {
        SetTcpNumber(socket, plat::kTcpMaxRt, windowShut ? 0 : kUnacknowledgedSeconds);
        windowShut_ = windowShut;
    }
    return windowShut && TcpNumber(socket, plat::kTcpUnansweredProbes) >= kShutWindowProbesLost;
}

void TcpLink::PeerTakesAgain(plat::SocketHandle socket) {
    if (windowShut_) {
        SetTcpNumber(socket, plat::kTcpMaxRt, kUnacknowledgedSeconds);
        windowShut_ = false;
    }
}

int TcpLink::TcpNumber(plat::SocketHandle socket, int option) {
    int number = 0;
    int size = sizeof number;
    return getsockopt(socket, plat::kIpProtoTcp, option, reinterpret_cast<char*>(&number), &size) == 0
               ? number
               : -1;
}

void TcpLink::SetTcpNumber(plat::SocketHandle socket, int option, int value) {
    setsockopt(socket, plat::kIpProtoTcp, option, reinterpret_cast<const char*>(&value), sizeof value);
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
