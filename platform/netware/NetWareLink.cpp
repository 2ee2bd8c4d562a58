/*
 * Makes NetWare calls as request and reply datagrams over IPX. Open creates an endpoint at the
 * local station address once, points network_ at the broadcast kAnyNetwork and draws a random
 * session number; Call encodes the call name and its arguments into one message with a fresh id
 * and sends it up to kTries times, and AwaitReply takes the first reply that carries the same
 * session and id. A matching reply sets network_ to its sender so later calls go straight there; a
 * try that gets no reply goes back to broadcasting. Cancellation is checked before each send and
 * throughout each sliced wait.
 */
#include "platform/netware/NetWareLink.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/lan/LanSettings.h"
#include "platform/netware/NetWareMessage.h"
#include "platform/services/CallCancel.h"

namespace plat {

namespace {

// A station that never answers makes Call end with kNwServerUnreachable after about 4 × 400 ms =
// 1.6 s.
constexpr int kTries = 4;
constexpr auto kReplyWait = std::chrono::milliseconds(400);

const IpxAddress kAnyNetwork{0, kBroadcastAddress, kNetWareSocket};

}  // namespace

bool NetWareLink::Open() {
    // Already open: the session and the learned network_ are kept.
    if (endpoint_) {
        return true;
    }
    // Call then reports kNwClientAbsent rather than an unreachable server.
    if (!LanConfigured()) {
        return false;
    }
    int error = 0;
    endpoint_ = IpxEndpoint::Open(LocalStationAddress(), 0, error);
    if (!endpoint_) {
        return false;
    }
    network_ = kAnyNetwork;
    std::random_device random;
    // Replies must carry this session, so replies meant for another link with the same id are
    // ignored.
    session_ = random();
    return true;
}

NwCode NetWareLink::Call(const std::string& call, const std::vector<std::string>& arguments,
                         std::vector<std::string>* out) {
    if (!Open()) {
        return LanConfigured() ? kNwServerUnreachable : kNwClientAbsent;
    }
    NetWareMessage request;
    request.session = session_;
    // One id per call, not per try: every try sends the same bytes, so a late reply to an earlier
    // try still completes the call.
    request.id = nextId_++;
    request.fields.reserve(arguments.size() + 1);
    request.fields.push_back(call);
    request.fields.insert(request.fields.end(), arguments.begin(), arguments.end());
    const std::vector<std::uint8_t> bytes = EncodeNetWareMessage(request);
    // A message that cannot be encoded is never sent.
    if (bytes.empty()) {
        return kNwBadRequest;
    }
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // A cancelled call sends nothing more and ends as one that got no reply.
        if (CallCancelled() || endpoint_->SendTo(network_, 4, bytes) != 0) {
            return kNwServerUnreachable;
        }
        if (std::optional<NwCode> code = AwaitReply(request.id, out)) {
            return *code;
        }
        if (CallCancelled()) {
            return kNwServerUnreachable;
        }
        network_ = kAnyNetwork;  // the network may have moved to another station
    }
    return kNwServerUnreachable;
}

std::optional<NwCode> NetWareLink::AwaitReply(std::uint32_t id, std::vector<std::string>* out) {
    // Each try gets its own 400 ms deadline.
    const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // In slices, so that a Cancel ends the wait soon after it.
        const SlicedWait wait = WaitInSlices(static_cast<std::uint64_t>(std::max<long long>(left.count(), 0)),
                                             [&](std::uint32_t sliceMs) {
                                                 pollfd readable{endpoint_->Fd(), POLLIN, 0};
                                                 return poll(&readable, 1, static_cast<int>(sliceMs)) > 0;
                                             });
        // Once the deadline has passed, the try ends even if a datagram is waiting; a cancelled or
        // timed-out wait ends it too, and Call tells them apart through CallCancelled.
        if (left.count() <= 0 || wait != SlicedWait::kReady) {
            return std::nullopt;
        }
        std::optional<IpxDatagram> datagram = endpoint_->Receive();
        if (!datagram) {
            // Nothing received: go back to waiting within the same deadline.
            continue;
        }
        std::optional<NetWareMessage> reply = DecodeNetWareMessage(datagram->data);
        // Late replies to earlier tries and strays are dropped.
        if (!reply || !reply->reply || reply->session != session_ || reply->id != id) {
            continue;
        }
        network_ = datagram->source;
        if (out != nullptr) {
            *out = std::move(reply->fields);
        }
        return reply->code;
    }
}

}  // namespace plat
