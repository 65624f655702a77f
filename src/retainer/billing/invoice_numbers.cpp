// Invoice numbers: the counter, the numbers the ledger already holds, and skipping past them.
#include "retainer/billing/invoice_numbers.h"

#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "retainer/settings/config_defaults.h"
#include "retainer/billing/export_names.h"
#include "retainer/billing/month_days.h"
#include "support/dates.h"

namespace tv {

namespace {

// Where the counter stops.
constexpr std::uint32_t kCounterCeiling = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::string invoice_month_label(std::string_view month) {
  const auto bounds = month_bounds(month);
  return bounds ? format_month_label(bounds->first) : std::string(month);
}

void InvoiceNumbersInUse::hold(const InvoiceRecord& record) const {
  // A record without a number holds none; its files are named after its month and client.
  if (record.invoiceNumber.empty()) return;
  by_stem_.try_emplace(safe_filename(record.invoiceNumber),
                       Holder{record.invoiceNumber, record.clientName, record.month});
}

const std::unordered_map<std::string, InvoiceNumbersInUse::Holder>& InvoiceNumbersInUse::by_stem() const {
  if (!read_) {
    read_ = true;
    if (also_) {
      for (const InvoiceRecord& r : *also_) hold(r);
    }
    for (const InvoiceRecord& r : *records_) hold(r);
  }
  return by_stem_;
}

void InvoiceNumbersInUse::add(const InvoiceRecord& record) {
  by_stem();
  hold(record);
}

Status InvoiceNumbersInUse::check(std::string_view number) const {
  const auto& held = by_stem();
  const auto it = held.find(safe_filename(number));
  if (it == held.end()) return {};
  return fail(fmt::format(kInvoiceNumberInUse, number, it->second.client_name, invoice_month_label(it->second.month)));
}

std::string assign_invoice_number(Config& settings) {
  const std::uint32_t n = settings.next_invoice_number == 0 ? 1 : settings.next_invoice_number;
  settings.next_invoice_number = n == kCounterCeiling ? n : n + 1;
  return fmt::format("{}-{:03}", normalize_invoice_number_prefix(settings.invoice_number_prefix), n);
}

std::uint32_t upcoming_invoice_number(const Config& settings, const std::vector<InvoiceRecord>& records) {
  const InvoiceNumbersInUse in_use(records);
  Config counter = settings;
  for (std::uint32_t n = settings.next_invoice_number == 0 ? 1 : settings.next_invoice_number;; ++n) {
    counter.next_invoice_number = n;
    if (n == kCounterCeiling || in_use.check(assign_invoice_number(counter))) return n;
  }
}

Result<std::string> assign_invoice_number(Config& settings, const InvoiceNumbersInUse& in_use) {
  const std::uint32_t counter = settings.next_invoice_number;
  // Every step gives a number of another stem, so this ends after at most one step per
  // number held.
  for (;;) {
    const bool last = settings.next_invoice_number == kCounterCeiling;
    std::string number = assign_invoice_number(settings);
    Status free = in_use.check(number);
    if (free) return number;
    if (last) {
      settings.next_invoice_number = counter;
      return free.take_error();
    }
  }
}

}  // namespace tv
