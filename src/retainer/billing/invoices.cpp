// Monthly invoice records: the synchronisation from the month's burn, numbering, status and
// payment changes, the export count and the months that hold records.
#include "retainer/billing/invoices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "retainer/billing/burn.h"
#include "retainer/billing/invoice_amounts.h"
#include "retainer/billing/money.h"
#include "retainer/ledger/clients.h"
#include "retainer/ledger/hours.h"
#include "retainer/ledger/store_edit.h"
#include "retainer/settings/config_defaults.h"
#include "retainer/billing/month_days.h"
#include "support/dates.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv {
namespace {

// Answered by the settings change of a synchronisation that handed out no number, so that the
// settings file is left as it is. Never shown: the synchronisation goes on past it.

// Where the export count stops.
constexpr std::uint32_t kExportCountCeiling = std::numeric_limits<std::uint32_t>::max();

double above_zero_or_zero(double v) { return v > 0.0 ? v : 0.0; }

// Paid means the payment covers the amount due as the invoice shows it, so that paying the
// amount on the invoice settles it even when an older record's amount carries fractions of a
// cent.
bool is_paid(double amount_paid, double amount_due) {
  const auto due = round_to_cents(amount_due);
  const auto paid = round_to_cents(amount_paid);
  return due && paid && *due > Money{} && *paid >= *due;
}

bool matches(const InvoiceRecord& r, std::string_view client_id, std::string_view month) {
  return r.clientId == client_id && r.month == month;
}

InvoiceRecord* find_record(DataStore& store, std::string_view client_id, std::string_view month) {
  auto& list = store.data.invoices;
  auto it = std::find_if(list.begin(), list.end(), [&](const InvoiceRecord& r) { return matches(r, client_id, month); });
  return it == list.end() ? nullptr : &*it;
}

const Client* find_client(const DataStore& store, std::string_view id) {
  const auto& list = store.data.clients;
  auto it = std::find_if(list.begin(), list.end(), [&](const Client& c) { return c.id == id; });
  return it == list.end() ? nullptr : &*it;
}

// What one client is billed for the month.
struct Billing {
  const BurnSummary* summary;
  double used = 0.0;
  double rate = 0.0;
  std::string model{};
  double fee = 0.0;
  double included = 0.0;
  double overage = 0.0;
  double amount_due = 0.0;

  bool nothing_to_bill() const { return used <= kZeroEpsilon && fee <= kZeroEpsilon && amount_due <= kZeroEpsilon; }
  // Every number the record would store: one that is not finite would make the data file
  // unreadable.
  bool finite() const {
    return std::isfinite(used) && std::isfinite(included) && std::isfinite(overage) && std::isfinite(amount_due);
  }
};

// The month's billing of one client: the hours as whole minutes, the amount due the total of
// the figures the invoice prints (nothing when one leaves the range of money).
std::optional<Billing> bill(const DataStore& store, const BurnSummary& summary, const MonthBounds& month,
                            double tax_rate) {
  Billing b{&summary};
  if (const Client* client = find_client(store, summary.clientId)) {
    b.rate = client->hourlyRate;
    b.model = normalize_billing_model(client->billingModel);
    b.fee = above_zero_or_zero(client->retainerFee);
  } else {
    b.model = normalize_billing_model("");
  }
  const double used_minutes = whole_minutes(summary.usedHours);
  const double overage_minutes = above_zero_or_zero(used_minutes - whole_minutes(summary.includedHours));
  b.used = summary.usedHours;
  b.included = summary.includedHours;
  b.overage = overage_minutes / 60.0;

  const InvoiceTerms terms{b.model, b.fee, b.rate, used_minutes, overage_minutes, invoice_tax_rate(tax_rate)};
  // Only an hourly invoice bills its lines; the others need none of them.
  const auto amounts = invoice_amounts(
      terms, b.model == kBillingHourly ? work_lines_of(store.data, summary.clientId, month) : std::vector<InvoiceWorkLine>{});
  if (!amounts) return std::nullopt;
  b.amount_due = to_double(amounts->total);
  return b;
}

void apply_amounts(InvoiceRecord& r, const Billing& b) {
  r.usedHours = b.used;
  r.hourlyRate = b.rate;
  r.billingModel = b.model;
  r.retainerFee = b.fee;
  r.includedHours = b.included;
  r.overageHours = b.overage;
  r.amountDue = b.amount_due;
}

// Applies one client's billing to the month's records; answers whether a number was handed out.
Result<bool> sync_client(DataStore& store, const Billing& b, const std::string& month_key, const std::string& now,
                         Config& settings, InvoiceNumbersInUse& in_use) {
  const BurnSummary& s = *b.summary;
  auto& list = store.data.invoices;
  if (b.nothing_to_bill()) {
    // Only what nobody relies on goes: a locked record, or one with a payment, stays as it is.
    std::erase_if(list, [&](const InvoiceRecord& r) {
      return matches(r, s.clientId, month_key) && !r.locked && !(r.amountPaid > 0.0);
    });
    return false;
  }
  if (InvoiceRecord* r = find_record(store, s.clientId, month_key)) {
    r->clientName = s.clientName;
    if (r->locked) return false;
    apply_amounts(*r, b);
    r->status = is_paid(r->amountPaid, r->amountDue) ? kInvoicePaid : kInvoiceUnpaid;
    r->updatedAt = now;
    return false;
  }
  auto number = assign_invoice_number(settings, in_use);
  if (!number) return number.take_error();
  InvoiceRecord r;
  r.clientId = s.clientId;
  r.clientName = s.clientName;
  r.month = month_key;
  apply_amounts(r, b);
  r.amountPaid = 0.0;
  r.status = kInvoiceUnpaid;
  r.locked = false;
  r.updatedAt = now;
  r.invoiceNumber = std::move(*number);
  r.exportCount = 0;
  in_use.add(r);
  list.push_back(std::move(r));
  return true;
}

// The first date of a cell with hours, of any row. Weeks come in key order, which is date order
// for the keys the program writes; a week whose first day is not before the day found cannot
// hold an earlier one, so past the first week with hours each week costs the reading of its key.
std::optional<Date> first_day_with_hours(const DataStore& store) {
  std::optional<Date> first;
  for (const auto& [key, rows] : store.data.weeks) {
    const auto start = day_for_week_index(key, 0);
    if (!start || (first && *start >= *first)) continue;
    for (const RowData& row : rows) {
      for (std::size_t i = 0; i < kDaysPerWeek; ++i) {
        const Date day = add_days(*start, static_cast<long long>(i));
        if ((!first || day < *first) && parse_hours(row.days[i]) > 0.0) first = day;
      }
    }
  }
  return first;
}

// The counter as a change of the settings found it and as it saved it.
struct CounterMove {
  std::optional<Config> before;
  std::optional<Config> after;
};

// Saves the ledger that holds numbers the counter already moved past. The counter goes first:
// a number is never in the data file while the counter stands at or below it, so no kill and no
// failure can hand it out again; a kill between the two saves leaves a gap at most. When the
// ledger cannot be saved, its records go back, and so does the counter (unless another change
// of the settings moved it since), so that no number is used up; should that fail too, the
// numbers skipped are only a gap.
Status save_behind_counter(StoreEdit& edit, const CounterMove& counter, const Clock& clock) {
  Status saved = edit.save();
  if (!saved && counter.after) (void)take_back_settings(clock, *counter.before, *counter.after);
  return saved;
}

std::vector<InvoiceRecord> records_of_month(const DataStore& store, const std::string& month_key) {
  std::vector<InvoiceRecord> records;
  for (const InvoiceRecord& r : store.data.invoices) {
    if (r.month == month_key) records.push_back(r);
  }
  return records;
}

}  // namespace

Result<std::vector<InvoiceRecord>> sync_monthly_invoices(DataStore& store, std::string_view reference,
                                                         const Clock& clock) {
  const auto month = month_bounds(reference);
  if (!month) return fail(std::string(kInvalidReferenceDate));
  const std::string month_key = format_date(month->first);
  // A month that has not begun is only looked at: a record made now would take an invoice number
  // for a month that may never be billed, and the numbering would have a gap where it goes.
  if (month->first > today(clock)) return records_of_month(store, month_key);
  const std::string now = now_rfc3339(clock);
  const std::vector<BurnSummary> summaries = burn_summaries(store, reference, clock);

  // Only the month's records change. The counter is saved before the ledger that holds the
  // numbers it handed out (see save_behind_counter).
  StoreEdit edit(store);
  edit.invoices([&](const InvoiceRecord& r) { return r.month == month_key; });
  // No number is taken for a ledger that cannot be saved behind it.
  if (auto ready = edit.ready(); !ready) return ready.take_error();
  CounterMove counter;
  Status counted = update_settings(clock, [&](Config& settings) -> Result<SettingsWrite> {
    std::vector<Billing> bills;
    bills.reserve(summaries.size());
    for (const BurnSummary& s : summaries) {
      auto b = bill(store, s, *month, settings.tax_rate);
      // A client whose month would bill past the range of money (stored so by another program)
      // is left out, its records as they are; the others' are made.
      if (b && b->finite()) bills.push_back(std::move(*b));
    }
    // The records as the call found them: numbers of records it removes stay taken until it ends.
    InvoiceNumbersInUse in_use(store.data.invoices, &edit.kept_invoices());
    const Config before = settings;
    bool numbered = false;
    for (const Billing& b : bills) {
      auto handed_out = sync_client(store, b, month_key, now, settings, in_use);
      if (!handed_out) return handed_out.take_error();
      numbered = *handed_out || numbered;
    }
    // Only a handed-out number changes the settings; otherwise their file stays as it is.
    if (!numbered) return SettingsWrite::Keep;
    counter = CounterMove{before, settings};
    return SettingsWrite::Save;
  });
  // A counter that cannot be saved hands out nothing: the records go back.
  if (!counted) return counted.take_error();
  if (auto saved = save_behind_counter(edit, counter, clock); !saved) return saved.take_error();
  return records_of_month(store, month_key);
}

Result<InvoiceRecord> reassign_invoice_number(DataStore& store, std::string_view client_id, std::string_view month,
                                              const Clock& clock) {
  InvoiceRecord* r = find_record(store, client_id, month);
  if (!r) return fail(std::string(kInvoiceNotFound));
  const std::string now = now_rfc3339(clock);
  StoreEdit edit(store);
  edit.invoices([&](const InvoiceRecord& record) { return matches(record, client_id, month); });
  if (auto ready = edit.ready(); !ready) return ready.take_error();
  CounterMove counter;
  Status counted = update_settings(clock, [&](Config& settings) -> Status {
    // No number left ends the call before the counter is saved.
    const Config before = settings;
    auto number = assign_invoice_number(settings, InvoiceNumbersInUse(store.data.invoices));
    if (!number) return number.take_error();
    r->invoiceNumber = std::move(*number);
    r->updatedAt = now;
    counter = CounterMove{before, settings};
    return {};
  });
  if (!counted) return counted.take_error();
  if (auto saved = save_behind_counter(edit, counter, clock); !saved) return saved.take_error();
  return *r;
}

Result<InvoiceRecord> set_invoice_status(DataStore& store, std::string_view client_id, std::string_view month,
                                         std::string status, std::optional<double> amount_paid,
                                         std::optional<bool> locked, std::optional<std::string> sent_at,
                                         const Clock& clock) {
  InvoiceRecord* r = find_record(store, client_id, month);
  if (!r) return fail(std::string(kInvoiceNotFound));
  // An infinite payment would be kept in memory and stop every later save of the ledger.
  if (amount_paid && *amount_paid > 0.0 && !std::isfinite(*amount_paid)) {
    return fail(std::string(kAmountPaidNotFinite));
  }
  // No invoice could show it, nor ever count as paid by it.
  if (amount_paid && *amount_paid > 0.0 && !round_to_cents(*amount_paid)) return fail(std::string(kAmountPaidTooLarge));
  const std::string now = now_rfc3339(clock);
  StoreEdit edit(store);
  edit.invoices([&](const InvoiceRecord& record) { return matches(record, client_id, month); });
  const bool paid = status == kInvoicePaid;
  r->status = std::move(status);
  if (locked) r->locked = *locked;
  if (sent_at) {
    if (is_blank(*sent_at)) {
      r->sentAt.reset();
    } else {
      r->sentAt = std::move(*sent_at);
    }
  }
  if (amount_paid) r->amountPaid = above_zero_or_zero(*amount_paid);
  if (paid) {
    r->paidAt = now;
  } else {
    r->paidAt.reset();
  }
  r->updatedAt = now;
  const InvoiceRecord changed = *r;
  if (auto saved = edit.save(); !saved) return saved.take_error();
  return changed;
}

Status mark_invoice_exported(DataStore& store, std::string_view client_id, std::string_view month,
                             const Clock& clock) {
  InvoiceRecord* r = find_record(store, client_id, month);
  if (!r) return {};
  StoreEdit edit(store);
  edit.invoices([&](const InvoiceRecord& record) { return matches(record, client_id, month); });
  if (r->exportCount != kExportCountCeiling) ++r->exportCount;
  const std::string now = now_rfc3339(clock);
  r->lastExportedAt = now;
  r->updatedAt = now;
  return edit.save();
}

std::vector<std::string> invoice_months(const DataStore& store) {
  std::vector<std::string> months;
  for (const InvoiceRecord& r : store.data.invoices) months.push_back(r.month);
  if (const auto day = first_day_with_hours(store)) months.push_back(format_date(first_of_month(*day)));
  std::sort(months.begin(), months.end());
  months.erase(std::unique(months.begin(), months.end()), months.end());
  return months;
}

}  // namespace tv
