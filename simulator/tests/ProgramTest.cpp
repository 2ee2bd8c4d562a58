/*
 * Runs the simulator program as a child process and checks it from outside. A test writes a
 * description file to the runtime folder, starts the program with its standard output on a pipe
 * and a control socket path, and expects the program's first line to report the cards it brought
 * up. ProgramTest starts one network per test in SetUp and ends it in TearDown. Each control
 * command opens its own connection, sends one line and reads one reply line. Besides the control
 * socket, the tests reach the cards over UDP and their job ports, and the ProgramStart tests run
 * the program alone to check start-up limits and refused descriptions.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>

#include "simulator/StatusTraps.h"
#include "simulator/tests/CardFixture.h"
#include "simulator/tests/JobClient.h"
#include "simulator/tests/ProgramOutput.h"
#include "simulator/tests/UdpTestClient.h"
#include "tests/ChildLines.h"

namespace sim::test {
namespace {

using std::chrono::milliseconds;
using testsupport::NextChildLine;

// Used for every start through FirstLine, including the 1100-card site below.
constexpr std::chrono::milliseconds kReadyWait{120000};
constexpr std::chrono::milliseconds kAnswerWait{60000};  // from the program: a bound for a loaded machine

// Every description file and socket of these tests lives in this folder, which is /tmp when
// VORLANE_RUNTIME is unset.
std::string RuntimeFolder() {
    const char* runtime = std::getenv("VORLANE_RUNTIME");
    return runtime != nullptr ? runtime : "/tmp";
}

// The program started on a description with a control socket, allowed `descriptors` open files (0:
// as many as this process); its pid, and its standard output in `output`.
pid_t StartProgram(const std::string& description, const std::string& socketPath, int& output,
                   rlim_t descriptors = 0) {
    // out[0] stays with this process for reading; out[1] becomes the child's standard output.
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    const pid_t child = fork();
    // In the child, standard output goes to the pipe and the soft descriptor limit is lowered when
    // asked; then the program replaces the process.
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // Only the soft limit changes, and 0 keeps the inherited one; the site test passes 1024 to
        // run the program below its 1100 job ports.
        limit.rlim_cur = descriptors != 0 ? descriptors : limit.rlim_cur;
        setrlimit(RLIMIT_NOFILE, &limit);
        execl(PRINTSERVER_SIM, PRINTSERVER_SIM, "--control", socketPath.c_str(), description.c_str(),
              nullptr);
        // Reached only when execl fails: _exit keeps the child from running the test's own code,
        // and 127 marks the failed start.
        _exit(127);
    }
    // If the parent kept a write end, a read on the pipe could never see end of file.
    close(out[1]);
    output = out[0];
    return child;
}

// Its first line, within a bound for a loaded machine; the reason when none came.
std::string FirstLine(pid_t child, int output) {
    // Any text read past the first line is dropped with this local buffer.
    std::string unread;
    std::string why;
    // An empty optional becomes the reason, so a failed comparison on the line prints why no line
    // came.
    return NextChildLine(child, output, unread, kReadyWait, &why).value_or(why);
}

void EndProgram(pid_t child) {
    // The guard matters because kill with -1 signals every process the user may signal; a test
    // that already reaped the child sets it to -1.
    if (child > 0) {
        kill(child, SIGTERM);
        // Reaps the child, so no zombie is left between tests.
        waitpid(child, nullptr, 0);
    }
}

// The program in the background, talked to over its control socket.
class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = RuntimeFolder();
        // The three card lines give three cards: PS-1, Extra-1 from the one-card "cards" line, and
        // New with address 0.0.0.0.
        std::ofstream(folder + "/net.txt")
            << "# three cards, one fresh from its box, and a NetWare file server\n"
               "card PS-1 ip=127.0.7.1 location=\"Room 1\"\n"
               "netware server FS1\n"
               "cards 1 Extra ip=127.0.7.2 engine=external\n"
               "card New mac=00C0DE0000A1 ip=0.0.0.0 protocols=ip\n"
               "netware volume FS1 SYS\n";
        socketPath = folder + "/sim.sock";
        int output = -1;
        child = StartProgram(folder + "/net.txt", socketPath, output);
        ASSERT_GT(child, 0);
        // The pipe is closed after the first line, so the program's later output is never read.
        const std::string ready = FirstLine(child, output);
        close(output);
        // This count must follow the card lines written above.
        ASSERT_EQ(ready, "ready 3 cards");
    }

    void TearDown() override { EndProgram(child); }

    // A client of the control socket; -1 when it cannot connect.
    int Connect() {
        // Close-on-exec keeps this socket out of any child this process starts.
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most one byte less than the path field is copied, so the zeroed address keeps its
        // terminator; a longer path would be cut short.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    static void SendLine(int fd, const std::string& line) {
        std::string request = line + "\n";
        EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    }

    // Each command uses a fresh connection, closed after its reply. The reply is the text before
    // the first newline, or everything up to end of file or a read error.
    std::string Command(const std::string& line) {
        int fd = Connect();
        if (fd < 0) {
            return "no connection";
        }
        SendLine(fd, line);
        std::string reply;
        char c;
        // Reads byte by byte, so nothing past the newline is consumed.
        while (read(fd, &c, 1) == 1 && c != '\n') {
            reply += c;
        }
        close(fd);
        return reply;
    }

    std::string folder;
    std::string socketPath;
    // Stays -1 until SetUp starts the program, and again once a test has reaped it itself.
    pid_t child = -1;
    UdpTestClient client;
};

TEST_F(ProgramTest, ControlChannelSwitchesFaultsAndStatusOfARunningNetwork) {
    ASSERT_TRUE(client.SendTo({127, 0, 7, 2}, 161, EncodeGet(1, {"1.3.6.1.2.1.1.5.0"})));
    std::optional<Received> answer = client.Receive(kAnswerWait);
    ASSERT_TRUE(answer);
    EXPECT_EQ(DecodeAnswer(answer->bytes)->bindings.at(0).second, MibValue::Text("Extra-1"));

    // With its IP side silenced, the card drops the request, so 300 ms pass without an answer.
    EXPECT_EQ(Command("fault Extra-1 ip silent"), "ok");
    ASSERT_TRUE(client.SendTo({127, 0, 7, 2}, 161, EncodeGet(2, {"1.3.6.1.2.1.1.5.0"})));
    EXPECT_FALSE(client.Receive(milliseconds(300)));

    // A trap receiver on the SNMP page of PS-1, then a status change through the control channel.
    UdpTestClient listener(TrapPort);
    const std::string pair = E + ".12.6.2.2.1";
    // One set fills row 1 of PS-1's receiver table with the loopback address, the text "alerts"
    // and the integer 1; its answer must arrive before the status change.
    ASSERT_TRUE(client.SendTo({127, 0, 7, 1}, 161,
                              EncodeRequest(kPduSet, 3,
                                            {{pair + ".2.1", MibValue::Ip({127, 0, 0, 1})},
                                             {pair + ".3.1", MibValue::Text("alerts")},
                                             {pair + ".4.1", MibValue::Integer(1)}})));
    ASSERT_TRUE(client.Receive(kAnswerWait));
    // The status set through the control socket must reach the listener as the first binding of a
    // trap.
    EXPECT_EQ(Command("status PS-1 1031"), "ok");
    std::optional<Received> trap = listener.Receive(kAnswerWait);
    ASSERT_TRUE(trap);
    EXPECT_EQ(DecodeTrapMessage(trap->bytes)->bindings.at(0).second, MibValue::Integer(1031));

    // After quit the program ends by itself and must exit 0; child is reset so TearDown sends no
    // signal.
    EXPECT_EQ(Command("quit"), "ok");
    int status = -1;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    child = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A card fresh from its box takes print jobs at the first address that a broadcast set gave it.
TEST_F(ProgramTest, ANewCardTakesJobsAtItsFirstAddress) {
    const Ipv4 given{127, 0, 3, 1};
    // The set's value is the four bytes of the new address followed by six bytes equal to New's
    // mac in the description.
    std::string value(given.begin(), given.end());
    value += std::string("\x00\xC0\xDE\x00\x00\xA1", 6);
    // Sent to the broadcast address because New still has 0.0.0.0.
    ASSERT_TRUE(client.SendTo({255, 255, 255, 255}, 161,
                              EncodeRequest(kPduSet, 10, {{AddressOid, MibValue::Text(value)}})));
    std::optional<Received> taken = client.Receive(kAnswerWait);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->from, given) << "the card answers from its new address";

    // The job port follows the address soon after the set's answer.
    std::unique_ptr<JobClient> job;
    // Connections are retried every 20 ms within the same 60 s bound, with a new JobClient for
    // each try.
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (!(job = std::make_unique<JobClient>("127.0.3.1"))->Connected() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_TRUE(job->Connected()) << std::strerror(job->ConnectError());
    // The card first sends a ready byte, then answers a sent job with another byte.
    EXPECT_EQ(job->ReadByte(static_cast<int>(kAnswerWait.count())), JobReadyByte);
    ASSERT_TRUE(job->Send(Job("First", {1, 2, 3})));
    EXPECT_EQ(job->ReadByte(static_cast<int>(kAnswerWait.count())), JobAnswerByte) << "the job was taken";
}

TEST_F(ProgramTest, AClientThatHangsUpBeforeItsReplyLeavesTheProgramServing) {
    int fd = Connect();
    ASSERT_GE(fd, 0);
    // Only this side's reading half is shut, so the request still goes out.
    shutdown(fd, SHUT_RD);  // the reply will find nobody to read it
    SendLine(fd, "list");
    // A second client must still be served while the first connection is open.
    EXPECT_EQ(Command("status PS-1 0"), "ok");
    close(fd);
}

TEST_F(ProgramTest, TheDescriptionsNetWareLinesSeedItsNetworkBeforeItIsReady) {
    EXPECT_EQ(Command("netware show FS1"), "volume SYS") << "the first line of the listing";
}

TEST(ProgramStart, ASiteOfMoreCardsThanTheUsualDescriptorLimitComesUp) {
    // Every card has its job port, a descriptor of its own: more cards than the soft limit of 1024
    // that a login on a fresh machine has.
    const std::string file = RuntimeFolder() + "/many.txt";
    // 1100 cards, each with a job port, need more descriptors than the 1024 allowed below.
    std::ofstream(file) << "cards 1100 Many ip=127.0.20.1 protocols=ip engine=external\n";
    int output = -1;
    const pid_t child = StartProgram(file, RuntimeFolder() + "/many.sock", output, 1024);
    ASSERT_GT(child, 0);
    EXPECT_EQ(FirstLine(child, output), "ready 1100 cards");
    close(output);
    EndProgram(child);
}

TEST(ProgramStart, ARefusedNetWareLineIsNamedAndEndsTheProgram) {
    const std::string file = RuntimeFolder() + "/netware.txt";
    // The queue line names FS2, which no server line declares.
    std::ofstream(file) << "card A ip=127.0.7.3\nnetware server FS1\nnetware queue FS2 Q1\n";
    // There is no control socket here: the program must stop at the refused line by itself, and
    // timeout ends it after 20 s if it does not.
    ProgramResult result = RunProgram({"timeout", "20", PRINTSERVER_SIM, file});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find(file + ": line 3: error unknown server \"FS2\""), std::string::npos)
        << result.output;
}

TEST(ProgramStart, AnEndlessDescriptionIsRefused) {
    // /dev/zero never ends, so the program must stop at its size bound and exit 2.
    ProgramResult result = RunProgram({"timeout", "20", PRINTSERVER_SIM, "/dev/zero"});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("at most 1 MiB"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace sim::test
