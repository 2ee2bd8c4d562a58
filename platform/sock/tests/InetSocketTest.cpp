// IPv4 through the library over the host's sockets, on the loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/sock/tests/SocketTestSupport.h"
#include "tests/Eventually.h"
#include "tests/HostTcpOptions.h"

namespace plat {
namespace {

using test::Generic;
using test::Inet;
using test::PortOf;
using test::Readable;

// Whether the thread `tid` of this process sleeps in a blocking call. Read without allocating, so that
// the look itself never holds that thread up.
bool Sleeping(pid_t tid) {
    // Fixed buffers on the stack only: no allocation can block on a lock the watched thread holds.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    char stat[512];
    const int fd = open(path, O_RDONLY);
    const ssize_t got = fd < 0 ? -1 : read(fd, stat, sizeof stat - 1);
    if (fd >= 0) {
        close(fd);
    }
    // An unreadable stat counts as "not sleeping", so a caller polling this keeps asking.
    if (got <= 0) {
        return false;
    }
    stat[got] = '\0';
    // strrchr finds the last ')', since the thread's name may itself contain one; "S" is the
    // interruptible sleep state.
    const char* nameEnd = std::strrchr(stat, ')');  // the state follows the thread's name
    return nameEnd != nullptr && std::strncmp(nameEnd, ") S", 3) == 0;
}

class InetSocketTest : public test::StartedLibrary {
  protected:
    // Bound to the loopback with port 0, so the host picks a free port that PortOf reads back.
    SocketHandle BoundUdp() {
        SocketHandle s = vorsock_socket(kAfInet, kSockDgram, kIpProtoUdp);
        auto any = Inet("127.0.0.1", 0);
        EXPECT_EQ(vorsock_bind(s, Generic(any), sizeof any), 0);
        return s;
    }
    SocketHandle Listening(std::uint16_t& port) {
        SocketHandle s = vorsock_socket(kAfInet, kSockStream, 0);
        auto any = Inet("127.0.0.1", 0);
        EXPECT_EQ(vorsock_bind(s, Generic(any), sizeof any), 0);
        // Backlog 4 is enough for the one or two clients these tests connect.
        EXPECT_EQ(vorsock_listen(s, 4), 0);
        port = PortOf(s);
        return s;
    }
};

TEST_F(InetSocketTest, DatagramsWithTheirSenderAndTheirLimits) {
    SocketHandle a = BoundUdp();
    SocketHandle b = BoundUdp();
    auto toB = Inet("127.0.0.1", PortOf(b));
    // The sender is bound too, so its port can be compared with what recvfrom reports.
    ASSERT_EQ(vorsock_sendto(a, "hello", 5, 0, Generic(toB), sizeof toB), 5);
    ASSERT_TRUE(Readable(b, 2000));
    char buffer[16] = {};
    SocketAddressIn from{};
    int fromLength = sizeof from;
    ASSERT_EQ(
        vorsock_recvfrom(b, buffer, sizeof buffer, 0, reinterpret_cast<SocketAddress*>(&from), &fromLength),
        5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(ntohs(from.port), PortOf(a));
    // 16 is sizeof(SocketAddressIn): the full IPv4 form is written back.
    EXPECT_EQ(fromLength, 16);

    // Too long for the buffer: the first part, then 10040; the rest of the datagram is gone.
    ASSERT_EQ(vorsock_sendto(a, "0123456789", 10, 0, Generic(toB), sizeof toB), 10);
    ASSERT_TRUE(Readable(b, 2000));
    // A 4-byte buffer for a 10-byte datagram: the call fails with 10040, yet the buffer holds the
    // first 4 bytes.
    EXPECT_EQ(vorsock_recv(b, buffer, 4, 0), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEmsgsize);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // WSARecvEx gives the first part and says so.
    ASSERT_EQ(vorsock_sendto(a, "abcdefgh", 8, 0, Generic(toB), sizeof toB), 8);
    ASSERT_TRUE(Readable(b, 2000));
    int flags = 0;
    // 3 of the 8 bytes are given as a success, and the flag tells that more was cut off.
    EXPECT_EQ(vorsock_WSARecvEx(b, buffer, 3, &flags), 3);
    EXPECT_EQ(flags, kMsgPartial);

    std::uint32_t nonBlocking = 1;
    ASSERT_EQ(vorsock_ioctlsocket(b, kFionbio, &nonBlocking), 0);
    // Both datagrams were taken, so nothing is queued and a non-blocking receive fails at once
    // with 10035.
    EXPECT_EQ(vorsock_recv(b, buffer, sizeof buffer, 0), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEwouldblock);

    auto toAll = Inet("255.255.255.255", PortOf(b));
    EXPECT_EQ(vorsock_sendto(a, "x", 1, 0, Generic(toAll), sizeof toAll), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEacces) << "a broadcast needs the broadcast option";
    vorsock_closesocket(a);
    vorsock_closesocket(b);
}

TEST_F(InetSocketTest, SelectWaitsForItsTimeOutWhenNothingComes) {
    SocketHandle s = BoundUdp();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Readable(s, 300));
    // 290 ms rather than 300 allows for clock granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    FdSet empty;
    FdZero(empty);
    TimeValue zero{0, 0};
    // All three sets empty (or null) is invalid input for select, not a plain wait.
    EXPECT_EQ(vorsock_select(0, &empty, nullptr, nullptr, &zero), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEinval);
    vorsock_closesocket(s);
}

TEST_F(InetSocketTest, BlockingReceiveEndsAtItsTimeOut) {
    SocketHandle s = BoundUdp();
    int timeout = 200;
    // 200 ms as a 32-bit count of milliseconds.
    ASSERT_EQ(vorsock_setsockopt(s, kSolSocket, kSoRcvTimeo, reinterpret_cast<const char*>(&timeout),
                                 sizeof timeout),
              0);
    char buffer[4];
    // With nothing sent, the blocking receive gives up after the time-out with 10060 instead of
    // waiting forever.
    EXPECT_EQ(vorsock_recv(s, buffer, sizeof buffer, 0), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEtimedout);
    vorsock_closesocket(s);
}

TEST_F(InetSocketTest, ConnectToAClosedPortIsRefused) {
    std::uint16_t port = 0;
    SocketHandle listener = Listening(port);
    // The bound port is known, and with its listener closed a connect to it meets no listener.
    vorsock_closesocket(listener);  // the port is free again, nobody listens
    SocketHandle s = vorsock_socket(kAfInet, kSockStream, kIpProtoTcp);
    auto to = Inet("127.0.0.1", port);
    EXPECT_EQ(vorsock_connect(s, Generic(to), sizeof to), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEconnrefused);
    vorsock_closesocket(s);
}

TEST_F(InetSocketTest, StreamConnectsWithoutBlockingThenCarriesDataToItsEnd) {
    std::uint16_t port = 0;
    SocketHandle listener = Listening(port);
    SocketHandle client = vorsock_socket(kAfInet, kSockStream, 0);
    // Set before connecting, then read back to check that getsockopt reports it.
    test::SetFlag(client, kSoKeepAlive);
    int keepAlive = 0;
    int length = sizeof keepAlive;
    ASSERT_EQ(
        vorsock_getsockopt(client, kSolSocket, kSoKeepAlive, reinterpret_cast<char*>(&keepAlive), &length),
        0);
    EXPECT_NE(keepAlive, 0);
    std::uint32_t nonBlocking = 1;
    vorsock_ioctlsocket(client, kFionbio, &nonBlocking);
    auto to = Inet("127.0.0.1", port);
    // On the loopback a non-blocking connect may finish at once (0) or report 10035; both are
    // accepted.
    int result = vorsock_connect(client, Generic(to), sizeof to);
    if (result != 0) {
        EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEwouldblock);
    }
    FdSet write;
    FdZero(write);
    FdAdd(client, write);
    TimeValue timeout{2, 0};
    // Writability within 2 s is how a non-blocking connect shows it has finished.
    ASSERT_EQ(vorsock_select(0, nullptr, &write, nullptr, &timeout), 1);

    SocketAddressIn peer{};
    int peerLength = sizeof peer;
    SocketHandle server = vorsock_accept(listener, reinterpret_cast<SocketAddress*>(&peer), &peerLength);
    ASSERT_NE(server, kInvalidSocket);
    // accept reports the client's own port as the peer.
    EXPECT_EQ(ntohs(peer.port), PortOf(client));
    ASSERT_EQ(vorsock_send(client, "job", 3, 0), 3);
    ASSERT_EQ(vorsock_shutdown(client, kShutSend), 0);
    char buffer[8] = {};
    ASSERT_TRUE(Readable(server, 2000));
    EXPECT_EQ(vorsock_recv(server, buffer, sizeof buffer, 0), 3);
    // After the client's kShutSend the server reads the 3 bytes and then 0.
    EXPECT_EQ(vorsock_recv(server, buffer, sizeof buffer, 0), 0) << "the end of the client's stream";

    // An abortive close resets the connection.
    Linger abortive{1, 0};
    vorsock_setsockopt(server, kSolSocket, kSoLinger, reinterpret_cast<const char*>(&abortive),
                       sizeof abortive);
    vorsock_closesocket(server);
    ASSERT_TRUE(Readable(client, 2000));
    // The reset is seen by the client as 10054 on its next receive.
    EXPECT_EQ(vorsock_recv(client, buffer, sizeof buffer, 0), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEconnreset);
    vorsock_closesocket(client);
    vorsock_closesocket(listener);
}

// The keep-alive timing and the time-out for unacknowledged data reach the host's socket, each in the
// host's unit, and read back as they were given.
TEST_F(InetSocketTest, TcpLivenessOptionsReachTheHostSocket) {
    SocketHandle s = vorsock_socket(kAfInet, kSockStream, kIpProtoTcp);
    auto any = Inet("127.0.0.1", 0);
    ASSERT_EQ(vorsock_bind(s, Generic(any), sizeof any), 0);
    test::SetFlag(s, kSoKeepAlive);
    struct Case {
        int option;
        int value;
        int testsupport::HostTcpOptions::*host;
        int hostValue;
    };
    // kTcpMaxRt is given in seconds but the host keeps milliseconds: 95 becomes 95000; the
    // keep-alive values pass unchanged.
    for (const Case& c : {Case{kTcpKeepIdle, 17, &testsupport::HostTcpOptions::keepIdleSeconds, 17},
                          Case{kTcpKeepInterval, 6, &testsupport::HostTcpOptions::keepIntervalSeconds, 6},
                          Case{kTcpKeepCount, 9, &testsupport::HostTcpOptions::keepCount, 9},
                          Case{kTcpMaxRt, 95, &testsupport::HostTcpOptions::userTimeoutMs, 95000}}) {
        ASSERT_EQ(vorsock_setsockopt(s, kIpProtoTcp, c.option, reinterpret_cast<const char*>(&c.value),
                                     sizeof c.value),
                  0)
            << c.option;
        int value = 0;
        int length = sizeof value;
        ASSERT_EQ(vorsock_getsockopt(s, kIpProtoTcp, c.option, reinterpret_cast<char*>(&value), &length), 0)
            << c.option;
        EXPECT_EQ(value, c.value) << c.option;
        // The host's view is read separately by the socket's port, so the check does not rest on
        // the library's own record.
        const std::optional<testsupport::HostTcpOptions> host = testsupport::ReadHostTcpOptions(PortOf(s));
        ASSERT_TRUE(host);
        EXPECT_EQ((*host).*c.host, c.hostValue) << c.option;
        // Setting the liveness options must not turn keep-alive off.
        EXPECT_NE(host->keepAlive, 0);
    }
    // 214748364 seconds, which as milliseconds (214748364000) exceeds INT32_MAX; the library must
    // refuse it with 10022.
    const int tooLong = INT32_MAX / 10;
    EXPECT_EQ(vorsock_setsockopt(s, kIpProtoTcp, kTcpMaxRt, reinterpret_cast<const char*>(&tooLong),
                                 sizeof tooLong),
              kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEinval);
    vorsock_closesocket(s);
}

TEST_F(InetSocketTest, RepeatedConnectTellsInProgressThenConnected) {
    std::uint16_t port = 0;
    SocketHandle listener = Listening(port);
    SocketHandle client = vorsock_socket(kAfInet, kSockStream, 0);
    std::uint32_t nonBlocking = 1;
    vorsock_ioctlsocket(client, kFionbio, &nonBlocking);
    auto to = Inet("127.0.0.1", port);
    if (vorsock_connect(client, Generic(to), sizeof to) != 0) {
        EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEwouldblock);
    }
    ASSERT_TRUE(Readable(listener, 2000));
    SocketHandle server = vorsock_accept(listener, nullptr, nullptr);
    ASSERT_NE(server, kInvalidSocket);
    // A caller that asks again until it no longer hears "already" must then hear that it is
    // connected (0, or 10056 "is connected").
    bool connected = false;
    // 30 s only bounds the wait on a slow, loaded machine; a normal run finishes far sooner.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);  // a loaded machine
    while (!connected && std::chrono::steady_clock::now() < deadline) {
        connected =
            vorsock_connect(client, Generic(to), sizeof to) == 0 || vorsock_WSAGetLastError() == kWsaEisconn;
        if (!connected) {
            // Until then each repeat must report 10037 and nothing else.
            ASSERT_EQ(vorsock_WSAGetLastError(), kWsaEalready);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(connected);
    vorsock_closesocket(server);
    vorsock_closesocket(client);
    vorsock_closesocket(listener);
}

TEST_F(InetSocketTest, NegativeLengthIsRefusedAndNothingIsSent) {
    std::uint16_t port = 0;
    SocketHandle listener = Listening(port);
    SocketHandle client = vorsock_socket(kAfInet, kSockStream, 0);
    auto to = Inet("127.0.0.1", port);
    ASSERT_EQ(vorsock_connect(client, Generic(to), sizeof to), 0);
    SocketHandle server = vorsock_accept(listener, nullptr, nullptr);
    ASSERT_NE(server, kInvalidSocket);
    std::vector<char> buffer(16, 'x');
    // A negative length must fail with 10014 before any byte leaves the buffer.
    EXPECT_EQ(vorsock_send(client, buffer.data(), -1, 0), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEfault);
    // 100 ms is long enough for a stray byte on the loopback to arrive.
    EXPECT_FALSE(Readable(server, 100)) << "no bytes from beyond the caller's buffer";
    SocketHandle udp = BoundUdp();
    // The datagram path must refuse a negative length in the same way.
    EXPECT_EQ(vorsock_sendto(udp, buffer.data(), -1, 0, Generic(to), sizeof to), kSocketError);
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEfault);
    vorsock_closesocket(udp);
    vorsock_closesocket(server);
    vorsock_closesocket(client);
    vorsock_closesocket(listener);
}

TEST_F(InetSocketTest, CloseWakesABlockedReceive) {
    SocketHandle s = BoundUdp();
    // The test thread's own id, the thread that blocks in the receive below.
    const pid_t receiver = gettid();
    std::thread closer([s, receiver] {
        // Once the receive below waits (its thread sleeps), however late the test's thread gets there
        // (the bound is for a loaded machine), and a little later still.
        testsupport::Eventually([receiver] { return Sleeping(receiver); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Closing from another thread must wake the blocked receive.
        vorsock_closesocket(s);
    });
    char buffer[4];
    EXPECT_EQ(vorsock_recv(s, buffer, sizeof buffer, 0), kSocketError);
    // A receive woken by closesocket fails with 10004 rather than timing out or returning data.
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaEintr);
    closer.join();
}

TEST_F(InetSocketTest, NamesAndAddressTexts) {
    EXPECT_EQ(vorsock_inet_addr("192.168.1.20"), htonl(0xC0A80114));
    // Text that is not an address gives kInaddrNone.
    EXPECT_EQ(vorsock_inet_addr("not an address"), kInaddrNone);
    EXPECT_STREQ(vorsock_inet_ntoa(InetAddress{htonl(0x7F000001)}), "127.0.0.1");
    HostEntry* host = vorsock_gethostbyname("127.0.0.1");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->length, 4);
    std::uint32_t first;
    // Copied byte by byte, since the address list holds 4-byte entries that may not be aligned for
    // uint32_t.
    std::memcpy(&first, host->addresses[0], 4);
    EXPECT_EQ(first, htonl(0x7F000001));
    EXPECT_EQ(vorsock_gethostbyname("no-such-host.invalid"), nullptr);
    // An unknown name gives null and leaves 11001 for WSAGetLastError.
    EXPECT_EQ(vorsock_WSAGetLastError(), kWsaHostNotFound);
    char name[256];
    EXPECT_EQ(vorsock_gethostname(name, sizeof name), 0);
    // A 1-byte buffer cannot hold the host name, so the call fails.
    EXPECT_EQ(vorsock_gethostname(name, 1), kSocketError);
    ServiceEntry* service = vorsock_getservbyname("snmp", "udp");
    ASSERT_NE(service, nullptr);
    // The service entry's port is in network order, hence ntohs before comparing with 161.
    EXPECT_EQ(ntohs(service->port), 161);
    EXPECT_EQ(vorsock_htons(0x1234), htons(0x1234));
    EXPECT_EQ(vorsock_ntohl(htonl(7)), 7u);
}

}  // namespace
}  // namespace plat
