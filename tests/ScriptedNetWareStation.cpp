/*
 * Stands in for the NetWare network on the simulated LAN. Each datagram the station receives is
 * decoded and counted under its call name, then shown to the watcher. It is answered by the script
 * taken for that call, or by the held network when there is no script or the script returns
 * nothing. Scripts, counts and the watcher share one mutex. The reply path copies the script and
 * watcher out and runs them after unlocking, so a script or watcher may itself call Take, Requests
 * or Watch without deadlocking.
 */
#include "tests/ScriptedNetWareStation.h"

namespace nwtest {

namespace {

// Not the network's own station: nothing else on the segment answers as this one.
const plat::HardwareAddress kStation{{0x02, 0x53, 0x54, 0x00, 0x00, 0x01}};

}  // namespace

ScriptedNetWareStation::ScriptedNetWareStation()
    : station_(kStation, [this](std::span<const std::uint8_t> datagram) { return ReplyDatagram(datagram); }) {
}

bool ScriptedNetWareStation::Start(std::string& error) {
    return station_.Start("scripted station", error);
}

void ScriptedNetWareStation::Take(const std::string& call, Script script) {
    std::lock_guard lock(mutex_);
    scripts_[call] = std::move(script);
}

int ScriptedNetWareStation::Requests(const std::string& call) {
    std::lock_guard lock(mutex_);
    // operator[] inserts a zero count for a call never requested, so such a call reads 0.
    return requests_[call];
}

void ScriptedNetWareStation::Watch(std::function<void(const std::vector<std::string>& fields)> watch) {
    std::lock_guard lock(mutex_);
    watch_ = std::move(watch);
}

std::vector<std::uint8_t> ScriptedNetWareStation::ReplyDatagram(std::span<const std::uint8_t> datagram) {
    std::optional<plat::NetWareMessage> request = plat::DecodeNetWareMessage(datagram);
    // Replies, undecodable datagrams and requests without a call name get an empty datagram back,
    // the same result a silent answer gives below.
    if (!request || request->reply || request->fields.empty()) {
        return {};
    }
    std::optional<plat::NetWareMessage> reply = Reply(*request);
    return reply ? plat::EncodeNetWareMessage(*reply) : std::vector<std::uint8_t>{};
}

std::optional<plat::NetWareMessage> ScriptedNetWareStation::Reply(const plat::NetWareMessage& request) {
    Script script;
    std::function<void(const std::vector<std::string>&)> watch;
    int earlier = 0;
    {
        std::lock_guard lock(mutex_);
        const std::string& call = request.fields[0];
        // earlier is the count before this request: the first request of a call sees 0, the third
        // sees 2.
        earlier = requests_[call]++;
        if (auto it = scripts_.find(call); it != scripts_.end()) {
            // The script is copied, so a Take made while it runs does not change the one running.
            script = it->second;
        }
        watch = watch_;
    }
    if (watch) {
        watch(request.fields);
    }
    if (script) {
        if (std::optional<Answer> answer = script(request.fields, earlier)) {
            if (answer->silent) {
                return std::nullopt;
            }
            // The reply carries the request's session and id, so the client can pair it with its
            // request.
            return plat::NetWareMessage{true, request.session, request.id, answer->code, answer->fields};
        }
    }
    return network_.Handle(request);
}

}  // namespace nwtest
