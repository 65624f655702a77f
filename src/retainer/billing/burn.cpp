// Burn summaries: used hours of a client between two dates, one client's burn and verdicts,
// and the list for a month.
#include "retainer/billing/burn.h"

#include "retainer/billing/invoice_amounts.h"
#include "retainer/billing/money.h"
#include "retainer/ledger/clients.h"
#include "retainer/ledger/hours.h"
#include "retainer/ledger/row_data.h"

namespace tv {
namespace {

const json::Fields<BurnSummary>& burn_fields() {
  static const json::Fields<BurnSummary> fields = {
      {"clientId", &BurnSummary::clientId},
      {"clientName", &BurnSummary::clientName},
      {"project", &BurnSummary::project},
      {"periodStart", &BurnSummary::periodStart},
      {"periodEnd", &BurnSummary::periodEnd},
      {"daysRemaining", &BurnSummary::daysRemaining},
      {"includedHours", &BurnSummary::includedHours},
      {"usedHours", &BurnSummary::usedHours},
      {"remainingHours", &BurnSummary::remainingHours},
      {"overageHours", &BurnSummary::overageHours},
      {"overageAmount", &BurnSummary::overageAmount},
      {"burnPercent", &BurnSummary::burnPercent},
      {"expectedBurnPercent", &BurnSummary::expectedBurnPercent},
      {"paceDeltaPercent", &BurnSummary::paceDeltaPercent},
      {"paceStatus", &BurnSummary::paceStatus},
      {"status", &BurnSummary::status},
  };
  return fields;
}

// A pace ahead or behind of the month by more than this many percentage points is no longer
// on track.
constexpr double kPaceTolerancePercent = 10.0;

// What the overage bills. An hourly client's invoice bills every hour line by line, whatever
// hours the client has included: its amount is the sum of the lines' amounts, as that invoice's
// subtotal is, so that the card and the invoice show one figure. Otherwise the overage minutes at
// the rate, as the retainer's invoice bills them. Nothing past the range of money.
std::optional<Money> overage_amount_of(const DataStore& store, const Client& client, const MonthBounds& month,
                                       bool hourly, double used_minutes, double over_minutes) {
  if (hourly) {
    if (!(used_minutes > 0.0)) return Money{};
    return work_lines_amount(work_lines_of(store.data, client.id, month), client.hourlyRate);
  }
  if (!(over_minutes > 0.0)) return Money{};
  return amount_for_minutes(over_minutes, client.hourlyRate);
}

}  // namespace

std::string BurnSummary::serialize() const { return json::to_compact(*this); }

void write_json(json::Writer& w, const BurnSummary& in) { json::write_record(w, in, burn_fields()); }

double used_minutes_for_client(const DataStore& store, std::string_view client_id, Date from, Date to) {
  // Whole numbers: the sum is exact, whatever the order of the cells.
  double sum = 0.0;
  for_each_cell_between(
      store.data.weeks, from, to, [&](const RowData& row) { return row.clientId == client_id; },
      [&](const RowData&, Date, const std::string& cell) { sum += whole_minutes(parse_hours(cell)); });
  return sum;
}

double used_hours_for_client(const DataStore& store, std::string_view client_id, Date from, Date to) {
  return used_minutes_for_client(store, client_id, from, to) / 60.0;
}

BurnSummary burn_summary_for_client(const DataStore& store, const Client& client, const MonthBounds& month,
                                    double expected_burn_percent, std::int64_t days_remaining) {
  const double used_minutes = used_minutes_for_client(store, client.id, month.first, month.last);
  const double included = client.retainerHours + client.rolloverHours;
  const double over_minutes = used_minutes - whole_minutes(included);
  const double used = used_minutes / 60.0;
  const double overage = over_minutes > 0.0 ? over_minutes / 60.0 : 0.0;
  const double remaining = over_minutes < 0.0 ? -over_minutes / 60.0 : 0.0;
  const double burn = included > 0.0 ? used / included * 100.0 : 0.0;
  const double delta = burn - expected_burn_percent;

  BurnSummary s;
  s.clientId = client.id;
  s.clientName = client.name;
  s.project = client.project;
  s.periodStart = format_date(month.first);
  s.periodEnd = format_date(month.last);
  s.daysRemaining = days_remaining;
  s.includedHours = included;
  s.usedHours = used;
  s.remainingHours = remaining;
  s.overageHours = overage;
  const bool hourly = normalize_billing_model(client.billingModel) == kBillingHourly;
  const auto overage_amount = overage_amount_of(store, client, month, hourly, used_minutes, over_minutes);
  s.overageAmount = overage_amount ? to_double(*overage_amount) : client.hourlyRate * (hourly ? used : overage);
  s.burnPercent = burn;
  s.expectedBurnPercent = expected_burn_percent;
  s.paceDeltaPercent = delta;

  if (overage > 0.0) {
    s.status = kBurnOver;
  } else if (burn >= client.warningPercent) {
    s.status = kBurnAtRisk;
  } else {
    s.status = kBurnHealthy;
  }

  if (overage > 0.0 || delta > kPaceTolerancePercent) {
    s.paceStatus = kPaceAhead;
  } else if (delta < -kPaceTolerancePercent) {
    s.paceStatus = kPaceBehind;
  } else {
    s.paceStatus = kPaceOnTrack;
  }
  return s;
}

std::vector<BurnSummary> burn_summaries(const DataStore& store, std::string_view reference, const Clock& clock) {
  const auto month = month_bounds(reference);
  if (!month) return {};
  const Date now = today(clock);
  // A month that is not the current one counts as passed up to the reference date itself (it
  // always lies in its own month), not up to the month's end.
  const Date as_of = month->first <= now && now <= month->last ? now : *parse_date(reference);

  const std::int64_t days_remaining = days_between(as_of, month->last);
  const auto elapsed = static_cast<double>(days_between(month->first, as_of));
  const auto length = static_cast<double>(days_between(month->first, month->last));
  // Divided first, then scaled: 100 * (elapsed + 1) / (length + 1) differs in the last bit.
  const double expected = (elapsed + 1.0) / (length + 1.0) * 100.0;

  std::vector<BurnSummary> list;
  for (const Client& client : store.data.clients) {
    if (!client.active) continue;
    list.push_back(burn_summary_for_client(store, client, *month, expected, days_remaining));
  }
  return list;
}

}  // namespace tv
