#pragma once

// A read-only option of this socket library at level kSolSocket: the datagrams a socket lost since it
// was made because its receive buffer was full (the host's own count for a host socket), a 32-bit
// count that wraps.
namespace plat {

inline constexpr int kSoReceiveDrops = 0x7001;

}  // namespace plat
