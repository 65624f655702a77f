// The clients of the ledger: reading, saving and deleting one, the billing-model normaliser
// and the texts of the client save.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retainer/ledger/client_record.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/invoice_record.h"
#include "support/clock.h"
#include "support/result.h"

namespace tv {

inline constexpr std::string_view kBillingHourly = "hourly";
inline constexpr std::string_view kBillingRetainerFlat = "retainerFlat";
inline constexpr std::string_view kBillingRetainerPlusOverage = "retainerPlusOverage";

inline constexpr std::string_view kRetainerFeeRequired = "Monthly retainer fee is required for retainer billing models";
inline constexpr std::string_view kHourlyRateTooLarge =
    "Hourly rate is too large: a month of 24-hour days at that rate, with tax, would bill more than an invoice can "
    "hold (10^30)";
inline constexpr std::string_view kRetainerFeeTooLarge =
    "Monthly retainer fee is too large: with a month of 24-hour days at the hourly rate and tax, it would bill more "
    "than an invoice can hold (10^30)";

// The most a client can be billed for a month: its fee and 31 days of 24 hours at its rate, with
// a tax rate of 100 %. A client saved with more could never be invoiced.
double largest_month_amount(double hourly_rate, double retainer_fee);

// Trims, maps "retainer_flat" / "retainer_plus_overage" to the two retainer models (exact
// case), and everything else to "hourly".
std::string normalize_billing_model(std::string_view model);

// A copy of the clients in stored order.
std::vector<Client> clients(const DataStore& store);

// Cleans the client, stores it in place of the first client with its id (or appends it),
// saves, and answers the client as stored. Refuses a rate or fee that could carry a month's
// invoice past the largest amount (kInvoiceAmountBound), naming the field.
Result<Client> save_client(DataStore& store, Client client, const Clock& clock);

// Removes every client with this id unless a week row still names it; saves.
Status delete_client(DataStore& store, std::string_view id);

}  // namespace tv
