/*
 * Gives a station one IPX socket on the simulated segment. Open binds a LAN port for the station
 * and socket and creates a datagram socket pair: the engine watches the port, and OnReadable
 * forwards each accepted IPX frame into the engine's end with a 13-byte header. The program reads
 * that frame from its own end with Receive. SendTo encodes a frame and sends it straight onto the
 * segment without going through the pair. When the engine's end is full, a datagram is counted as
 * dropped, both in dropped_ and in the segment-wide count.
 */
#include "platform/lan/IpxEndpoint.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/lan/LanDrops.h"
#include "platform/lan/LanSettings.h"

namespace plat {

namespace {

// Each datagram crosses from the engine to the program as its source address, packet type and data.
constexpr std::size_t kHandOverHeader = 13;
// 1 MiB is asked for on both ends of the pair; SizeHandOver reports what the host actually grants.
constexpr int kHandOverBuffer = 1 << 20;

}  // namespace

std::unique_ptr<IpxEndpoint> IpxEndpoint::Open(const HardwareAddress& station, std::uint16_t socket,
                                               int& error) {
    // Socket 0 asks BindFree for any free number in the dynamic range; otherwise the exact name
    // for the station and socket is bound.
    std::unique_ptr<LanPort> port =
        socket == 0 ? LanPort::BindFree(EndpointKind::Ipx, station, kFirstDynamicSocket, kDynamicSockets,
                                        socket, error)
                    : LanPort::Bind(EndpointName(EndpointKind::Ipx, station, socket), error);
    if (!port) {
        return nullptr;
    }
    int ends[2];
    // A failure here releases the bound port through its unique_ptr and reports errno to the
    // caller.
    if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error = errno;
        return nullptr;
    }
    IpxAddress address{LocalIpxNetwork(), station, socket};
    // The constructor is private, so the object is created with new inside this factory.
    std::unique_ptr<IpxEndpoint> endpoint(new IpxEndpoint(std::move(port), address, ends[0], ends[1]));
    // The pair is sized before the watch starts, so the first datagrams already have the full
    // room.
    endpoint->SizeHandOver(kHandOverBuffer);
    IpxEndpoint* self = endpoint.get();
    // The callback keeps a raw pointer; the destructor removes this watch before anything the
    // callback uses is closed.
    endpoint->watch_ =
        LanEngine::Get().Watch(endpoint->port_->Fd(), POLLIN, [self](short) { self->OnReadable(); });
    return endpoint;
}

IpxEndpoint::IpxEndpoint(std::unique_ptr<LanPort> port, const IpxAddress& address, int userFd, int engineFd)
    : port_(std::move(port)), address_(address), userFd_(userFd), engineFd_(engineFd) {}

IpxEndpoint::~IpxEndpoint() {
    LanEngine::Get().Unwatch(watch_);
    close(engineFd_);
    close(userFd_);
}

// A datagram in the hand-over is charged to the engine's end until the program takes it: that end's
// send buffer is the room.
std::uint32_t IpxEndpoint::SizeHandOver(std::uint32_t bytes) {
    // setsockopt takes an int, so requests above INT32_MAX are clamped. The FORCE options pass the
    // host limit but need privilege; if they fail, the plain option is tried, which the host caps.
    const int asked = static_cast<int>(std::min<std::uint32_t>(bytes, INT32_MAX));
    if (setsockopt(engineFd_, SOL_SOCKET, SO_SNDBUFFORCE, &asked, sizeof asked) != 0) {
        setsockopt(engineFd_, SOL_SOCKET, SO_SNDBUF, &asked, sizeof asked);
    }
    if (setsockopt(userFd_, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0) {
        setsockopt(userFd_, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    }
    // Returns the size the host reports, not the one asked for; on Linux the reported send buffer
    // is twice the requested value.
    return HandOverRoom();
}

std::uint32_t IpxEndpoint::HandOverRoom() const {
    int room = 0;
    socklen_t length = sizeof room;
    // 0 when the size cannot be read.
    return getsockopt(engineFd_, SOL_SOCKET, SO_SNDBUF, &room, &length) == 0
               ? static_cast<std::uint32_t>(room)
               : 0;
}

std::optional<IpxDatagram> IpxEndpoint::Receive(bool peek) {
    std::uint8_t buffer[kHandOverHeader + kIpxMaxData];
    // The pair is SOCK_DGRAM, so one recv returns one whole datagram, and MSG_PEEK leaves it
    // queued. With MSG_DONTWAIT an empty queue returns -1, which is below the header size and
    // gives nullopt.
    ssize_t got = recv(userFd_, buffer, sizeof buffer, MSG_DONTWAIT | (peek ? MSG_PEEK : 0));
    if (got < static_cast<ssize_t>(kHandOverHeader)) {
        return std::nullopt;
    }
    IpxDatagram datagram;
    // The layout matches what OnReadable writes: bytes 0-3 network, 4-9 node, 10-11 socket, 12
    // packet type, in host memory order. A datagram of 18 bytes carries 5 data bytes.
    std::memcpy(&datagram.source.network, buffer, 4);
    std::memcpy(datagram.source.node.bytes.data(), buffer + 4, 6);
    std::memcpy(&datagram.source.socket, buffer + 10, 2);
    datagram.packetType = buffer[12];
    datagram.data.assign(buffer + kHandOverHeader, buffer + got);
    return datagram;
}

int IpxEndpoint::SendTo(const IpxAddress& destination, std::uint8_t packetType,
                        std::span<const std::uint8_t> data) {
    if (data.size() > kIpxMaxData) {
        return EMSGSIZE;
    }
    // Network 0 stands for this network. A datagram to any other network is dropped but still
    // reported as sent.
    if (destination.network != 0 && destination.network != address_.network) {
        return 0;
    }
    IpxPacket packet{packetType, destination, address_, data};
    std::vector<std::uint8_t> frame = EncodeIpxFrame(packet);
    // A broadcast node goes to every station bound to that socket number. In both cases,
    // WaitForRoom makes the send wait for room at the receiver.
    if (destination.node.IsBroadcast()) {
        LanSendToAll(EndpointKind::Ipx, destination.socket, frame, LanSendMode::WaitForRoom);
    } else {
        LanSend(EndpointName(EndpointKind::Ipx, destination.node, destination.socket), frame,
                LanSendMode::WaitForRoom);
    }
    return 0;
}

bool IpxEndpoint::Accepts(const IpxPacket& packet) const {
    const IpxAddress& to = packet.destination;
    // SPX packets are left to the connection layer. Otherwise the packet is accepted only for
    // network 0 or this network, for this node or broadcast, and for this socket.
    return packet.type != kIpxPacketTypeSpx && (to.network == 0 || to.network == address_.network) &&
           (to.node == address_.node || to.node.IsBroadcast()) && to.socket == address_.socket;
}

void IpxEndpoint::OnReadable() {
    std::vector<std::uint8_t> bytes;
    // Drains the port on each readiness notice, skipping frames that do not decode, are not IPX or
    // are not addressed to this socket.
    while (port_->Receive(bytes)) {
        auto frame = DecodeLanFrame(bytes);
        if (!frame || frame->kind != LanFrame::Kind::Ipx || !Accepts(frame->ipx)) {
            continue;
        }
        const IpxPacket& packet = frame->ipx;
        std::vector<std::uint8_t> handOver(kHandOverHeader);
        std::memcpy(handOver.data(), &packet.source.network, 4);
        std::memcpy(handOver.data() + 4, packet.source.node.bytes.data(), 6);
        std::memcpy(handOver.data() + 10, &packet.source.socket, 2);
        handOver[12] = packet.type;
        handOver.insert(handOver.end(), packet.data.begin(), packet.data.end());
        // A program that does not keep up loses datagrams, as with a full socket buffer; counted.
        if (send(engineFd_, handOver.data(), handOver.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
            CountLanDrop();
            ++dropped_;
        }
    }
}

}  // namespace plat
