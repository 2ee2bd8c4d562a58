/*
 * Builds the four transports of one detection and turns every arriving datagram into a call to the
 * handler. The constructor binds the transports, starts the socket library and makes a hidden
 * window whose notices are routed to OnSocketNotice; the DLC transport's own window is routed to
 * Drain. StartNotices must come after the first sends, and PumpUntil then runs the thread's queue
 * so that notices arrive. The destructor stops notices and routing before it destroys the window
 * and the transports.
 */
#include "confighelper/DetectionLinks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "confighelper/NotifyRouter.h"
#include "confighelper/SnmpMessage.h"
#include "platform/services/CallCancel.h"
#include "transport/DlcTransport.h"
#include "transport/IpxTransport.h"
#include "transport/UdpTransport.h"

namespace {

constexpr const char* kNoticeClass = "HALBRIN_DETECT_NOTICE";
constexpr std::uint16_t kDiscoverySap = 14;
// Checked when compiling: the detection's SAP must be one that IsSystemDlcSap accepts.
static_assert(IsSystemDlcSap(kDiscoverySap));
// UDP and IPX receives poll: a notice says a datagram is waiting. A DLC receive takes a queued frame.
constexpr std::int32_t kPoll = 0;
constexpr std::int32_t kDlcTimeOut = 1;
// Room in the UDP socket for the answers of a thousand print servers that arrive while the caller's
// own messages are being handled.
constexpr int kUdpReceiveRoom = 4 * 1024 * 1024;

void RegisterNoticeClass() {
    // The class is registered once per process, however many detections run on however many
    // threads.
    static std::once_flag registered;
    std::call_once(registered, [] { plat::RegisterWindowClass(kNoticeClass, RouteNotify); });
}

}  // namespace

DetectionLinks::DetectionLinks(Handler handler) : handler_(std::move(handler)) {
    transports_[kIpxRequest] =
        std::make_unique<IpxTransport>(1, kPoll, kTransportBroadcast, nullptr, nullptr);
    transports_[kIpxService] =
        std::make_unique<IpxTransport>(1, kPoll, kTransportBroadcast, nullptr, nullptr);
    transports_[kUdp] = std::make_unique<UdpTransport>(1, kPoll, kTransportBroadcast, nullptr, nullptr);
    transports_[kDlc] = std::make_unique<DlcTransport>(
        1, kDlcTimeOut, kTransportBroadcast | kTransportAsynchronous, RouteNotify, nullptr);
    transports_[kIpxRequest]->Bind(0);
    transports_[kIpxService]->Bind(0);
    // Only the "SAP in use" result is kept; any other bind failure leaves dlcSapHeld_ false.
    dlcSapHeld_ = transports_[kDlc]->Bind(kDiscoverySap) == kDlcSapInUse;

    plat::SocketsData data{};
    sockets_.WSAStartup(plat::MakeVersion(1, 1), &data);
    RegisterNoticeClass();
    window_ = plat::CreateWindow(kNoticeClass, "");
    // Socket notices carry the socket handle in the WParam, which is how OnSocketNotice finds the
    // link.
    RouteNotifications(window_, [this](plat::WParam socket) { OnSocketNotice(socket); });
    if (const plat::WindowHandle dlcWindow = transports_[kDlc]->GetWindow(); dlcWindow != 0) {
        RouteNotifications(dlcWindow, [this](plat::WParam) { Drain(kDlc); });
    }
}

DetectionLinks::~DetectionLinks() {
    for (Link link : {kIpxRequest, kUdp, kIpxService}) {
        const DatagramTransport::Socket socket = transports_[link]->GetSocket();
        if (socket != DatagramTransport::kNoSocket) {
            // An event mask of 0 cancels the socket's notices, so none reaches the window after it
            // is destroyed or after the transports are reset below.
            sockets_.WSAAsyncSelect(static_cast<plat::SocketHandle>(socket), window_, WM_DATAGRAM_NOTIFY, 0);
        }
    }
    StopRouting(transports_[kDlc]->GetWindow());
    StopRouting(window_);
    plat::DestroyWindow(window_);
    // The transports go before WSACleanup so that their sockets close while the library is still
    // started.
    for (auto& transport : transports_) {
        transport.reset();
    }
    sockets_.WSACleanup();
    if (quit_) {
        // PumpUntil took the quit message off the queue, so it is posted again for the caller's
        // own loop.
        plat::PostQuitMessage(0);
    }
}

void DetectionLinks::StartNotices() {
    for (Link link : {kIpxRequest, kUdp, kIpxService}) {
        const DatagramTransport::Socket socket = transports_[link]->GetSocket();
        if (socket == DatagramTransport::kNoSocket) {
            continue;
        }
        const auto handle = static_cast<plat::SocketHandle>(socket);
        if (link == kUdp) {
            sockets_.setsockopt(handle, plat::kSolSocket, plat::kSoRcvBuf,
                                reinterpret_cast<const char*>(&kUdpReceiveRoom), sizeof kUdpReceiveRoom);
        }
        sockets_.WSAAsyncSelect(handle, window_, WM_DATAGRAM_NOTIFY, plat::kFdRead);
    }
}

bool DetectionLinks::PumpUntil(std::uint32_t deadline, const std::function<bool()>& done) {
    while (!done()) {
        // The cancel is checked before the time, so a cancelled call answers false even when its
        // deadline has passed.
        if (plat::CallCancelled()) {
            return false;
        }
        // The difference is signed to survive tick-count wrap: deadline 1000 and now 400 leave 600
        // ms, which is pumped in slices no longer than kCallCancelSliceMs.
        const auto left = static_cast<std::int32_t>(deadline - plat::TickCount());
        if (left <= 0) {
            return true;
        }
        const auto slice = std::min(left, std::int32_t{plat::kCallCancelSliceMs});
        // PumpWaiting answering false means the thread was told to quit.
        if (!plat::PumpWaiting(static_cast<std::uint32_t>(slice))) {
            quit_ = true;
            return false;
        }
    }
    return true;
}

void DetectionLinks::DrainAll() {
    // DLC is drained here too, so a frame queued without a notice is not lost.
    for (int link = 0; link < kLinkCount; ++link) {
        Drain(static_cast<Link>(link));
    }
}

void DetectionLinks::OnSocketNotice(plat::WParam socket) {
    for (Link link : {kIpxRequest, kUdp, kIpxService}) {
        if (static_cast<plat::WParam>(transports_[link]->GetSocket()) == socket) {
            Drain(link);
        }
    }
}

void DetectionLinks::Drain(Link link) {
    // One buffer serves every datagram of the drain, so the handler must not keep the pointer past
    // its call.
    std::vector<std::uint8_t> datagram(kDatagramRoom);
    for (;;) {
        std::uint8_t sender[10] = {};
        std::uint32_t length = 0;
        std::uint16_t port = 0;
        // Draining ends at the first result that is not kTransportOk, such as nothing left waiting
        // on a polled transport.
        if (transports_[link]->Receive(datagram.data(), kDatagramRoom, &length, sender, &port) !=
            kTransportOk) {
            return;
        }
        handler_(link, datagram.data(), length, sender);
    }
}
