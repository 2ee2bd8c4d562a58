#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

// The SAPs the system's own programs open on a machine for their exchanges with print servers: the
// status trap listener (12), the detection (14) and every SNMP exchange (0x10, what a DLC transport's
// Bind(0) opens). No other part of the system takes them, however many of its own SAPs it opens.
inline constexpr std::uint8_t kSystemDlcSaps[] = {12, 14, 0x10};

inline constexpr bool IsSystemDlcSap(std::uint8_t sap) {
    return std::find(std::begin(kSystemDlcSaps), std::end(kSystemDlcSaps), sap) != std::end(kSystemDlcSaps);
}
