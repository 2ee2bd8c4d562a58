#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "confighelper/NotifyRouter.h"
#include "confighelper/TrapListener.h"
#include "snmp/traps/TrapCodec.h"
#include "transport/LinkedSockets.h"
#include "transport/UdpTransport.h"

namespace {

// A trap of status `status` as a card sends it.
std::vector<std::uint8_t> StatusTrap(std::int32_t status) {
    std::string community = "public";
    std::string enterprise = "1.3.6.1.4.1.32473";
    std::uint8_t agent[4] = {10, 0, 0, 5};
    std::string oid = "1.3.6.1.4.1.32473.11.5.1.1.9.1.0";
    VarBind binding{oid.data(), static_cast<std::int32_t>(oid.size()), 1, &status, sizeof status};
    TrapParam trap{};
    trap.Community = community.data();
    trap.CommunityLength = static_cast<std::uint16_t>(community.size());
    trap.Enterprise = enterprise.data();
    trap.EnterpriseLength = static_cast<std::uint16_t>(enterprise.size());
    trap.AgentAddress = agent;
    trap.AgentAddressLength = 4;
    trap.GenericTrap = 6;
    trap.SpecificTrap = 18;
    trap.BindingCount = 1;
    trap.Bindings = &binding;
    std::vector<std::uint8_t> bytes(512);
    std::size_t written = 0;
    EXPECT_EQ(snmp::EncodeTrap(trap, bytes.data(), bytes.size(), written), snmp::kEncodeOk);
    bytes.resize(written);
    return bytes;
}

// The lines a listener hands on, taken only while the sink is open: a console that does not take
// them holds the listener's thread up, as nothing in the program does.
class HeldSink {
  public:
    bool Take(const std::string& line) {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return open_; });
        lines_.push_back(line);
        changed_.notify_all();
        return true;
    }
    void Open() {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until the trap lines and the losses told account for `count` traps; their split.
    bool WaitForAccount(std::size_t count, std::size_t& traps, std::uint64_t& lost) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(60), [&] {
            traps = 0;
            lost = 0;
            for (const std::string& line : lines_) {
                if (line.starts_with("LOST,2,")) {
                    lost += std::stoull(line.substr(7));
                } else {
                    traps += line == "2,127.0.0.1,3" ? 1 : 0;
                }
            }
            return traps + lost >= count;
        });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<std::string> lines_;
};

// The UDP transport registers its window class for the process: given back after each case, as the
// library does at close, so that the next listener gets its window too.
class TrapListenerTest : public ::testing::Test {
  protected:
    void TearDown() override { plat::UnregisterWindowClass("ASYNC_MSG_HANDLER"); }
};

// A real UDP end point on a port the system chooses, with a small receive buffer: the traps the host
// drops while the listener is held up are counted, and handed on as a loss once it goes on.
TEST_F(TrapListenerTest, TrapsTheHostDroppedAreCountedAndHandedOn) {
    constexpr std::size_t kSent = 3000;
    constexpr std::uint32_t kSmallBuffer = 64 * 1024;
    HeldSink sink;
    std::atomic<UdpTransport*> made{nullptr};
    const auto make = [&made] {
        auto transport = std::make_unique<UdpTransport>(1, 0, kTransportAsynchronous, RouteNotify, nullptr);
        UdpTransport* udp = transport.get();
        made = udp;
        return ListenerTransport{std::move(transport),
                                 [udp](std::uint32_t bytes) { return udp->SizeReceiveBuffer(bytes); },
                                 [udp] { return udp->ReceiveDrops(); }};
    };
    TrapListener listener(make, kProtocolIp, 0, kSmallBuffer,
                          [&sink](const std::string& line) { return sink.Take(line); });
    ASSERT_TRUE(listener.HadWindow());
    LinkedSockets sockets;
    plat::SocketAddress bound{};
    int boundLength = sizeof bound;
    ASSERT_EQ(sockets.getsockname(made.load()->GetSocket(), &bound, &boundLength), 0);
    sockaddr_in to{};
    std::memcpy(&to, &bound, sizeof to);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sender, 0);
    const std::vector<std::uint8_t> trap = StatusTrap(3);
    for (std::size_t i = 0; i < kSent; ++i) {
        ASSERT_EQ(
            sendto(sender, trap.data(), trap.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(trap.size()));
    }
    close(sender);
    sink.Open();

    std::size_t traps = 0;
    std::uint64_t lost = 0;
    EXPECT_TRUE(sink.WaitForAccount(kSent, traps, lost));
    EXPECT_GT(lost, 0u) << "the buffer holds far fewer than " << kSent << " traps";
    EXPECT_EQ(traps + lost, kSent);
}

}  // namespace
