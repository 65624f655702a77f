// The clients of the ledger: reading, saving and deleting one, the billing-model normaliser
// and the texts of the client save.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retainer/ledger/client_record.h"
#include "retainer/ledger/data_store.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kBillingHourly = "hourly";
inline constexpr std::string_view kBillingRetainerFlat = "retainerFlat";
inline constexpr std::string_view kBillingRetainerPlusOverage = "retainerPlusOverage";

inline constexpr std::string_view kRetainerFeeRequired = "Monthly retainer fee is required for retainer billing models";

// Trims, maps "retainer_flat" / "retainer_plus_overage" to the two retainer models (exact
// case), and everything else to "hourly".
std::string normalize_billing_model(std::string_view model);

// A copy of the clients in stored order.
std::vector<Client> clients(const DataStore& store);

// Cleans the client, stores it in place of the first client with its id (or appends it),
// saves, and answers the client as stored.
Result<Client> save_client(DataStore& store, Client client, const Clock& clock);

// Removes every client with this id unless a week row still names it; saves.
Status delete_client(DataStore& store, std::string_view id);

}  // namespace tv
