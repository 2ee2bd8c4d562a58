/*
 * Implements IPX datagram sockets over the simulated LAN, where an IpxEndpoint holds the bound
 * address, the received datagrams and the descriptor that polls and notices watch. Open creates
 * the endpoint once, either from an explicit Bind or implicitly on the first SendTo from an
 * unbound socket. endpointLock_ guards endpoint_ and peer_. Endpoint() copies the shared pointer
 * out, so endpoint calls run outside the lock. Connect only records a peer, which Send and GetPeer
 * use. Receive loops over the endpoint's queue, using the base class's Wait between empty
 * attempts.
 */
#include "platform/sock/IpxSocket.h"

#include <cstring>

#include "platform/lan/LanEngine.h"
#include "platform/lan/LanSettings.h"
#include "platform/sock/AddressForms.h"
#include "platform/sock/ReceiveDrops.h"
#include "platform/sock/SocketError.h"

namespace plat {

// Returns a shared_ptr copy under the lock, so the endpoint stays alive for the caller's use even
// after the lock is released.
std::shared_ptr<IpxEndpoint> IpxSocket::Endpoint() const {
    std::lock_guard guard(endpointLock_);
    return endpoint_;
}

// The endpoint is opened before the lock is taken and is stored only if none exists. A losing
// second Open, such as two racing implicit binds, gets kWsaEinval, and its endpoint is destroyed
// with the unique_ptr. DescriptorReady then applies any AsyncSelect made while the socket was
// unbound.
int IpxSocket::Open(const HardwareAddress& station, std::uint16_t socket) {
    int error = 0;
    std::unique_ptr<IpxEndpoint> endpoint = IpxEndpoint::Open(station, socket, error);
    if (!endpoint) {
        return SocketErrorNumber(error);
    }
    {
        std::lock_guard guard(endpointLock_);
        if (endpoint_) {
            return kWsaEinval;
        }
        endpoint_ = std::move(endpoint);
    }
    DescriptorReady();
    return 0;
}

int IpxSocket::Bind(const SocketAddress* address, int length) {
    IpxAddress wanted;
    if (int error = IpxFromInterface(address, length, wanted); error != 0) {
        return Fail(error);
    }
    if (Endpoint()) {
        return Fail(kWsaEinval);
    }
    // A network of 0 means the local one. Any other network must equal LocalIpxNetwork().
    if (wanted.network != 0 && wanted.network != LocalIpxNetwork()) {
        return Fail(kWsaEaddrnotavail);
    }
    // An all-zero node binds to the local station, while a broadcast node can never be bound.
    HardwareAddress station = wanted.node.IsZero() ? LocalStationAddress() : wanted.node;
    if (station.IsBroadcast()) {
        return Fail(kWsaEaddrnotavail);
    }
    int error = Open(station, wanted.socket);
    return error == 0 ? 0 : Fail(error);
}

// Only records the peer, without binding or checking reachability. A later Connect replaces the
// peer.
int IpxSocket::Connect(const SocketAddress* address, int length) {
    IpxAddress peer;
    if (int error = IpxFromInterface(address, length, peer); error != 0) {
        return Fail(error);
    }
    std::lock_guard guard(endpointLock_);
    peer_ = peer;
    return 0;
}

// The peer is copied under the lock and then turned back into an interface address, so that all
// send checks live in SendTo.
int IpxSocket::Send(const char* buffer, int length, int flags) {
    std::optional<IpxAddress> peer;
    {
        std::lock_guard guard(endpointLock_);
        peer = peer_;
    }
    if (!peer) {
        return Fail(kWsaEnotconn);
    }
    SocketAddress address;
    int addressLength = sizeof address;
    IpxToInterface(*peer, &address, &addressLength);
    return SendTo(buffer, length, flags, &address, addressLength);
}

int IpxSocket::SendTo(const char* buffer, int length, int flags, const SocketAddress* to, int toLength) {
    // A null destination falls back to Send. Send either fails with kWsaEnotconn or calls back
    // with a non-null address, so the two cannot recurse endlessly.
    if (to == nullptr) {
        return Send(buffer, length, flags);
    }
    IpxAddress destination;
    if (int error = IpxFromInterface(to, toLength, destination); error != 0) {
        return Fail(error);
    }
    if ((buffer == nullptr && length > 0) || length < 0) {
        return Fail(kWsaEfault);
    }
    if (static_cast<std::size_t>(length) > kIpxMaxData) {
        return Fail(kWsaEmsgsize);
    }
    // Sending to a broadcast node needs SO_BROADCAST stored as a nonzero number.
    if (destination.node.IsBroadcast() && !OptionSet(kSoBroadcast)) {
        return Fail(kWsaEacces);
    }
    if (!Endpoint()) {
        // Sending from an unbound socket binds it to a free socket number.
        if (int error = Open(LocalStationAddress(), 0); error != 0 && error != kWsaEinval) {
            return Fail(error);
        }
    }
    auto data = reinterpret_cast<const std::uint8_t*>(buffer);
    int error =
        Endpoint()->SendTo(destination, packetType_, std::span(data, static_cast<std::size_t>(length)));
    // A datagram is sent whole or not at all, so success answers the full length.
    return error == 0 ? length : Fail(SocketErrorNumber(error));
}

int IpxSocket::Receive(char* buffer, int length, int flags, SocketAddress* from, int* fromLength,
                       bool* partial) {
    std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
    if (!endpoint) {
        return Fail(kWsaEinval);
    }
    // A source buffer, when asked for, must hold a whole SocketAddressIpx.
    if ((buffer == nullptr && length > 0) || length < 0 ||
        (from != nullptr &&
         (fromLength == nullptr || *fromLength < static_cast<int>(sizeof(SocketAddressIpx))))) {
        return Fail(kWsaEfault);
    }
    for (;;) {
        // A peek leaves the datagram queued. Received() re-arms the read notice even when the
        // queue was empty.
        auto datagram = endpoint->Receive((flags & kMsgPeek) != 0);
        Received();
        if (datagram) {
            // For example, a 600-byte datagram into a 512-byte buffer copies 512 bytes and sets
            // cut. With partial null, the call then fails with kWsaEmsgsize.
            std::size_t copied = std::min(datagram->data.size(), static_cast<std::size_t>(length));
            if (copied > 0) {  // an empty datagram has no bytes to copy from, nor an empty buffer room
                std::memcpy(buffer, datagram->data.data(), copied);
            }
            if (from != nullptr) {
                IpxToInterface(datagram->source, from, fromLength);
            }
            bool cut = copied < datagram->data.size();
            if (partial != nullptr) {
                *partial = cut;
            } else if (cut) {
                return Fail(kWsaEmsgsize);
            }
            return static_cast<int>(copied);
        }
        // Non-blocking sockets end here with kWsaEwouldblock. Otherwise the loop tries the queue
        // again once the endpoint's descriptor is readable.
        if (int error = Wait(ReadPoll(), ReceiveTimeout()); error != 0) {
            return Fail(error);
        }
    }
}

int IpxSocket::GetName(SocketAddress* address, int* length) {
    std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
    if (!endpoint) {
        return Fail(kWsaEinval);
    }
    int error = IpxToInterface(endpoint->Address(), address, length);
    return error == 0 ? 0 : Fail(error);
}

int IpxSocket::GetPeer(SocketAddress* address, int* length) {
    std::lock_guard guard(endpointLock_);
    if (!peer_) {
        return Fail(kWsaEnotconn);
    }
    int error = IpxToInterface(*peer_, address, length);
    return error == 0 ? 0 : Fail(error);
}

int IpxSocket::Shutdown(int how) {
    // Any valid how is accepted and has no effect on the endpoint.
    return how >= kShutReceive && how <= kShutBoth ? 0 : Fail(kWsaEinval);
}

LibrarySocket::PollTarget IpxSocket::ReadPoll() {
    std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
    return endpoint ? PollTarget{endpoint->Fd(), POLLIN} : PollTarget{};
}

bool IpxSocket::SetOwnOption(int level, int option, const char* value, int length, int& error) {
    // SO_RCVBUF sizes the endpoint's hand-over room instead of being stored. An unbound socket
    // gives kWsaEinval, and an unreadable or negative value gives kWsaEfault.
    if (level == kSolSocket && option == kSoRcvBuf) {
        std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
        int number = 0;
        if (endpoint == nullptr || !OptionNumber(value, length, number) || number < 0) {
            error = endpoint == nullptr ? kWsaEinval : kWsaEfault;
            return true;
        }
        endpoint->SizeHandOver(static_cast<std::uint32_t>(number));
        return true;
    }
    if (level != kNsProtoIpxLevel) {
        return false;
    }
    int number = 0;
    // Only the packet type option exists at the IPX level. Other options give kWsaEnoprotoopt, and
    // values outside 0..255 give kWsaEinval.
    if (option != kIpxPacketTypeOption || !OptionNumber(value, length, number) || number < 0 ||
        number > 255) {
        error = option != kIpxPacketTypeOption ? kWsaEnoprotoopt : kWsaEinval;
        return true;
    }
    packetType_ = static_cast<std::uint8_t>(number);
    return true;
}

bool IpxSocket::GetOwnOption(int level, int option, char* value, int* length, int& error) {
    if (level == kSolSocket && (option == kSoReceiveDrops || option == kSoRcvBuf)) {
        std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
        // An unbound socket reports 0 for both options. The 64-bit value is cut to its low 32 bits
        // before being written.
        const std::uint64_t number = endpoint == nullptr   ? 0
                                     : option == kSoRcvBuf ? endpoint->HandOverRoom()
                                                           : endpoint->Dropped();
        error = PutOptionNumber(static_cast<int>(static_cast<std::uint32_t>(number)), value, length);
        return true;
    }
    if (level != kNsProtoIpxLevel) {
        return false;
    }
    if (option != kIpxPacketTypeOption) {
        error = kWsaEnoprotoopt;
        return true;
    }
    error = PutOptionNumber(packetType_, value, length);
    return true;
}

int IpxSocket::BytesReadable(std::uint32_t& count) {
    std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
    // Peeks only at the next datagram, so with 100 and 200 bytes queued the answer is 100, not
    // 300.
    auto next = endpoint ? endpoint->Receive(true) : std::nullopt;
    count = next ? static_cast<std::uint32_t>(next->data.size()) : 0;
    return 0;
}

// Stays -1 until Open, so AsyncSelect keeps its selection pending until DescriptorReady applies
// it.
int IpxSocket::AsyncFd() const {
    std::shared_ptr<IpxEndpoint> endpoint = Endpoint();
    return endpoint ? endpoint->Fd() : -1;
}

}  // namespace plat
