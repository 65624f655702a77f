// The JSON form of the data file's content, and the check that keeps it readable.
#include "retainer/store_data.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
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

// Reading: the weeks of a long ledger are read in stretches, each on a thread of its own, while
// this thread reads the invoice records. The text's syntax is checked whole before the weeks
// are cut at the commas between them; any failure reads the whole text again in the plain way,
// so that a file that does not load fails exactly as it always has.
constexpr std::size_t kMinBytesPerStretch = 512 * 1024;

using WeeksRead = std::future<Result<Weeks>>;

std::vector<WeeksRead> start_reading_weeks(const json::RawValue& raw) {
  std::vector<WeeksRead> stretches;
  const std::size_t count = std::min(helper_threads() + 1, raw.text.size() / kMinBytesPerStretch);
  if (raw.text.empty() || raw.text.front() != '{' || count < 2) return stretches;
  // Cut at the first comma after each count-th of the text; the last stretch runs to the
  // closing brace.
  std::size_t begin = 1;  // after the opening brace
  auto comma = raw.commas.begin();
  for (std::size_t k = 1; begin < raw.text.size(); ++k) {
    std::size_t end = raw.text.size() - 1;
    if (k < count) {
      comma = std::lower_bound(comma, raw.commas.end(), raw.text.size() * k / count);
      if (comma != raw.commas.end()) end = *comma++;
    }
    // A stretch is read as an object of its own; the same reading rules hold for its elements.
    std::string stretch;
    stretch.reserve(end - begin + 2);
    stretch += '{';
    stretch.append(raw.text.substr(begin, end - begin));
    stretch += '}';
    stretches.push_back(std::async(std::launch::async | std::launch::deferred,
                                   [stretch = std::move(stretch)] { return json::parse_text<Weeks>(stretch); }));
    begin = end + 1;
  }
  return stretches;
}

std::optional<StoreData> read_in_stretches(std::string_view text) {
  std::vector<WeeksRead> stretches;
  bool weeks_read_apart = false;
  const json::Fields<StoreData> fields = {
      {"clients", &StoreData::clients},
      {"weeks",
       [&](json::Source& src, StoreData& out) -> Status {
         auto raw = src.skip_raw();
         if (!raw) return raw.take_error();
         stretches = start_reading_weeks(*raw);
         weeks_read_apart = !stretches.empty();
         if (weeks_read_apart) return {};
         // Short, or not an object: read in place (and fail there as always).
         auto src_again = json::text_source(raw->text);
         return json::read_json(*src_again, out.weeks);
       },
       {}},
      {"invoices", &StoreData::invoices},
  };
  StoreData data;
  auto src = json::text_source(text);
  if (!src->has_raw_text()) return std::nullopt;
  Status read = json::read_record(*src, data, "StoreData", fields);
  if (read) read = json::finish_text(*src);
  if (!read) return std::nullopt;
  if (weeks_read_apart) {
    // A key given twice keeps its later value, as when the weeks are read in one go.
    data.weeks.clear();
    for (WeeksRead& stretch : stretches) {
      Result<Weeks> part = stretch.get();
      if (!part) return std::nullopt;
      for (auto& [key, rows] : *part) data.weeks.insert_or_assign(data.weeks.end(), key, std::move(rows));
    }
  }
  return data;
}

}  // namespace

Result<StoreData> parse_data_file(std::string_view text) {
  if (auto data = read_in_stretches(text)) return std::move(*data);
  return json::parse_text<StoreData>(text);
}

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
