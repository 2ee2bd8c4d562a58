// Jobs whose print server card, or whose cupsd, goes away under them: lp, a private cupsd, the backend
// and the simulated cards as a program of their own. A card that took a job and vanished before its
// answer (a pulled cable, a power cut: nothing says goodbye) is noticed on every transport and its job
// fails; a card that is there but silent is waited for; a backend whose cupsd was killed ends with it
// and leaves the card free for the job the next cupsd sends again.
#include <cups/cups.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/lan/LanSettings.h"
#include "platform/store/StoreKeyHandle.h"
#include "platform/store/StorePaths.h"
#include "portmonitor/PortStore.h"
#include "portmonitor/tests/CardBed.h"
#include "portmonitor/tests/PrivateCupsd.h"
#include "portmonitor/tests/WindowedCard.h"
#include "tests/Eventually.h"
#include "tests/SimulatorProcess.h"
#include "transport/ProtocolMask.h"

namespace portmon::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A card that vanished is noticed within two minutes on every transport; the margin is for the
// backend's end and cupsd's bookkeeping on a loaded machine.
constexpr seconds kNoticed{120};
constexpr seconds kMargin{20};
constexpr seconds kJobWait{120};

// The time in which a TCP card that stops answering counts as lost, made small here; the cards out of
// paper below keep their windows shut several times as long.
constexpr milliseconds kCardLost{4000};
constexpr int kTimesLost = 3;

const std::string kAwaitingConfirmation = "Waiting for the print server to confirm the job.";
const std::string kNotTakingData = "The print server is not taking data";

// What a card logged of one job (a line of the simulator's "jobs CARD").
struct CardJob {
    std::string transport;
    uint64_t bytes = 0;
    uint32_t checksum = 0;
    bool ended = false;
};

std::vector<CardJob> ParseJobs(const std::string& listing) {
    std::vector<CardJob> jobs;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        char transport[16] = {};
        unsigned long long bytes = 0;
        unsigned checksum = 0;
        char ended[4] = {};
        if (std::sscanf(line.c_str(), "#%*u %15s bytes %llu packets %*u errors %*u checksum %X ended %3s",
                        transport, &bytes, &checksum, ended) == 4) {
            jobs.push_back({transport, bytes, checksum, std::string(ended) == "yes"});
        }
    }
    return jobs;
}

// A network of its own behind a virtual cable: a card there is reached over the cable only, whose
// far end can be set down, as a pulled cable or a dead card leaves it: nothing answers, nothing says
// so, the traffic is dropped on the way.
class FarNetwork {
  public:
    static constexpr const char* kNearAddress = "10.56.0.1";
    static constexpr const char* kCardAddress = "10.56.0.2";

    // The cable is taken away at once: the far network itself goes only once the kernel has let go
    // of it, and a cable of the same name may be laid by the next test meanwhile.
    ~FarNetwork() {
        if (cabled_) {
            RunCommand("ip link del vnear");
        }
        for (int fd : {home_, far_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    bool Open() {
        home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (home_ < 0 || unshare(CLONE_NEWNET) != 0) {
            return false;
        }
        far_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (setns(home_, CLONE_NEWNET) != 0 || far_ < 0) {
            return false;
        }
        cabled_ = Run("ip link add vnear type veth peer name vfar netns " + FarPath());
        return cabled_ && Run(InFar("ip link set lo up")) &&
               Run(InFar("ip addr add " + std::string(kCardAddress) + "/24 dev vfar")) &&
               Run(InFar("ip link set vfar up")) &&
               Run("ip addr add " + std::string(kNearAddress) + "/24 dev vnear") &&
               Run("ip link set vnear up");
    }

    // Runs `action` with the calling thread in the far network: what it starts lives there.
    template <class Action>
    bool Inside(Action action) {
        if (setns(far_, CLONE_NEWNET) != 0) {
            return false;
        }
        const bool done = action();
        return setns(home_, CLONE_NEWNET) == 0 && done;
    }

    // The cable's far end goes down: whatever is sent to the card is dropped without a word.
    bool CutFarEnd() { return Run(InFar("ip link set vfar down")); }

  private:
    std::string FarPath() const {
        return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(far_);
    }
    std::string InFar(const std::string& command) const {
        return "nsenter --net=" + FarPath() + " " + command;
    }
    static bool Run(const std::string& command) {
        const std::string output = RunCommand(command);
        EXPECT_NE(output.rfind("failed", 0), 0u) << command << ": " << output;
        return output.rfind("failed", 0) != 0;
    }

    int home_ = -1;
    int far_ = -1;
    bool cabled_ = false;
};

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
        const pid_t pid = std::atoi(entry->d_name);
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (pid <= 0 || !std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + line.rfind(')') + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
            children.push_back(pid);
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return children;
}

// True while the process runs (a zombie has ended).
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return false;
    }
    return line[line.rfind(')') + 2] != 'Z';
}

struct Transport {
    const char* name;
    uint8_t bits;
};
constexpr Transport kTcp{"tcp", kProtocolIp};
constexpr Transport kSpx{"spx", kProtocolIpx};
constexpr Transport kDlc{"dlc", kProtocolDlc};

// A private cupsd and the simulator's cards, each card with a device store entry and ports and
// queues over the transports a test names.
class CardGoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CardBed::StoreQuickSettings();
        std::string error;
        ASSERT_TRUE(cupsd_.Start(VORLANE_BACKEND, error)) << error;
    }

    // The card's line of the simulator's description, and its device store entry; `dlcOnly`: a card
    // that speaks 802.2 only, so that no job falls back to another transport.
    std::string Card(const std::string& name, const std::string& mac, const std::string& ip,
                     bool dlcOnly = false) {
        char network[9];
        std::snprintf(network, sizeof network, "%08X", plat::LocalIpxNetwork());
        const std::string path = std::string(plat::kAdapterOnlyKey) + "\\" + mac;
        std::optional<plat::StoreKeyHandle> entry =
            plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, path.c_str());
        EXPECT_TRUE(entry);
        entry->WriteText("Print Server Name", name);
        entry->WriteText("MAC Address", mac);
        entry->WriteText("IP Address", ip);
        entry->WriteText("IPX Address", std::string(network) + mac);
        entry->WriteText("Print Server Description", "");
        entry->WriteText("DNS Name", "");
        entry->WriteNumber("pProtocol", dlcOnly ? kProtocolDlc : kProtocolIp);
        entry->WriteNumber("cProtocols", dlcOnly ? kProtocolDlc : 7);
        entry->WriteNumber("Category", 2);
        return consoletest::CardLine(name, mac, ip, dlcOnly ? "dlc" : "all", 0);
    }

    // A port of that name on the card, over the transport, and a queue of the same name on it.
    void AddQueue(const std::string& queue, const std::string& mac, const Transport& transport) {
        const std::optional<ServerRecord> record = ReadServerRecord(mac);
        ASSERT_TRUE(record) << mac;
        ASSERT_TRUE(SavePortEntry(*record, queue, false));
        WritePortTransport(queue, transport.bits);
        ASSERT_TRUE(cupsd_.AddQueue(queue, queue));
    }

    static void StoreCardLost() {
        std::optional<plat::StoreKeyHandle> key =
            plat::StoreKeyHandle::Create(plat::kStoreLocalMachine, plat::kPrintMonitorKey);
        ASSERT_TRUE(key);
        key->WriteNumber("CardLost", static_cast<uint32_t>(kCardLost.count()));
    }

    // Every job stays "processing" for the time; false at the first that does not.
    bool StayProcessing(const std::vector<int>& jobs, std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            for (int job : jobs) {
                if (cupsd_.JobState(job) != IPP_JSTATE_PROCESSING) {
                    ADD_FAILURE() << "job " << job << ": " << cupsd_.JobMessage(job);
                    return false;
                }
            }
            std::this_thread::sleep_for(milliseconds(200));
        }
        return true;
    }

    void Fault(const std::string& card, const std::string& fault) {
        ASSERT_EQ(cards_.Command("job-fault " + card + " " + fault), "ok") << fault;
    }

    std::vector<CardJob> Jobs(const std::string& card) { return ParseJobs(cards_.Listing("jobs " + card)); }

    // Until the card logged `count` jobs with their end; false when it did not within `limit`.
    bool AwaitEndedJobs(const std::string& card, size_t count,
                        std::chrono::milliseconds limit = testsupport::kLoadedMachineWait) {
        return testsupport::Eventually(
            [&] {
                const std::vector<CardJob> jobs = Jobs(card);
                return std::count_if(jobs.begin(), jobs.end(), [](const CardJob& job) {
                           return job.ended;
                       }) >= static_cast<std::ptrdiff_t>(count);
            },
            limit, milliseconds(100));
    }

    // Until cupsd showed the state message for the job, or the job ended; false then.
    bool AwaitMessage(int job, const std::string& message) {
        return testsupport::Eventually(
                   [&] {
                       return cupsd_.JobMessage(job).rfind(message, 0) == 0 ||
                              cupsd_.JobState(job) > IPP_JSTATE_STOPPED;
                   },
                   testsupport::kLoadedMachineWait, milliseconds(50)) &&
               cupsd_.JobState(job) == IPP_JSTATE_PROCESSING;
    }

    // Until the job leaves "processing", at most `limit`: its state then.
    int AwaitNotProcessing(int job, std::chrono::milliseconds limit) {
        testsupport::Eventually([&] { return cupsd_.JobState(job) != IPP_JSTATE_PROCESSING; }, limit,
                                milliseconds(200));
        return cupsd_.JobState(job);
    }

    // The card's jobs hold exactly these whole with their end (size and sum each), and nothing else
    // with its end; what it holds without an end is part of one of them.
    static void ExpectHeld(const std::vector<CardJob>& jobs,
                           std::multiset<std::pair<uint64_t, uint32_t>> whole, const std::string& what) {
        std::multiset<std::pair<uint64_t, uint32_t>> ended;
        uint64_t largest = 0;
        for (const auto& [size, sum] : whole) {
            largest = std::max(largest, size);
        }
        for (const CardJob& job : jobs) {
            if (job.ended) {
                ended.insert({job.bytes, job.checksum});
            } else {
                EXPECT_LT(job.bytes, largest) << what;
            }
        }
        EXPECT_EQ(ended, whole) << what;
    }

    PrivateCupsd cupsd_;
    consoletest::SimulatorProcess cards_;
};

// Cards out of paper over TCP, each under a job that fits the sender's buffers (the backend waits for
// the answer) or a larger one (it waits in the send): each keeps its window shut well over the time
// in which a card that stops answering is lost, its system answering the probes of the window, then
// takes the job slowly for as long again, then at once. Every job completes whole, once.
TEST_F(CardGoneTest, ALiveCardWithItsWindowShutKeepsItsJob) {
    StoreCardLost();
    struct Case {
        const char* name;
        size_t size;
        uint32_t pace;  // bytes a second once it goes on
        const std::string& message;
    };
    const Case cases[] = {
        {"fits_slow", 150000, 3000, kAwaitingConfirmation},
        {"fits_trickle", 150000, 100, kAwaitingConfirmation},
        {"large_slow", 1 << 20, 3000, kNotTakingData},
        {"large_trickle", 1 << 20, 100, kNotTakingData},
    };
    std::vector<std::unique_ptr<WindowedCard>> cards;
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<int> jobs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string mac = "00C0DE0061" + std::to_string(10 + i);
        const std::string ip = "127.0.61." + std::to_string(i + 1);
        cards.push_back(std::make_unique<WindowedCard>());
        ASSERT_TRUE(cards.back()->Listen(ip)) << ip;
        Card(cases[i].name, mac, ip);
        AddQueue(cases[i].name, mac, kTcp);
        bytes.push_back(JobBytes(cases[i].size, 61 + static_cast<uint32_t>(i)));
        jobs.push_back(cupsd_.Print(cases[i].name, bytes.back()));
        ASSERT_GT(jobs.back(), 0);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(AwaitMessage(jobs[i], cases[i].message))
            << cases[i].name << ": " << cupsd_.JobMessage(jobs[i]);
    }
    ASSERT_TRUE(StayProcessing(jobs, kTimesLost * kCardLost));
    for (size_t i = 0; i < std::size(cases); ++i) {
        cards[i]->ReadAt(cases[i].pace);
    }
    ASSERT_TRUE(StayProcessing(jobs, kTimesLost * kCardLost));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_GT(cards[i]->Received(), 0u) << cases[i].name << " took nothing while going on slowly";
        cards[i]->ReadAt(WindowedCard::kAtOnce);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cupsd_.WaitForEnd(jobs[i], kJobWait), IPP_JSTATE_COMPLETED)
            << cases[i].name << ": " << cupsd_.JobMessage(jobs[i]);
        ASSERT_TRUE(testsupport::Eventually([&] { return !cards[i]->Jobs().empty(); })) << cases[i].name;
        const std::vector<sim::JobRecord> held = cards[i]->Jobs();
        ASSERT_EQ(held.size(), 1u) << cases[i].name;
        EXPECT_TRUE(held[0].ended) << cases[i].name;
        EXPECT_EQ(held[0].byteCount, bytes[i].size()) << cases[i].name;
        EXPECT_EQ(held[0].checksum, Sum(bytes[i])) << cases[i].name;
    }
}

// A card out of paper under a job that fits the sender's buffers vanishes (the far end of its cable
// goes down): its window's probes go unanswered, and its job fails within the bound.
TEST_F(CardGoneTest, ACardThatVanishesWithItsWindowShutIsNoticed) {
    StoreCardLost();
    FarNetwork far;
    ASSERT_TRUE(far.Open());
    WindowedCard card;
    ASSERT_TRUE(far.Inside([&] { return card.Listen(FarNetwork::kCardAddress); }));
    Card("Gone", "00C0DE006121", FarNetwork::kCardAddress);
    AddQueue("Q", "00C0DE006121", kTcp);
    const int job = cupsd_.Print("Q", JobBytes(150000, 62));
    ASSERT_GT(job, 0);
    ASSERT_TRUE(AwaitMessage(job, kAwaitingConfirmation)) << cupsd_.JobMessage(job);
    ASSERT_TRUE(StayProcessing({job}, kTimesLost * kCardLost));
    ASSERT_TRUE(far.CutFarEnd());
    EXPECT_EQ(AwaitNotProcessing(job, kNoticed + kMargin), IPP_JSTATE_ABORTED) << cupsd_.JobMessage(job);
    EXPECT_FALSE(cupsd_.BackendCrashed(job));
    for (const sim::JobRecord& held : card.Jobs()) {
        EXPECT_FALSE(held.ended);
    }
}

// A card that took a job whole and keeps its answer back, or one that keeps its window shut under a
// large job, then vanishes: over TCP the far end of its cable goes down, over SPX and DLC its program
// is killed (its stations go without a disconnect).
struct Vanishing {
    const char* name;
    Transport transport;
    const char* fault;
    size_t size;
    const std::string& message;
};
void PrintTo(const Vanishing& vanishing, std::ostream* out) {
    *out << vanishing.name;
}
class VanishedCardTest : public CardGoneTest, public ::testing::WithParamInterface<Vanishing> {};

TEST_P(VanishedCardTest, ItsJobFailsWithinTwoMinutes) {
    const Vanishing& vanishing = GetParam();
    const Transport transport = vanishing.transport;
    const bool overCable = transport.bits == kProtocolIp;
    FarNetwork far;
    const std::string description =
        Card("Gone", "00C0DE005601", overCable ? FarNetwork::kCardAddress : "127.0.56.1");
    std::string error;
    if (overCable) {
        ASSERT_TRUE(far.Open());
        ASSERT_TRUE(far.Inside([&] { return cards_.Start(description, error); })) << error;
    } else {
        ASSERT_TRUE(cards_.Start(description, error)) << error;
    }
    AddQueue("Q", "00C0DE005601", transport);
    Fault("Gone", vanishing.fault);
    const std::vector<uint8_t> bytes = JobBytes(vanishing.size, 56);
    const int job = cupsd_.Print("Q", bytes);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(AwaitMessage(job, vanishing.message)) << cupsd_.JobMessage(job);

    if (overCable) {
        ASSERT_TRUE(far.CutFarEnd());
    } else {
        cards_.Kill();
    }
    const int state = AwaitNotProcessing(job, kNoticed + kMargin);
    EXPECT_EQ(state, IPP_JSTATE_ABORTED) << transport.name << ": " << cupsd_.JobMessage(job);
    EXPECT_FALSE(cupsd_.BackendCrashed(job));
    if (overCable) {
        // The card lives on behind its cable with the job's connection open: nothing was sent again.
        EXPECT_TRUE(Jobs("Gone").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, VanishedCardTest,
                         ::testing::Values(Vanishing{"tcp", kTcp, "no-answer", 100000, kAwaitingConfirmation},
                                           Vanishing{"spx", kSpx, "no-answer", 100000, kAwaitingConfirmation},
                                           Vanishing{"dlc", kDlc, "no-answer", 100000, kAwaitingConfirmation},
                                           Vanishing{"tcp_paused", kTcp, "hold", 1 << 20, kNotTakingData}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cards that live and keep still: one takes no data, one keeps its answer to the end back. Their jobs
// over every transport are waited for beyond the time in which a vanished card is noticed; then the
// one goes on and its jobs complete, and the other's jobs are cancelled.
TEST_F(CardGoneTest, ALiveSilentCardIsWaitedFor) {
    std::string error;
    ASSERT_TRUE(cards_.Start(
        Card("Held", "00C0DE005611", "127.0.56.11") + Card("Mute", "00C0DE005612", "127.0.56.12"), error))
        << error;
    Fault("Held", "hold");
    Fault("Mute", "no-answer");
    struct Case {
        const char* card;
        const char* mac;
        Transport transport;
        size_t size;
        const std::string& message;
    };
    const Case cases[] = {
        {"Held", "00C0DE005611", kTcp, 1 << 20, kNotTakingData},
        {"Held", "00C0DE005611", kSpx, 1 << 20, kNotTakingData},
        {"Held", "00C0DE005611", kDlc, 1 << 20, kNotTakingData},
        {"Mute", "00C0DE005612", kTcp, 1 << 20, kAwaitingConfirmation},
        {"Mute", "00C0DE005612", kSpx, 1 << 20, kAwaitingConfirmation},
        {"Mute", "00C0DE005612", kDlc, 1 << 20, kAwaitingConfirmation},
    };
    struct Job {
        std::string queue;
        std::vector<uint8_t> bytes;
        int id = 0;
    };
    std::vector<Job> jobs;
    uint32_t seed = 0;
    for (const Case& c : cases) {
        const std::string queue = std::string(c.card) + "_" + c.transport.name;
        AddQueue(queue, c.mac, c.transport);
        Job job{queue, JobBytes(c.size, ++seed)};
        job.id = cupsd_.Print(queue, job.bytes);
        ASSERT_GT(job.id, 0) << queue;
        jobs.push_back(std::move(job));
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_TRUE(AwaitMessage(jobs[i].id, cases[i].message))
            << jobs[i].queue << ": " << cupsd_.JobMessage(jobs[i].id);
    }
    // Each job keeps waiting all that time: none leaves "processing".
    const auto until = std::chrono::steady_clock::now() + kNoticed + kMargin;
    while (std::chrono::steady_clock::now() < until) {
        for (const Job& job : jobs) {
            ASSERT_EQ(cupsd_.JobState(job.id), IPP_JSTATE_PROCESSING) << job.queue;
        }
        std::this_thread::sleep_for(seconds(1));
    }

    Fault("Held", "hold off");
    std::multiset<std::pair<uint64_t, uint32_t>> held;
    std::multiset<std::pair<uint64_t, uint32_t>> muted;
    for (const Job& job : jobs) {
        if (job.queue[0] == 'H') {
            EXPECT_EQ(cupsd_.WaitForEnd(job.id, kJobWait), IPP_JSTATE_COMPLETED) << job.queue;
            held.insert({job.bytes.size(), Sum(job.bytes)});
        } else {
            ASSERT_TRUE(cupsd_.Cancel(job.id));
            EXPECT_EQ(cupsd_.WaitForEnd(job.id, kJobWait), IPP_JSTATE_CANCELED) << job.queue;
            EXPECT_TRUE(cupsd_.WaitForBackend(job.id, kJobWait)) << job.queue;
            // A cancelled job's message goes with it, from the job and from its queue.
            EXPECT_EQ(cupsd_.JobMessage(job.id).find(kAwaitingConfirmation), std::string::npos) << job.queue;
            EXPECT_EQ(cupsd_.QueueMessage(job.queue).find(kAwaitingConfirmation), std::string::npos)
                << job.queue;
            muted.insert({job.bytes.size(), Sum(job.bytes)});
        }
    }
    // A card logs a job once its connection is over.
    ASSERT_TRUE(AwaitEndedJobs("Held", held.size()));
    ASSERT_TRUE(AwaitEndedJobs("Mute", muted.size()));
    ExpectHeld(Jobs("Held"), held, "Held");
    ExpectHeld(Jobs("Mute"), muted, "Mute");
}

// The wait for the answer is told as it begins, not a whole receive round later (a round of over
// three minutes here). A job cancelled in that wait does not keep its message, nor does its queue;
// its backend cuts the link without sitting out the rest of the link's wait (100 s here).
TEST_F(CardGoneTest, TheWaitForTheAnswerIsToldAtOnceAndGoesWithACancel) {
    constexpr uint32_t kLinkWaitMs = 100000;
    ASSERT_TRUE(CardBed::StoreLinkWaits(kLinkWaitMs, 2));
    std::string error;
    ASSERT_TRUE(cards_.Start(Card("Mute", "00C0DE005631", "127.0.56.31"), error)) << error;
    AddQueue("Q", "00C0DE005631", kTcp);
    Fault("Mute", "no-answer");
    const std::vector<uint8_t> bytes = JobBytes(1000, 31);
    const int job = cupsd_.Print("Q", bytes);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(AwaitMessage(job, kAwaitingConfirmation)) << cupsd_.JobMessage(job);
    ASSERT_TRUE(cupsd_.Cancel(job));
    EXPECT_EQ(cupsd_.WaitForEnd(job, kJobWait), IPP_JSTATE_CANCELED);
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            return cupsd_.JobMessage(job).find(kAwaitingConfirmation) == std::string::npos &&
                   cupsd_.QueueMessage("Q").find(kAwaitingConfirmation) == std::string::npos;
        },
        testsupport::kLoadedMachineWait, milliseconds(100)))
        << cupsd_.JobMessage(job) << " / " << cupsd_.QueueMessage("Q");
    // The card logs a job once its connection is over: it had taken the whole job with its end.
    ASSERT_TRUE(AwaitEndedJobs("Mute", 1, milliseconds(kLinkWaitMs) + testsupport::kLoadedMachineWait));
    ExpectHeld(Jobs("Mute"), {{bytes.size(), Sum(bytes)}}, "Mute");
}

// The backends of the cupsd's jobs: the children of cupsd that run the backend program.
std::vector<pid_t> BackendsOf(pid_t cupsd) {
    std::vector<pid_t> backends;
    for (pid_t child : ChildrenOf(cupsd)) {
        std::ifstream command("/proc/" + std::to_string(child) + "/cmdline");
        std::string line;
        if (std::getline(command, line) && line.find("vorlane") != std::string::npos) {
            backends.push_back(child);
        }
    }
    return backends;
}

// A job that a busy card holds (it takes no data) is cancelled on each transport, with the links'
// usual waits: its link is cut at once, so its backend is gone within about a second (the bound is
// for a loaded machine, and well under one link wait); the card got nothing after the cancel and
// holds no end of the job. Then the card takes the next job whole.
TEST_F(CardGoneTest, ACancelledHeldJobsBackendGoesAtOnce) {
    constexpr seconds kGone{3};
    ASSERT_TRUE(CardBed::StoreLinkWaits(3000, 3));
    std::string error;
    ASSERT_TRUE(cards_.Start(Card("Busy", "00C0DE006131", "127.0.61.31"), error)) << error;
    for (const Transport& transport : {kTcp, kSpx, kDlc}) {
        SCOPED_TRACE(transport.name);
        AddQueue(transport.name, "00C0DE006131", transport);
        Fault("Busy", "hold");
        const size_t before = Jobs("Busy").size();
        const int job = cupsd_.Print(transport.name, JobBytes(1 << 20, 31));
        ASSERT_GT(job, 0);
        ASSERT_TRUE(AwaitMessage(job, kNotTakingData)) << cupsd_.JobMessage(job);
        const std::vector<pid_t> backends = BackendsOf(cupsd_.ServerPid());
        ASSERT_EQ(backends.size(), 1u);
        ASSERT_TRUE(cupsd_.Cancel(job));
        const auto cancelled = std::chrono::steady_clock::now();
        EXPECT_TRUE(testsupport::Eventually([&] { return !Running(backends[0]); }, kGone, milliseconds(20)))
            << "the backend lives on";
        const auto lived =
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - cancelled);
        std::printf("%s: backend gone %lld ms after the cancel\n", transport.name,
                    static_cast<long long>(lived.count()));
        EXPECT_EQ(cupsd_.WaitForEnd(job, kJobWait), IPP_JSTATE_CANCELED);
        // The card goes on: what it got of the cancelled job (over DLC nothing: it refused every
        // frame) has no end, and the next job comes whole.
        Fault("Busy", "hold off");
        const std::vector<uint8_t> next = JobBytes(3000, 32);
        const int nextJob = cupsd_.Print(transport.name, next);
        ASSERT_GT(nextJob, 0);
        EXPECT_EQ(cupsd_.WaitForEnd(nextJob, kJobWait), IPP_JSTATE_COMPLETED) << cupsd_.JobMessage(nextJob);
        // A card logs a job once its connection is over.
        const auto since = [&] {
            const std::vector<CardJob> jobs = Jobs("Busy");
            return std::vector<CardJob>(jobs.begin() + static_cast<std::ptrdiff_t>(before), jobs.end());
        };
        ASSERT_TRUE(testsupport::Eventually([&] {
            const std::vector<CardJob> jobs = since();
            return std::any_of(jobs.begin(), jobs.end(), [](const CardJob& job) { return job.ended; });
        }));
        const std::vector<CardJob> logged = since();
        ASSERT_LE(logged.size(), 2u);
        for (const CardJob& held : logged) {
            if (held.ended) {
                EXPECT_EQ(held.bytes, next.size());
                EXPECT_EQ(held.checksum, Sum(next));
            } else {
                EXPECT_LT(held.bytes, uint64_t{1} << 20);
            }
        }
    }
}

// cupsd killed while a DLC job waits for the card to take data: the backend ends with it, cutting
// its link, so the card drops the part it holds; the next cupsd sends the job again and the card takes
// it whole once; the next job on the queue completes too.
TEST_F(CardGoneTest, ABackendEndsWithItsKilledCupsdAndTheCardTakesTheNextJobs) {
    std::string error;
    ASSERT_TRUE(cards_.Start(Card("Kept", "00C0DE005621", "127.0.56.21", true), error)) << error;
    AddQueue("Q", "00C0DE005621", kDlc);
    Fault("Kept", "hold");
    const std::vector<uint8_t> first = JobBytes(1 << 20, 21);
    const int job = cupsd_.Print("Q", first);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(AwaitMessage(job, kNotTakingData)) << cupsd_.JobMessage(job);
    const std::vector<pid_t> backends = ChildrenOf(cupsd_.ServerPid());
    ASSERT_FALSE(backends.empty());

    cupsd_.Kill();
    // At once: the bound is for a loaded machine.
    EXPECT_TRUE(
        testsupport::Eventually([&] { return std::none_of(backends.begin(), backends.end(), Running); },
                                seconds(20), milliseconds(50)))
        << "a backend of the killed cupsd lives on";
    Fault("Kept", "hold off");
    ASSERT_TRUE(cupsd_.Restart(error)) << error;
    EXPECT_EQ(cupsd_.WaitForEnd(job, kJobWait), IPP_JSTATE_COMPLETED) << cupsd_.JobMessage(job);
    const std::vector<uint8_t> next = JobBytes(5000, 22);
    const int nextJob = cupsd_.Print("Q", next);
    ASSERT_GT(nextJob, 0);
    EXPECT_EQ(cupsd_.WaitForEnd(nextJob, kJobWait), IPP_JSTATE_COMPLETED) << cupsd_.JobMessage(nextJob);
    ASSERT_TRUE(AwaitEndedJobs("Kept", 2));
    const std::vector<CardJob> held = Jobs("Kept");
    ExpectHeld(held, {{first.size(), Sum(first)}, {next.size(), Sum(next)}}, "Kept");
    for (const CardJob& logged : held) {
        EXPECT_EQ(logged.transport, "dlc");
    }
}

}  // namespace
}  // namespace portmon::test
