// vorlane-spooler as scripts/run starts it: on a folder beside the demo's store, kept from run to run.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "portmonitor/PortStore.h"
#include "portmonitor/tests/CardBed.h"
#include "portmonitor/tests/PrivateCupsd.h"
#include "tests/ChildLines.h"
#include "tests/Eventually.h"
#include "transport/ProtocolMask.h"

namespace portmon::test {
namespace {

// One run of vorlane-spooler on the folder, until the object goes; its standard output and error
// read as one, line by line.
class SpoolerRun {
  public:
    explicit SpoolerRun(const std::string& folder) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            execl(VORLANE_SPOOLER, VORLANE_SPOOLER, VORLANE_BACKEND, folder.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
        const std::optional<std::string> ready = NextLine();
        const std::string marker = "ready CUPS_SERVER=";
        if (ready && ready->rfind(marker, 0) == 0) {
            server_ = ready->substr(marker.size());
        } else if (ready) {
            why_ = "it said \"" + *ready + "\"";
        }
    }
    ~SpoolerRun() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            close(out_);
        }
    }
    SpoolerRun(const SpoolerRun&) = delete;
    SpoolerRun& operator=(const SpoolerRun&) = delete;

    // The CUPS_SERVER of the run; empty when it did not start, and Why() says why.
    const std::string& Server() const { return server_; }
    const std::string& Why() const { return why_; }

    // Its next line. It waits up to a minute for its cupsd; the bound is for a loaded machine.
    std::optional<std::string> NextLine() {
        return testsupport::NextChildLine(pid_, out_, unread_, std::chrono::seconds(180), &why_);
    }
    // The cupsd it runs now (its one child); -1 for none.
    pid_t Cupsd() const {
        const std::string path =
            "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children";
        pid_t child = -1;
        std::ifstream(path) >> child;
        return child;
    }
    // How it ended, waiting for that; "still running" when it did not within the bound.
    std::string End() {
        const std::string end = testsupport::EndOfChild(pid_, 60000);
        if (end != "still running") {
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return end;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string unread_;
    std::string server_;
    std::string why_;
};

TEST(SpoolerFolder, AQueueOfOneRunIsThereInTheNext) {
    std::string folder = ::testing::TempDir() + "spooler.XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder += "/demo-spooler";
    {
        SpoolerRun first(folder);
        ASSERT_FALSE(first.Server().empty()) << first.Why();
        const std::string made =
            RunCommand("CUPS_SERVER=" + first.Server() + " lpadmin -p Kept -E -v vorlane:/Kept -m raw");
        EXPECT_NE(made.rfind("failed", 0), 0u) << made;
    }
    SpoolerRun second(folder);
    ASSERT_FALSE(second.Server().empty()) << second.Why();
    EXPECT_NE(RunCommand("CUPS_SERVER=" + second.Server() + " lpstat -v Kept").find("vorlane:/Kept"),
              std::string::npos);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path(), ignored);
}

// A cupsd that ends under the spooler (killed, crashed) is started again on the same folder, and the
// spooler says so; the jobs it had queued print whole once it is back. After three ends within a
// minute the spooler gives up, with a message and status 1.
TEST(SpoolerFolder, ACupsdThatEndsIsStartedAgainWithItsJobsAndThreeEndsGiveUp) {
    std::string folder = ::testing::TempDir() + "spooler.XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    CardBed bed(1);
    CardBed::StoreQuickSettings();
    bed.StoreCard(0, kProtocolIp);
    const std::optional<ServerRecord> card = ReadServerRecord(bed.Mac(0));
    ASSERT_TRUE(card && SavePortEntry(*card, "K0", false));
    SpoolerRun run(folder + "/spooler");
    ASSERT_FALSE(run.Server().empty()) << run.Why();
    cupsSetServer(run.Server().c_str());
    setenv("CUPS_SERVER", run.Server().c_str(), 1);
    const std::string made = RunCommand("lpadmin -p K0 -E -v vorlane:/K0 -m raw");
    ASSERT_NE(made.rfind("failed", 0), 0u) << made;

    // Two jobs queued, held, when cupsd ends.
    std::vector<std::vector<uint8_t>> jobs;
    std::vector<int> ids;
    for (uint32_t seed : {31u, 32u}) {
        jobs.push_back(JobBytes(50000, seed));
        const std::string file = folder + "/job" + std::to_string(seed);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(jobs.back().data()),
                   static_cast<std::streamsize>(jobs.back().size()));
        const std::string queued = RunCommand("lp -d K0 -H hold " + file);
        const std::string marker = "request id is K0-";
        ASSERT_NE(queued.find(marker), std::string::npos) << queued;
        ids.push_back(std::atoi(queued.c_str() + queued.find(marker) + marker.size()));
    }
    const pid_t first = run.Cupsd();
    ASSERT_GT(first, 0);
    ASSERT_EQ(kill(first, SIGKILL), 0);
    std::optional<std::string> said = run.NextLine();
    ASSERT_TRUE(said) << run.Why();
    EXPECT_NE(said->find("cupsd ended (killed by signal 9); starting it again on " + folder + "/spooler"),
              std::string::npos)
        << *said;
    said = run.NextLine();
    ASSERT_TRUE(said) << run.Why();
    EXPECT_EQ(*said, "vorlane-spooler: cupsd started again: CUPS_SERVER=" + run.Server());
    EXPECT_NE(run.Cupsd(), first);

    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(RunCommand("lp -i " + std::to_string(ids[i]) + " -H resume").rfind("failed", 0),
                  std::string::npos);
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(WaitForCupsJobEnd(ids[i], std::chrono::seconds(120)), IPP_JSTATE_COMPLETED) << ids[i];
    }
    ASSERT_TRUE(bed.Listener().WaitForJobs(0, ids.size(), std::chrono::seconds(20)));
    const std::vector<sim::JobRecord> arrived = bed.Listener().Jobs(0);
    ASSERT_EQ(arrived.size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_TRUE(arrived[i].ended) << i;
        EXPECT_TRUE(CardBed::Bytes(arrived[i]) == jobs[i]) << i;
    }

    // Ends again until the spooler gives up: three within a minute (a loaded machine may take longer
    // to start cupsd, and the spooler then starts it once more).
    std::string last;
    for (int end = 0; end < 10 && last.find("giving up") == std::string::npos; ++end) {
        const pid_t cupsd = run.Cupsd();
        ASSERT_GT(cupsd, 0) << last;
        ASSERT_EQ(kill(cupsd, SIGKILL), 0);
        said = run.NextLine();
        ASSERT_TRUE(said) << run.Why();
        last = *said;
        if (last.find("starting it again") != std::string::npos) {
            said = run.NextLine();
            ASSERT_TRUE(said && said->find("started again") != std::string::npos) << run.Why();
        }
    }
    EXPECT_NE(
        last.find("vorlane-spooler: cupsd ended (killed by signal 9), 3 times within a minute: giving up"),
        std::string::npos)
        << last;
    EXPECT_EQ(run.End(), "exit status 1");
    DeletePortEntry("K0");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace portmon::test
