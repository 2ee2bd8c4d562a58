#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "snmp/traps/TrapParam.h"

// The line a status trap becomes: "%d,%s,%d" of the protocol bit it came by, the sender's address text
// and the trap's first value (a printer status code). Only enterprise-specific traps 18 and 19 whose
// first value is an integer make a line.
std::optional<std::string> FormatTrapNotice(const TrapParam& trap, int protocolBit,
                                            const std::string& sender);

// Decodes one received datagram: the line of a status trap; anything else gives none, without a word.
std::optional<std::string> TrapNoticeLine(const std::string& sender, const std::uint8_t* datagram,
                                          std::uint32_t length, int protocolBit);

// The line that tells of status traps lost before they were read: "LOST,%d,%llu" of the protocol bit
// they came by and their count. No notice line begins so.
std::string TrapLossLine(int protocolBit, std::uint64_t count);
