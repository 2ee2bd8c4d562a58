/*
 * Declares the IPv4 socket kind, which hands the library's operations to one host descriptor, fd_.
 * Read and write polls and asynchronous notices all watch fd_ directly. The state of a connect
 * still under way is held in two atomics, so that SettleConnect can take its outcome later.
 */
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <memory>

#include "platform/sock/LibrarySocket.h"

namespace plat {

// An IPv4 socket (UDP or TCP) over the host's sockets.
class HostSocket final : public LibrarySocket {
  public:
    // type kSockDgram or kSockStream; protocol 0 or the type's own.
    static std::shared_ptr<HostSocket> Create(int type, int protocol, int& error);
    // Takes the descriptor fd and its socket type; Create builds sockets through it.
    HostSocket(int fd, int type);
    ~HostSocket() override;

    int Bind(const SocketAddress* address, int length) override;
    int Connect(const SocketAddress* address, int length) override;
    int Listen(int backlog) override;
    std::shared_ptr<LibrarySocket> Accept(SocketAddress* address, int* length) override;
    int Send(const char* buffer, int length, int flags) override;
    int SendTo(const char* buffer, int length, int flags, const SocketAddress* to, int toLength) override;
    int Receive(char* buffer, int length, int flags, SocketAddress* from, int* fromLength,
                bool* partial) override;
    int GetName(SocketAddress* address, int* length) override;
    int GetPeer(SocketAddress* address, int* length) override;
    int Shutdown(int how) override;

    // Polls go straight to fd_ with readyNow left false, so a blocking Wait polls the host
    // descriptor itself.
    PollTarget ReadPoll() override { return {fd_, POLLIN}; }
    PollTarget WritePoll() override { return {fd_, POLLOUT}; }
    PollTarget ExceptPoll() override;
    bool ReadReady(short revents) override;
    bool WriteReady(short revents) override;
    bool ExceptReady(short revents) override;

  protected:
    bool SetOwnOption(int level, int option, const char* value, int length, int& error) override;
    bool GetOwnOption(int level, int option, char* value, int* length, int& error) override;
    int BytesReadable(std::uint32_t& count) override;
    int BytesUnacknowledged(std::uint32_t& count) override;
    // AsyncFd is fd_ from construction on, so a selection made through AsyncSelect applies at once
    // and never waits for DescriptorReady.
    int AsyncFd() const override { return fd_; }
    void Release() override;

  private:
    int SendAll(const char* buffer, int length, int flags, const sockaddr_in* to);
    // A connect under way: takes its outcome when it has one.
    void SettleConnect();

    // The host descriptor behind every operation, poll and notice of this socket.
    int fd_;
    // Atomic like connectError_, so it can be read without the base class's lock.
    std::atomic<bool> connecting_{false};
    std::atomic<int> connectError_{0};  // the interface's number of a failed connect
};

}  // namespace plat
