/*
 * Runs the window layer across two processes. Each test creates a window of one class, spawns the
 * peer program with a mode argument, and pumps this process's messages until the peer announces
 * its own window with a hello message. TestProc stores what the peer sends into file-level
 * globals, which SetUp resets, so each test's assertions read only what arrived during that test.
 * The tests cover lookup, sent and posted messages both ways, simultaneous sends, window text, a
 * peer that ended or was killed, and socket notices. A last test checks that a process identity
 * tells a reused pid apart by its start time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/window/ProcessIdentity.h"
#include "platform/window/Window.h"
#include "platform/window/tests/PeerProtocol.h"
#include "platform/window/tests/PumpUntil.h"
#include "tests/ChildLines.h"

// Passed to posix_spawn so that the peer inherits this process's environment.
extern char** environ;

namespace {

using windowtest::PumpUntil;

// Taken from the hello message's wParam; 0 means the peer has not found this window yet, and
// StartPeer waits on that.
plat::WindowHandle peerWindow = 0;
// The count the peer reports when a race ends; raceDone says whether that report has arrived.
plat::WParam raceAnswered = 0;
bool raceDone = false;
// The wParams of the kSequence messages the peer posts back, in order of arrival.
std::vector<plat::WParam> sequence;
// The peer's count of the sequence messages it received; empty until the peer reports it.
std::optional<plat::WParam> sequenceSeen;

// Runs from this process's message pump. It must also answer while a SendMessage from this process
// waits for the peer, as the ask-back and race tests require. kPing answers wParam + 1, so 41
// gives 42.
plat::LResult TestProc(plat::WindowHandle window, std::uint32_t message, plat::WParam wParam,
                       plat::LParam lParam) {
    switch (message) {
        case peer::kHello:
            peerWindow = static_cast<plat::WindowHandle>(wParam);
            return 0;
        case peer::kPing:
            return static_cast<plat::LResult>(wParam + 1);
        case peer::kRaceDone:
            raceAnswered = wParam;
            raceDone = true;
            return 0;
        case peer::kSequence:
            sequence.push_back(wParam);
            return 0;
        case peer::kSequenceSeen:
            sequenceSeen = wParam;
            return 0;
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

// Whole milliseconds since start, truncated by duration_cast; used to bound how long a call on a
// dead window may block.
std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// The test window, and a peer process started for each test that finds it by class and title.
class CrossProcessTest : public testing::Test {
  protected:
    // Registered once for the suite, before any SetUp creates a window of the class.
    static void SetUpTestSuite() { plat::RegisterWindowClass(peer::kClass, TestProc); }

    // The globals outlive each test, so they are cleared before this test's window exists and the
    // peer can reach it.
    void SetUp() override {
        peerWindow = 0;
        raceDone = false;
        sequence.clear();
        sequenceSeen.reset();
        window_ = plat::CreateWindow(peer::kClass, peer::kTestTitle);
        ASSERT_NE(window_, 0u);
    }

    // A peer the test did not reap (pid_ still positive) is killed and reaped here, so no peer
    // outlives its test.
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        plat::DestroyWindow(window_);
    }

    // The mode is copied into a writable buffer because posix_spawn's argv takes char*. A failed
    // ASSERT returns only from this helper, and its message adds how the child ended.
    void StartPeer(const char* mode) {
        char program[] = WINDOW_PEER_PATH;
        std::vector<char> modeText(mode, mode + std::strlen(mode) + 1);
        char* argv[] = {program, modeText.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, program, nullptr, nullptr, argv, environ), 0);
        // The bound is for a loaded machine.
        ASSERT_TRUE(PumpUntil([] { return peerWindow != 0; }, std::chrono::seconds(60)))
            << "the peer did not find this window (" << testsupport::EndOfChild(pid_) << ")";
    }

    // The peer's end status; reaped once, after which no other child of the test is waited for.
    int ReapPeer() {
        // waitpid blocks until the peer ends. Setting pid_ to 0 keeps TearDown from killing or
        // reaping it again.
        int status = 0;
        EXPECT_GT(pid_, 0) << "the peer was reaped already";
        if (pid_ > 0) {
            EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
        }
        pid_ = 0;
        return status;
    }

    plat::WindowHandle window_ = 0;
    pid_t pid_ = 0;
};

TEST_F(CrossProcessTest, PeersFindEachOtherAndExchangePostedAndSentMessages) {
    StartPeer("serve");
    // The same handle is found again by class and title, and survives a round trip through its
    // text form.
    EXPECT_EQ(plat::FindWindow("vorlanepeer", "PEER"), peerWindow);
    EXPECT_TRUE(plat::IsWindow(peerWindow));
    EXPECT_EQ(plat::WindowHandleFromText(plat::WindowHandleToText(peerWindow)), peerWindow);

    EXPECT_EQ(plat::SendMessage(peerWindow, peer::kPing, 41, 0), 42);
    // The peer sends to this process while this process waits for its answer.
    EXPECT_EQ(plat::SendMessage(peerWindow, peer::kAskBack, 7, window_), 80);

    // Posts 0..99, then asks the peer to post its count back to window_. The count must be 100.
    for (plat::WParam i = 0; i < 100; ++i) {
        ASSERT_TRUE(plat::PostMessage(peerWindow, peer::kSequence, i, 0));
    }
    ASSERT_TRUE(plat::PostMessage(peerWindow, peer::kReportSequence, 0, window_));
    ASSERT_TRUE(PumpUntil([] { return sequenceSeen.has_value(); }));
    EXPECT_EQ(*sequenceSeen, 100u) << "posted messages keep their order";

    // The peer answers 1 and then posts 50 kSequence messages here, which must arrive as 0..49 in
    // order.
    EXPECT_EQ(plat::SendMessage(peerWindow, peer::kPostBack, 50, window_), 1);
    ASSERT_TRUE(PumpUntil([] { return sequence.size() == 50; }));
    for (plat::WParam i = 0; i < 50; ++i) {
        EXPECT_EQ(sequence[i], i);
    }

    // A posted close ends the peer with exit status 0, after which its handle is no longer a
    // window.
    ASSERT_TRUE(plat::PostMessage(peerWindow, plat::kWmClose, 0, 0));
    EXPECT_EQ(WEXITSTATUS(ReapPeer()), 0);
    EXPECT_FALSE(plat::IsWindow(peerWindow));
}

TEST_F(CrossProcessTest, BothSendToEachOtherAtTheSameMomentWithoutDeadlock) {
    StartPeer("serve");
    constexpr plat::WParam kRounds = 200;
    // The peer starts its own sends to this window while this loop sends 200 pings. right counts
    // each answer equal to i + 1, and both sides must reach 200.
    ASSERT_TRUE(plat::PostMessage(peerWindow, peer::kRace, kRounds, window_));
    plat::WParam right = 0;
    for (plat::WParam i = 0; i < kRounds; ++i) {
        right += plat::SendMessage(peerWindow, peer::kPing, i, 0) == static_cast<plat::LResult>(i + 1);
    }
    ASSERT_TRUE(PumpUntil([] { return raceDone; }));
    EXPECT_EQ(right, kRounds);
    EXPECT_EQ(raceAnswered, kRounds);
}

TEST_F(CrossProcessTest, WindowTextsTravelBetweenProcesses) {
    StartPeer("serve");
    EXPECT_EQ(plat::GetWindowText(peerWindow), peer::kPeerTitle);
    // After the rename only the new title finds the window. "renamed" has length 7.
    EXPECT_TRUE(plat::SetWindowText(peerWindow, "renamed"));
    EXPECT_EQ(plat::FindWindow(peer::kClass, "renamed"), peerWindow);
    EXPECT_EQ(plat::FindWindow(peer::kClass, peer::kPeerTitle), 0u);
    EXPECT_EQ(plat::GetWindowText(peerWindow), "renamed");
    EXPECT_EQ(plat::SendMessage(peerWindow, plat::kWmGetTextLength, 0, 0), 7);
    // A 4-byte buffer holds 3 characters and the terminator, so the copy gives "ren" and returns
    // 3.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(plat::SendMessage(peerWindow, plat::kWmGetText, sizeof buffer,
                                reinterpret_cast<plat::LParam>(buffer)),
              3);
    EXPECT_STREQ(buffer, "ren");
}

TEST_F(CrossProcessTest, HandleOfAnEndedProcessIsNoWindow) {
    StartPeer("vanish");
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the child unreaped, so the loop checks the dead window
    // both before and after ReapPeer. Each call must fail, and a send must return 0 in under 1000
    // ms.
    ASSERT_EQ(waitid(P_PID, pid_, &info, WEXITED | WNOWAIT), 0);  // ended, not yet reaped
    for (bool reaped : {false, true}) {
        EXPECT_FALSE(plat::IsWindow(peerWindow)) << reaped;
        EXPECT_FALSE(plat::PostMessage(peerWindow, peer::kPing, 1, 0));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(plat::SendMessage(peerWindow, peer::kPing, 1, 0), 0);
        EXPECT_LT(Since(start).count(), 1000);
        EXPECT_EQ(plat::FindWindow(peer::kClass, peer::kPeerTitle), 0u);
        EXPECT_FALSE(plat::SetWindowText(peerWindow, "x"));
        if (!reaped) {
            ReapPeer();
        }
    }
}

// A killed process leaves its window's entry behind; what was learnt of it while it ran does not
// make it look alive.
TEST_F(CrossProcessTest, PeerKilledAfterUseTakesNothingMore) {
    // The post and the ping make the peer known to this process before SIGKILL. The peer gets no
    // chance to remove its window's entry.
    StartPeer("serve");
    ASSERT_TRUE(plat::PostMessage(peerWindow, peer::kSequence, 0, 0));
    ASSERT_EQ(plat::SendMessage(peerWindow, peer::kPing, 1, 0), 2);
    kill(pid_, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, pid_, &info, WEXITED | WNOWAIT), 0);
    for (bool reaped : {false, true}) {
        EXPECT_FALSE(plat::PostMessage(peerWindow, peer::kSequence, 1, 0)) << reaped;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(plat::SendMessage(peerWindow, peer::kPing, 1, 0), 0);
        EXPECT_LT(Since(start).count(), 1000);
        if (!reaped) {
            ReapPeer();
        }
    }
    EXPECT_FALSE(plat::IsWindow(peerWindow));
}

// The peer ends with status 3 while handling kDie. The waiting send must give up with 0 within
// 2000 ms.
TEST_F(CrossProcessTest, SendAnswersZeroWhenTheReceiverEndsMeanwhile) {
    StartPeer("serve");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::SendMessage(peerWindow, peer::kDie, 0, 0), 0);
    EXPECT_LT(Since(start).count(), 2000);
    EXPECT_EQ(WEXITSTATUS(ReapPeer()), 3);
}

// A socket of this process is meaningless to another one, and notices already on their way there
// could not be taken back by a cancel.
TEST_F(CrossProcessTest, SocketNoticesGoOnlyToWindowsOfThisProcess) {
    StartPeer("serve");
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // A window of the peer is refused as the notice target. A window of this process is accepted,
    // and the select is cancelled before the socket is closed.
    EXPECT_FALSE(plat::AsyncSelect(fd, 1, peerWindow, plat::kWmUser, plat::kFdRead));
    EXPECT_TRUE(plat::AsyncSelect(fd, 1, window_, plat::kWmUser, plat::kFdRead));
    plat::CancelAsyncSelect(fd);
    close(fd);
}

// Being alive requires the same pid and the same start time. A start time one greater, or a
// default identity, reads as not alive.
TEST(ProcessIdentity, TellsAReusedPidApart) {
    const plat::ProcessIdentity self = plat::SelfIdentity();
    EXPECT_TRUE(plat::IsProcessAlive(self));
    EXPECT_FALSE(plat::IsProcessAlive({self.pid, self.startTime + 1}));
    EXPECT_FALSE(plat::IsProcessAlive({}));
}

}  // namespace
