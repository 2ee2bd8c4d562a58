/*
 * Decodes each received datagram with the SNMP helper, keeps only status traps, and formats them
 * as "protocol,sender,status" lines; loss counts get their own "LOST," line, which the listeners
 * hand to the same sink.
 */
#include "confighelper/TrapNotice.h"

#include "confighelper/BindingValue.h"
#include "snmp/exports/Vantorel.h"
#include "snmp/traps/TrapParam.h"

namespace {

constexpr std::uint8_t kEnterpriseSpecific = 6;
constexpr std::uint16_t kStatusChanged = 18;
constexpr std::uint16_t kStatusCleared = 19;

}  // namespace

std::optional<std::string> FormatTrapNotice(const TrapParam& trap, int protocolBit,
                                            const std::string& sender) {
    std::int32_t status = 0;
    // A trap missing its first binding, or whose first value is not an integer, is dropped like
    // any other trap.
    if (trap.GenericTrap != kEnterpriseSpecific ||
        (trap.SpecificTrap != kStatusChanged && trap.SpecificTrap != kStatusCleared) ||
        trap.BindingCount == 0 || trap.Bindings == nullptr || !IntegerValue(trap.Bindings[0], status)) {
        return std::nullopt;
    }
    return std::to_string(protocolBit) + "," + sender + "," + std::to_string(status);
}

std::optional<std::string> TrapNoticeLine(const std::string& sender, const std::uint8_t* datagram,
                                          std::uint32_t length, int protocolBit) {
    TrapParam* trap = HelperSnmpDecodeTrapPdu(datagram, static_cast<std::int32_t>(length));
    if (trap == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> line = FormatTrapNotice(*trap, protocolBit, sender);
    // The line holds its own text, so the decoded trap is freed before the line is returned.
    snmp::FreeTrapParam(trap);
    return line;
}

std::string TrapLossLine(int protocolBit, std::uint64_t count) {
    // For example, protocol bit 2 and count 5 give "LOST,2,5".
    return "LOST," + std::to_string(protocolBit) + "," + std::to_string(count);
}
