#include "portmonitor/TcpLink.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// When a TCP card counts as lost. A card is live for as long as its system answers, whatever its
// job does: it may keep its window shut (out of paper) and take data slowly for any time. So the
// system's own time-out (TCP_USER_TIMEOUT), which counts a shut window answered or not, is never
// set; the link reads the system's facts in each of its waits instead:
// - nothing queued (the card acknowledged the whole job): the system's keep-alive judges, a fifth of
//   the lost time silent, then kKeepAliveProbes probes over the rest, unanswered, end the connection;
// - data in flight (the window was open): lost when the card acknowledged nothing for the lost time;
// - the window shut, nothing in flight: lost when kShutWindowProbesLost of the system's probes of the
//   window go unanswered in a row (they come at most two minutes apart).
constexpr int kKeepAliveProbes = 8;
constexpr int kShutWindowProbesLost = 2;

}  // namespace

void TcpLink::WatchPeer(plat::SocketHandle socket) {
    const int lostSeconds = static_cast<int>(std::max<std::uint32_t>(1, Timing().lostAfterMs / 1000));
    for (const auto& [option, value] : {std::pair{plat::kTcpKeepIdle, std::max(1, lostSeconds / 5)},
                                        std::pair{plat::kTcpKeepInterval, std::max(1, lostSeconds / 10)},
                                        std::pair{plat::kTcpKeepCount, kKeepAliveProbes}}) {
        SetTcpNumber(socket, option, value);
    }
}

bool TcpLink::PeerGone(plat::SocketHandle socket) {
    std::uint32_t queued = 0;
    if (ioctlsocket(socket, plat::kSiocOutq, &queued) != 0 || queued == 0) {
        return false;
    }
    if (TcpNumber(socket, plat::kTcpSegmentsInFlight) > 0) {
        return TcpNumber(socket, plat::kTcpSincePeerAnswered) >= static_cast<int>(Timing().lostAfterMs);
    }
    return TcpNumber(socket, plat::kTcpUnansweredProbes) >= kShutWindowProbesLost;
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
