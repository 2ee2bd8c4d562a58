/*
 * Listens for SPX connect requests on one station's socket and turns them into connections for the
 * program. Open binds the endpoint and has the engine call OnReadable when datagrams arrive. Each
 * connect request either goes back to a live connection already made for it, is refused, or yields
 * a new connection from SpxConnection::Accept, queued in accepted_ until the program takes it.
 * Until Listen is called, every new request is refused. answered_ holds connections weakly, keyed
 * by the peer's station and connection number, so a repeated request is matched to the connection
 * it created.
 */
#include "platform/lan/SpxListener.h"

#include <algorithm>

#include "platform/lan/LanSettings.h"

namespace plat {

namespace {

// Caps the backlog Listen accepts and sizes the queue of accepted connections.
constexpr std::size_t kMaxBacklog = 64;

}  // namespace

// A socket of 0 asks for any free socket in the dynamic range; any other number binds exactly that
// endpoint and fails if it is taken.
std::unique_ptr<SpxListener> SpxListener::Open(const HardwareAddress& station, std::uint16_t socket,
                                               int& error) {
    std::unique_ptr<LanPort> port =
        socket == 0 ? LanPort::BindFree(EndpointKind::SpxListener, station, kFirstDynamicSocket,
                                        kDynamicSockets, socket, error)
                    : LanPort::Bind(EndpointName(EndpointKind::SpxListener, station, socket), error);
    if (!port) {
        return nullptr;
    }
    std::unique_ptr<SpxListener> listener(
        new SpxListener(std::move(port), IpxAddress{LocalIpxNetwork(), station, socket}));
    SpxListener* self = listener.get();
    // The callback holds a raw pointer; the destructor unwatches under LanLock before the listener
    // goes away.
    listener->watch_ =
        LanEngine::Get().Watch(listener->port_->Fd(), POLLIN, [self](short) { self->OnReadable(); });
    return listener;
}

SpxListener::SpxListener(std::unique_ptr<LanPort> port, const IpxAddress& address)
    : port_(std::move(port)), address_(address), accepted_(kMaxBacklog) {}

SpxListener::~SpxListener() {
    std::lock_guard guard(LanLock());
    LanEngine::Get().Unwatch(watch_);
    // Connections accepted but never taken by the program are aborted, so their peers see a reset.
    while (auto connection = accepted_.Pop()) {
        (*connection)->Abort();
    }
}

void SpxListener::Listen(std::size_t backlog) {
    std::lock_guard guard(LanLock());
    listening_ = true;
    // For example, a backlog of 0 becomes 1 and 1000 becomes kMaxBacklog.
    backlog_ = std::clamp<std::size_t>(backlog, 1, kMaxBacklog);
}

bool SpxListener::Listening() const {
    std::lock_guard guard(LanLock());
    return listening_;
}

void SpxListener::OnReadable() {
    std::vector<std::uint8_t> bytes;
    // Drains every waiting datagram. Only connect requests that name no connection of this side
    // yet are handled.
    while (port_->Receive(bytes)) {
        auto frame = DecodeLanFrame(bytes);
        if (!frame || frame->kind != LanFrame::Kind::Ipx) {
            continue;
        }
        auto packet = DecodeSpxPacket(frame->ipx);
        if (packet && packet->frame.kind == ReliableLink::FrameKind::ConnectRequest &&
            packet->destinationConnection == kSpxUnknownConnection) {
            OnRequest(*packet);
        }
    }
}

void SpxListener::OnRequest(const SpxPacket& request) {
    auto key = std::make_pair(request.source.node, request.sourceConnection);
    // A repeated request: the connection confirms it again, or ends when the peer started over, and
    // the peer's next request is a new one.
    if (auto known = answered_[key].lock(); known && known->GetStatus() == SpxConnection::Status::Connected) {
        known->OnPacket(request);
        return;
    }
    std::erase_if(answered_, [](const auto& entry) { return entry.second.expired(); });
    // The backlog counts connections still waiting to be taken: with a backlog of 1 and one
    // connection queued, the next request is refused.
    if (!listening_ || accepted_.Size() >= backlog_) {
        Refuse(request);
        return;
    }
    int error = 0;
    auto connection = SpxConnection::Accept(address_, request.source, request.sourceConnection, error);
    if (!connection) {
        Refuse(request);
        return;
    }
    // Held weakly, so a connection the program dropped no longer answers repeats.
    answered_[key] = connection;
    accepted_.Push(connection);
}

// The refusal goes straight to the requester's connection endpoint, named from its station and
// connection number, and carries no connection number of this side.
void SpxListener::Refuse(const SpxPacket& request) {
    SpxPacket refusal;
    refusal.source = address_;
    refusal.destination = request.source;
    refusal.sourceConnection = kSpxUnknownConnection;
    refusal.destinationConnection = request.sourceConnection;
    refusal.frame.kind = ReliableLink::FrameKind::Refuse;
    SendSpxPacket(refusal,
                  EndpointName(EndpointKind::SpxConnection, request.source.node, request.sourceConnection));
}

}  // namespace plat
