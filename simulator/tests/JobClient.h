/*
 * Test helpers for a card's TCP job service: JobClient opens one blocking connection to the job
 * port and reads replies one byte at a time with a timeout, and Job builds the packet stream of a
 * whole job (banner packet, one data packet, end packet) for it to send.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/JobListener.h"
#include "simulator/JobStreamDecoder.h"

namespace sim::test {

// The monitor's side of one TCP connection to a card, as plain socket calls.
class JobClient {
  public:
    explicit JobClient(const char* address) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(JobTcpPort);
        inet_pton(AF_INET, address, &to.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        // errno is kept whatever connect returned, so it only means something when Connected is
        // false.
        connectError_ = errno;
    }
    ~JobClient() { close(fd_); }
    bool Connected() const { return connected_; }
    int ConnectError() const { return connectError_; }

    // The next byte; kEnd at the end of the stream, kReset after a reset, kNone when none came in
    // time.
    static constexpr int kEnd = -1;
    static constexpr int kNone = -2;
    static constexpr int kReset = -3;
    int ReadByte(int timeoutMs = 5000) {
        pollfd wait{fd_, POLLIN, 0};
        // A poll timeout and a poll failure both read as kNone.
        if (poll(&wait, 1, timeoutMs) != 1) {
            return kNone;
        }
        uint8_t byte = 0;
        const ssize_t got = recv(fd_, &byte, 1, 0);
        // recv returning 0 is an orderly close; a reset is told apart, and any other failure reads
        // as the end.
        return got == 1 ? byte : got == 0 ? kEnd : errno == ECONNRESET ? kReset : kEnd;
    }
    bool Send(const std::vector<uint8_t>& bytes) {
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE; a partial
        // send also counts as failure.
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

  private:
    int fd_;
    bool connected_;
    int connectError_;
};

inline std::vector<uint8_t> Job(const std::string& banner, const std::vector<uint8_t>& data) {
    // Each packet is a type byte and two length bytes; the banner length goes into one byte, so
    // banners must stay under 256 bytes.
    std::vector<uint8_t> stream{JobBannerPacket, 0, static_cast<uint8_t>(banner.size())};
    stream.insert(stream.end(), banner.begin(), banner.end());
    // The data length is big-endian, high byte first, so data must stay within 65535 bytes.
    stream.insert(stream.end(),
                  {JobDataPacket, static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())});
    stream.insert(stream.end(), data.begin(), data.end());
    stream.insert(stream.end(), {JobEndPacket, 0, 0});
    return stream;
}

}  // namespace sim::test
