// The JSON form of the data file's content, and the check that keeps it readable.
#include "retainer/store_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "support/files.h"
#include "support/parts_in_order.h"

namespace tv {
namespace {

constexpr std::string_view kNotFinite = "Cannot write the ledger: {} is not a finite number";

using Weeks = std::map<std::string, WeekRows>;

// The weeks and the invoice records are most of a long ledger's text. They are made in
// stretches by a few threads at once while this one puts the finished stretches in, in order,
// so that a save of ten years costs a part of what one thread takes; the text still goes out
// piece by piece, and a small ledger is written as before, on this thread alone.
constexpr std::size_t kPerStretch = 256;  // about 100 KB of rows, or of invoice records

std::size_t helper_threads() {
  static const std::size_t helpers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4) - 1;
  return helpers;
}

// The elements of a container that `w` has just opened, `per_stretch` of them to a stretch.
template <class It, class WriteOne>
void write_in_stretches(json::Writer& w, It begin, It end, std::size_t per_stretch, const WriteOne& write_one) {
  std::vector<It> starts;
  for (It it = begin; it != end;) {
    starts.push_back(it);
    std::advance(it, std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(per_stretch), std::distance(it, end)));
  }
  starts.push_back(end);
  const json::Writer first = w.part_inside(false);
  const json::Writer next = w.part_inside(true);
  const auto make = [&](std::size_t i) {
    json::Writer part = i == 0 ? first : next;
    for (It it = starts[i]; it != starts[i + 1]; ++it) write_one(part, *it);
    return part.take();
  };
  make_parts_in_order(starts.size() - 1, make, [&](std::string part) { w.splice(part); }, helper_threads(),
                      2 * (helper_threads() + 1));
}

void write_weeks(json::Writer& w, const StoreData& in) {
  // A stretch of weeks holds about as many rows as kPerStretch.
  std::size_t rows = 0;
  for (const auto& [key, week] : in.weeks) rows += week.size();
  if (rows <= kPerStretch) return json::write_json(w, in.weeks);
  const std::size_t per_stretch = std::max<std::size_t>(1, kPerStretch * in.weeks.size() / rows);
  w.begin_object();
  write_in_stretches(w, in.weeks.begin(), in.weeks.end(), per_stretch, [](json::Writer& part, const auto& week) {
    part.key(week.first);
    json::write_json(part, week.second);
  });
  w.end_object();
}

void write_invoices(json::Writer& w, const StoreData& in) {
  if (in.invoices.size() <= kPerStretch) return json::write_json(w, in.invoices);
  w.begin_array();
  write_in_stretches(w, in.invoices.begin(), in.invoices.end(), kPerStretch,
                     [](json::Writer& part, const InvoiceRecord& record) { write_json(part, record); });
  w.end_array();
}

const json::Fields<StoreData>& store_fields() {
  static const json::Fields<StoreData> fields = {
      {"clients", &StoreData::clients},
      {"weeks", [](json::Source& src, StoreData& out) { return json::read_json(src, out.weeks); }, write_weeks},
      {"invoices", [](json::Source& src, StoreData& out) { return json::read_json(src, out.invoices); },
       write_invoices},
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
