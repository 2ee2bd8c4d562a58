#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "simulator/JobControlCommands.h"
#include "simulator/JobListener.h"
#include "simulator/tests/JobClient.h"

namespace sim::test {
namespace {

using std::chrono::milliseconds;

CardDescription JobCard() {
    CardDescription card;
    card.name = "Job-1";
    card.mac = {0x00, 0xC0, 0xDE, 0x00, 0x05, 0x01};
    card.ip = {127, 0, 5, 1};
    // Only the IP protocol is enabled for this card.
    card.protocols = Bit(Protocol::Ip);
    return card;
}

class JobListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        listener_.AddCard(JobCard());
        std::string error;
        ASSERT_TRUE(listener_.Start(error)) << error;
    }

    JobListener listener_;
};

// The card logs a job when its connection ends.
TEST_F(JobListenerTest, AJobIsAnsweredAndLoggedByteForByte) {
    {
        // The client lives in its own block, so its destructor closes the connection before
        // WaitForJobs, and the job is logged only then.
        JobClient client("127.0.5.1");
        ASSERT_TRUE(client.Connected());
        EXPECT_EQ(client.ReadByte(), JobReadyByte);
        ASSERT_TRUE(client.Send(Job("Doc", {1, 2, 250})));
        EXPECT_EQ(client.ReadByte(), JobAnswerByte);
    }
    ASSERT_TRUE(listener_.WaitForJobs(0, 1, milliseconds(5000)));
    const JobRecord job = listener_.Jobs(0).at(0);
    EXPECT_EQ(job.transport, "tcp");
    EXPECT_EQ(job.banner, "Doc");
    EXPECT_EQ(job.firstBytes, (std::vector<uint8_t>{1, 2, 250}));
    // The checksum is the sum of the data bytes: 1 + 2 + 250 = 253.
    EXPECT_EQ(job.checksum, 253u);
    EXPECT_TRUE(job.ended);
}

TEST_F(JobListenerTest, BusyTwiceThenReady) {
    // busyAnswers 2 answers the next two connections busy; each still counts as a connection, so
    // three are seen.
    listener_.SetFaults(0, JobFaults{.busyAnswers = 2});
    for (int busy = 0; busy < 2; ++busy) {
        JobClient client("127.0.5.1");
        EXPECT_EQ(client.ReadByte(), JobBusyByte);
        EXPECT_EQ(client.ReadByte(), JobClient::kEnd);  // the card closes after a busy answer
    }
    JobClient client("127.0.5.1");
    EXPECT_EQ(client.ReadByte(), JobReadyByte);
    EXPECT_EQ(listener_.Connections(0), 3u);
}

TEST_F(JobListenerTest, RefusedConnectsUntilSwitchedOff) {
    listener_.SetFaults(0, JobFaults{.refuseConnects = true});
    {
        JobClient client("127.0.5.1");
        EXPECT_FALSE(client.Connected());
        // The refusal shows up as connect failing with ECONNREFUSED.
        EXPECT_EQ(client.ConnectError(), ECONNREFUSED);
    }
    listener_.SetFaults(0, JobFaults{});
    JobClient client("127.0.5.1");
    EXPECT_EQ(client.ReadByte(), JobReadyByte);
}

TEST_F(JobListenerTest, ADropAfterSomeBytesLogsAnUnfinishedJob) {
    struct Case {
        JobDrop drop;
        int seen;
    };
    // Reset makes the client's read see a connection reset; Close makes it see an orderly end.
    for (const Case& c : {Case{JobDrop::Reset, JobClient::kReset}, Case{JobDrop::Close, JobClient::kEnd}}) {
        const size_t before = listener_.Jobs(0).size();
        // The card drops after ten bytes of the stream, so the job is logged unfinished, with only
        // its first data byte counted.
        listener_.SetFaults(0, JobFaults{.drop = c.drop, .dropAfterBytes = 10});
        JobClient client("127.0.5.1");
        EXPECT_EQ(client.ReadByte(), JobReadyByte);
        // Just the bytes the card takes: with more left unread, a close is a reset.
        const std::vector<uint8_t> stream = Job("Doc", std::vector<uint8_t>(5, 1));
        client.Send(std::vector<uint8_t>(stream.begin(), stream.begin() + 10));
        EXPECT_EQ(client.ReadByte(), c.seen);
        ASSERT_TRUE(listener_.WaitForJobs(0, before + 1, milliseconds(5000)));
        const JobRecord job = listener_.Jobs(0).back();
        EXPECT_FALSE(job.ended);
        EXPECT_EQ(job.byteCount, 1u);  // 6 banner bytes, 3 header bytes, 1 data byte
    }
}

// A drop of 0 bytes comes right after the ready byte; a drop after the whole stream ends it without
// the answer byte.
TEST_F(JobListenerTest, ADropRightAfterTheReadyByteOrAfterTheWholeJob) {
    const std::vector<uint8_t> job = Job("Doc", {1, 2});
    listener_.SetFaults(0, JobFaults{.drop = JobDrop::Close, .dropAfterBytes = 0});
    {
        JobClient client("127.0.5.1");
        EXPECT_EQ(client.ReadByte(), JobReadyByte);
        EXPECT_EQ(client.ReadByte(), JobClient::kEnd);
    }
    // With the limit equal to the job's length the card takes the end packet, so the job is logged
    // as ended, yet the card closes instead of answering.
    listener_.SetFaults(0, JobFaults{.drop = JobDrop::Close, .dropAfterBytes = job.size()});
    JobClient client("127.0.5.1");
    EXPECT_EQ(client.ReadByte(), JobReadyByte);
    client.Send(job);
    EXPECT_EQ(client.ReadByte(), JobClient::kEnd);
    ASSERT_TRUE(listener_.WaitForJobs(0, 1, milliseconds(5000)));
    EXPECT_TRUE(listener_.Jobs(0).at(0).ended);
}

// A held card takes nothing, so a job cannot end; released, it takes the whole job.
TEST_F(JobListenerTest, AHeldCardTakesTheJobOnceReleased) {
    listener_.SetFaults(0, JobFaults{.holdReading = true});
    JobClient client("127.0.5.1");
    EXPECT_EQ(client.ReadByte(), JobReadyByte);
    ASSERT_TRUE(client.Send(Job("Doc", {1, 2, 3})));
    // While held, no answer arrives within 300 ms; clearing the faults releases the card, and the
    // answer follows.
    EXPECT_EQ(client.ReadByte(300), JobClient::kNone);
    listener_.SetFaults(0, JobFaults{});
    EXPECT_EQ(client.ReadByte(), JobAnswerByte);
}

TEST_F(JobListenerTest, NoAnswerAndALateReadyByte) {
    // The ready byte is held back 300 ms, so a 100 ms read finds nothing (-2 is kNone) and a
    // longer one gets it; with noAnswer, even an ended empty job gets no answer byte.
    listener_.SetFaults(0, JobFaults{.readyDelayMs = 300, .noAnswer = true});
    JobClient client("127.0.5.1");
    EXPECT_EQ(client.ReadByte(100), -2);
    EXPECT_EQ(client.ReadByte(), JobReadyByte);
    client.Send(Job("", {}));
    EXPECT_EQ(client.ReadByte(500), -2);
}

TEST_F(JobListenerTest, ControlLinesSwitchFaultsAndListJobs) {
    struct Case {
        const char* line;
        const char* reply;
    };
    // #1 is unknown because only one card exists; refused lines leave the switches set by earlier
    // lines as they were.
    const Case cases[] = {
        {"job-fault Job-1 busy 1", "ok"},
        {"job-fault 00C0DE000501 late 5", "ok"},
        {"job-fault #0 no-answer", "ok"},
        {"job-fault #1 busy 1", "error unknown card \"#1\""},
        {"job-fault Job-1 refuse maybe", "error expected on or off"},
        {"job-fault Job-1 busy lots", "error expected a number"},
        {"job-fault Job-1 hold", "ok"},
        {"job-fault Job-1 close 0", "ok"},
        {"job-fault Job-1 jam", "error unknown job fault \"jam\""},
        {"jobs", "error usage: jobs CARD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunJobCommand(listener_, c.line), c.reply) << c.line;
    }
    // The accepted lines add up: busy 1, late 5 as a 5 ms ready delay, no-answer, hold, and close
    // 0 as a close after no bytes.
    EXPECT_EQ(listener_.Faults(0), (JobFaults{.busyAnswers = 1,
                                              .readyDelayMs = 5,
                                              .holdReading = true,
                                              .drop = JobDrop::Close,
                                              .noAnswer = true}));
    // A line that is not a job command gets no reply at all.
    EXPECT_FALSE(RunJobCommand(listener_, "list"));
    {
        // This connection uses up the one busy answer, so after clear the next connection is
        // answered ready.
        JobClient busy("127.0.5.1");
        EXPECT_EQ(busy.ReadByte(), JobBusyByte);
    }
    EXPECT_EQ(RunJobCommand(listener_, "job-fault Job-1 clear"), "ok");
    {
        JobClient client("127.0.5.1");
        EXPECT_EQ(client.ReadByte(), JobReadyByte);
        client.Send(Job("Doc", {1, 2}));
        EXPECT_EQ(client.ReadByte(), JobAnswerByte);
    }
    ASSERT_TRUE(listener_.WaitForJobs(0, 1, milliseconds(5000)));
    // The listing gives each job's data bytes, packet count, errors, checksum in hex, whether it
    // ended and its banner, then a count of jobs.
    EXPECT_EQ(RunJobCommand(listener_, "jobs Job-1"),
              "#0 tcp bytes 2 packets 1 errors 0 checksum 00000003 ended yes banner \"Doc\"\nok 1 jobs");
}

// Sessions end one after another: a card takes a long run of quick connections, each answered
// (the threads of ended sessions once stayed until the listener stopped, and about 32,700 of them
// aborted the simulator).
TEST_F(JobListenerTest, TakesAHundredThousandQuickConnections) {
    // Each client is destroyed at the end of its iteration, so sessions open and close one after
    // another, and the listener must count every one.
    constexpr size_t kConnections = 100000;
    size_t ready = 0;
    for (size_t i = 0; i < kConnections; ++i) {
        JobClient client("127.0.5.1");
        ready += client.ReadByte() == JobReadyByte ? 1 : 0;
    }
    EXPECT_EQ(ready, kConnections);
    EXPECT_EQ(listener_.Connections(0), kConnections);
    JobClient client("127.0.5.1");
    EXPECT_EQ(client.ReadByte(), JobReadyByte);
    ASSERT_TRUE(client.Send(Job("Doc", {7})));
    EXPECT_EQ(client.ReadByte(), JobAnswerByte);
}

// Beyond its bound of sessions under way a card answers busy and closes, as a printing card does;
// a session that ends makes room again.
TEST(JobListenerBound, ConnectionsBeyondTheBoundAreAnsweredBusy) {
    // maxSessions 2 allows two sessions under way at once; keeping is left at its defaults.
    JobListener listener(JobListenerOptions{.keeping = {}, .maxSessions = 2});
    listener.AddCard(JobCard());
    std::string error;
    ASSERT_TRUE(listener.Start(error)) << error;
    auto first = std::make_unique<JobClient>("127.0.5.1");
    JobClient second("127.0.5.1");
    ASSERT_EQ(first->ReadByte(), JobReadyByte);
    ASSERT_EQ(second.ReadByte(), JobReadyByte);
    {
        JobClient beyond("127.0.5.1");
        EXPECT_EQ(beyond.ReadByte(), JobBusyByte);
        EXPECT_EQ(beyond.ReadByte(), JobClient::kEnd);
    }
    // The busy connection counts too, making three.
    EXPECT_EQ(listener.Connections(0), 3u);
    first.reset();
    // The first session ends once its thread has seen the close: a new connection is served then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int answer = JobBusyByte;
    while (answer == JobBusyByte && std::chrono::steady_clock::now() < deadline) {
        JobClient next("127.0.5.1");
        answer = next.ReadByte();
    }
    EXPECT_EQ(answer, JobReadyByte);
}

// A job of any size costs the card the same memory: three jobs of 100 MiB are counted and summed,
// and their records keep only the first bytes.
TEST_F(JobListenerTest, LargeJobsKeepOnlyTheirFirstBytes) {
    // 100 << 20 is 104857600 bytes per job.
    constexpr size_t kJobBytes = 100 << 20;
    // Each packet holds 1490 data bytes after a three-byte header whose length bytes come to 5 and
    // 210 (5 × 256 + 210 = 1490).
    std::vector<uint8_t> packet(3 + 1490);
    packet[0] = JobDataPacket;
    packet[1] = 1490 >> 8;
    packet[2] = 1490 & 0xFF;
    for (size_t i = 3; i < packet.size(); ++i) {
        packet[i] = static_cast<uint8_t>(i * 7);
    }
    // packetSum adds the data bytes of one packet; the card's checksum is expected to grow by this
    // much for every packet.
    uint32_t packetSum = 0;
    for (size_t i = 3; i < packet.size(); ++i) {
        packetSum += packet[i];
    }
    std::vector<uint8_t> run;
    // Packets go out in runs of 64, so a job takes 1100 sends instead of some 70000.
    for (int i = 0; i < 64; ++i) {
        run.insert(run.end(), packet.begin(), packet.end());
    }
    // Integer division gives 104857600 / 1490 = 70374 packets.
    const size_t packets = kJobBytes / 1490;
    for (int job = 0; job < 3; ++job) {
        JobClient client("127.0.5.1");
        ASSERT_EQ(client.ReadByte(), JobReadyByte);
        for (size_t sent = 0; sent < packets; sent += 64) {
            ASSERT_TRUE(client.Send(run));
        }
        ASSERT_TRUE(client.Send({JobEndPacket, 0, 0}));
        EXPECT_EQ(client.ReadByte(30000), JobAnswerByte);
    }
    ASSERT_TRUE(listener_.WaitForJobs(0, 3, milliseconds(30000)));
    // Sending whole runs rounds up: (70374 + 63) / 64 × 64 = 70400 packets, or 104896000 data
    // bytes per job.
    const size_t sentPackets = (packets + 63) / 64 * 64;
    for (const JobRecord& job : listener_.Jobs(0)) {
        EXPECT_EQ(job.byteCount, sentPackets * 1490);
        // The product is cast to uint32_t to match a checksum that wraps modulo 2^32.
        EXPECT_EQ(job.checksum, static_cast<uint32_t>(sentPackets * packetSum));
        // Each record keeps only as many first bytes as JobKeeping keeps by default.
        EXPECT_EQ(job.firstBytes.size(), JobKeeping{}.firstBytes);
        EXPECT_TRUE(job.ended);
    }
}

}  // namespace
}  // namespace sim::test
