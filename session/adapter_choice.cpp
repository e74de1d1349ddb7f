/*
 * Decides which local adapter addresses are used under a choice of from and skip items. useOf
 * judges a single address; addressUses lists the verdict on each one, and chosenAdapters filters
 * by the same verdict, so the list and the selection follow one rule. unmatchedItems looks the
 * other way, from the items to the adapters, and returns those that name nothing.
 */
#include "session/adapter_choice.h"

#include <algorithm>

namespace ombrix::session {
namespace {

// An item names an adapter by its name, or one of its addresses as an address is read.
bool namesAddress(const std::string& item, const protocol::Ipv4& address) {
    return protocol::parseIpv4(item) == address;
}

bool names(const std::vector<std::string>& items, const platform::Adapter& adapter, const protocol::Ipv4& address) {
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& item) { return item == adapter.name || namesAddress(item, address); });
}

AddressUse useOf(const platform::Adapter& adapter, const protocol::Ipv4& address, const AdapterChoice& choice) {
    // An empty from list admits every address. The skip list is asked second, so an address named
    // in both is Skipped.
    if (!choice.from.empty() && !names(choice.from, adapter, address)) return AddressUse::NotNamed;
    if (names(choice.skip, adapter, address)) return AddressUse::Skipped;
    return AddressUse::Used;
}

} // namespace

std::vector<AdapterAddressUse> addressUses(const std::vector<platform::Adapter>& adapters,
                                           const AdapterChoice& choice) {
    std::vector<AdapterAddressUse> uses;
    for (const auto& adapter : adapters) {
        // The inner loop does nothing for an adapter without addresses, so this entry is what
        // keeps it in the list.
        if (adapter.addresses.empty()) uses.push_back({adapter.name, std::nullopt, AddressUse::NoAddress});
        for (const auto& address : adapter.addresses) {
            uses.push_back({adapter.name, address.address, useOf(adapter, address.address, choice)});
        }
    }
    return uses;
}

std::vector<platform::Adapter> chosenAdapters(const std::vector<platform::Adapter>& adapters,
                                              const AdapterChoice& choice) {
    // With no choice made, adapters without addresses are returned too; the filter below drops
    // them.
    if (!choice.any()) return adapters;
    std::vector<platform::Adapter> chosen;
    for (const auto& adapter : adapters) {
        platform::Adapter kept{adapter.name, {}, adapter.gateway};
        for (const auto& address : adapter.addresses) {
            if (useOf(adapter, address.address, choice) == AddressUse::Used) kept.addresses.push_back(address);
        }
        if (!kept.addresses.empty()) chosen.push_back(std::move(kept));
    }
    return chosen;
}

std::vector<std::string> unmatchedItems(const std::vector<platform::Adapter>& adapters, const AdapterChoice& choice) {
    std::vector<std::string> unmatched;
    // Items of from come before those of skip, each list in its own order; an unmatched item in
    // both is returned twice.
    for (const auto* items : {&choice.from, &choice.skip}) {
        for (const auto& item : *items) {
            const bool matched = std::any_of(adapters.begin(), adapters.end(), [&](const platform::Adapter& adapter) {
                return adapter.name == item ||
                       std::any_of(adapter.addresses.begin(), adapter.addresses.end(),
                                   [&](const platform::AdapterAddress& a) { return namesAddress(item, a.address); });
            });
            if (!matched) unmatched.push_back(item);
        }
    }
    return unmatched;
}

} // namespace ombrix::session
