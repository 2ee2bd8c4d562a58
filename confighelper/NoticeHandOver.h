#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "platform/window/Window.h"

// The lines of the trap listeners' threads on their way to the notice window: queued in their order
// of arrival and set as its text on the thread that made the hand-over (the console's), some 20 ms of
// them at a time, so that a busy console never holds a listener up and a storm never holds the
// console's input up.
class NoticeHandOver {
  public:
    // Its window is made on the calling thread.
    explicit NoticeHandOver(std::size_t limit);
    ~NoticeHandOver();
    NoticeHandOver(const NoticeHandOver&) = delete;
    NoticeHandOver& operator=(const NoticeHandOver&) = delete;

    // Any thread. False when `limit` lines wait already: the line is lost, for the caller to count.
    bool Add(const std::string& line);

  private:
    // The lines waiting, one at a time in their order, for one turn.
    void Deliver();

    std::mutex lock_;
    std::deque<std::string> lines_;
    bool awake_ = false;  // a turn is posted or its timer set
    std::size_t limit_;
    plat::WindowHandle window_ = 0;
};
