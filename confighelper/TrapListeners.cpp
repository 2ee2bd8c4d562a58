#include "confighelper/TrapListeners.h"

#include <array>
#include <atomic>
#include <memory>
#include <new>

#include "confighelper/NoticeHandOver.h"
#include "confighelper/NotifyRouter.h"
#include "confighelper/TrapListener.h"
#include "platform/services/Undestroyed.h"
#include "transport/DlcSystemSaps.h"
#include "transport/DlcTransport.h"
#include "transport/IpxTransport.h"
#include "transport/UdpTransport.h"

namespace {

constexpr std::uint16_t kUdpTrapPort = 162;
constexpr std::uint16_t kIpxTrapSocket = 0x9010;
constexpr std::uint16_t kDlcTrapSap = 12;
static_assert(IsSystemDlcSap(kDlcTrapSap));  // print jobs never take it
// A datagram is already waiting when its notice comes: receives never need to wait.
constexpr std::int32_t kNoWait = 0;
// A storm of the campus the console is made for: every one of 10,000 cards reporting at once, each
// small trap costing the host up to 1 KiB of receive buffer (832 bytes on Linux's loopback).
constexpr std::uint32_t kCampusCards = 10000;
constexpr std::uint32_t kHostBytesPerTrap = 1024;
constexpr std::uint32_t kTrapReceiveBuffer = kCampusCards * kHostBytesPerTrap;
// Lines waiting for a console that does not take them: six such storms, a few MiB; past them each
// trap is counted as lost.
constexpr std::size_t kHandOverLimit = 1 << 16;

std::atomic<plat::WindowHandle> noticeWindow{0};

struct Listener {
    std::unique_ptr<TrapListener> listener;
    const char* windowClass;  // given back at close; null for a class that stays registered
};

struct Listening {
    std::unique_ptr<NoticeHandOver> handOver;
    std::array<Listener, 3> listeners;
};

// Never destroyed with the static objects: the library closes the listeners itself as it unloads.
Listening& TheListening() {
    return plat::Undestroyed<Listening>();
}

// Made on the listener's thread, so that the transport's window belongs to it.
template <typename Transport>
std::function<ListenerTransport()> Maker(ModuleInstance instance) {
    return [instance] {
        auto transport = std::unique_ptr<Transport>(
            new (std::nothrow) Transport(1, kNoWait, kTransportAsynchronous, RouteNotify, instance));
        Transport* made = transport.get();
        if (made == nullptr) {
            return ListenerTransport{};
        }
        return ListenerTransport{std::move(transport),
                                 [made](std::uint32_t bytes) { return made->SizeReceiveBuffer(bytes); },
                                 [made] { return made->ReceiveDrops(); }};
    };
}

template <typename Transport>
Listener Open(ProtocolMask protocol, std::uint16_t endPoint, const char* windowClass, ModuleInstance instance,
              NoticeHandOver& handOver) {
    return {
        std::make_unique<TrapListener>(Maker<Transport>(instance), protocol, endPoint, kTrapReceiveBuffer,
                                       [&handOver](const std::string& line) { return handOver.Add(line); }),
        windowClass};
}

}  // namespace

void OpenTrapListeners(ModuleInstance instance) {
    CloseTrapListeners();
    Listening& listening = TheListening();
    listening.handOver = std::make_unique<NoticeHandOver>(kHandOverLimit);
    NoticeHandOver& handOver = *listening.handOver;
    listening.listeners = {
        Open<UdpTransport>(kProtocolIp, kUdpTrapPort, "ASYNC_MSG_HANDLER", instance, handOver),
        Open<IpxTransport>(kProtocolIpx, kIpxTrapSocket, "ASYNC_IPX_MSG_HANDLER", instance, handOver),
        // The DLC transports keep their class registered for the process; every later one of this
        // library gets a window of it, routed as this one.
        Open<DlcTransport>(kProtocolDlc, kDlcTrapSap, nullptr, instance, handOver),
    };
}

void CloseTrapListeners() {
    Listening& listening = TheListening();
    for (Listener& slot : listening.listeners) {
        if (slot.listener == nullptr) {
            continue;
        }
        const bool hadWindow = slot.listener->HadWindow();
        slot.listener.reset();
        // The class was ours when the listener got a window: give it back, so that a later start-up
        // in this process gets its window again.
        if (hadWindow && slot.windowClass != nullptr) {
            plat::UnregisterWindowClass(slot.windowClass);
        }
    }
    listening.handOver.reset();
}

void SetNoticeWindow(plat::WindowHandle window) {
    noticeWindow = window;
}

plat::WindowHandle NoticeWindow() {
    return noticeWindow;
}
