/*
 * Each card's address is kept as one atomic 32-bit number, and the map from address to owning card
 * is rebuilt lazily under the mutex. Reset and Update mark that map stale, and the next Owner call
 * rebuilds it.
 */
#include "simulator/CardAddresses.h"

namespace sim {

namespace {

uint32_t Key(const Ipv4& ip) {
    return uint32_t{ip[0]} << 24 | uint32_t{ip[1]} << 16 | uint32_t{ip[2]} << 8 | ip[3];
}

}  // namespace

void CardAddresses::Reset(const std::vector<bool>& speaksIp) {
    std::lock_guard lock(mutex_);
    speaksIp_ = speaksIp;
    addresses_ = std::make_unique<std::atomic<uint32_t>[]>(speaksIp.size());
    owners_.clear();
    stale_ = true;
}

bool CardAddresses::Update(size_t card, const Ipv4& address) {
    // The exchange stores the new key and returns the old one, so an unchanged address leaves the
    // index as it is.
    if (addresses_[card].exchange(Key(address)) == Key(address)) {
        return false;
    }
    stale_ = true;
    return true;
}

Ipv4 CardAddresses::Of(size_t card) const {
    const uint32_t key = addresses_[card];
    return Ipv4{static_cast<uint8_t>(key >> 24), static_cast<uint8_t>(key >> 16),
                static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
}

std::optional<size_t> CardAddresses::Owner(const Ipv4& address) {
    std::lock_guard lock(mutex_);
    if (stale_.exchange(false)) {
        owners_.clear();
        for (size_t card = 0; card < speaksIp_.size(); ++card) {
            if (speaksIp_[card]) {
                // emplace keeps an existing key, so when two cards share an address the lower
                // index stays its owner.
                owners_.emplace(addresses_[card].load(), card);
            }
        }
    }
    const auto found = owners_.find(Key(address));
    return found != owners_.end() ? std::optional(found->second) : std::nullopt;
}

}  // namespace sim
