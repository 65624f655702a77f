// The JSON form of the data file's content, and the check that keeps it readable.
#include "retainer/store_data.h"

#include <cmath>

#include <fmt/format.h>

#include "support/files.h"

namespace tv {
namespace {

constexpr std::string_view kNotFinite = "Cannot write the ledger: {} is not a finite number";

const json::Fields<StoreData>& store_fields() {
  static const json::Fields<StoreData> fields = {
      {"clients", &StoreData::clients},
      {"weeks", &StoreData::weeks},
      {"invoices", &StoreData::invoices},
  };
  return fields;
}

}  // namespace

Status read_json(json::Source& src, StoreData& out) {
  return json::read_record(src, out, "StoreData", store_fields());
}

void write_json(json::Writer& w, const StoreData& in) { json::write_record(w, in, store_fields()); }

std::optional<std::string> find_non_finite(const StoreData& data) {
  for (const Client& c : data.clients) {
    const std::pair<const char*, double> numbers[] = {
        {"hourlyRate", c.hourlyRate},       {"retainerFee", c.retainerFee},
        {"retainerHours", c.retainerHours}, {"rolloverHours", c.rolloverHours},
        {"warningPercent", c.warningPercent},
    };
    for (const auto& [key, v] : numbers) {
      if (!std::isfinite(v)) return "client " + c.id + " " + key;
    }
  }
  for (const InvoiceRecord& r : data.invoices) {
    const std::pair<const char*, double> numbers[] = {
        {"usedHours", r.usedHours},         {"hourlyRate", r.hourlyRate},     {"retainerFee", r.retainerFee},
        {"includedHours", r.includedHours}, {"overageHours", r.overageHours}, {"amountDue", r.amountDue},
        {"amountPaid", r.amountPaid},
    };
    for (const auto& [key, v] : numbers) {
      if (!std::isfinite(v)) return "invoice " + r.clientId + " " + r.month + " " + key;
    }
  }
  return std::nullopt;
}

Result<std::string> data_file_text(const StoreData& data) {
  if (auto bad = find_non_finite(data)) return fail(fmt::format(kNotFinite, *bad));
  return json::to_pretty(data);
}

Status write_data_file(const std::string& path, const StoreData& data) {
  // Checked before the first byte is written, so a refused store never touches the file.
  if (auto bad = find_non_finite(data)) return fail(fmt::format(kNotFinite, *bad));
  // The text goes to the file as it is made: a ledger of many years is never held twice in
  // memory, and no save asks the system for pages the size of the whole file.
  return write_file_atomic_streamed(path, [&](const ByteSink& sink) { return json::write_pretty(data, sink); });
}

}  // namespace tv
