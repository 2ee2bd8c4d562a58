#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

namespace console {

// The status notices the trap listeners hand over, kept in their order of arrival (one queue for
// every listener) and handled on later turns of the event loop: the listener only queues its line
// and goes on receiving, whatever the handling shows.
class NoticeQueue : public QObject {
  public:
    // `handle` takes lines from the front, as many as one turn allows; the rest wait for the next
    // turn. A handler that takes none is not called again until another line comes.
    explicit NoticeQueue(std::function<void(std::deque<QString>&)> handle, QObject* parent = nullptr);

    void Add(const QString& line);
    // Every line waiting handled now, unless the handler leaves them for later.
    void HandleWaiting();
    std::size_t Waiting() const { return lines_.size(); }

  private:
    void Schedule();
    void Turn();

    std::function<void(std::deque<QString>&)> handle_;
    std::deque<QString> lines_;
    bool scheduled_ = false;
};

}  // namespace console
