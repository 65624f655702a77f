// Reading, saving and deleting the clients: the cleaning rules of a save, unique new ids, and the
// refusal to delete a client that week rows still name.
#include "retainer/ledger/clients.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "retainer/ledger/data_store.h"
#include "retainer/ledger/hours.h"
#include "retainer/ledger/store_edit.h"
#include "support/dates.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv {
namespace {

constexpr std::string_view kClientIdPrefix = "client-";
constexpr std::string_view kCannotDelete = "Cannot delete {}: it has {} archived row(s) across {} week(s){}. Deactivate instead.";
constexpr std::string_view kRecordedHours = " and {} recorded hours";
constexpr std::string_view kFieldNotFinite = "{} must be a finite number";
constexpr int kDefaultWarningPercent = 80;

// "client-" and the milliseconds of now (0 before 1970), counted up while a client holds it:
// two saves within one millisecond, or after the clock went back, must not replace a client.
std::string new_client_id(const std::vector<Client>& clients, const Clock& clock) {
  const long long millis = unix_millis(clock.now());
  std::uint64_t n = millis > 0 ? static_cast<std::uint64_t>(millis) : 0;
  for (;; ++n) {
    std::string candidate = std::string(kClientIdPrefix) + std::to_string(n);
    const bool taken = std::any_of(clients.begin(), clients.end(), [&](const Client& c) { return c.id == candidate; });
    if (!taken) return candidate;
  }
}

// Trimmed, without blanks, and without an entry that differs from an earlier one only in
// letter case (full Unicode lower-casing); the first spelling and position win.
std::vector<std::string> clean_projects(const std::vector<std::string>& projects) {
  std::vector<std::string> kept;
  std::set<std::string> keys;
  for (const std::string& entry : projects) {
    std::string trimmed = trim(entry);
    if (trimmed.empty()) continue;
    if (!keys.insert(to_lower(trimmed)).second) continue;
    kept.push_back(std::move(trimmed));
  }
  return kept;
}

// Negative values and -0 become 0.
double not_below_zero(double v) { return v > 0.0 ? v : 0.0; }

}  // namespace

std::vector<Client> clients(const DataStore& store) { return store.data.clients; }

double largest_month_amount(double hourly_rate, double retainer_fee) {
  constexpr double kHoursOfTheLongestMonth = 31.0 * 24.0;
  constexpr double kHighestTax = 2.0;  // a tax rate of 100 %
  return (retainer_fee + hourly_rate * kHoursOfTheLongestMonth) * kHighestTax;
}

std::string normalize_billing_model(std::string_view model) {
  const std::string m = trim(model);
  if (m == kBillingRetainerFlat || m == "retainer_flat") return std::string(kBillingRetainerFlat);
  if (m == kBillingRetainerPlusOverage || m == "retainer_plus_overage") return std::string(kBillingRetainerPlusOverage);
  return std::string(kBillingHourly);
}

Result<Client> save_client(DataStore& store, Client client, const Clock& clock) {
  // A number that is not finite would make the data file unreadable.
  const std::pair<const char*, double> numbers[] = {
      {"hourlyRate", client.hourlyRate},       {"retainerFee", client.retainerFee},
      {"retainerHours", client.retainerHours}, {"rolloverHours", client.rolloverHours},
      {"warningPercent", client.warningPercent},
  };
  for (const auto& [key, v] : numbers) {
    if (!std::isfinite(v)) return fail(fmt::format(kFieldNotFinite, key));
  }

  if (is_blank(client.id)) client.id = new_client_id(store.data.clients, clock);
  client.name = trim(client.name);
  client.project = trim(client.project);
  client.projects = clean_projects(client.projects);
  if (client.project.empty() && !client.projects.empty()) client.project = client.projects.front();
  for (std::string* text : {&client.invoiceTo, &client.invoiceCc, &client.invoiceBcc, &client.billingContact,
                            &client.billingAddress, &client.purchaseOrder}) {
    *text = trim(*text);
  }
  client.billingModel = normalize_billing_model(client.billingModel);
  client.hourlyRate = not_below_zero(client.hourlyRate);
  client.retainerFee = not_below_zero(client.retainerFee);
  client.retainerHours = not_below_zero(client.retainerHours);
  client.rolloverHours = not_below_zero(client.rolloverHours);
  if (client.billingModel != kBillingHourly && client.retainerFee <= kZeroEpsilon) {
    return fail(std::string(kRetainerFeeRequired));
  }
  // Refused here, where it is typed: once stored, no month of this client could be invoiced.
  if (!(largest_month_amount(client.hourlyRate, 0.0) < kInvoiceAmountBound)) return fail(std::string(kHourlyRateTooLarge));
  if (!(largest_month_amount(client.hourlyRate, client.retainerFee) < kInvoiceAmountBound)) {
    return fail(std::string(kRetainerFeeTooLarge));
  }
  if (client.warningPercent <= 0.0) client.warningPercent = kDefaultWarningPercent;

  StoreEdit edit(store);
  std::vector<Client>& list = edit.clients();
  auto same = std::find_if(list.begin(), list.end(), [&](const Client& c) { return c.id == client.id; });
  if (same != list.end()) {
    *same = client;
  } else {
    list.push_back(client);
  }
  if (auto st = edit.save(); !st) return st.take_error();
  return client;
}

Status delete_client(DataStore& store, std::string_view id) {
  auto named = std::find_if(store.data.clients.begin(), store.data.clients.end(), [&](const Client& c) { return c.id == id; });
  const std::string name = named != store.data.clients.end() ? named->name : std::string(id);

  // Only rows that carry the id count; a row naming the client by clientName alone does not.
  std::size_t rows = 0;
  std::size_t weeks = 0;
  double hours = 0.0;
  for (const auto& [key, week] : store.data.weeks) {
    bool in_week = false;
    for (const RowData& row : week) {
      if (row.clientId != id) continue;
      ++rows;
      in_week = true;
      for (const std::string& cell : row.days) hours += parse_hours(cell);
    }
    if (in_week) ++weeks;
  }
  if (rows > 0) {
    const std::string suffix = hours > kZeroEpsilon ? fmt::format(kRecordedHours, format_fixed(hours, 1)) : std::string();
    return fail(fmt::format(kCannotDelete, name, rows, weeks, suffix));
  }

  StoreEdit edit(store);
  std::erase_if(edit.clients(), [&](const Client& c) { return c.id == id; });
  return edit.save();
}

}  // namespace tv
