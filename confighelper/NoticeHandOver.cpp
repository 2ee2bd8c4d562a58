#include "confighelper/NoticeHandOver.h"

#include <optional>

#include "confighelper/NotifyRouter.h"
#include "confighelper/TrapListeners.h"
#include "transport/DatagramTransport.h"

namespace {

constexpr const char* kWindowClass = "TRAP_NOTICE_HANDOVER";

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
        post = !posted_;
        posted_ = true;
    }
    if (post) {
        plat::PostMessage(window_, WM_DATAGRAM_NOTIFY, 0, plat::kFdRead);
    }
    return true;
}

void NoticeHandOver::Deliver() {
    std::size_t batch = 0;
    {
        std::lock_guard guard(lock_);
        posted_ = false;
        batch = lines_.size();
    }
    for (; batch > 0; --batch) {
        std::optional<std::string> line;
        {
            std::lock_guard guard(lock_);
            if (lines_.empty()) {
                return;
            }
            line = std::move(lines_.front());
            lines_.pop_front();
        }
        plat::SetWindowText(NoticeWindow(), *line);
    }
}
