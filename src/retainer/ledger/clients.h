// The client rules: the billing-model normaliser and the texts of the client save and delete
// (the operations themselves are DataStore::save_client and DataStore::delete_client).
#pragma once

#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kBillingHourly = "hourly";
inline constexpr std::string_view kBillingRetainerFlat = "retainerFlat";
inline constexpr std::string_view kBillingRetainerPlusOverage = "retainerPlusOverage";

inline constexpr std::string_view kRetainerFeeRequired = "Monthly retainer fee is required for retainer billing models";

// Trims, maps "retainer_flat" / "retainer_plus_overage" to the two retainer models (exact
// case), and everything else to "hourly".
std::string normalize_billing_model(std::string_view model);

}  // namespace tv
