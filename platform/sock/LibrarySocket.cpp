/*
 * Holds the behaviour common to every library socket: socket-level options, ioctls, the
 * window-notice selection and blocking waits. SetOption and GetOption ask the derived kind first
 * and then handle timeouts, SO_DONTLINGER and a stored byte copy of a few options. A selection
 * applies to AsyncFd() at once when a descriptor exists, and otherwise waits for DescriptorReady.
 * Received re-arms the selection after each receive, and Close cancels it. Wait polls in short
 * slices, so that Close, through closed_, ends blocked operations.
 */
#include "platform/sock/LibrarySocket.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/sock/SocketError.h"

namespace plat {

namespace {

constexpr int kWaitSliceMs = 100;  // how soon a wait notices that its socket was closed

// Only these six options fall through SetOption into stored_ and are answered from it by
// GetOption.
bool StoredOption(int option) {
    switch (option) {
        case kSoReuseAddr:
        case kSoKeepAlive:
        case kSoBroadcast:
        case kSoLinger:
        case kSoSndBuf:
        case kSoRcvBuf:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Four or more bytes are read as a native-order int32 from the first four bytes. A shorter value
// uses only its first byte, so {1, 0} reads as 1.
bool OptionNumber(const char* value, int length, int& number) {
    if (value == nullptr || length <= 0) {
        return false;
    }
    if (length >= static_cast<int>(sizeof(std::int32_t))) {
        std::int32_t wide;
        std::memcpy(&wide, value, sizeof wide);
        number = wide;
    } else {
        number = static_cast<unsigned char>(value[0]);
    }
    return true;
}

// Always writes exactly four bytes and sets *length to 4. A smaller buffer gives kWsaEfault and
// writes nothing.
int PutOptionNumber(int number, char* value, int* length) {
    if (value == nullptr || length == nullptr || *length < static_cast<int>(sizeof(std::int32_t))) {
        return kWsaEfault;
    }
    std::int32_t wide = number;
    std::memcpy(value, &wide, sizeof wide);
    *length = sizeof wide;
    return 0;
}

int LibrarySocket::Listen(int) {
    return Fail(kWsaEopnotsupp);
}

std::shared_ptr<LibrarySocket> LibrarySocket::Accept(SocketAddress*, int*) {
    Fail(kWsaEopnotsupp);
    return nullptr;
}

bool LibrarySocket::SetOwnOption(int, int, const char*, int, int&) {
    return false;
}

bool LibrarySocket::GetOwnOption(int, int, char*, int*, int&) {
    return false;
}

// The derived kind is asked first, so an option it handles, like SO_RCVBUF on IPX, never reaches
// stored_.
int LibrarySocket::SetOption(int level, int option, const char* value, int length) {
    if (value == nullptr || length <= 0) {
        return Fail(kWsaEfault);
    }
    int error = 0;
    if (SetOwnOption(level, option, value, length, error)) {
        return error == 0 ? 0 : Fail(error);
    }
    int number = 0;
    OptionNumber(value, length, number);
    if (level == kSolSocket && option == kSoRcvTimeo) {
        // A negative timeout becomes 0, which Wait treats as no timeout.
        receiveTimeoutMs_ = static_cast<std::uint32_t>(std::max(number, 0));
        return 0;
    }
    if (level == kSolSocket && option == kSoSndTimeo) {
        sendTimeoutMs_ = static_cast<std::uint32_t>(std::max(number, 0));
        return 0;
    }
    if (level == kSolSocket && option == kSoDontLinger) {
        // SO_DONTLINGER is kept as its inverse in SO_LINGER: a value of 0 stores on-off 1 with
        // time 0, and a value of 1 stores {0, 0}.
        Linger linger{static_cast<std::uint16_t>(number == 0), 0};
        std::lock_guard guard(lock_);
        stored_[kSoLinger].assign(reinterpret_cast<const char*>(&linger),
                                  reinterpret_cast<const char*>(&linger) + sizeof linger);
        return 0;
    }
    if (level != kSolSocket || !StoredOption(option)) {
        return Fail(kWsaEnoprotoopt);
    }
    std::lock_guard guard(lock_);
    // The caller's bytes are kept verbatim at their given length and returned unchanged by
    // GetStoredOption.
    stored_[option].assign(value, value + length);
    return 0;
}

int LibrarySocket::GetOption(int level, int option, char* value, int* length) {
    if (value == nullptr || length == nullptr) {
        return Fail(kWsaEfault);
    }
    int error = 0;
    if (GetOwnOption(level, option, value, length, error)) {
        return error == 0 ? 0 : Fail(error);
    }
    if (level != kSolSocket) {
        return Fail(kWsaEnoprotoopt);
    }
    switch (option) {
        case kSoType:
            error = PutOptionNumber(type_, value, length);
            break;
        case kSoError:
            // SO_ERROR answers 0 unless the derived kind handled it first.
            error = PutOptionNumber(0, value, length);
            break;
        case kSoRcvTimeo:
            error = PutOptionNumber(static_cast<int>(receiveTimeoutMs_.load()), value, length);
            break;
        case kSoSndTimeo:
            error = PutOptionNumber(static_cast<int>(sendTimeoutMs_.load()), value, length);
            break;
        default:
            if (!StoredOption(option)) {
                return Fail(kWsaEnoprotoopt);
            }
            error = GetStoredOption(option, value, length);
    }
    return error == 0 ? 0 : Fail(error);
}

int LibrarySocket::GetStoredOption(int option, char* value, int* length) const {
    std::lock_guard guard(lock_);
    auto it = stored_.find(option);
    std::vector<char> bytes =
        it != stored_.end() ? it->second : std::vector<char>(option == kSoLinger ? sizeof(Linger) : 4, 0);
    if (*length < static_cast<int>(bytes.size())) {
        return kWsaEfault;
    }
    std::memcpy(value, bytes.data(), bytes.size());
    *length = static_cast<int>(bytes.size());
    return 0;
}

// True only for a stored value that reads as a nonzero number, such as SO_BROADCAST set to 1.
bool LibrarySocket::OptionSet(int option) const {
    std::lock_guard guard(lock_);
    auto it = stored_.find(option);
    int number = 0;
    return it != stored_.end() &&
           OptionNumber(it->second.data(), static_cast<int>(it->second.size()), number) && number != 0;
}

int LibrarySocket::Ioctl(long command, std::uint32_t* argument) {
    if (argument == nullptr) {
        return Fail(kWsaEfault);
    }
    if (command == kFionbio) {
        std::lock_guard guard(lock_);
        // A socket with notices selected refuses to go back to blocking mode until events are
        // cleared with 0.
        if (*argument == 0 && selection_.events != 0) {
            return Fail(kWsaEinval);  // a socket with notices stays non-blocking
        }
        nonBlocking_ = *argument != 0;
        return 0;
    }
    if (command == kFionread || command == kSiocOutq) {
        // FIONREAD and SIOCOUTQ are answered by the derived kind, which writes the count into
        // *argument.
        int error = command == kFionread ? BytesReadable(*argument) : BytesUnacknowledged(*argument);
        return error == 0 ? 0 : Fail(error);
    }
    return Fail(kWsaEinval);
}

int LibrarySocket::BytesUnacknowledged(std::uint32_t&) {
    return kWsaEinval;
}

int LibrarySocket::AsyncSelect(SocketHandle self, WindowHandle window, std::uint32_t message, long events) {
    std::lock_guard guard(lock_);
    int fd = AsyncFd();
    // Events of 0 cancel the selection, but nonBlocking_ stays as it is.
    if (events == 0) {
        if (selectionApplied_ && fd >= 0) {
            CancelAsyncSelect(fd);
        }
        selection_ = Selection{};
        selectionApplied_ = false;
        return 0;
    }
    if (!IsWindow(window)) {
        return Fail(kWsaEinval);
    }
    // A socket with no descriptor yet is accepted only if Notifiable() says it will get one.
    if (fd < 0 && !Notifiable()) {
        return Fail(kWsaEopnotsupp);
    }
    nonBlocking_ = true;
    selection_ = Selection{self, window, message, events};
    // With fd -1 the selection is only stored, and DescriptorReady applies it later.
    selectionApplied_ = fd >= 0 && plat::AsyncSelect(fd, self, window, message, events);
    if (fd >= 0 && !selectionApplied_) {
        selection_ = Selection{};
        return Fail(kWsaEinval);
    }
    return 0;
}

void LibrarySocket::DescriptorReady() {
    std::lock_guard guard(lock_);
    if (selection_.events != 0 && !selectionApplied_) {
        selectionApplied_ = plat::AsyncSelect(AsyncFd(), selection_.socket, selection_.window,
                                              selection_.message, selection_.events);
    }
}

void LibrarySocket::Received() {
    std::lock_guard guard(lock_);
    if (selectionApplied_) {
        RearmAsyncRead(AsyncFd());
    }
}

// Notices are cancelled under the lock before closed_ is set. Each Wait then returns kWsaEintr
// within one slice, before Release frees the resources.
void LibrarySocket::Close() {
    {
        std::lock_guard guard(lock_);
        if (selectionApplied_) {
            CancelAsyncSelect(AsyncFd());
        }
        selection_ = Selection{};
        selectionApplied_ = false;
    }
    closed_ = true;
    Release();
}

int LibrarySocket::Wait(const PollTarget& target, std::uint32_t timeoutMs) {
    // readyNow answers before the non-blocking check, so an immediate answer never gives
    // kWsaEwouldblock.
    if (target.readyNow) {
        return 0;
    }
    if (nonBlocking_) {
        return kWsaEwouldblock;
    }
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (closed_) {
            return kWsaEintr;
        }
        // Each slice is at most 100 ms and never runs past the timeout: with 250 ms allowed and
        // 200 spent, the slice is 50.
        int slice = kWaitSliceMs;
        if (timeoutMs != 0) {
            auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (spent.count() >= timeoutMs) {
                return kWsaEtimedout;
            }
            slice = static_cast<int>(std::min<long long>(slice, timeoutMs - spent.count()));
        }
        pollfd entry{target.fd, target.events, 0};
        if (target.fd >= 0 && poll(&entry, 1, slice) > 0) {
            return 0;
        }
        // Without a descriptor, poll sleeps for the slice, so such a wait ends only through Close
        // or the timeout.
        if (target.fd < 0) {
            poll(nullptr, 0, slice);
        }
    }
}

}  // namespace plat
