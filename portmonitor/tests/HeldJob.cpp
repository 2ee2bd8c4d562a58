/*
 * Keeps a job printing on a card that reads nothing, for as long as the object lives. The
 * constructor stops the card reading, prints 10 MiB and waits for cupsd to show the job processing
 * and for the card to get a new connection. The destructor cancels the job, waits for its end,
 * then clears the card's faults.
 */
#include "portmonitor/tests/HeldJob.h"
#include "tests/Eventually.h"

#include <cups/cups.h>

#include <chrono>

namespace portmon::test {

namespace {

// 10 << 20 is 10 × 1,048,576 = 10,485,760 bytes.
constexpr std::size_t kTenMiB = 10 << 20;

}  // namespace

HeldJob::HeldJob(CardBed& bed, PrivateCupsd& cupsd, std::size_t card, const std::string& queue)
    : bed_(bed), cupsd_(cupsd), card_(card) {
    bed_.Listener().SetFaults(card_, sim::JobFaults{.stopReading = true});
    // Counted before printing, so a later count above it means this job's backend connected.
    const std::size_t connections = bed_.Listener().Connections(card_);
    job_ = cupsd_.Print(queue, JobBytes(kTenMiB));
    // When lp refuses the job (id 0), printing_ stays false and nothing is awaited.
    printing_ = job_ > 0 && testsupport::Eventually(
                                [&] {
                                    return cupsd_.JobState(job_) == IPP_JSTATE_PROCESSING &&
                                           bed_.Listener().Connections(card_) > connections;
                                },
                                testsupport::kLoadedMachineWait, std::chrono::milliseconds(50));
}

HeldJob::~HeldJob() {
    if (job_ > 0) {
        cupsd_.Cancel(job_);
        cupsd_.WaitForEnd(job_, std::chrono::seconds(60));
    }
    // Faults are cleared only after the job has ended or the wait has run out.
    bed_.Listener().SetFaults(card_, sim::JobFaults{});
}

}  // namespace portmon::test
