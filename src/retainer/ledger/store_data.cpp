// The JSON form of the data file's content, and the check that keeps it readable.
#include "retainer/ledger/store_data.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "support/files.h"
#include "support/parts_in_order.h"
#include "support/side_threads.h"

namespace tv {
namespace {

constexpr std::string_view kNotFinite = "Cannot write the ledger: {} is not a finite number";
constexpr std::string_view kTooLargeToRead =
    "The ledger would take {} on disk, more than the {} Tallyvane can read back; nothing was saved.";

using Weeks = std::map<std::string, WeekRows>;

// The weeks and the invoice records are most of a long ledger's text. They are made in
// stretches by a few threads at once while this one puts the finished stretches in, in order,
// so that a save of ten years costs a part of what one thread takes; the text still goes out
// piece by piece, and a small ledger is written as before, on this thread alone.
constexpr std::size_t kPerStretch = 256;  // about 100 KB of rows, or of invoice records
// Handing a stretch to another thread and waking this one for it costs about what making a
// stretch does, so a list of a few stretches is quicker made here alone.
constexpr std::size_t kFewestStretchesBeside = 4;
// A stretch's text is given its room at once instead of growing into it step by step.
constexpr std::size_t kStretchRoom = 128 * 1024;

// The threads of a job beside this one.
std::size_t helper_threads() { return job_threads() - 1; }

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
    part.reserve(kStretchRoom);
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
  if (rows < kFewestStretchesBeside * kPerStretch) return json::write_json(w, in.weeks);
  const std::size_t per_stretch = std::max<std::size_t>(1, kPerStretch * in.weeks.size() / rows);
  w.begin_object();
  write_in_stretches(w, in.weeks.begin(), in.weeks.end(), per_stretch, [](json::Writer& part, const auto& week) {
    part.key(week.first);
    json::write_json(part, week.second);
  });
  w.end_object();
}

void write_invoices(json::Writer& w, const StoreData& in) {
  if (in.invoices.size() < kFewestStretchesBeside * kPerStretch) return json::write_json(w, in.invoices);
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

// Reading: the weeks and the invoice records of a long ledger are read in stretches on a few
// threads at once. A file laid out as the program writes it is cut by its layout alone, any
// other after a check of its syntax; every byte is then read by the plain reading rules, and
// any fault reads the whole text again in the plain way, so that a file that does not load
// fails exactly as it always has.
constexpr std::size_t kMinBytesPerStretch = 256 * 1024;

template <class Container>
using StretchRead = Beside<Result<Container>>;

// About the least one record of a list takes in a file the program wrote: a stretch's list is
// given that much room at once instead of growing into it, copying its records at each step
// into memory of its own. Room that is never written is never touched, so it costs nothing.
constexpr std::size_t kMinBytesPerElement = 256;

Result<json::RawValue> take_raw(json::Source& src, std::size_t cuts) {
  if (auto raw = src.take_raw_by_layout(cuts)) return raw;
  return src.skip_raw();
}

// Cuts the container at its commas into about `count` stretches and starts reading each as a
// container of its own: the first on this thread when it is asked for (`first_here`), the
// others on threads of their own. The stretches are read where they stand in `raw`'s text,
// which outlives them.
template <class Container>
std::vector<StretchRead<Container>> start_reading(const json::RawValue& raw, std::size_t count, bool first_here) {
  std::vector<StretchRead<Container>> stretches;
  const char open = raw.text.front();
  const char close = raw.text.back();
  std::size_t begin = 1;  // after the opening bracket
  auto comma = raw.commas.begin();
  for (std::size_t k = 1; begin < raw.text.size(); ++k) {
    std::size_t end = raw.text.size() - 1;  // the closing bracket
    if (k < count) {
      comma = std::lower_bound(comma, raw.commas.end(), raw.text.size() * k / count);
      if (comma != raw.commas.end()) end = *comma++;
    }
    // With the comma or bracket on either side, read as the container's own brackets.
    const std::string_view stretch = raw.text.substr(begin - 1, end - begin + 2);
    // The first stretch's list becomes the whole list (join_stretches), so it has room for all.
    const std::size_t room = (k == 1 ? raw.text.size() : stretch.size()) / kMinBytesPerElement;
    const auto read = [stretch, open, close, room]() -> Result<Container> {
      auto src = json::stretch_source(stretch, open, close);
      Container part;
      if constexpr (json::IsVector<Container>::value) part.reserve(room);
      if (auto st = json::read_json(*src, part); !st) return st.take_error();
      if (auto st = json::finish_text(*src); !st) return st.take_error();
      return part;
    };
    stretches.push_back(first_here && k == 1 ? start_when_asked(read) : start_beside(read));
    begin = end + 1;
  }
  return stretches;
}

// The stretches' containers one after the other, in place of what `into` held: the first
// becomes `into`, `join` adds each of the others to it.
template <class Container, class Join>
bool join_stretches(std::vector<StretchRead<Container>>& stretches, Container& into, const Join& join) {
  if (stretches.empty()) return true;
  std::vector<Container> parts;
  parts.reserve(stretches.size());
  for (StretchRead<Container>& stretch : stretches) {
    Result<Container> part = stretch.get();
    if (!part) return false;
    parts.push_back(std::move(*part));
  }
  into = std::move(parts.front());
  join(into, parts);
  return true;
}

// A week key given twice keeps its later value, as when the weeks are read in one go.
void join_weeks(Weeks& into, std::vector<Weeks>& parts) {
  for (std::size_t i = 1; i < parts.size(); ++i) {
    for (auto& [key, rows] : parts[i]) into.insert_or_assign(into.end(), key, std::move(rows));
  }
}

void join_invoices(std::vector<InvoiceRecord>& into, std::vector<std::vector<InvoiceRecord>>& parts) {
  // Room for all of them at once: the records are moved once, not again as it grows.
  std::size_t count = 0;
  for (const auto& part : parts) count += part.size();
  into.reserve(count);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    into.insert(into.end(), std::make_move_iterator(parts[i].begin()), std::make_move_iterator(parts[i].end()));
  }
}

// A container read in about `count` stretches (see start_reading): its text as the field
// reader took it, then its stretches, read and joined (by `Join`) on this thread and others
// (`here`), or all of them, the joining too, on threads of their own while this one reads on.
template <class Container, auto Join>
struct Stretched {
  std::size_t count;
  bool here;
  std::optional<json::RawValue> raw{};
  std::vector<StretchRead<Container>> stretches{};
  Beside<std::optional<Container>> elsewhere{};

  // Only once the whole file has been gone through, and then all at once: a thread started
  // while others already take pages for their rows waits long for its own.
  void start() {
    if (!raw) return;
    if (here) {
      stretches = start_reading<Container>(*raw, count, true);
      return;
    }
    // The stretches' threads are started here too, not from the thread that joins them.
    elsewhere = start_beside([own = start_reading<Container>(*raw, count, true)]() mutable -> std::optional<Container> {
      Container joined;
      if (!join_stretches(own, joined, Join)) return std::nullopt;
      return joined;
    });
  }

  // The whole container into `into`, when it was read in stretches and all of them read.
  bool join(Container& into) {
    if (here) return join_stretches(stretches, into, Join);
    if (!elsewhere.valid()) return true;
    std::optional<Container> joined = elsewhere.get();
    if (!joined) return false;
    into = std::move(*joined);
    return true;
  }
};

// The field reader of a container read in stretches: small ones are read in place.
template <class Container, auto Join>
std::function<Status(json::Source&, StoreData&)> stretch_reader(Container StoreData::*member,
                                                                 Stretched<Container, Join>& stretched) {
  return [member, &stretched](json::Source& src, StoreData& out) -> Status {
    auto raw = take_raw(src, stretched.count);
    if (!raw) return raw.take_error();
    if (stretched.count >= 2 && raw->text.size() >= 2 * kMinBytesPerStretch) {
      stretched.raw = std::move(*raw);
      return {};
    }
    auto here = json::text_source(raw->text);
    if (auto st = json::read_json(*here, out.*member); !st) return st;
    return json::finish_text(*here);
  };
}

std::optional<StoreData> read_in_stretches(std::string_view text, bool checked_utf8) {
  // This thread reads the first stretch of the weeks once the others are started; the invoice
  // records are read and joined apart, while it does. A job's threads read two stretches each
  // but this one, most of them the weeks': a week's rows take about three times what a month's
  // records take to read, and the last stretch to end ends the load.
  const std::size_t invoice_stretches = helper_threads() >= 3 ? helper_threads() - 1 : helper_threads();
  Stretched<Weeks, join_weeks> weeks{2 * helper_threads() + 1 - invoice_stretches, true};
  Stretched<std::vector<InvoiceRecord>, join_invoices> invoices{invoice_stretches, false};
  const json::Fields<StoreData> fields = {
      {"clients", &StoreData::clients},
      {"weeks", stretch_reader(&StoreData::weeks, weeks), {}},
      {"invoices", stretch_reader(&StoreData::invoices, invoices), {}},
  };
  StoreData data;
  auto src = json::text_source(text, checked_utf8);
  if (!src->has_raw_text()) return std::nullopt;
  Status read = json::read_record(*src, data, "StoreData", fields);
  if (read) read = json::finish_text(*src);
  if (!read) return std::nullopt;
  invoices.start();
  weeks.start();
  if (!weeks.join(data.weeks) || !invoices.join(data.invoices)) return std::nullopt;
  return data;
}

}  // namespace

Result<StoreData> parse_data_file(std::string_view text, bool checked_utf8) {
  if (auto data = read_in_stretches(text, checked_utf8)) return std::move(*data);
  return json::parse_text<StoreData>(text);
}

namespace {

// The store in a file's text, and the digest of that text made beside the parse: the digest is
// wanted only by a later save, so the load does not wait for it after the parse.
DataFileRead read_text(std::string_view text) {
  Beside<ContentDigest> digest = start_beside([text] { return digest_of(text); });
  Result<StoreData> data = parse_data_file(text, /*checked_utf8=*/true);
  // Another program's text that reads as the empty ledger is kept, and set aside, as one that
  // does not read.
  if (data && !holds_a_ledger(text)) data = fail("it " + std::string(kHoldsNoLedger));
  return {std::move(data), digest.get()};
}

}  // namespace

DataFileRead read_data_file(const std::string& path, const std::optional<FileIdentity>& identity,
                            const std::function<void()>& while_mapped) {
  auto bytes = map_text_file(path, kMaxDataFileBytes);
  if (!bytes) return {bytes.take_error(), std::nullopt};
  if (while_mapped) while_mapped();
  DataFileRead read = read_text(bytes->view());
  // Made of bytes that were not the file's all along: what the file holds now is read whole.
  if (bytes->cut_short() || file_identity(path) != identity) {
    auto text = read_text_file(path, kMaxDataFileBytes);
    if (!text) return {text.take_error(), std::nullopt};
    read = read_text(*text);
  }
  return read;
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

bool holds_a_ledger(std::string_view text) {
  // The walk ends at the first of the ledger's keys, which a data file writes first.
  const auto src = json::text_source(text, /*checked_utf8=*/true);
  if (!src->begin("struct StoreData", true, false)) return false;
  for (;;) {
    auto key = src->next_key();
    if (!key || !*key) return false;
    if (**key == "clients" || **key == "weeks" || **key == "invoices") return true;
    if (!src->skip_value()) return false;
  }
}

Result<std::string> data_file_text(const StoreData& data) {
  if (auto bad = find_non_finite(data)) return fail(fmt::format(kNotFinite, *bad));
  return json::to_pretty(data);
}

Result<ContentDigest> write_data_file(const std::string& path, const StoreData& data, std::uint64_t max_bytes,
                                      const BeforeRename& before_rename) {
  // Checked before the first byte is written, so a refused store never touches the file.
  if (auto bad = find_non_finite(data)) return fail(fmt::format(kNotFinite, *bad));
  // The text goes to the file as it is made: a ledger of many years is never held twice in
  // memory, and no save asks the system for pages the size of the whole file. It is measured on
  // the way; past the reader's limit nothing more is written, the rest is only counted so that
  // the refusal names the size, and the write fails before its rename.
  std::uint64_t size = 0;
  DigestBuilder digest;
  const auto too_large = [&] {
    return fail(fmt::format(kTooLargeToRead, size_text(size), size_text(max_bytes)));
  };
  Status written = write_file_atomic_streamed(path, [&](const ByteSink& sink) -> Status {
    const ByteSink measured = [&](std::string_view piece) -> Status {
      size += piece.size();
      if (size > max_bytes) return {};
      digest.add(piece);
      return sink(piece);
    };
    if (auto st = json::write_pretty(data, measured); !st) return st;
    if (size > max_bytes) return too_large();
    return {};
  }, before_rename);
  // Answered as it stands, whatever the write puts around the failure of its producer.
  if (size > max_bytes) return too_large();
  if (!written) return written.take_error();
  return digest.digest();
}

Result<std::string> write_new_data_file(const std::string& path, const StoreData& data) {
  if (auto bad = find_non_finite(data)) return fail(fmt::format(kNotFinite, *bad));
  return write_new_file_atomic_streamed(path, [&](const ByteSink& sink) { return json::write_pretty(data, sink); });
}

}  // namespace tv
