#include "confighelper/NoticeHandOver.h"

#include <optional>

#include "confighelper/NotifyRouter.h"
#include "confighelper/TrapListeners.h"
#include "transport/DatagramTransport.h"

namespace {

constexpr const char* kWindowClass = "TRAP_NOTICE_HANDOVER";
// Lines are set for this long at a time; then the console's thread has its input and painting for a
// pause before the next ones.
constexpr std::uint32_t kTurnMs = 20;
constexpr std::uint32_t kPauseMs = 10;
constexpr std::uintptr_t kResumeTimer = 1;

void Resume(plat::WindowHandle window, std::uint32_t, std::uintptr_t timer, std::uint32_t) {
    plat::KillTimer(window, timer);
    plat::PostMessage(window, WM_DATAGRAM_NOTIFY, 0, plat::kFdRead);
}

}  // namespace

NoticeHandOver::NoticeHandOver(std::size_t limit) : limit_(limit) {
    plat::RegisterWindowClass(kWindowClass, RouteNotify);  // false once registered, which is fine
    window_ = plat::CreateWindow(kWindowClass, "");
    RouteNotifications(window_, [this](plat::WParam) { Deliver(); });
}

NoticeHandOver::~NoticeHandOver() {
    StopRouting(window_);
    plat::DestroyWindow(window_);
}

bool NoticeHandOver::Add(const std::string& line) {
    bool post = false;
    {
        std::lock_guard guard(lock_);
        if (lines_.size() >= limit_) {
            return false;
        }
        lines_.push_back(line);
        post = !awake_;
        awake_ = true;
    }
    if (post) {
        plat::PostMessage(window_, WM_DATAGRAM_NOTIFY, 0, plat::kFdRead);
    }
    return true;
}

void NoticeHandOver::Deliver() {
    const std::uint32_t start = plat::TickCount();
    for (;;) {
        std::optional<std::string> line;
        {
            std::lock_guard guard(lock_);
            if (lines_.empty()) {
                awake_ = false;
                return;
            }
            if (plat::TickCount() - start >= kTurnMs) {
                break;  // still awake: the timer wakes the next turn, however many lines come meanwhile
            }
            line = std::move(lines_.front());
            lines_.pop_front();
        }
        plat::SetWindowText(NoticeWindow(), *line);
    }
    plat::SetTimer(window_, kResumeTimer, kPauseMs, Resume);
}
