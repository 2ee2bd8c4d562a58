#include "confighelper/TrapListener.h"

#include <cinttypes>

#include "confighelper/BindingValue.h"
#include "confighelper/NotifyRouter.h"
#include "confighelper/TrapNotice.h"
#include "platform/services/DebugOutput.h"
#include "transport/HexCodec.h"

namespace {

constexpr std::uint32_t kReceiveBuffer = 1024;
// Posted to the listener's window to end its thread's loop.
constexpr std::uint32_t kStopListening = plat::kWmUser + 2;

const char* ProtocolName(ProtocolMask protocol) {
    switch (protocol) {
        case kProtocolIp:
            return "UDP port";
        case kProtocolIpx:
            return "IPX socket";
        default:
            return "DLC SAP";
    }
}

}  // namespace

TrapListener::TrapListener(std::function<ListenerTransport()> make, ProtocolMask protocol,
                           std::uint16_t endPoint, std::uint32_t receiveBuffer, NoticeSink sink)
    : make_(std::move(make)), protocol_(protocol), sink_(std::move(sink)) {
    std::future<void> bound = started_.get_future();
    thread_ = std::thread([this, endPoint, receiveBuffer] { Run(endPoint, receiveBuffer); });
    bound.wait();
}

// The transport ends here, on the closing thread, after its window ended on its own: a transport's
// end may unload a module, which a library's own unloading, holding the loader's lock, would wait
// for on the listener's thread for ever.
TrapListener::~TrapListener() {
    if (window_ != 0) {
        plat::PostMessage(window_, kStopListening, 0, 0);
    }
    thread_.join();
    ends_ = {};
}

void TrapListener::Run(std::uint16_t endPoint, std::uint32_t receiveBuffer) {
    ends_ = make_();
    const plat::WindowHandle window = ends_.transport ? ends_.transport->GetWindow() : 0;
    if (window == 0) {
        plat::DebugPrintf("Trap listener: no notification window for protocol %d\n", protocol_);
        started_.set_value();
        return;
    }
    hadWindow_ = true;
    RouteNotifications(window, [this](plat::WParam) { Drain(); });
    if (Bind(endPoint, receiveBuffer)) {
        window_ = window;
        started_.set_value();
        plat::Message message;
        while (plat::GetMessage(message) && message.message != kStopListening) {
            plat::DispatchMessage(message);
        }
    } else {
        started_.set_value();
    }
    StopRouting(window);
    plat::DestroyWindow(window);  // only its own thread may
}

bool TrapListener::Bind(std::uint16_t endPoint, std::uint32_t receiveBuffer) {
    const TransportResult result = ends_.transport->Bind(endPoint);
    if (result != kTransportOk && protocol_ == kProtocolIp) {
        plat::DebugPrintf(
            "Trap listener: cannot bind UDP port %u (result %d); a port below 1024 needs privilege "
            "(root, CAP_NET_BIND_SERVICE, or a private network namespace). No UDP status traps arrive.\n",
            endPoint, result);
        return false;
    }
    if (result != kTransportOk) {
        plat::DebugPrintf("Trap listener: cannot bind %s %u (result %d); no status traps arrive by it.\n",
                          ProtocolName(protocol_), endPoint, result);
        return false;
    }
    // The host counts its own bookkeeping in the room it grants (twice what was asked, on Linux).
    const std::uint32_t granted = ends_.sizeBuffer(receiveBuffer);
    if (granted != 0 && granted < receiveBuffer) {
        plat::DebugPrintf(
            "Trap listener: %s %u has a receive buffer of %u bytes, short of the %u asked for a storm "
            "(the host's limit, net.core.rmem_max); traps it drops are counted and logged.\n",
            ProtocolName(protocol_), endPoint, granted, receiveBuffer);
    }
    dropsSeen_ = ends_.drops();
    return true;
}

std::string TrapListener::SenderText(const std::uint8_t* sender) const {
    char text[21];
    switch (protocol_) {
        case kProtocolIp:
            return DottedAddress(sender);
        case kProtocolIpx:
            BytesToHexText(text, sender, 10);
            return text;
        default:
            BytesToHexText(text, sender, 6);
            return text;
    }
}

void TrapListener::Drain() {
    std::uint8_t datagram[kReceiveBuffer];
    std::uint8_t sender[10] = {};
    std::uint32_t length = 0;
    std::uint16_t port = 0;
    std::uint64_t refused = 0;
    while (ends_.transport->Receive(datagram, sizeof datagram, &length, sender, &port) == kTransportOk) {
        const std::optional<std::string> line =
            TrapNoticeLine(SenderText(sender), datagram, length, protocol_);
        if (line && !sink_(*line)) {
            ++refused;
        }
    }
    HandOnLosses(refused);
}

// A datagram the end point dropped was behind one still waiting, so a drain that has emptied the end
// point sees every drop before it.
void TrapListener::HandOnLosses(std::uint64_t refused) {
    const std::uint32_t drops = ends_.drops();
    const std::uint64_t lost = static_cast<std::uint32_t>(drops - dropsSeen_) + refused;
    dropsSeen_ = drops;
    if (lost > 0) {
        plat::DebugPrintf("Trap listener: %s lost %" PRIu64 " status traps before the console took them\n",
                          ProtocolName(protocol_), lost);
    }
    unreported_ += lost;
    if (unreported_ > 0 && sink_(TrapLossLine(protocol_, unreported_))) {
        unreported_ = 0;
    }
}
