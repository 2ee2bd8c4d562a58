/*
 * Serves print jobs over DLC links for one card: a SAP port takes connect requests, and each
 * accepted request becomes a Session stored under a fresh id. A Session feeds the frames it
 * accepts into a job decoder and replies with single bytes (busy, ready or the job answer). It
 * also applies the card's fault switches by refusing frames, taking only part of them or dropping
 * the link. All deferred work goes through Later, which finds the session by id when the timer
 * fires, so a timer that outlives its session does nothing. Finish logs the job as far as it came
 * and destroys the session.
 */
#include "simulator/DlcJobPort.h"

#include <algorithm>
#include <cstring>

#include "platform/lan/LanEngine.h"

namespace sim {

// One job's link station.
class DlcJobPort::Session final : public plat::LinkStation::Listener {
  public:
    // Copies the card's faults once, as they stand when the link is asked for. Of later changes,
    // only holdReading reaches this session, because OnData reads it from the book on each frame.
    Session(DlcJobPort& port, uint64_t id, Key key)
        : port_(port), id_(id), key_(std::move(key)), decoder_("dlc", port.keeping_) {
        faults_ = port_.book_.Faults(port_.card_);
    }

    bool Open() {
        int error = 0;
        station_ = plat::LinkStation::Open(*port_.sap_, key_.first, key_.second, 7, *this, error);
        if (!station_) {
            return false;
        }
        station_->Accept();
        return true;
    }

    void SendByte(uint8_t byte) {
        if (station_) {
            station_->Send({byte});
        }
    }

    bool OnData(std::vector<uint8_t>& data) override {
        if (leaving_) {
            return false;
        }
        // The receiver-busy fault refuses only the first frame of the session and clears local
        // busy after receiverBusyMs. busyShown_ keeps it from firing a second time.
        if (faults_.receiverBusyMs != 0 && !busyShown_) {
            busyShown_ = true;
            port_.Later(id_, faults_.receiverBusyMs,
                        [](Session& session) { session.station_->SetLocalBusy(false); });
            return false;
        }
        // A card that reads nothing, or holds its reading, refuses the frame: the link is busy.
        if (faults_.stopReading) {
            return false;
        }
        // Read from the book rather than from faults_, so that setting or lifting the hold takes
        // effect on a link that is already running.
        if (port_.book_.Faults(port_.card_).holdReading) {
            AwaitRelease();
            return false;
        }
        // Only the share that TakenOf allows reaches the decoder, so received_ counts the bytes
        // the card actually read, and DropsAt is judged on that count.
        const size_t take = faults_.TakenOf(data.size(), received_);
        received_ += take;
        decoder_.Feed(std::span(data.data(), take));
        if (faults_.DropsAt(received_)) {
            leaving_ = true;
            // Leave runs from a zero-delay timer, not from inside this callback. Until it runs,
            // leaving_ refuses any further frames.
            port_.Later(id_, 0, [](Session& session) { session.Leave(); });
            // A frame read only in part is refused, so that its sender learns it was not taken.
            return take == data.size();
        }
        // The answer byte goes at most once per session, when the decoder first sees the job's
        // end.
        if (decoder_.Ended() && !answered_ && !faults_.noAnswer) {
            answered_ = true;
            SendByte(JobAnswerByte);
        }
        return true;
    }

    void OnAcknowledged(size_t) override {}

    void OnEvent(plat::ReliableLink::Event event) override {
        using Event = plat::ReliableLink::Event;
        if (event == Event::PeerDisconnected || event == Event::PeerReset || event == Event::Lost ||
            event == Event::Closed) {
            // Deferred because Finish destroys this session and its station while this callback is
            // still running.
            port_.Later(id_, 0, [](Session& session) { session.port_.Finish(session.id_); });
        }
    }

    // The job as far as it came, once the link is over.
    void LogJob() {
        if (decoder_.Started()) {
            port_.book_.Log(port_.card_, decoder_.Job());
        }
    }

    const Key& GetKey() const { return key_; }

  private:
    static constexpr uint32_t kHoldLookMs = 20;

    // Ends the link as the drop fault says: an orderly disconnect (the session goes once it is
    // over), or a reset.
    void Leave() {
        if (faults_.drop == JobDrop::Close) {
            station_->Disconnect();
        } else {
            port_.Finish(id_);
        }
    }

    // Takes frames again once the hold is lifted.
    void AwaitRelease() {
        // awaitingRelease_ keeps a single poll timer per session however many frames are refused
        // meanwhile. LookAtHold re-arms it every kHoldLookMs (20 ms) until holdReading is off,
        // then clears local busy.
        if (!awaitingRelease_) {
            awaitingRelease_ = true;
            port_.Later(id_, kHoldLookMs, [](Session& session) { session.LookAtHold(); });
        }
    }
    void LookAtHold() {
        awaitingRelease_ = false;
        if (port_.book_.Faults(port_.card_).holdReading) {
            AwaitRelease();
        } else {
            station_->SetLocalBusy(false);
        }
    }

    DlcJobPort& port_;
    uint64_t id_;
    Key key_;
    JobStreamDecoder decoder_;
    JobFaults faults_;
    std::unique_ptr<plat::LinkStation> station_;
    uint64_t received_ = 0;
    bool busyShown_ = false;
    bool leaving_ = false;  // a drop fault ends the link
    bool awaitingRelease_ = false;
    bool answered_ = false;
};

DlcJobPort::DlcJobPort(size_t card, JobBook& book, JobKeeping keeping)
    : card_(card), book_(book), keeping_(std::move(keeping)) {}

std::unique_ptr<DlcJobPort> DlcJobPort::Open(size_t card, const plat::HardwareAddress& station, JobBook& book,
                                             const JobKeeping& keeping, std::string& error) {
    std::unique_ptr<DlcJobPort> port(new DlcJobPort(card, book, keeping));
    int failure = 0;
    // The port is the SAP's listener for connect requests, so it must exist before the SAP opens.
    port->sap_ = plat::SapPort::Open(station, JobSap, *port, failure);
    if (!port->sap_) {
        error = "job SAP of " + station.Hex() + ": " + std::strerror(failure);
        return nullptr;
    }
    return port;
}

DlcJobPort::~DlcJobPort() {
    // Timers are cancelled first so that none fires into a port being destroyed. Sessions go next,
    // before the SAP their stations were opened on.
    for (uint64_t timer : timers_) {
        plat::LanEngine::Get().Cancel(timer);
    }
    sessions_.clear();
    sap_.reset();
}

void DlcJobPort::OnConnectRequest(const plat::HardwareAddress& source, uint8_t sourceSap) {
    const Key key{source, sourceSap};
    // A second request from an address and SAP that already have a session is ignored, as is every
    // request while the card refuses connects.
    const bool known = std::any_of(sessions_.begin(), sessions_.end(),
                                   [&](const auto& entry) { return entry.second->GetKey() == key; });
    if (book_.Faults(card_).refuseConnects || known) {
        return;
    }
    // Counted before the station opens, so a request whose station fails still counts. The id is
    // spent either way.
    book_.NoteConnection(card_);
    const uint64_t id = nextSession_++;
    auto session = std::make_unique<Session>(*this, id, key);
    if (!session->Open()) {
        return;
    }
    Session& opened = *sessions_.emplace(id, std::move(session)).first->second;
    // A busy card sends the busy byte at once and never sends ready.
    if (book_.TakeBusy(card_)) {
        opened.SendByte(JobBusyByte);
        return;
    }
    Later(id, book_.Faults(card_).readyDelayMs, [](Session& ready) { ready.SendByte(JobReadyByte); });
}

void DlcJobPort::Later(uint64_t session, uint32_t milliseconds, std::function<void(Session&)> action) {
    // The timer id is known only after After returns. The callback therefore reads it through a
    // shared cell in order to remove it from timers_ when it fires.
    auto timer = std::make_shared<uint64_t>(0);
    *timer = plat::LanEngine::Get().After(milliseconds, [this, session, timer, action = std::move(action)] {
        timers_.erase(*timer);
        // A session finished before the timer fires is no longer in sessions_, so its action is
        // skipped.
        auto found = sessions_.find(session);
        if (found != sessions_.end()) {
            action(*found->second);
        }
    });
    timers_.insert(*timer);
}

void DlcJobPort::Finish(uint64_t session) {
    auto found = sessions_.find(session);
    // An id that is already finished is ignored, so both the close event and a reset drop may call
    // this.
    if (found != sessions_.end()) {
        found->second->LogJob();
        sessions_.erase(found);
    }
}

}  // namespace sim
