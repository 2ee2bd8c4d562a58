#pragma once

#include <cstdint>

// The datagrams that stations of the segment had to drop because the program behind them did not
// take them in time (its hand-over full, as a full socket buffer drops them), counted in the
// segment's folder so that every process can read the count.
namespace plat {

void CountLanDrop();
// Every drop counted since the folder was made; 0 without a segment.
std::uint64_t LanDropCount();

}  // namespace plat
