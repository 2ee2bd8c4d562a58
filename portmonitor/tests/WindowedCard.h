#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/JobStreamDecoder.h"

namespace portmon::test {

// A card's TCP job listener that rules its own window: its receive buffer is small, and it reads the
// job only at the pace it is told (nothing while it holds, as a printer out of paper; so many bytes a
// second, as a printer taking the job as it prints; or at once). The system answers the sender's
// probes of the shut window all along. One job at a time, each logged with its bytes and checksum
// when its connection ends.
class WindowedCard {
  public:
    WindowedCard() = default;
    ~WindowedCard();
    WindowedCard(const WindowedCard&) = delete;
    WindowedCard& operator=(const WindowedCard&) = delete;

    // Listens on port 2000 of the address, in the calling thread's network; false when it cannot.
    bool Listen(const std::string& address);
    // How many bytes a second it reads from now: 0 none, kAtOnce all that came.
    static constexpr std::uint32_t kAtOnce = UINT32_MAX;
    void ReadAt(std::uint32_t bytesPerSecond) { pace_ = bytesPerSecond; }
    // Bytes of the current connection read so far.
    std::uint64_t Received() const { return received_; }
    std::vector<sim::JobRecord> Jobs() const;

  private:
    void Run();
    void Serve(int connection);

    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<std::uint32_t> pace_{0};
    std::atomic<std::uint64_t> received_{0};
    mutable std::mutex lock_;
    std::vector<sim::JobRecord> jobs_;
    std::thread thread_;
};

}  // namespace portmon::test
