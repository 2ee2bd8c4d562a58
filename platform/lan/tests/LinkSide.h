/*
 * Test double for one side of an 802.2 link: it opens a SAP on a station and receives both that
 * SAP's callbacks and those of its single link station. Each callback records what arrived through
 * Record, under lock_, and wakes WaitFor, so a test thread can wait for frames, data,
 * acknowledgements or events. Calls that touch the port or the link take LanLock. link is replaced
 * when a link is opened by Connect or accepted through OnConnectRequest.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/lan/LinkStation.h"
#include "platform/lan/SapPort.h"

namespace plat::test {

// One side of a link station test: a SAP whose link stations (accepted or opened) report into one
// record.
class LinkSide final : public SapPort::Handler, public LinkStation::Listener {
  public:
    LinkSide(const HardwareAddress& station, std::uint8_t sap, bool acceptsLinks)
        : acceptsLinks_(acceptsLinks) {
        std::lock_guard guard(LanLock());
        int error = 0;
        port = SapPort::Open(station, sap, *this, error);
    }
    // The link was opened on *port, so it is released before the port.
    ~LinkSide() {
        std::lock_guard guard(LanLock());
        link.reset();
        port.reset();
    }

    void OnUiFrame(const HardwareAddress& source, std::uint8_t sourceSap,
                   std::span<const std::uint8_t> data) override {
        Record([&] { uiFrames.emplace_back(data.begin(), data.end()); });
    }
    void OnConnectRequest(const HardwareAddress& source, std::uint8_t sourceSap) override {
        // A side that does not accept links ignores the request, leaving the peer without an
        // answer.
        if (!acceptsLinks_) {
            return;
        }
        int error = 0;
        link = LinkStation::Open(*port, source, sourceSap, 7, *this, error);
        link->Accept();
    }
    bool OnData(std::vector<std::uint8_t>& data) override {
        // While busy is set, data is refused and not recorded, so the link must deliver it again
        // later.
        if (busy) {
            return false;
        }
        Record([&] { received.push_back(data); });
        return true;
    }
    void OnAcknowledged(std::size_t count) override {
        Record([&] { acknowledged += count; });
    }
    void OnEvent(ReliableLink::Event event) override {
        Record([&] { events.push_back(event); });
        // With dropsEndedLinks set, a reset or lost link is released on the engine's next turn.
        if (dropsEndedLinks &&
            (event == ReliableLink::Event::PeerReset || event == ReliableLink::Event::Lost)) {
            LanEngine::Get().After(0, [this] { link.reset(); });  // not under the link's own callback
        }
    }

    void Connect(const HardwareAddress& remote, std::uint8_t remoteSap) {
        std::lock_guard guard(LanLock());
        int error = 0;
        link = LinkStation::Open(*port, remote, remoteSap, 7, *this, error);
        link->Connect();
    }
    void Send(std::vector<std::uint8_t> data) {
        std::lock_guard guard(LanLock());
        ASSERT_EQ(link->Send(std::move(data)), 0);
    }
    // Until `condition` holds; the bound is for a loaded machine.
    bool WaitFor(std::function<bool()> condition,
                 std::chrono::milliseconds bound = std::chrono::milliseconds(60000)) {
        // The condition is checked under lock_, the same lock Record changes the fields under, so
        // a change between the check and the wait cannot be missed.
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, bound, condition);
    }
    bool Saw(ReliableLink::Event event) {
        return WaitFor([&] { return std::find(events.begin(), events.end(), event) != events.end(); });
    }

    std::unique_ptr<SapPort> port;
    std::unique_ptr<LinkStation> link;
    bool busy = false;             // under LanLock
    bool dropsEndedLinks = false;  // lets go of a link that was reset or lost, as a card does
    std::vector<std::vector<std::uint8_t>> uiFrames;
    std::vector<std::vector<std::uint8_t>> received;
    std::size_t acknowledged = 0;
    std::vector<ReliableLink::Event> events;

  private:
    // Applies a change to the recorded fields under lock_ and wakes every waiter, which then
    // rechecks its condition.
    template <class Change>
    void Record(Change change) {
        std::lock_guard guard(lock_);
        change();
        changed_.notify_all();
    }

    // Decides whether OnConnectRequest opens and accepts a link station for the requester.
    bool acceptsLinks_;
    std::mutex lock_;
    std::condition_variable changed_;
};

}  // namespace plat::test
