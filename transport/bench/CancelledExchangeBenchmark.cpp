#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "platform/services/CallCancel.h"
#include "platform/store/ConfigStore.h"
#include "platform/store/StorePaths.h"
#include "transport/DeviceChannel.h"
#include "transport/DeviceStorePath.h"
#include "transport/DlcTransport.h"

// Run inside the private test network (VORLANE_LAN set), as scripts/bench does.
namespace {

constexpr const char* kSilentCard = "0000F0DEAD01";  // no station of the LAN has this address

// A card that speaks every protocol and prefers `protocol`, at addresses where nobody answers.
bool WriteSilentCard(std::uint32_t protocol) {
    plat::StoreKey key = 0;
    if (plat::StoreCreateKey(plat::kStoreLocalMachine, DeviceStoreEntryPath(kSilentCard).c_str(), &key) !=
        plat::kStoreOk) {
        return false;
    }
    const std::uint32_t every = 7;
    plat::StoreSetValue(key, "cProtocols", plat::kStoreValueNumber, &every, sizeof every);
    plat::StoreSetValue(key, "pProtocol", plat::kStoreValueNumber, &protocol, sizeof protocol);
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"IP Address", "127.0.0.1"},
                                     {"IPX Address", std::string("00FACADE") + kSilentCard},
                                     {"MAC Address", kSilentCard}}) {
        plat::StoreSetValue(key, name, plat::kStoreValueText, text.c_str(),
                            static_cast<std::uint32_t>(text.size() + 1));
    }
    plat::StoreCloseKey(key);
    return true;
}

// From a Cancel to the return of an exchange that waits for a card that never answers (argument: the
// protocol, 2 IP, 1 IPX, 4 DLC): how long the abandoned call keeps its thread and, over DLC, the SAP.
void BM_CancelledExchangeReturns(benchmark::State& state) {
    static const bool lan = std::getenv("VORLANE_LAN") != nullptr && DlcInitialize() == kDlcOk;
    if (!lan || !WriteSilentCard(static_cast<std::uint32_t>(state.range(0)))) {
        state.SkipWithError("no simulated LAN");
        return;
    }
    std::minstd_rand random;
    std::uniform_int_distribution<int> moment(0, plat::kCallCancelSliceMs);
    for (auto _ : state) {
        auto token = std::make_shared<plat::CallCancel>();
        std::atomic<bool> sent{false};
        std::thread call([&] {
            const plat::CallCancelScope scope(token);
            DeviceChannel channel(1, 30, 0, nullptr, nullptr);
            const char request[] = "get";
            if (channel.Send(request, sizeof request, kSilentCard) == kTransportOk) {
                sent = true;
                char answer[64];
                std::uint32_t length = 0;
                std::uint8_t sender[10];
                std::uint16_t port = 0;
                channel.Receive(answer, sizeof answer, &length, sender, &port);
            }
        });
        // The receive is under way; the Cancel comes at any moment of a wait slice.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + moment(random)));
        const auto cancelled = std::chrono::steady_clock::now();
        token->Cancel();
        call.join();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count());
        if (!sent) {
            state.SkipWithError("the request was not sent");
            return;
        }
    }
}
BENCHMARK(BM_CancelledExchangeReturns)
    ->Arg(2)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
