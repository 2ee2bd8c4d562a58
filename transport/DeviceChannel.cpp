/*
 * Carries one request to a print server and its answer back, moving to another protocol when one
 * fails. SendRequest opens a fresh transport on every try from the protocol the device store
 * names. It saves the request after the first successful send, and after a failure it has
 * SwitchProtocol write the next protocol to the store for the next try's OpenTransport to read.
 * Receive runs cycles of receive attempts, resending the saved request through SendRequest after
 * each miss and switching protocol between cycles. The saved request and dlcHeld_ last until
 * Close, and the cancel token is checked before sends, resends and switches.
 */
#include "transport/DeviceChannel.h"

#include <algorithm>
#include <mutex>

#include "platform/services/CallCancel.h"
#include "transport/DeviceRecord.h"
#include "transport/DeviceStorePath.h"
#include "transport/DeviceStoreReader.h"
#include "transport/DlcTransport.h"
#include "transport/IpxTransport.h"
#include "transport/ProtocolChoice.h"
#include "transport/UdpTransport.h"

namespace {

constexpr int kSendTries = 3;
constexpr int kReceiveCycles = 3;
}  // namespace

DeviceChannel::DeviceChannel(std::int32_t retries, std::int32_t timeOutSeconds, std::uint32_t flags,
                             plat::WindowProc windowProcedure, ModuleInstance instance)
    : instance_(instance),
      retries_(std::max(retries, 0)),
      timeOutSeconds_(timeOutSeconds),
      flags_(flags),
      windowProcedure_(windowProcedure) {}

DeviceChannel::~DeviceChannel() {
    Close();
}

TransportResult DeviceChannel::Send(const void* data, std::uint32_t length, const char* adapterName) {
    return SendRequest(data, length, adapterName, std::nullopt);
}

TransportResult DeviceChannel::SendTo(const void* data, std::uint32_t length, const char* adapterName,
                                      std::uint16_t port) {
    return SendRequest(data, length, adapterName, port);
}

TransportResult DeviceChannel::SendRequest(const void* data, std::uint32_t length, const char* adapterName,
                                           std::optional<std::uint16_t> port) {
    TransportResult result = kTransportSendFailed;
    for (int tries = 0; tries < kSendTries; ++tries) {
        if (plat::CallCancelled()) {
            return kTransportSendFailed;
        }
        // Each try reopens from the store, which the switch below may just have rewritten.
        transport_.reset();
        std::string address;
        transport_ = OpenTransport(adapterName, address);
        if (!transport_) {
            // After a collision, a card whose mask leaves nothing but DLC yields no transport
            // here, so the collision is reported as kDlcSapInUse.
            return dlcHeld_ ? kDlcSapInUse : kTransportSendFailed;
        }
        // Any other failed bind shows in the send. A SAP held by another program or exchange is no
        // fault of the card: the exchange goes on over another protocol the card speaks.
        if (Collided(transport_->Bind(0))) {
            transport_.reset();
            dlcHeld_ = true;
            // The try is spent without switching: with dlcHeld_ set, the next OpenTransport passes
            // over DLC while the store still names it.
            continue;
        }
        result = port ? transport_->SendTo(data, length, address.c_str(), *port)
                      : transport_->SendToDefault(data, length, address.c_str());
        if (result == kTransportOk) {
            // A resend passes savedRequest_'s own buffer; this check keeps the vector from being
            // reassigned from itself.
            if (data != savedRequest_.data()) {
                SaveRequest(data, length, adapterName, port);
            }
            return kTransportOk;
        }
        // With the default end point a failed transport is kept, so a return below still leaves
        // one for Bind, GetSocket or Receive; with a given port it is dropped.
        if (port) {
            transport_.reset();
        }
        if (plat::CallCancelled()) {
            return kTransportSendFailed;
        }
        // When no switch is written (no protocol left, store unusable), the tries end with the
        // last send's result.
        if (SwitchProtocol(adapterName, currentProtocol_) != 0) {
            return result;
        }
    }
    return result;
}

bool DeviceChannel::Collided(TransportResult bound) const {
    // Only DLC's kDlcSapInUse counts; a bind result from IP or IPX is never a collision.
    return currentProtocol_ == kProtocolDlc && bound == kDlcSapInUse;
}

void DeviceChannel::SaveRequest(const void* data, std::uint32_t length, const char* adapterName,
                                std::optional<std::uint16_t> port) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The request is copied, so a resend does not depend on the caller's buffer.
    savedRequest_.assign(bytes, bytes + length);
    savedAdapterName_ = adapterName;
    savedPort_ = port;
}

bool DeviceChannel::Resend() {
    if (savedRequest_.empty()) {
        // Nothing has been sent yet, so there is nothing to resend; the exchange goes on unless
        // cancelled.
        return !plat::CallCancelled();
    }
    const TransportResult sent =
        SendRequest(savedRequest_.data(), static_cast<std::uint32_t>(savedRequest_.size()),
                    savedAdapterName_.c_str(), savedPort_);
    // A resend that failed for another reason still returns true, so Receive keeps waiting on
    // whatever transport remains.
    return !Collided(sent) && !plat::CallCancelled();
}

TransportResult DeviceChannel::Receive(void* buffer, std::uint32_t size, std::uint32_t* length,
                                       std::uint8_t* sender, std::uint16_t* port) {
    if (!transport_) {
        return kTransportReceiveFailed;
    }
    TransportResult result = kTransportReceiveFailed;
    for (int cycle = 0; cycle < kReceiveCycles; ++cycle) {
        // retries_ + 1 attempts per cycle: with retries 2 that is 3 attempts, and up to 9 receives
        // over the 3 cycles.
        for (std::int32_t attempt = 0; attempt <= retries_; ++attempt) {
            // A resend whose send to a given port failed leaves transport_ null.
            if (!transport_) {
                return kTransportReceiveFailed;
            }
            result = transport_->Receive(buffer, size, length, sender, port);
            if (result == kTransportOk) {
                return kTransportOk;
            }
            if (!Resend()) {
                return result;
            }
        }
        if (savedRequest_.empty()) {
            return result;
        }
        // The transport is dropped before the switch, so that Resend opens a new one from the
        // protocol just written.
        transport_.reset();
        if (plat::CallCancelled() || SwitchProtocol(savedAdapterName_.c_str(), currentProtocol_) != 0 ||
            !Resend()) {
            return result;
        }
    }
    return result;
}

void DeviceChannel::Close() {
    transport_.reset();
    dlcHeld_ = false;
    savedRequest_.clear();
    // shrink_to_fit gives the request's memory back, not only its length.
    savedRequest_.shrink_to_fit();
    savedAdapterName_.clear();
    savedPort_.reset();
}

TransportResult DeviceChannel::Bind(std::uint16_t port) {
    return transport_ ? transport_->Bind(port) : kTransportNotOpen;
}

DatagramTransport::Socket DeviceChannel::GetSocket() const {
    return transport_ ? transport_->GetSocket() : DatagramTransport::kNoSocket;
}

std::unique_ptr<DatagramTransport> DeviceChannel::OpenTransport(const char* adapterName,
                                                                std::string& address) {
    DeviceRecord record;
    if (HelperGetRegNPCDetails(adapterName, record) != kTransportOk) {
        return nullptr;
    }
    std::uint8_t protocol = ChooseProtocol(record);
    if (protocol == kProtocolDlc && dlcHeld_) {
        // The store still names DLC, so a later exchange without a collision returns to it.
        protocol = NextProtocol(kProtocolDlc, record.protocolMask);  // for this exchange only, not saved
    }
    // Every transport of a channel makes one attempt per call: the channel does its own resending.
    constexpr std::int32_t kOneAttempt = 1;
    std::unique_ptr<DatagramTransport> transport;
    switch (protocol) {
        case kProtocolDlc:
            address = record.macAddress;
            transport = std::make_unique<DlcTransport>(kOneAttempt, timeOutSeconds_, flags_, windowProcedure_,
                                                       instance_);
            break;
        case kProtocolIp:
            address = record.ipAddress;
            transport = std::make_unique<UdpTransport>(kOneAttempt, timeOutSeconds_, flags_, windowProcedure_,
                                                       instance_);
            break;
        case kProtocolIpx:
            address = record.ipxAddress;
            transport = std::make_unique<IpxTransport>(kOneAttempt, timeOutSeconds_, flags_, windowProcedure_,
                                                       instance_);
            break;
        default:
            return nullptr;
    }
    // Set only when a transport was made; Collided reads it to judge the bind that follows.
    currentProtocol_ = protocol;
    return transport;
}

// Several threads may talk to one print server at once (a cancelled wait's call still under way beside
// a new one): one that failed on a protocol another has already switched away from leaves that choice,
// perhaps one that answered, and goes on with it.
int DeviceChannel::SwitchProtocol(const char* adapterName, std::uint8_t failedProtocol) {
    // The static mutex serializes the store's read-then-write across every channel of the process.
    static std::mutex switching;
    const std::lock_guard oneAtATime(switching);
    const auto key = OpenDeviceStoreEntry(adapterName, plat::kStoreReadWrite);
    const std::optional<std::uint32_t> mask = key ? key->ReadNumber("cProtocols") : std::nullopt;
    if (!mask) {
        // Without "cProtocols" there is no mask to choose from, so no switch is made.
        return 1;
    }
    const std::optional<std::uint32_t> saved = key->ReadNumber("pProtocol");
    // Example: IP failed, but another thread already wrote IPX and the mask has IPX; that choice
    // stands and 0 is returned with no write.
    const bool switchedByAnother =
        saved && *saved != failedProtocol &&
        (*saved == kProtocolIp || *saved == kProtocolIpx || *saved == kProtocolDlc) && (*mask & *saved) != 0;
    if (switchedByAnother) {
        return 0;
    }
    const std::uint32_t next = NextProtocol(failedProtocol, static_cast<std::uint8_t>(*mask));
    // NextProtocol gives 0 when the mask leaves no other protocol.
    return next != 0 && key->WriteNumber("pProtocol", next) == plat::kStoreOk ? 0 : 1;
}
