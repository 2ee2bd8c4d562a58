/*
 * Turns one control line into a reply line. The line is split into words, the first word picks a
 * handler in Run, and each handler replies "ok …" on success. Any check that fails throws a
 * Refusal at the point of failure, and RunControlCommand turns it into "error " plus its reason.
 * Card operations go through Simulator::Inspect, SetFaults, SetStatus and StartUpgrade.
 */
#include "simulator/ControlCommands.h"

#include <algorithm>
#include <limits>

#include "simulator/CardOids.h"
#include "simulator/CardValueText.h"
#include "simulator/DescriptionFile.h"
#include "simulator/netware/NetWareNetwork.h"

namespace sim {

namespace {

const char Help[] =
    "ok commands: list | status CARD CODE | fault CARD ip|ipx|dlc|all SWITCH [VALUE] | get CARD OID | "
    "put CARD OID integer N|text TEXT | upgrade CARD SERVER FILE | firmware CARD | quit; "
    "CARD is a name, 12 hexadecimal digits or #index; SWITCH is silent, delay MS, wrong-id, error N, "
    "truncate, garble, drop PERCENT or clear";

// Thrown by every check below and caught only in RunControlCommand, so a handler stops at its
// first failure.
struct Refusal {
    std::string reason;
};

// Both a word that does not parse and a value outside [lowest, highest] become the same "bad
// number" refusal, so "delay 700000" is refused like "delay x".
template <typename Number>
Number NumberOf(const std::string& text, Number lowest, Number highest) {
    std::optional<Number> value = ParseNumber(text, lowest, highest);
    if (!value) {
        throw Refusal{"bad number \"" + text + "\""};
    }
    return *value;
}

// "#2" picks the card at index 2 and must be below CardCount; anything else, the empty word
// included, is looked up by FindCard.
size_t CardOf(const Simulator& simulator, const std::string& key) {
    if (!key.empty() && key[0] == '#') {
        // Without this check, CardCount() - 1 would wrap to the largest size_t when there are no
        // cards.
        if (simulator.CardCount() == 0) {
            throw Refusal{"no cards"};
        }
        return NumberOf<size_t>(key.substr(1), 0, simulator.CardCount() - 1);
    }
    std::optional<size_t> card = simulator.FindCard(key);
    if (!card) {
        throw Refusal{"unknown card \"" + key + "\""};
    }
    return *card;
}

// The count includes the verb, so "status #0 7" has three words.
void Expect(const std::vector<std::string>& words, size_t least, size_t most, const char* usage) {
    if (words.size() < least || words.size() > most) {
        throw Refusal{std::string("usage: ") + usage};
    }
}

// A missing word counts as on, so "fault #0 ip silent" turns the switch on and "… silent off"
// turns it off.
bool OnOff(const std::vector<std::string>& words, size_t at) {
    if (words.size() <= at || words[at] == "on") {
        return true;
    }
    if (words[at] == "off") {
        return false;
    }
    throw Refusal{"expected on or off, not \"" + words[at] + "\""};
}

// The result starts from the protocol's current switches and changes only the one named in
// words[3] (fault CARD PROTOCOL SWITCH [VALUE]). Every other switch keeps its value.
FaultSwitches ChangedSwitches(FaultSwitches faults, const std::vector<std::string>& words) {
    const std::string& name = words[3];
    // The check is lazy, so only the switches that read a value refuse when it is missing, and
    // on/off switches accept four words.
    auto value = [&]() -> const std::string& {
        if (words.size() < 5) {
            throw Refusal{name + " needs a value"};
        }
        return words[4];
    };
    if (name == "silent") {
        faults.silent = OnOff(words, 4);
    } else if (name == "delay") {
        faults.delayMs = NumberOf<uint32_t>(value(), 0, 600000);
    } else if (name == "wrong-id") {
        faults.wrongRequestId = OnOff(words, 4);
    } else if (name == "error") {
        faults.errorStatus = NumberOf<uint8_t>(value(), 0, 5);
    } else if (name == "set-error") {
        faults.setErrorStatus = NumberOf<uint8_t>(value(), 0, 5);
    } else if (name == "next-error") {
        faults.nextErrorStatus = NumberOf<uint8_t>(value(), 0, 5);
    } else if (name == "truncate") {
        faults.truncated = OnOff(words, 4);
    } else if (name == "garble") {
        faults.garbled = OnOff(words, 4);
    } else if (name == "drop") {
        faults.dropPercent = NumberOf<uint8_t>(value(), 0, 100);
    } else if (name == "answers") {
        faults.answers = NumberOf<int32_t>(value(), -1, 1000000);
    } else if (name == "clear") {
        faults = {};
    } else {
        throw Refusal{"unknown fault \"" + name + "\""};
    }
    return faults;
}

// A single protocol name parses to a mask, which is used as the Protocol value. A list with commas
// is refused, so only "all" reaches more than one protocol.
std::vector<Protocol> ProtocolsOf(const std::string& name) {
    if (name == "all") {
        return {Protocol::Ip, Protocol::Ipx, Protocol::Dlc};
    }
    std::optional<uint8_t> mask = ParseProtocols(name);
    if (!mask || name.find(',') != std::string::npos) {
        throw Refusal{"unknown protocol \"" + name + "\""};
    }
    return {static_cast<Protocol>(*mask)};
}

// Printable characters only: nothing that could end the reply line or hide in it.
bool IsPlainText(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Renders a value for "get". Counters, gauges and time ticks all print as NUMBER. An octet string
// prints quoted when every byte is printable, and as HEX otherwise, so the reply stays one line.
std::string ValueText(const MibValue& value) {
    switch (value.type) {
        case ValueType::Integer:
            return "INTEGER " + std::to_string(value.number);
        case ValueType::Counter:
        case ValueType::Gauge:
        case ValueType::TimeTicks:
            return "NUMBER " + std::to_string(value.number);
        case ValueType::IpAddress:
            return "IP " +
                   Ipv4Text({static_cast<uint8_t>(value.bytes[0]), static_cast<uint8_t>(value.bytes[1]),
                             static_cast<uint8_t>(value.bytes[2]), static_cast<uint8_t>(value.bytes[3])});
        case ValueType::ObjectId:
            return "OID " + value.oid.ToText();
        case ValueType::OctetString:
            return IsPlainText(value.bytes) ? "STRING \"" + value.bytes + "\""
                                            : "HEX " + HexText(value.bytes);
        default:
            return "NULL";
    }
}

Oid OidOf(const std::string& text) {
    std::optional<Oid> oid = Oid::Parse(text);
    if (!oid) {
        throw Refusal{"bad object identifier \"" + text + "\""};
    }
    return *oid;
}

// What the card itself would change: who is printing, the AppleTalk port coming up.
std::string Put(Simulator& simulator, const std::vector<std::string>& words) {
    // Exactly five words are allowed, so text with blanks must be one quoted word.
    Expect(words, 5, 5, "put CARD OID integer N|text TEXT");
    size_t card = CardOf(simulator, words[1]);
    Oid oid = OidOf(words[2]);
    // The current value is read first only to learn the object's type, and an object the card
    // lacks is refused.
    std::optional<MibValue> before;
    simulator.Inspect(card, [&](Card& target) { before = target.Objects().Get(oid); });
    if (!before) {
        throw Refusal{"no such object"};
    }
    MibValue value;
    // The kind named must match the stored type: "integer" only for Integer objects, and "text"
    // only for printable text in OctetString objects.
    if (words[3] == "integer" && before->type == ValueType::Integer) {
        value = MibValue::Integer(NumberOf<int32_t>(words[4], std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    } else if (words[3] == "text" && before->type == ValueType::OctetString && IsPlainText(words[4])) {
        value = MibValue::Text(words[4]);
    } else {
        throw Refusal{"the object holds no " + words[3]};
    }
    bool stored = false;
    simulator.Inspect(card, [&](Card& target) {
        target.Objects().Put(oid, value);
        // The object is read back inside the same Inspect call. A card that computes the object
        // itself returns something other than what was put, and that leads to the refusal below.
        stored = target.Objects().Get(oid) == value;
    });
    if (!stored) {
        throw Refusal{"the card works the object out itself"};
    }
    return "ok";
}

std::string List(Simulator& simulator) {
    std::string reply;
    for (size_t i = 0; i < simulator.CardCount(); ++i) {
        simulator.Inspect(i, [&](Card& card) {
            reply += '#';
            reply += std::to_string(i) + " " + card.Description().name + " " +
                     MacText(card.Description().mac) + " " + Ipv4Text(card.Address()) + " engine " +
                     std::to_string(static_cast<int>(card.Description().engine)) + " status " +
                     std::to_string(card.Objects().Get(PrinterStatus)->number) + "\n";
        });
    }
    return reply + "ok " + std::to_string(simulator.CardCount()) + " cards";
}

// The front panel's download: the server and file go into the download objects, then it starts.
std::string Upgrade(Simulator& simulator, const std::vector<std::string>& words) {
    // The file name may have at most 127 characters, all printable, and the server must parse as
    // an IPv4 address.
    Expect(words, 4, 4, "upgrade CARD SERVER FILE");
    size_t card = CardOf(simulator, words[1]);
    const std::optional<Ipv4> server = ParseIpv4(words[2]);
    if (!server || words[3].size() > 127 || !IsPlainText(words[3])) {
        throw Refusal{"bad server or file"};
    }
    simulator.Inspect(card, [&](Card& target) {
        target.Objects().Put(DownloadServer, MibValue::Ip(*server));
        target.Objects().Put(DownloadFile, MibValue::Text(words[3]));
    });
    if (!simulator.StartUpgrade(card)) {
        throw Refusal{"a download is under way"};
    }
    return "ok";
}

// Dispatches on the first word. Each branch either returns a reply or throws, and only "quit" sets
// the caller's flag.
std::string Run(Simulator& simulator, const std::vector<std::string>& words, bool& quit) {
    const std::string& verb = words[0];
    if (verb == "help") {
        return Help;
    }
    if (verb == "quit") {
        quit = true;
        return "ok";
    }
    if (verb == "list") {
        return List(simulator);
    }
    if (verb == "netware") {
        // Hands the words after the verb to the NetWare control unchanged.
        return HostedNetWareControl({words.begin() + 1, words.end()});
    }
    if (verb == "status") {
        Expect(words, 3, 3, "status CARD CODE");
        // The code may range from -1 to 65535.
        simulator.SetStatus(CardOf(simulator, words[1]), NumberOf<int32_t>(words[2], -1, 65535));
        return "ok";
    }
    if (verb == "fault") {
        Expect(words, 4, 5, "fault CARD ip|ipx|dlc|all SWITCH [VALUE]");
        size_t card = CardOf(simulator, words[1]);
        // For "all", each protocol is changed from its own current switches, so they can differ
        // before and after the command.
        for (Protocol protocol : ProtocolsOf(words[2])) {
            simulator.SetFaults(card, protocol, ChangedSwitches(simulator.Faults(card, protocol), words));
        }
        return "ok";
    }
    if (verb == "put") {
        return Put(simulator, words);
    }
    if (verb == "upgrade") {
        return Upgrade(simulator, words);
    }
    if (verb == "firmware") {
        Expect(words, 2, 2, "firmware CARD");
        std::string report;
        simulator.Inspect(CardOf(simulator, words[1]),
                          [&](Card& target) { report = target.Upgrade().Report(); });
        return "ok " + report;
    }
    if (verb == "get") {
        Expect(words, 3, 3, "get CARD OID");
        size_t card = CardOf(simulator, words[1]);
        const Oid oid = OidOf(words[2]);
        std::optional<MibValue> value;
        simulator.Inspect(card, [&](Card& target) { value = target.Objects().Get(oid); });
        if (!value) {
            throw Refusal{"no such object"};
        }
        return "ok " + ValueText(*value);
    }
    // A verb that no branch matched reaches this refusal.
    throw Refusal{"unknown command \"" + verb + "\" (try help)"};
}

}  // namespace

// An unclosed quote and a blank line are answered here, before any handler runs. Only Refusal is
// caught, so any other exception passes on to the caller.
std::string RunControlCommand(Simulator& simulator, std::string_view line, bool& quit) {
    std::vector<std::string> words;
    if (!SplitWords(line, words)) {
        return "error unclosed quote";
    }
    if (words.empty()) {
        return "error empty command";
    }
    try {
        return Run(simulator, words, quit);
    } catch (const Refusal& refusal) {
        return "error " + refusal.reason;
    }
}

}  // namespace sim
