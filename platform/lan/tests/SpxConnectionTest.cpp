/*
 * Tests SPX connections on the test LAN: a client at kClient dials a listener on kServer's job
 * socket, and each test checks the status the connection reaches (Connected, Refused, TimedOut,
 * Reset or Closed) and that byte streams cross intact. The fixture's helpers open a listener,
 * connect, wait on the status descriptor, accept, and read or write whole streams with plain recv
 * and send on Fd(). Each test runs on the fixture's TempLan, and SetLanTiming and SetLanDropShare
 * shape its timing and loss.
 */
#include "platform/lan/SpxConnection.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include "platform/lan/IpxEndpoint.h"
#include "platform/lan/LanSettings.h"
#include "platform/lan/SpxListener.h"
#include "platform/lan/tests/LanTestSupport.h"
#include "tests/Eventually.h"

namespace plat {
namespace {

const HardwareAddress kClient{{0x02, 0x00, 0x00, 0x00, 0x00, 0x0A}};
const HardwareAddress kServer{{0x00, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4}};
// The socket that Listen opens and Connect dials by default; StationWithoutSuchSocketRefusesAtOnce
// opens 0x9010 instead, so nothing listens on this one there.
constexpr std::uint16_t kJobSocket = 0x2000;

class SpxConnectionTest : public ::testing::Test {
  protected:
    // A backlog of 0 leaves the socket open but not listening, which
    // SocketNotListeningOrBacklogFullRefuses uses to get a refusal.
    std::unique_ptr<SpxListener> Listen(std::size_t backlog = 4) {
        int error = 0;
        auto listener = SpxListener::Open(kServer, kJobSocket, error);
        // EXPECT rather than ASSERT, so the error number is reported and the null listener is
        // still returned to the caller.
        EXPECT_TRUE(listener) << error;
        if (listener && backlog > 0) {
            listener->Listen(backlog);
        }
        return listener;
    }
    std::shared_ptr<SpxConnection> Connect(std::uint16_t socket = kJobSocket) {
        int error = 0;
        auto connection = SpxConnection::Connect(IpxAddress{LocalIpxNetwork(), kClient, 0x4001},
                                                 IpxAddress{0, kServer, socket}, error);
        EXPECT_TRUE(connection) << error;
        return connection;
    }
    static SpxConnection::Status Outcome(SpxConnection& connection) {
        // Waits up to 5 s for the status descriptor to become readable, then reads the status
        // whatever the wait gave, so a wait that ran out shows as whatever status is current.
        test::WaitReadable(connection.StatusFd(), 5000);
        return connection.GetStatus();
    }
    static std::shared_ptr<SpxConnection> AcceptOne(SpxListener& listener) {
        // Accept is called even when the wait failed; callers check the pointer it returns.
        EXPECT_TRUE(test::WaitReadable(listener.Fd(), 5000));
        return listener.Accept();
    }
    // Reads until the end of the stream (or the time-out).
    static std::string ReadAll(int fd) {
        std::string text;
        char buffer[4096];
        while (test::WaitReadable(fd, 5000)) {
            ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            // 0 is the peer's end of stream; a negative result, such as a reset, also ends the
            // read with what arrived so far.
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }
    static void WriteAll(int fd, const std::string& text) {
        for (std::size_t sent = 0; sent < text.size();) {
            // MSG_NOSIGNAL makes a send on a reset connection fail with an error instead of
            // raising SIGPIPE; the ASSERT leaves only WriteAll, not the test.
            ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            sent += static_cast<std::size_t>(n);
        }
    }
    static std::string Pattern(std::size_t size) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // Letters step by 7 from byte to byte and shift by one every 26 bytes, so a lost,
            // repeated or reordered chunk changes the text: i=0 gives 'A', i=1 gives 'H', i=26
            // gives (182+1)%26=1, 'B'.
            text[i] = static_cast<char>('A' + (i * 7 + i / 26) % 26);
        }
        return text;
    }

    test::TempLan lan_;
};

TEST_F(SpxConnectionTest, StreamsCrossInOrderBothWaysDespiteLossAndEndCleanly) {
    SetLanTiming(LanTiming{20, 60, 200});
    auto listener = Listen();
    auto client = Connect();
    ASSERT_EQ(Outcome(*client), SpxConnection::Status::Connected);
    auto server = AcceptOne(*listener);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->Remote().node, kClient);

    // Loss starts only after the connection is up and accepted, so the handshake itself runs
    // without drops.
    SetLanDropShare(0.25);
    std::string request = Pattern(40000);
    // The client writes on its own thread while this one reads, so that 40000 bytes can flow
    // without the writer stalling for want of a reader.
    std::thread writer([&] {
        WriteAll(client->Fd(), request);
        shutdown(client->Fd(), SHUT_WR);  // end of the client's stream
    });
    EXPECT_EQ(ReadAll(server->Fd()), request);
    writer.join();

    // 2983 bytes that begin partway into the pattern.
    std::string answer = Pattern(3000).substr(17);
    WriteAll(server->Fd(), answer);
    // Closes right after writing: the client must still receive every byte, then the end of the
    // stream.
    server->Close();
    EXPECT_EQ(ReadAll(client->Fd()), answer);
    SetLanDropShare(0);
    testsupport::Eventually([&] { return client->GetStatus() != SpxConnection::Status::Connected; });
    // The server had read the client's whole stream before closing, so the client sees an orderly
    // end.
    EXPECT_EQ(client->GetStatus(), SpxConnection::Status::Closed) << "ended, not reset";
    client->Close();
}

TEST_F(SpxConnectionTest, StationWithoutSuchSocketRefusesAtOnce) {
    int error = 0;
    // An endpoint on another socket of kServer makes the station present, so the attempt is
    // refused instead of timing out as in AbsentStationTimesOut.
    auto present = IpxEndpoint::Open(kServer, 0x9010, error);
    auto connection = Connect();
    EXPECT_EQ(Outcome(*connection), SpxConnection::Status::Refused);
}

TEST_F(SpxConnectionTest, AbsentStationTimesOut) {
    // Nothing is open at kServer here, so no answer ever comes.
    auto connection = Connect();
    EXPECT_EQ(Outcome(*connection), SpxConnection::Status::TimedOut);
}

TEST_F(SpxConnectionTest, SocketNotListeningOrBacklogFullRefuses) {
    auto listener = Listen(0);
    // Listen(0) opened the socket without listening on it.
    EXPECT_EQ(Outcome(*Connect()), SpxConnection::Status::Refused);
    listener->Listen(1);
    auto first = Connect();
    EXPECT_EQ(Outcome(*first), SpxConnection::Status::Connected);
    // The first connection, never accepted, already fills the backlog of one.
    EXPECT_EQ(Outcome(*Connect()), SpxConnection::Status::Refused) << "backlog of one is taken";
}

TEST_F(SpxConnectionTest, PeerThatAbortsResetsTheConnection) {
    auto listener = Listen();
    auto client = Connect();
    ASSERT_EQ(Outcome(*client), SpxConnection::Status::Connected);
    // The accepted side aborts; the client must see its descriptor readable, a read of no bytes,
    // and Reset.
    AcceptOne(*listener)->Abort();
    char byte;
    EXPECT_TRUE(test::WaitReadable(client->Fd(), 5000));
    EXPECT_LE(recv(client->Fd(), &byte, 1, 0), 0);
    EXPECT_EQ(client->GetStatus(), SpxConnection::Status::Reset);
}

// As a TCP stack does, a program that closes its connection with bytes it did not read resets it;
// one that read all of them closes it in order. So the sender can tell whether its bytes were taken.
TEST_F(SpxConnectionTest, ACloseWithBytesUnreadIsAReset) {
    // readsAll: the client ends its stream and the server reads all of it before closing;
    // otherwise the server only waits until bytes arrive and closes with them unread.
    for (bool readsAll : {true, false}) {
        auto listener = Listen();
        auto client = Connect();
        ASSERT_EQ(Outcome(*client), SpxConnection::Status::Connected) << readsAll;
        auto server = AcceptOne(*listener);
        ASSERT_TRUE(server) << readsAll;
        const std::string text = Pattern(3000);
        WriteAll(client->Fd(), text);
        if (readsAll) {
            shutdown(client->Fd(), SHUT_WR);
            EXPECT_EQ(ReadAll(server->Fd()), text);
        } else {
            ASSERT_TRUE(test::WaitReadable(server->Fd(), 5000));
        }
        // Waiting until the client has no unacknowledged bytes means the server side holds all
        // 3000 before it closes, so the outcome turns only on whether they were read.
        EXPECT_TRUE(testsupport::Eventually([&] { return client->Unacknowledged() == 0; })) << readsAll;
        server->Close();
        // Either way the client gets no bytes, only the end of its stream.
        EXPECT_EQ(ReadAll(client->Fd()), "") << readsAll;
        ASSERT_TRUE(testsupport::Eventually([&] {
            return client->GetStatus() != SpxConnection::Status::Connected;
        })) << readsAll;
        EXPECT_EQ(client->GetStatus(),
                  readsAll ? SpxConnection::Status::Closed : SpxConnection::Status::Reset);
        client->Close();
    }
}

}  // namespace
}  // namespace plat
