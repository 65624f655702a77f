// The month's burn of every active client: hours used against hours included, the overage and
// its amount, the pace against the share of the month that has passed, and the two verdicts.
// Computed on request from the ledger and the clock; never stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "retainer/ledger/client_record.h"
#include "retainer/ledger/data_store.h"
#include "retainer/billing/month_days.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/json/json.h"

namespace tv {

inline constexpr std::string_view kPaceAhead = "ahead";
inline constexpr std::string_view kPaceBehind = "behind";
inline constexpr std::string_view kPaceOnTrack = "onTrack";

inline constexpr std::string_view kBurnOver = "over";
inline constexpr std::string_view kBurnAtRisk = "atRisk";
inline constexpr std::string_view kBurnHealthy = "healthy";

// The JSON key of each field is its name, written in declaration order.
struct BurnSummary {
  std::string clientId{};
  std::string clientName{};
  std::string project{};
  std::string periodStart{};
  std::string periodEnd{};
  std::int64_t daysRemaining = 0;
  double includedHours = 0.0;
  double usedHours = 0.0;
  double remainingHours = 0.0;
  double overageHours = 0.0;
  double overageAmount = 0.0;
  double burnPercent = 0.0;
  double expectedBurnPercent = 0.0;
  double paceDeltaPercent = 0.0;
  std::string paceStatus{};
  std::string status{};

  bool operator==(const BurnSummary&) const = default;

  // Compact JSON; a number that is not finite is written as null (nothing reads it back).
  std::string serialize() const;
};

void write_json(json::Writer& w, const BurnSummary& in);

// The minutes the client recorded from `from` to `to`, both included: whole_minutes of
// parse_hours of every cell of every row whose clientId is exactly `client_id` (the row's name
// plays no part) and whose date lies in the range. Negative cells reduce the sum; rows under a
// key that is not a date count for nothing.
double used_minutes_for_client(const DataStore& store, std::string_view client_id, Date from, Date to);

// The same in hours: the minutes / 60.
double used_hours_for_client(const DataStore& store, std::string_view client_id, Date from, Date to);

// One client's summary for `month`, with the expected burn and remaining days of the call. The
// hours are whole minutes, the client's included hours too where they are compared, and the
// overage amount is what the invoice bills for it: the overage minutes at the client's rate,
// rounded once, or for an hourly client, whose invoice bills every hour, the sum of its lines'
// amounts (past the range of money, the plain product).
BurnSummary burn_summary_for_client(const DataStore& store, const Client& client, const MonthBounds& month,
                                    double expected_burn_percent, std::int64_t days_remaining);

// One summary per active client, in the order of the clients, for the month of `reference`
// ("%Y-%m-%d"). The month counts as passed up to today (UTC) when today lies in it, else up to
// the reference date. Never fails: a reference that is not a date gives an empty list.
std::vector<BurnSummary> burn_summaries(const DataStore& store, std::string_view reference, const Clock& clock);

}  // namespace tv
