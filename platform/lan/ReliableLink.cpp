/*
 * Runs one connection's sequencing as a state machine driven by the owner's calls, frames given to
 * OnFrame, and two LanEngine timers. New data waits in unsent_ until Pump numbers it within the
 * window and moves it to unacked_, where it stays until a cumulative acknowledgement removes it or
 * a reject, a peer turning ready or a time-out resends it all. The retransmit timer counts
 * unanswered resends in retries_, while the watch probes a quiet peer; each is armed only when not
 * already running. Every outbound frame and every event goes out through the Owner.
 */
#include "platform/lan/ReliableLink.h"

#include "platform/lan/LanHooks.h"

namespace plat {

namespace {

// Sequence numbers run 0 to 127 and wrap.
constexpr std::uint8_t kModulus = 128;

std::uint8_t Next(std::uint8_t number) {
    return static_cast<std::uint8_t>((number + 1) % kModulus);
}

// Steps forward with wrap: from 126 to 2 is (2 - 126 + 128) % 128 = 4.
std::size_t Distance(std::uint8_t from, std::uint8_t to) {
    return static_cast<std::size_t>((to - from + kModulus) % kModulus);
}

}  // namespace

ReliableLink::ReliableLink(Owner& owner, std::uint8_t window)
    : owner_(owner), window_(window == 0 ? 1 : std::min<std::uint8_t>(window, kModulus - 1)) {}

ReliableLink::~ReliableLink() {
    StopTimer();
    StopWatch();
}

std::size_t ReliableLink::UnconfirmedBytes() const {
    std::size_t bytes = 0;
    // Frames not yet sent count as well as those awaiting acknowledgement.
    for (const std::deque<Frame>* frames : {&unacked_, &unsent_}) {
        for (const Frame& frame : *frames) {
            bytes += frame.data.size();
        }
    }
    return bytes;
}

void ReliableLink::Connect() {
    // Reset empties both queues and stops both timers, so nothing of an earlier link reaches this
    // one.
    Reset();
    state_ = State::Connecting;
    SendControl(FrameKind::ConnectRequest);
    // The timer resends the request until a Confirm or Refuse arrives or retries run out
    // (ConnectFailed).
    StartTimer();
}

void ReliableLink::Accept() {
    Reset();
    state_ = State::Connected;
    SendControl(FrameKind::Confirm);
    // No Connected event follows; the owner knows from its own call.
    BeginWatch();
}

void ReliableLink::Send(std::vector<std::uint8_t> data, bool end) {
    Frame frame;
    frame.kind = FrameKind::Data;
    frame.end = end;
    frame.data = std::move(data);
    unsent_.push_back(std::move(frame));
    Pump();
}

void ReliableLink::Disconnect() {
    if (state_ == State::Connected || state_ == State::Connecting) {
        state_ = State::Disconnecting;
        // The disconnect gets its own full count of resends, whatever the data phase used.
        retries_ = 0;
        SendControl(FrameKind::Disconnect);
        StartTimer();
    }
}

void ReliableLink::Abort() {
    // The peer is told only when it may know of the link.
    if (state_ != State::Idle && state_ != State::Closed) {
        SendControl(FrameKind::Refuse);
    }
    state_ = State::Closed;
    StopTimer();
    StopWatch();
}

void ReliableLink::SetLocalBusy(bool busy) {
    if (busy == localBusy_) {
        return;
    }
    localBusy_ = busy;
    if (state_ == State::Connected) {
        // Only a change is sent, and only on an open link.
        SendStatus(busy ? FrameKind::Busy : FrameKind::Ready, false);
    }
}

void ReliableLink::OnFrame(const Frame& frame) {
    switch (state_) {
        case State::Connecting:
            // Other frames while connecting are ignored; the timer keeps resending the request.
            if (frame.kind == FrameKind::Confirm) {
                StopTimer();
                state_ = State::Connected;
                peerKnowsLink_ = true;
                BeginWatch();
                owner_.Notify(Event::Connected);
                Pump();
            } else if (frame.kind == FrameKind::Refuse) {
                Close(Event::Refused);
            }
            break;
        case State::Connected:
            OnConnectedFrame(frame);
            break;
        case State::Disconnecting:
            // Both sides asked to disconnect at once: the peer's request is confirmed, then both
            // close.
            if (frame.kind == FrameKind::Disconnect) {
                SendControl(FrameKind::Confirm);
            }
            if (frame.kind == FrameKind::Disconnect || frame.kind == FrameKind::Confirm ||
                frame.kind == FrameKind::Refuse) {
                Close(Event::Closed);
            }
            break;
        case State::Idle:
        case State::Closed:
            break;
    }
}

void ReliableLink::OnConnectedFrame(const Frame& frame) {
    // Any frame on an open link resets the resend and probe counts, and heard_ feeds the watch.
    retries_ = 0;  // the peer is there
    probes_ = 0;
    heard_ = std::chrono::steady_clock::now();
    switch (frame.kind) {
        case FrameKind::ConnectRequest:
            // A peer that had shown it knows the link and connects again started over (its program
            // vanished and a new one took its place): this link is over, and its next request finds
            // the owner free for a new one. Else our confirm was lost.
            if (peerKnowsLink_) {
                Close(Event::PeerReset);
            } else {
                SendControl(FrameKind::Confirm);
            }
            return;
        case FrameKind::Confirm:
            // A repeated confirm only shows the peer is alive.
            break;
        case FrameKind::Refuse:
            Close(Event::PeerReset);
            break;
        case FrameKind::Disconnect:
            // A peer that leaves frames of ours unacknowledged never took them: as a TCP stack
            // resets a connection closed with bytes unread, that is no orderly end.
            SendControl(FrameKind::Confirm);
            // Unconfirmed is read before Close empties the queues.
            Close(Unconfirmed() == 0 ? Event::PeerDisconnected : Event::PeerReset);
            break;
        case FrameKind::Data:
            Acknowledge(frame.nr);
            // Acknowledge hands control to the owner's Acknowledged, so the state is checked
            // again.
            if (state_ == State::Connected) {
                Receive(frame);
            }
            break;
        case FrameKind::Ready:
        case FrameKind::Busy:
        case FrameKind::Reject:
            OnStatus(frame);
            break;
    }
    peerKnowsLink_ = true;
}

void ReliableLink::Acknowledge(std::uint8_t nr) {
    // Example: va_ 5 with frames 5, 6, 7 unacknowledged and nr 7 gives count 2: frames 5 and 6 go
    // and va_ becomes 7.
    std::size_t count = Distance(va_, nr);
    if (count == 0 || count > unacked_.size()) {
        return;  // nothing new, or a number that was never sent
    }
    unacked_.erase(unacked_.begin(), unacked_.begin() + static_cast<std::ptrdiff_t>(count));
    va_ = nr;
    // The timer restarts for what is left, or keeps polling a busy peer; with nothing outstanding
    // it stops.
    if (unacked_.empty() && !remoteBusy_) {
        StopTimer();
    } else {
        StopTimer();
        StartTimer();
    }
    owner_.Acknowledged(count);
}

void ReliableLink::Receive(const Frame& frame) {
    // A busy receiver takes no frame and says only that it is busy: a reject would tell the sender
    // it is ready and start a storm of resends and busy answers.
    if (localBusy_) {
        SendStatus(FrameKind::Busy, false);
        return;
    }
    // Out of sequence: one reject per gap, repeated only when the peer polls, since the resent
    // frames all follow it.
    if (frame.ns != vr_) {
        if (!rejectSent_ || frame.poll) {
            rejectSent_ = true;
            SendStatus(FrameKind::Reject, false);
        }
        return;
    }
    // Copied because Deliver takes the bytes by non-const reference.
    std::vector<std::uint8_t> data = frame.data;
    // vr_ is not advanced, so the frame counts as not received and the peer resends it once it
    // hears Ready.
    if (!owner_.Deliver(data, frame.end)) {
        localBusy_ = true;
        SendStatus(FrameKind::Busy, false);
        return;
    }
    rejectSent_ = false;
    vr_ = Next(vr_);
    // Ready carries the new vr_, acknowledging the frame.
    SendStatus(FrameKind::Ready, false);
}

void ReliableLink::OnStatus(const Frame& frame) {
    Acknowledge(frame.nr);
    // The owner ran inside Acknowledge and may have closed the link.
    if (state_ != State::Connected) {
        return;
    }
    bool wasBusy = remoteBusy_;
    // Only Busy marks the peer busy; Ready and Reject both mean it takes frames.
    remoteBusy_ = frame.kind == FrameKind::Busy;
    if (remoteBusy_ && !wasBusy) {
        owner_.Notify(Event::RemoteBusy);
        StartTimer();  // poll until the peer is ready again
    } else if (!remoteBusy_ && wasBusy) {
        owner_.Notify(Event::RemoteReady);
    }
    if (frame.poll) {
        SendStatus(localBusy_ ? FrameKind::Busy : FrameKind::Ready, false);
    }
    // A reject, or a peer just turned ready, dropped every frame from nr on, so all are sent
    // again.
    if ((frame.kind == FrameKind::Reject || (wasBusy && !remoteBusy_)) && !unacked_.empty()) {
        ResendUnacknowledged();
    }
    Pump();
}

void ReliableLink::Pump() {
    // Stops at a busy peer, an empty queue or a full window; the rest waits for an acknowledgement
    // or a Ready.
    while (state_ == State::Connected && !remoteBusy_ && !unsent_.empty() && unacked_.size() < window_) {
        Frame frame = std::move(unsent_.front());
        unsent_.pop_front();
        frame.ns = vs_;
        // Each data frame also acknowledges the peer's frames up to vr_.
        frame.nr = vr_;
        vs_ = Next(vs_);
        unacked_.push_back(std::move(frame));
        owner_.Transmit(unacked_.back());
        StartTimer();
    }
}

void ReliableLink::ResendUnacknowledged() {
    for (Frame& frame : unacked_) {
        frame.nr = vr_;
        // Only the last resent frame polls, so the peer answers once with its state and
        // acknowledgement.
        frame.poll = &frame == &unacked_.back();
        owner_.Transmit(frame);
    }
    // Stopped first so that StartTimer arms a fresh full interval.
    StopTimer();
    StartTimer();
}

void ReliableLink::SendStatus(FrameKind kind, bool poll) {
    Frame frame;
    frame.kind = kind;
    frame.nr = vr_;
    frame.poll = poll;
    owner_.Transmit(frame);
}

void ReliableLink::SendControl(FrameKind kind) {
    Frame frame;
    frame.kind = kind;
    owner_.Transmit(frame);
}

void ReliableLink::OnTimer() {
    // The engine has fired this timer, so its id is cleared before anything re-arms it.
    timer_ = 0;
    // retries_ counts consecutive expiries; any frame on an open link sets it back to zero.
    if (++retries_ > GetLanTiming().retries) {
        Close(state_ == State::Connecting      ? Event::ConnectFailed
              : state_ == State::Disconnecting ? Event::Closed
                                               : Event::Lost);
        return;
    }
    switch (state_) {
        case State::Connecting:
            SendControl(FrameKind::ConnectRequest);
            break;
        case State::Disconnecting:
            SendControl(FrameKind::Disconnect);
            break;
        case State::Connected:
            if (remoteBusy_) {
                // A busy peer is polled until ready; the poll bit makes it answer at once.
                SendStatus(localBusy_ ? FrameKind::Busy : FrameKind::Ready, true);
            } else if (!unacked_.empty()) {
                ResendUnacknowledged();
            } else {
                return;  // nothing outstanding: the link rests
            }
            break;
        case State::Idle:
        case State::Closed:
            return;
    }
    // Re-armed for each case that sent something.
    StartTimer();
}

void ReliableLink::BeginWatch() {
    heard_ = std::chrono::steady_clock::now();
    probes_ = 0;
    StartWatch(GetLanTiming().idleMs);
}

// Resends and the polls of a busy peer find a silent peer on their own: the watch probes only a link
// with nothing outstanding, once the peer was silent for the idle time.
void ReliableLink::OnWatch() {
    watch_ = 0;
    if (state_ != State::Connected) {
        return;
    }
    const LanTiming timing = GetLanTiming();
    const auto silent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - heard_);
    if (timer_ != 0) {
        // A running retransmit timer already covers a silent peer.
        StartWatch(timing.idleMs);
    } else if (probes_ == 0 && silent.count() < timing.idleMs) {
        // Example: idleMs 5000 and the peer last heard 2000 ms ago re-arm the watch for 3000 ms.
        StartWatch(static_cast<std::uint32_t>(timing.idleMs - silent.count()));
    } else if (probes_ >= timing.probes) {
        // The peer answered none of timing.probes probes.
        Close(Event::Lost);
    } else {
        ++probes_;
        SendStatus(localBusy_ ? FrameKind::Busy : FrameKind::Ready, true);
        StartWatch(timing.probeMs);
    }
}

void ReliableLink::StartWatch(std::uint32_t milliseconds) {
    if (watch_ == 0) {
        // Arms only when none runs; the callback captures this, so the destructor, Close and Reset
        // cancel it.
        watch_ = LanEngine::Get().After(milliseconds, [this] { OnWatch(); });
    }
}

void ReliableLink::StopWatch() {
    if (watch_ != 0) {
        LanEngine::Get().Cancel(watch_);
        watch_ = 0;
    }
}

void ReliableLink::StartTimer() {
    if (timer_ == 0) {
        // Same guard: repeated calls from Pump keep the first deadline instead of postponing it.
        timer_ = LanEngine::Get().After(GetLanTiming().retransmitMs, [this] { OnTimer(); });
    }
}

void ReliableLink::StopTimer() {
    if (timer_ != 0) {
        LanEngine::Get().Cancel(timer_);
        timer_ = 0;
    }
}

void ReliableLink::Close(Event event) {
    state_ = State::Closed;
    StopTimer();
    StopWatch();
    // The owner is told before the queues are cleared, so Unconfirmed still reads them during
    // Notify.
    owner_.Notify(event);
    unacked_.clear();
    unsent_.clear();
}

void ReliableLink::Reset() {
    vs_ = va_ = vr_ = 0;
    unacked_.clear();
    unsent_.clear();
    remoteBusy_ = localBusy_ = rejectSent_ = peerKnowsLink_ = false;
    retries_ = probes_ = 0;
    StopTimer();
    StopWatch();
}

}  // namespace plat
