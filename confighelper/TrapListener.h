#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "transport/DatagramTransport.h"
#include "transport/ProtocolMask.h"

// The transport a trap listener receives by, made on the listener's own thread (its notification
// window belongs to that thread), with what the listener reads of its end point.
struct ListenerTransport {
    std::unique_ptr<DatagramTransport> transport;
    // Asks for a receive buffer of that many bytes; answers the room granted (0: none to size).
    std::function<std::uint32_t(std::uint32_t)> sizeBuffer;
    // Datagrams the end point lost for want of room since it was bound, a count that wraps.
    std::function<std::uint32_t()> drops;
};

// Where a listener's lines go, on the listener's thread; false when a line found no room there.
using NoticeSink = std::function<bool(const std::string&)>;

// One of the three trap listeners (UDP port 162, IPX socket 0x9010, DLC SAP 12), on a thread of its
// own that only receives: each status trap becomes a notice line for the sink, and every trap lost
// before it was read (the end point's drops, a sink without room) is counted and handed on as a loss
// line and written to the debug output, so that no status is lost silently.
class TrapListener {
  public:
    // Starts the thread; returns once the end point is bound, or has failed to bind (the debug output
    // says why; such a listener receives nothing).
    TrapListener(std::function<ListenerTransport()> make, ProtocolMask protocol, std::uint16_t endPoint,
                 std::uint32_t receiveBuffer, NoticeSink sink);
    // Stops the thread, on which the transport ends.
    ~TrapListener();
    TrapListener(const TrapListener&) = delete;
    TrapListener& operator=(const TrapListener&) = delete;

    // True when the transport got its notification window (its class was then registered for it).
    bool HadWindow() const { return hadWindow_; }

  private:
    void Run(std::uint16_t endPoint, std::uint32_t receiveBuffer);
    bool Bind(std::uint16_t endPoint, std::uint32_t receiveBuffer);
    // Takes every datagram waiting, then the losses.
    void Drain();
    // `refused`: lines the sink had no room for.
    void HandOnLosses(std::uint64_t refused);
    std::string SenderText(const std::uint8_t* sender) const;

    std::function<ListenerTransport()> make_;
    ProtocolMask protocol_;
    NoticeSink sink_;
    ListenerTransport ends_;                     // the thread's own
    std::atomic<plat::WindowHandle> window_{0};  // set while the thread's loop runs
    std::atomic<bool> hadWindow_{false};
    std::uint32_t dropsSeen_ = 0;
    std::uint64_t unreported_ = 0;  // lost traps not yet handed on
    std::promise<void> started_;    // kept while the thread may still be setting it
    std::thread thread_;
};
