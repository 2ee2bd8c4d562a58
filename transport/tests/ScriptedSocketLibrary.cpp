/*
 * Supplies C-linkage socket entry points, each prefixed vorsock_, that take their answers from one
 * process-wide SocketScript and record each call in it. A test reaches that script through
 * vorsock_ScriptState, sets the answers, runs a transport, then reads the counts. Fail stores an
 * error that vorsock_WSAGetLastError returns and gives back the socket-error value, so a failing
 * call looks to the caller like a real one: an error result, then a last-error lookup.
 */
#include "transport/tests/ScriptedSocketLibrary.h"

#include <utility>

// The entry points the socket transports use, each answering as the script says.
namespace {

SocketScript gScript;
int gLastError = 0;

int Fail(int error) {
    gLastError = error;
    return plat::kSocketError;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT SocketScript* vorsock_ScriptState() {
    return &gScript;
}

EXPORT int vorsock_WSAStartup(std::uint16_t, plat::SocketsData*) {
    return 0;
}

EXPORT int vorsock_WSACleanup() {
    ++gScript.cleanups;
    return 0;
}

EXPORT int vorsock_WSAGetLastError() {
    return gLastError;
}

EXPORT plat::SocketHandle vorsock_socket(int, int, int) {
    return gScript.makesSockets ? kScriptedSocket : plat::kInvalidSocket;
}

EXPORT int vorsock_closesocket(plat::SocketHandle s) {
    gScript.closed.push_back(s);
    return 0;
}

EXPORT int vorsock_ioctlsocket(plat::SocketHandle, long, std::uint32_t*) {
    return 0;
}

EXPORT int vorsock_setsockopt(plat::SocketHandle, int, int, const char*, int) {
    return 0;
}

EXPORT int vorsock_WSAAsyncSelect(plat::SocketHandle, plat::WindowHandle, std::uint32_t, long) {
    return 0;
}

EXPORT int vorsock_bind(plat::SocketHandle, const plat::SocketAddress*, int) {
    return gScript.binds ? 0 : Fail(plat::kWsaEaddrinuse);
}

EXPORT int vorsock_sendto(plat::SocketHandle, const char*, int length, int, const plat::SocketAddress* to,
                          int toLength) {
    ++gScript.sends;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(to);
    // Keeps the raw bytes of the address exactly as given, toLength of them.
    gScript.destination.assign(bytes, bytes + toLength);
    return gScript.sendError == 0 ? length : Fail(gScript.sendError);
}

EXPORT int vorsock_select(int, plat::FdSet* readSet, plat::FdSet*, plat::FdSet* exceptSet,
                          const plat::TimeValue* timeout) {
    // Records each wait in milliseconds, with -1 for a null time-out, which waits without end; for
    // example, {1 s, 500000 µs} is recorded as 1500.
    gScript.waits.push_back(timeout != nullptr ? timeout->seconds * 1000 + timeout->microseconds / 1000 : -1);
    // std::exchange clears arrivesInWait, so only the first select makes a datagram arrive. After
    // that, readable stays true for every later select and recvfrom.
    gScript.readable = gScript.readable || std::exchange(gScript.arrivesInWait, false);
    if (exceptSet != nullptr) {
        plat::FdZero(*exceptSet);
    }
    if (!gScript.readable) {
        plat::FdZero(*readSet);
        return 0;
    }
    return 1;  // the one socket asked about stays in readSet
}

EXPORT int vorsock_recvfrom(plat::SocketHandle, char* buffer, int length, int, plat::SocketAddress* from,
                            int* fromLength) {
    ++gScript.receives;
    if (!gScript.readable) {
        return Fail(plat::kWsaEwouldblock);
    }
    if (gScript.receiveError != 0) {
        return Fail(gScript.receiveError);
    }
    if (length < 1) {
        return Fail(plat::kWsaEmsgsize);
    }
    // readable is never cleared here, so each later recvfrom also succeeds, always with one byte
    // 'x' and an IPX-family sender whose other bytes are zero.
    buffer[0] = 'x';
    *from = plat::SocketAddress{plat::kAfIpx, {}};
    *fromLength = sizeof(plat::SocketAddressIpx);
    return 1;
}

EXPORT std::uint16_t vorsock_htons(std::uint16_t value) {
    // Swaps the two bytes, so 0x900F becomes 0x0F90. A swap undoes itself, so vorsock_ntohs reuses
    // it.
    return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

EXPORT std::uint16_t vorsock_ntohs(std::uint16_t value) {
    return vorsock_htons(value);
}
